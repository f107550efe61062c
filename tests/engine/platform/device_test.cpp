/*
 * Checks the simulated device: how a JSON profile is parsed and applied, how screen size,
 * reachability, pause, focus and the busy indicator change and report, how platform prefs are
 * read, and how farm-game takes a profile from its command line. Tests of live state make an
 * engine first, change it through Device::Of(*e) and expect the static getters to follow. Log
 * captures are opened after the setup, so that only the steps under test are counted. The values
 * expected from the profile files are written into the tests, so those files and these checks must
 * change together. The farm-game tests run the executable as a child process and app::Run inside
 * this one.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "Runner.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlatformPrefs.h"
#include "support/GameProcess.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::Recorder;

namespace {
// The file need not exist: the missing-file cases build their path here too.
std::filesystem::path ProfileFile(const char* name) {
    return testing_support::AssetDir() / "tests" / "platform" / name;
}

// A failed parse is recorded with the parser's message, but the caller goes on with a default
// profile. EXPECT is used because gtest's ASSERT macros cannot return from a function that has a
// result.
DeviceProfile ParseOk(std::string_view text) {
    std::string error;
    auto p = DeviceProfile::Parse(text, error);
    EXPECT_TRUE(p.has_value()) << error;
    return p ? *p : DeviceProfile{};
}
} // namespace

// The defaults are checked twice: on an engine to which the test applied no profile, and on a
// parsed empty object, which must change nothing and log nothing.
TEST(DeviceProfileTest, DefaultsWithoutAProfileAndForAnEmptyOne) {
    auto e = testing_support::MakeEngine();
    EXPECT_EQ(Device::SystemMemoryMB(), 4096);
    EXPECT_EQ(Device::ScreenWidth(), 1920);
    EXPECT_EQ(Device::ScreenHeight(), 1080);
    EXPECT_EQ(Device::Reachability(), NetworkReachability::ViaLocalNetwork);
    EXPECT_TRUE(Device::InternetReachable());
    EXPECT_EQ(Device::Version(), "1.0.0");
    EXPECT_FALSE(Device::ApplicationPaused());
    EXPECT_TRUE(Device::ApplicationFocused());
    // A section that is not there reads as JSON null, so callers can ask for one without testing
    // for it first.
    EXPECT_TRUE(Device::Profile().Section("ads").is_null());
    EXPECT_TRUE(PlatformPrefs::Of(*e).values().empty());
    EXPECT_TRUE(PlatformPrefs::Of(*e).readable());

    LogCapture log;
    const DeviceProfile p = ParseOk("{}");
    EXPECT_EQ(p.systemMemoryMB, 4096);
    EXPECT_EQ(p.reachability, NetworkReachability::ViaLocalNetwork);
    EXPECT_EQ(p.version, "1.0.0");
    EXPECT_TRUE(p.platformPrefsReadable);
    EXPECT_TRUE(p.platformPrefs.empty());
    EXPECT_EQ(log.Lines().size(), 0u) << log.Dump();
}

TEST(DeviceProfileTest, AProfileFileSetsTheDeviceAndThePlatformPrefs) {
    auto e = testing_support::MakeEngine();
    std::string error;
    auto profile = DeviceProfile::Load(ProfileFile("device-full.json"), error);
    ASSERT_TRUE(profile) << error;
    std::vector<NetworkReachability> changes;
    Device& device = Device::Of(*e);
    // The listener is added before the profile is applied, so that the change made by ApplyProfile
    // itself is seen.
    device.reachabilityChanged.Add([&](NetworkReachability r) { changes.push_back(r); });
    LogCapture log;
    // The profile is moved from here on; later checks read it back through Device::Profile().
    device.ApplyProfile(std::move(*profile));

    EXPECT_EQ(Device::SystemMemoryMB(), 1024);
    EXPECT_EQ(Device::ScreenWidth(), 800);
    EXPECT_EQ(Device::ScreenHeight(), 480);
    EXPECT_EQ(Device::Reachability(), NetworkReachability::ViaCarrier);
    // Going from the default ViaLocalNetwork to ViaCarrier is one change, so exactly one event is
    // expected.
    EXPECT_EQ(changes, std::vector<NetworkReachability>{NetworkReachability::ViaCarrier});
    EXPECT_EQ(Device::Version(), "2.3.1");
    const PlatformPrefs& prefs = PlatformPrefs::Of(*e);
    EXPECT_EQ(prefs.GetInt("IABTCF_gdprApplies").value, 1);
    EXPECT_EQ(prefs.GetString("IABTCF_TCString").value,
              "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA");
    EXPECT_EQ(prefs.GetString("IABTCF_PurposeConsents").value, "1111111111");
    EXPECT_EQ(prefs.values().size(), 3u);
    // Sections for other users, known or not, are kept as they were.
    EXPECT_EQ(Device::Profile().Section("ads"),
              nlohmann::json::parse(R"({"fill":"always","rewardAfterSeconds":5})"));
    EXPECT_EQ(Device::Profile().Section("consent")["region"], "EEA");
    // Section also gives the raw JSON of a field that the parser has already turned into a member.
    EXPECT_EQ(Device::Profile().Section("systemMemoryMB"), 1024);
    EXPECT_TRUE(Device::Profile().Section("analytics").is_null());
    // Sections such as "ads" and "consent" must not be reported as unknown fields.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0u) << log.Dump();
}

// A field of the wrong kind is logged and keeps its default; the rest still applies.
TEST(DeviceProfileTest, MalformedFieldsKeepTheirDefaults) {
    // warningHas is the field name as the message quotes it; an entry inside platformPrefs is
    // named with a dotted path, such as platformPrefs.A.
    struct Case {
        const char* json;
        const char* warningHas;
    };
    // The cases mix wrong types, fractions and numbers out of range. 4294967296 is 2 to the power
    // of 32, so it does not fit a 32-bit int, and a pref set to null is an error, not a way to
    // leave it out.
    const std::vector<Case> cases = {
        {R"({"systemMemoryMB": "lots"})", "systemMemoryMB"},
        {R"({"systemMemoryMB": -5})", "systemMemoryMB"},
        {R"({"systemMemoryMB": 0})", "systemMemoryMB"},
        {R"({"systemMemoryMB": 1.5})", "systemMemoryMB"},
        {R"({"systemMemoryMB": 99999999999})", "systemMemoryMB"},
        {R"({"screenWidth": 0})", "screenWidth"},
        {R"({"screenWidth": "wide"})", "screenWidth"},
        {R"({"screenHeight": -320})", "screenHeight"},
        {R"({"screenHeight": 480.5})", "screenHeight"},
        {R"({"reachability": "5g"})", "reachability"},
        {R"({"reachability": 2})", "reachability"},
        {R"({"version": ""})", "version"},
        {R"({"version": 7})", "version"},
        {R"({"platformPrefsReadable": "no"})", "platformPrefsReadable"},
        {R"({"platformPrefs": [1, 2]})", "platformPrefs"},
        {R"({"platformPrefs": {"A": 1.5}})", "platformPrefs.A"},
        {R"({"platformPrefs": {"B": true}})", "platformPrefs.B"},
        {R"({"platformPrefs": {"C": 4294967296}})", "platformPrefs.C"},
        {R"({"platformPrefs": {"D": null}})", "platformPrefs.D"},
        {R"({"clockOffsetSeconds": "soon"})", "clockOffsetSeconds"},
        {R"({"clockOffsetSeconds": -1e12})", "clockOffsetSeconds"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string text = c.json;
        // Position 1 is just behind the opening brace, so {"version": 7} becomes
        // {"platformPrefs2": 0, "ads": {"x": 1},"version": 7}. The trailing comma is valid because
        // each case has a member of its own. The added names must cause no warning, even though
        // one begins like a known field.
        text.insert(1, R"("platformPrefs2": 0, "ads": {"x": 1},)");
        const DeviceProfile p = ParseOk(text);
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u) << c.json << "\n" << log.Dump();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("\"") + c.warningHas + "\""))
            << c.json << "\n"
            << log.Dump();
        // Stops the test on a mismatch, since the next check indexes the first problem.
        ASSERT_EQ(p.problems.size(), 1u) << c.json;
        EXPECT_TRUE(p.problems[0].starts_with(std::string("field \"") + c.warningHas + "\""))
            << p.problems[0];
        // All these fields are checked for each case, so a bad value may neither be stored nor
        // disturb the fields beside it.
        EXPECT_EQ(p.systemMemoryMB, 4096) << c.json;
        EXPECT_EQ(p.screenWidth, 1920) << c.json;
        EXPECT_EQ(p.screenHeight, 1080) << c.json;
        EXPECT_EQ(p.reachability, NetworkReachability::ViaLocalNetwork) << c.json;
        EXPECT_EQ(p.version, "1.0.0") << c.json;
        EXPECT_TRUE(p.platformPrefsReadable) << c.json;
        EXPECT_TRUE(p.platformPrefs.empty()) << c.json;
        EXPECT_EQ(p.Section("ads")["x"], 1) << c.json;
    }

    // In a file: the good fields are taken, the bad ones named.
    LogCapture log;
    std::string error;
    auto p = DeviceProfile::Load(ProfileFile("device-malformed.json"), error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->systemMemoryMB, 4096);
    EXPECT_EQ(p->reachability, NetworkReachability::ViaLocalNetwork);
    EXPECT_EQ(p->version, "3.0.0");
    // Only the good pref is stored; a bad one does not throw away the whole platformPrefs object.
    ASSERT_EQ(p->platformPrefs.size(), 1u);
    EXPECT_EQ(std::get<int>(p->platformPrefs.at("IABTCF_CmpSdkID")), 300);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 3u) << log.Dump();
    // Warnings from Load put the file name before the field, which Parse cannot do because it is
    // given only the text.
    EXPECT_TRUE(log.Contains("device-malformed.json: field \"reachability\"")) << log.Dump();
}

// Unlike a bad field, which costs only that field, these texts give no profile at all. Valid JSON
// of another kind, such as [1, 2] or 42, is refused just as cut-off text is.
TEST(DeviceProfileTest, AProfileThatIsNoJsonObjectIsAnError) {
    for (const char* text :
         {"", "not json", "{\"systemMemoryMB\": 2048", "[1, 2]", "42", "null", "\"wifi\""}) {
        std::string error;
        EXPECT_FALSE(DeviceProfile::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    EXPECT_FALSE(DeviceProfile::Load(ProfileFile("device-broken.json"), error));
    EXPECT_NE(error.find("JSON"), std::string::npos) << error;
    EXPECT_FALSE(DeviceProfile::Load(ProfileFile("no-such-profile.json"), error));
    // The same string is used for each load, so the exact match also shows that the earlier JSON
    // message was replaced and not added to.
    EXPECT_EQ(error, "cannot read the file");
}

TEST(DeviceTest, AScreenSizeMustBePositive) {
    auto e = testing_support::MakeEngine();
    Device& d = Device::Of(*e);
    LogCapture log;
    d.SetScreenSize(480, 320);
    EXPECT_EQ(Device::ScreenWidth(), 480);
    EXPECT_EQ(Device::ScreenHeight(), 320);
    // Each pair has one bad side. The size must stay 480 x 320, and one warning for each refused
    // call makes two.
    for (auto [w, h] : {std::pair{0, 320}, std::pair{480, -1}}) {
        d.SetScreenSize(w, h);
        EXPECT_EQ(Device::ScreenWidth(), 480) << w << " x " << h;
        EXPECT_EQ(Device::ScreenHeight(), 320) << w << " x " << h;
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2u) << log.Dump();
}

TEST(DeviceTest, TheBusyIndicatorStartsAndStops) {
    auto e = testing_support::MakeEngine();
    Device& d = Device::Of(*e);
    LogCapture log;
    // starts and stops are running totals of calls, not of changes: the second start in a row
    // raises starts to 2 while the indicator simply stays shown.
    struct Step {
        bool start;
        bool shown;
        int starts, stops;
    };
    const std::vector<Step> steps = {
        {false, false, 0, 1}, // a stop with nothing shown is harmless
        {true, true, 1, 1},   {true, true, 2, 1}, {false, false, 2, 2},
        {false, false, 2, 3}, {true, true, 3, 3},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The static calls act on the current engine, and the counters are then read from d, which
        // must be the same device.
        steps[i].start ? Device::StartBusyIndicator() : Device::StopBusyIndicator();
        EXPECT_EQ(d.busyIndicatorShown(), steps[i].shown) << "step " << i;
        EXPECT_EQ(d.busyIndicatorStarts(), steps[i].starts) << "step " << i;
        EXPECT_EQ(d.busyIndicatorStops(), steps[i].stops) << "step " << i;
    }
    // Logged on each change only.
    EXPECT_EQ(log.Count("Busy indicator shown"), 2u);
    // Of the three stops only the one at step 3 finds the indicator shown; those at steps 0 and 4
    // change nothing and log nothing.
    EXPECT_EQ(log.Count("Busy indicator hidden"), 1u);
}

TEST(DeviceTest, ReachabilityChanges) {
    auto e = testing_support::MakeEngine();
    Device& d = Device::Of(*e);
    std::vector<NetworkReachability> seen;
    d.reachabilityChanged.Add([&](NetworkReachability r) { seen.push_back(r); });
    LogCapture log;
    struct Step {
        const char* word; // as `net` would take it
        NetworkReachability now;
        bool internet;
    };
    // Two words can mean one state: "off" and "none" both give NotReachable, "wifi" and "local"
    // both give ViaLocalNetwork.
    const std::vector<Step> steps = {
        {"off", NetworkReachability::NotReachable, false},
        {"off", NetworkReachability::NotReachable, false}, // no change, no event
        {"carrier", NetworkReachability::ViaCarrier, true},
        {"wifi", NetworkReachability::ViaLocalNetwork, true},
        {"none", NetworkReachability::NotReachable, false},
        {"local", NetworkReachability::ViaLocalNetwork, true},
    };
    for (const Step& s : steps) {
        const auto r = ParseReachability(s.word);
        // The dereference below needs a parsed value, so an unknown word ends the test here.
        ASSERT_TRUE(r) << s.word;
        d.SetReachability(*r);
        EXPECT_EQ(Device::Reachability(), s.now) << s.word;
        EXPECT_EQ(Device::InternetReachable(), s.internet) << s.word;
    }
    // Six steps give five events, because the second "off" changes nothing. The order matters as
    // well as the count.
    EXPECT_EQ(seen, (std::vector<NetworkReachability>{
                        NetworkReachability::NotReachable, NetworkReachability::ViaCarrier,
                        NetworkReachability::ViaLocalNetwork, NetworkReachability::NotReachable,
                        NetworkReachability::ViaLocalNetwork}));
    EXPECT_EQ(log.Count("Network reachability: "), 5u);
    // Words must match exactly, capitals included: "wifi" is accepted above and "Wifi" is not.
    for (const char* bad : {"", "Wifi", "on", "5g"}) {
        EXPECT_FALSE(ParseReachability(bad)) << bad;
    }
    // Each name printed for a state must be accepted again as input and give the same state.
    for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ViaCarrier,
                   NetworkReachability::ViaLocalNetwork}) {
        EXPECT_EQ(ParseReachability(ReachabilityName(r)), r);
    }
}

// Recorder writes the callbacks it receives to the shared list behind Calls(). The list outlives a
// single test, so it is cleared on the way in and on the way out.
TEST(DeviceTest, PauseFocusAndQuit) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    testing_support::Calls().clear();
    e->CreateObject("A").AddComponent<Recorder>().label = "A";
    Device& d = Device::Of(*e);
    std::vector<bool> focus;
    d.focusChanged.Add([&](bool f) { focus.push_back(f); });
    // Drops whatever was recorded while the object was being set up, so that the exact comparison
    // below sees only pause calls.
    testing_support::Calls().clear();

    d.SetPaused(true);
    d.SetPaused(true); // already paused: nothing delivered
    EXPECT_TRUE(Device::ApplicationPaused());
    d.SetFocused(false);
    d.SetFocused(false);
    d.SetPaused(false);
    d.SetFocused(true);
    // The exact list also shows that focus changes do not reach the component as calls; they
    // arrive through focusChanged.
    EXPECT_EQ(testing_support::Calls(), (std::vector<std::string>{"A.OnApplicationPause(true)",
                                                                  "A.OnApplicationPause(false)"}));
    // Four focus and pause repeats are not needed to see the rule: two SetFocused(false) calls
    // leave a single false here.
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_FALSE(Device::ApplicationPaused());
    EXPECT_TRUE(Device::ApplicationFocused());

    LogCapture log;
    EXPECT_FALSE(e->quitRequested());
    // No main loop runs in this test, so quitting shows only as a flag on the engine, a count on
    // the device and a log line.
    Application::Quit();
    EXPECT_TRUE(e->quitRequested());
    EXPECT_EQ(d.quitRequests(), 1);
    EXPECT_TRUE(log.Contains("quit"));
    testing_support::Calls().clear();
}

TEST(PlatformPrefsTest, ReadsAndTheNotReadableFailure) {
    auto e = testing_support::MakeEngine();
    PlatformPrefs& prefs = PlatformPrefs::Of(*e);
    prefs.SetInt("IABTCF_gdprApplies", 1);
    prefs.SetString("IABTCF_TCString", "CP-abc");
    // asInt picks the getter, so the same key can be read as its own type and as the wrong one.
    struct Case {
        const char* key;
        bool asInt;
        bool readable;
        PrefStatus status;
    };
    // Being unreadable wins over the other outcomes: a missing key gives Absent while prefs are
    // readable but NotReadable when they are not, so a caller cannot tell that it is missing.
    const std::vector<Case> cases = {
        {"IABTCF_gdprApplies", true, true, PrefStatus::Ok},
        {"IABTCF_TCString", false, true, PrefStatus::Ok},
        {"IABTCF_TCString", true, true, PrefStatus::WrongType},
        {"IABTCF_gdprApplies", false, true, PrefStatus::WrongType},
        {"IABTCF_Missing", true, true, PrefStatus::Absent},
        {"IABTCF_Missing", false, true, PrefStatus::Absent},
        {"IABTCF_gdprApplies", true, false, PrefStatus::NotReadable},
        {"IABTCF_TCString", false, false, PrefStatus::NotReadable},
        {"IABTCF_Missing", true, false, PrefStatus::NotReadable},
    };
    for (const Case& c : cases) {
        // Set for each case, because the state carries over from the one before.
        prefs.SetReadable(c.readable);
        const PrefStatus status =
            c.asInt ? prefs.GetInt(c.key).status : prefs.GetString(c.key).status;
        EXPECT_EQ(status, c.status)
            << c.key << (c.asInt ? " as int" : " as string") << (c.readable ? "" : " unreadable")
            << ": " << PrefStatusName(status);
        // A key read as the wrong type still exists, so HasKey is true for it; while prefs are
        // unreadable it is false even for stored keys.
        EXPECT_EQ(prefs.HasKey(c.key), c.readable && c.status != PrefStatus::Absent) << c.key;
    }
    // Failed reads give the type's default.
    prefs.SetReadable(false);
    // The stored value is 1, so 0 shows that a failed read does not let it through.
    EXPECT_EQ(prefs.GetInt("IABTCF_gdprApplies").value, 0);
    EXPECT_EQ(prefs.GetString("IABTCF_TCString").value, "");
    // Writes go on while unreadable and show once it is readable again.
    prefs.SetInt("IABTCF_gdprApplies", 0);
    prefs.DeleteKey("IABTCF_TCString");
    prefs.SetReadable(true);
    // 0 is also what a failed read returns, so the value alone proves little; the ok() check that
    // follows shows it is the stored one.
    EXPECT_EQ(prefs.GetInt("IABTCF_gdprApplies").value, 0);
    EXPECT_TRUE(prefs.GetInt("IABTCF_gdprApplies").ok());
    EXPECT_EQ(prefs.GetString("IABTCF_TCString").status, PrefStatus::Absent);

    // A profile can start a run unreadable, with values waiting behind it.
    Device::Of(*e).ApplyProfile(
        ParseOk(R"({"platformPrefsReadable": false, "platformPrefs": {"IABTCF_CmpSdkID": 300}})"));
    EXPECT_EQ(PlatformPrefs::Current().GetInt("IABTCF_CmpSdkID").status, PrefStatus::NotReadable);
    // This key is not in the new profile, yet the answer is NotReadable, not Absent, until prefs
    // can be read again.
    EXPECT_EQ(PlatformPrefs::Current().GetInt("IABTCF_gdprApplies").status,
              PrefStatus::NotReadable);
    // prefs was taken before ApplyProfile and is still used, so applying a profile has to refill
    // the same object, not put another in its place.
    prefs.SetReadable(true);
    EXPECT_EQ(prefs.GetInt("IABTCF_CmpSdkID").value, 300);
    EXPECT_EQ(prefs.GetInt("IABTCF_gdprApplies").status, PrefStatus::Absent)
        << "a profile replaces every value";
}

namespace {
using Process = testing_support::ProcessRun;

// Runs farm-game in a scene of its own, so that the game's start-up scenes do not matter.
Process RunGame(const std::string& args) {
    // The process id keeps test processes that run at the same time out of each other's data.
    // TempDir() already ends with a separator.
    const std::string data =
        ::testing::TempDir() + "farm-game-device-" + std::to_string(::getpid());
    // args is shell text placed at the end of the command, so callers can add redirections and a
    // here-document to it.
    Process p = testing_support::RunFarmGame(data, "--scene tests/platform/empty " + args);
    // Removed after each run, so that one run's saved data cannot affect the next.
    std::filesystem::remove_all(data);
    return p;
}

// Single quotes keep a path with spaces as one shell word; the path itself must not contain a
// single quote.
std::string Quoted(const std::filesystem::path& p) {
    std::string quoted = "'";
    quoted += p.string();
    quoted += "'";
    return quoted;
}
} // namespace

// farm-game --device FILE: a broken profile stops the run before it starts.
TEST(FarmGameDevice, TheDeviceOptionOfTheExecutable) {
    // The here-document sends a state command. Had the run started, its answer would hold "frame",
    // so the absence of that word below shows the stop came first.
    Process p = RunGame("--fast --device " + Quoted(ProfileFile("device-broken.json")) +
                        " 2>&1 <<'EOF'\nstate\nEOF");
    EXPECT_EQ(p.status, 2) << p.out;
    EXPECT_NE(p.out.find("farm-game: device profile '"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("device-broken.json': not valid JSON"), std::string::npos) << p.out;
    EXPECT_EQ(p.out.find("\"frame\""), std::string::npos) << "no frame ran: " << p.out;

    p = RunGame("--fast --device " + Quoted(ProfileFile("no-such-profile.json")) +
                " 2>&1 </dev/null");
    EXPECT_EQ(p.status, 2) << p.out;
    EXPECT_NE(p.out.find("cannot read the file"), std::string::npos) << p.out;

    // The shell takes the redirections away, which leaves --device as the last argument with no
    // value behind it.
    p = RunGame("--fast --device 2>&1 </dev/null");
    EXPECT_EQ(p.status, 2) << p.out;
    EXPECT_NE(p.out.find("--device needs a value"), std::string::npos) << p.out;

    // A malformed field makes the profile broken too: each is named.
    p = RunGame("--fast --device " + Quoted(ProfileFile("device-malformed.json")) +
                " 2>&1 <<'EOF'\nwait 0.1\nstate\nEOF");
    EXPECT_EQ(p.status, 2) << p.out;
    // DeviceProfile::Load accepts this same file and only lists its problems; the executable
    // refuses to run with it.
    EXPECT_NE(p.out.find("device-malformed.json': field \"systemMemoryMB\": expected"),
              std::string::npos)
        << p.out;
    EXPECT_NE(p.out.find("device-malformed.json': field \"reachability\": expected"),
              std::string::npos)
        << p.out;
    EXPECT_EQ(p.out.find("\"frame\""), std::string::npos) << "no frame ran: " << p.out;

    p = RunGame("--help");
    EXPECT_NE(p.out.find("--device FILE"), std::string::npos);
}

// The profile is in place for the game's start-up code.
TEST(FarmGameDevice, TheProfileIsAppliedBeforeStartUp) {
    // Filled in by the hook below. The starting values differ from those in device-full.json, so a
    // hook that never ran, or ran too early, makes the checks fail.
    struct Seen {
        int memory = 0;
        int width = 0, height = 0;
        NetworkReachability reachability = NetworkReachability::ViaLocalNetwork;
        std::string version, tcString, ads;
    } seen;
    // The hook is registered for the process, not for one engine, and holds a reference to a local
    // variable, so it must not stay in place after this test.
    Engine::AddProcessStartHook("platform test probe", [&seen](Engine& e) {
        seen.memory = Device::Of(e).memoryMB();
        seen.width = Device::Of(e).screenWidth();
        seen.height = Device::Of(e).screenHeight();
        seen.reachability = Device::Of(e).reachability();
        seen.version = Device::Of(e).version();
        seen.tcString = PlatformPrefs::Of(e).GetString("IABTCF_TCString").value;
        seen.ads = Device::Of(e).profile().Section("ads").dump();
    });
    // Relies on a hook added under the same name taking the place of the earlier one. As a
    // destructor it also runs when an ASSERT leaves the test early, and since unhook is declared
    // after seen, it runs while seen still exists.
    struct Unhook {
        ~Unhook() {
            Engine::AddProcessStartHook("platform test probe", [](Engine&) {});
        }
    } unhook;

    const std::string data = ::testing::TempDir() + "farm-game-probe-" + std::to_string(::getpid());
    const char* previous = std::getenv("FARM_GAME_DATA");
    // Copied at once, because a later change to the environment can invalidate the pointer from
    // getenv. After the run the pointer is only compared with null, which tells an unset variable
    // from an empty one.
    const std::string saved = previous != nullptr ? previous : "";
    app::Options o;
    o.fast = true;
    o.scene = "tests/platform/empty";
    o.data = data;
    o.device = ProfileFile("device-full.json").string();
    // The script ends with quit, so that Run returns; the short wait lets the game run first.
    std::istringstream in("wait 0.05\nquit\n");
    std::ostringstream out, err;
    int status;
    {
        LogCapture log;
        status = app::Run(o, in, false, out, err);
    }
    // The run happens in this process, so a change it makes to the variable would reach later
    // tests unless the old state is put back.
    if (previous != nullptr) {
        ::setenv("FARM_GAME_DATA", saved.c_str(), 1);
    } else {
        ::unsetenv("FARM_GAME_DATA");
    }
    std::filesystem::remove_all(data);

    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(seen.memory, 1024);
    EXPECT_EQ(seen.width, 800);
    EXPECT_EQ(seen.height, 480);
    EXPECT_EQ(seen.reachability, NetworkReachability::ViaCarrier);
    EXPECT_EQ(seen.version, "2.3.1");
    EXPECT_EQ(seen.tcString, "CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA");
    // An exact text comparison works because nlohmann's default object type keeps keys sorted and
    // dump() without an indent adds no spaces.
    EXPECT_EQ(seen.ads, R"({"fill":"always","rewardAfterSeconds":5})");

    // Nothing here creates x.json: parsing the options is expected to keep the name as typed and
    // leave loading to the run.
    std::vector<std::string> args = {"--device", "x.json", "--fast"};
    std::ostringstream perr;
    auto parsed = app::ParseOptions(args, perr);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->device, "x.json");
}
