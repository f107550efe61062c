/*
 * Tests the text command interface of the game at two levels. The fixture cases pass command lines
 * straight to a Harness built on a test engine, then read the engine state, the two captured
 * streams and the error counter. The executable cases start the game as a separate process on a
 * data directory of their own and judge it by its output and exit status. In the fixture, game
 * time moves only while a wait is pending, so a command whose effect needs a frame must be
 * followed by a wait before it is checked.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Harness.h"
#include "Runner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSnapshot.h"
#include "support/GameProcess.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::Recorder;

namespace {
// Every case gets a new engine and harness, so frame counts and error counts start from zero. A
// scene is not loaded here: each test loads the one it needs before it sends commands.
class HarnessTest : public ::testing::Test {
public:
    void SetUp() override {
        // Comes first so that the test components are known before a test loads tests/refs, whose
        // Left object carries a Recorder.
        testing_support::RegisterTestComponents();
        e = testing_support::MakeEngine();
        // The harness writes results to out and complaints to err, which lets a test check the two
        // apart.
        h = std::make_unique<app::Harness>(*e, out, err);
    }
    // Runs lines as farm-game does: each wait runs frames.
    void Run(const std::vector<std::string>& lines) {
        for (const auto& l : lines) {
            // A false result ends the run, as quit does. It does not mean that the command failed:
            // a bad line only raises errors(), and the lines after it still run.
            if (!h->Execute(l)) {
                return;
            }
            while (h->WantsFrame()) {
                // The step is read once and given to both calls, so the wait is charged exactly
                // the time that the frame was told to simulate.
                const float dt = e->frameDelta();
                e->Frame(dt);
                h->ConsumeWait(dt);
            }
        }
    }
    std::ostringstream out, err;
    std::unique_ptr<Engine> e;
    // Declared last and so destroyed first, while the engine and the streams handed to it still
    // exist.
    std::unique_ptr<app::Harness> h;
};
} // namespace

// One script covers the commands that need no widget beyond a button, with comments mixed in to
// show that text from the # on is dropped.
TEST_F(HarnessTest, CommandsDriveTheGame) {
    ASSERT_TRUE(e->LoadSceneNow("tests/refs"));
    auto* left = e->Find("Left")->GetComponent<Recorder>();
    e->settings().SetInt("TimesLaunched", 3);
    Run({"# a comment line", "tap PingButton   # and a trailing comment", "wait 0.5", "state",
         "get TimesLaunched", "get Missing", "key down W", "wait 0.1", "tilt 0.5 0 -1",
         "wait 0.02"});
    EXPECT_EQ(left->pings, 1);
    // At 60 frames a second, 0.5 s is 30 frames and 0.1 s is 6. The last wait of 0.02 s is 1.2
    // frames and is rounded up to 2. The exact sum also shows that the other commands run no
    // frames of their own.
    EXPECT_EQ(e->time().frameCount, 30u + 6u + 2u);
    EXPECT_TRUE(e->input().GetKey("W"));
    EXPECT_FLOAT_EQ(e->input().acceleration().x, 0.5f);
    const std::string o = out.str();
    EXPECT_NE(o.find("\"scene\":\"refs\""), std::string::npos) << o;
    // The state line was printed between the first and second wait, so it holds 30 and not the
    // final 38.
    EXPECT_NE(o.find("\"frame\":30"), std::string::npos) << o;
    EXPECT_NE(o.find("\"timeScale\":1.0"), std::string::npos) << o;
    EXPECT_NE(o.find("TimesLaunched = 3"), std::string::npos) << o;
    // A key that is not in the settings is an answer, not an error, which is why errors() is still
    // 0 below.
    EXPECT_NE(o.find("Missing = absent"), std::string::npos) << o;
    EXPECT_EQ(h->errors(), 0) << err.str();
}

TEST_F(HarnessTest, ErrorsAreReportedAndTheRunGoesOn) {
    ASSERT_TRUE(e->LoadSceneNow("tests/refs"));
    // The button still exists but is inactive, so a tap on it must give a different message from a
    // tap on an unknown name.
    e->Find("PingButton")->SetActive(false);
    Run({"jump", "tap Nobody", "tap PingButton", "release PingButton", "wait soon",
         "key down Banana", "tilt 1 2", "state"});
    // Each line but the last is wrong, one error apiece: an unknown command, an unknown button,
    // two uses of the inactive button, a wait without a number, an unknown key and a tilt with two
    // values where three are needed.
    EXPECT_EQ(h->errors(), 7);
    const std::string er = err.str();
    EXPECT_NE(er.find("unknown command 'jump'"), std::string::npos);
    EXPECT_NE(er.find("no button named 'Nobody'"), std::string::npos);
    EXPECT_NE(er.find("button 'PingButton' is hidden or not interactable"), std::string::npos);
    EXPECT_NE(out.str().find("\"scene\""), std::string::npos); // state still ran
}

TEST_F(HarnessTest, HeldButtonsAndTheBackKey) {
    ASSERT_TRUE(e->LoadSceneNow("tests/refs"));
    // Counts the frames in which the back key reads as released. A local component can be used
    // because it is added by code and is not named in a scene file.
    struct BackWatcher : Component {
        int backs = 0;
        void Update() override {
            if (engine().input().BackReleased()) {
                ++backs;
            }
        }
    };
    auto& w = e->CreateObject("Watcher").AddComponent<BackWatcher>();
    auto* button = ui::FindButton(*e, "PingButton");
    // The wait after press matters: the button has to stay held over several frames, not just at
    // the moment of the command.
    Run({"press PingButton", "wait 0.1"});
    EXPECT_TRUE(button->held());
    Run({"release PingButton", "back", "wait 0.1", "back", "wait 0.1"});
    EXPECT_FALSE(button->held());
    // Each back is followed by 6 frames, so a release that lasted longer than one frame would give
    // a count above 2.
    EXPECT_EQ(w.backs, 2); // one event per release
}

// Guards the way the name is cut out of the line. A search for the name's text would go wrong with
// "tap a" or "tap p", where the same letters already occur inside the command word.
TEST_F(HarnessTest, TheNameIsEverythingAfterTheCommandWord) {
    ASSERT_TRUE(e->LoadSceneNow("tests/refs"));
    auto* left = e->Find("Left")->GetComponent<Recorder>();
    GameObject* button = e->Find("PingButton");
    // Names that also occur inside the command word, or hold spaces.
    for (const char* name : {"a", "p", "ta", "tap", "Ping Button  Two"}) {
        SCOPED_TRACE(name);
        button->SetName(name);
        const int before = left->pings;
        // The second form has leading blanks, a tab as separator and trailing blanks, all of which
        // must be dropped. The double space inside "Ping Button  Two" belongs to the name and must
        // survive. No wait is needed, since a tap reaches the Recorder at once.
        Run({std::string("tap ") + name, std::string("  tap\t") + name + "   "});
        EXPECT_EQ(left->pings, before + 2);
    }
    EXPECT_EQ(h->errors(), 0) << err.str();
}

// Waits are given in seconds but run in whole frames. Rounding each one up by itself would turn 60
// waits of 0.001 s into 60 frames, a full second, instead of the 4 frames that cover 0.06 s.
TEST_F(HarnessTest, ShortWaitsAddUpToTheGameTimeAsked) {
    ASSERT_TRUE(e->LoadSceneNow("tests/refs"));
    const double frame = e->frameDelta();
    std::vector<std::string> lines(60, "wait 0.001");
    Run(lines);
    // 0.06 s asked: the frames run cover it, with less than one frame over.
    const double ran = static_cast<double>(e->time().frameCount) * frame;
    // The small tolerance absorbs floating-point error in the sum of the waits and in frameCount
    // times frame.
    EXPECT_GE(ran, 0.06 - 1e-6);
    EXPECT_LT(ran, 0.06 + frame);
    // Whole frames ahead are taken off the next waits.
    Run({"wait 0.5", "wait 0.25", "wait 0.19"});
    const double total = static_cast<double>(e->time().frameCount) * frame;
    EXPECT_GE(total, 1.0 - 1e-6);
    EXPECT_LT(total, 1.0 + frame);
    EXPECT_EQ(h->errors(), 0) << err.str();
}

TEST_F(HarnessTest, TextThatIsNotUtf8IsPrintedWithReplacements) {
    // A scene file whose name is not valid UTF-8, with such texts inside.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("harness-utf8-" + std::to_string(::getpid()));
    // The process id in the path keeps test processes that run at the same time out of each
    // other's files.
    std::filesystem::create_directories(dir);
    const std::filesystem::path scene = dir / "farm\xff\xfe.json";
    std::filesystem::copy_file(testing_support::AssetDir() / "tests" / "refs.json", scene,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(e->LoadSceneNow(scene.string()));
    // The byte c3 opens a two-byte UTF-8 sequence, but N cannot continue it. Only the c3 may be
    // replaced, and the N must be kept.
    e->Find("PingLabel")->GetComponent<ui::Text>()->text = "PO\xc3NG";
    // The byte 80 is a continuation byte with nothing before it, the third kind of bad input after
    // the bytes ff and fe, which occur nowhere in UTF-8.
    e->Find("PingButton")->SetName("Ping\x80");
    ASSERT_NO_THROW(Run({"state"}));
    ASSERT_NO_THROW(h->PrintUiIfChanged());
    const std::string o = out.str();
    // ef bf bd is U+FFFD, the replacement character. Each of the two bad bytes in the file name
    // gives one of its own.
    EXPECT_NE(o.find("\"scene\":\"farm\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos) << o;
    EXPECT_NE(o.find("\"PO\xef\xbf\xbdNG\""), std::string::npos) << o;
    // Parsing the line again shows that the output is still well formed after the replacements.
    // The frame is 0 because no wait was sent.
    const auto states = testing_support::StateLines(o);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["frame"], 0);
    std::filesystem::remove_all(dir);
}

TEST_F(HarnessTest, VisibleUiIsPrintedWhenItChanges) {
    ASSERT_TRUE(e->LoadSceneNow("tests/refs"));
    h->PrintUiIfChanged();
    h->PrintUiIfChanged();
    std::string o = out.str();
    EXPECT_NE(o.find("button PingButton \"PING\""), std::string::npos) << o;
    // The listing opens with its header, so a search from offset 5 passes over that first one and
    // finds a header only if the second call printed again.
    EXPECT_EQ(o.find("--- refs", 5), std::string::npos) << "printed once while unchanged";
    e->Find("PingLabel")->GetComponent<ui::Text>()->text = "PONG";
    h->PrintUiIfChanged();
    EXPECT_NE(out.str().find("button PingButton \"PONG\""), std::string::npos);
}

// Covers the pointer and the widgets beyond plain buttons, first as they are listed, then as
// commands change them, and last as they are let go.
TEST_F(HarnessTest, TogglesSlidersJoysticksAndThePointer) {
    ASSERT_TRUE(e->LoadSceneNow("tests/ui/controls"));
    h->PrintUiIfChanged();
    std::string o = out.str();
    for (const char* line : {"text Title: \"<b>CONTROLS</b>\"", "button OkButton \"OK\"",
                             "button Brake Pedal \"\"", "toggle MusicToggle \"Music\" off",
                             "slider Volume 5 (0..10)", "joystick MoveStick 0 0"}) {
        EXPECT_NE(o.find(line), std::string::npos) << line << "\n" << o;
    }
    EXPECT_EQ(o.find("Hidden"), std::string::npos) << "hidden widgets are not listed\n" << o;

    auto* music = ui::FindToggle(*e, "MusicToggle");
    auto* volume = ui::FindSlider(*e, "Volume");
    auto* stick = ui::FindJoystick(*e, "MoveStick");
    // The name may hold spaces even when values follow or, as with Brake Pedal, when nothing does.
    // Two waits of 0.01 s are 1.2 frames in all, so each runs one: touch and drag need separate
    // frames for the drag to count as movement.
    Run({"tap MusicToggle", "slide Volume 7.6", "stick MoveStick 0.5 1", "press Brake Pedal",
         "touch 10 20", "wait 0.01", "drag 3 4", "wait 0.01"}); // one frame each
    EXPECT_TRUE(music->isOn());
    // The slider works in whole steps, so 7.6 becomes 8.
    EXPECT_FLOAT_EQ(volume->value(), 8) << "whole numbers";
    // The vector (0.5, 1) has length 1.118. Divided by that it becomes (0.447, 0.894), which keeps
    // the direction and brings the length down to 1.
    EXPECT_NEAR(stick->Horizontal(), 0.4472136f, 1e-5) << "kept within the unit circle";
    EXPECT_NEAR(stick->Vertical(), 0.8944272f, 1e-5);
    EXPECT_TRUE(ui::FindButton(*e, "Brake Pedal")->held());
    EXPECT_TRUE(e->input().pointerHeld());
    EXPECT_EQ(e->input().pointerPosition(), (Vec2{13, 24}));
    // The drag is relative: 3 4 moves the pointer from (10, 20) to (13, 24), and the delta holds
    // just the movement of that last frame.
    EXPECT_EQ(e->input().pointerDelta(), (Vec2{3, 4}));

    h->PrintUiIfChanged();
    o = out.str();
    EXPECT_NE(o.find("toggle MusicToggle \"Music\" on"), std::string::npos) << o;
    EXPECT_NE(o.find("slider Volume 8 (0..10)"), std::string::npos) << o;
    EXPECT_NE(o.find("joystick MoveStick 0.447 0.894"), std::string::npos) << o;

    // A second tap turns the toggle back off, and a stick value of 0 0 also lets go of the stick,
    // as held() shows below.
    Run({"tap MusicToggle", "stick MoveStick 0 0", "lift", "wait 0.02"});
    EXPECT_FALSE(music->isOn());
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->value(), (Vec2{0, 0}));
    EXPECT_FALSE(e->input().pointerHeld());
    EXPECT_EQ(h->errors(), 0) << err.str();
}

// Each bad line must raise exactly one error with a message that says what is wrong, and must
// leave the widgets and the pointer as they were.
TEST_F(HarnessTest, WidgetCommandErrorsAreReported) {
    ASSERT_TRUE(e->LoadSceneNow("tests/ui/controls"));
    struct Case {
        const char* line;
        const char* error;
    };
    // The order matters for drag and lift: they need a state with no touch down, and the touch
    // lines after them are refused as well. The hidden widgets exist in the scene, so they get
    // another message than unknown names.
    const std::vector<Case> cases = {
        {"slide Volume loud", "slide: expected a number"},
        {"slide Volume", "usage: slide NAME VALUE"},
        {"slide Nobody 1", "no slider named 'Nobody'"},
        {"slide HiddenSlider 1", "slider 'HiddenSlider' is hidden or not interactable"},
        {"stick MoveStick 1", "usage: stick NAME X Y"},
        {"stick MoveStick 1 up", "stick: expected two numbers"},
        {"stick Nobody 0 0", "no joystick named 'Nobody'"},
        {"stick HiddenStick 1 0", "joystick 'HiddenStick' is hidden"},
        {"tap HiddenToggle", "toggle 'HiddenToggle' is hidden or not interactable"},
        {"press MusicToggle", "no button named 'MusicToggle'"},
        {"drag 1 1", "drag: no touch is down"},
        {"lift", "lift: no touch is down"},
        {"touch 1", "usage: touch X Y"},
        {"touch 1 nan", "touch: expected two numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const int before = h->errors();
        // Emptied for each case so that a message left by an earlier one cannot satisfy the
        // search.
        err.str("");
        Run({c.line});
        EXPECT_EQ(h->errors(), before + 1);
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    }
    EXPECT_FALSE(e->input().pointerHeld());
    // 5 is the value the scene starts with, so none of the refused slide commands moved the
    // slider.
    EXPECT_FLOAT_EQ(ui::FindSlider(*e, "Volume")->value(), 5);
}

namespace {
using Process = testing_support::ProcessRun;

// The arguments are shell text: callers put quotes, redirections and here-documents in them. A
// test that looks for error messages has to add 2>&1, because only standard output is collected.
Process RunGame(const std::string& args, const std::string& data) {
    return testing_support::RunFarmGame(data, args);
}
} // namespace

// The real executable on the real scene files, as a person would run it.
TEST(FarmGameExecutable, ScriptedRunOfTheMenuScene) {
    const std::string data = ::testing::TempDir() + "farm-game-e2e-" + std::to_string(::getpid());
    // A store left behind under the same name would make the launch counter start above 1.
    std::filesystem::remove_all(data);
    // The script lies beside the data directory, not in it, so it has to be removed separately at
    // the end.
    const std::string script = data + ".script";
    std::ofstream(script) << "state\nwait 1.5\nstate\nget TimesLaunched\nquit\nstate\n";

    Process p = RunGame("--fast --script '" + script + "' 2>/dev/null", data);
    EXPECT_EQ(p.status, 0) << p.out;
    EXPECT_NE(p.out.find("text Title: \"FARM GAME\""), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("{\"frame\":90,"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("\"scene\":\"Garage\""), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("TimesLaunched = 1"), std::string::npos) << p.out; // the launch counter
    // Nothing after quit ran: two state lines only.
    std::size_t count = 0;
    // Stepping one past each match keeps the search from finding the same state line again.
    for (std::size_t at = 0; (at = p.out.find("{\"frame\"", at)) != std::string::npos; ++at) {
        ++count;
    }
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "settings.db"));

    // Errors give a non-zero exit status; --frames stops the run.
    p = RunGame("--fast --frames 5 --scene Desert 2>&1 <<'EOF'\nbogus\nwait 10\nstate\nEOF", data);
    EXPECT_EQ(p.status, 1) << p.out;
    EXPECT_NE(p.out.find("unknown command 'bogus'"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("--- Desert"), std::string::npos) << p.out;

    p = RunGame("--scene Nowhere --fast 2>&1 </dev/null", data);
    EXPECT_EQ(p.status, 2) << p.out;
    p = RunGame("--help", data);
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(p.out.find("tap NAME"), std::string::npos);
    p = RunGame("--frobnicate 2>&1", data);
    EXPECT_EQ(p.status, 2);

    std::filesystem::remove_all(data);
    std::filesystem::remove(script);
}

// The terminal front end on the widget scene, through the real executable.
TEST(FarmGameExecutable, ScriptedRunOfTheWidgetScene) {
    const std::string data = ::testing::TempDir() + "farm-game-ui-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const std::string script = data + ".script";
    std::ofstream(script) << "tap MusicToggle\nslide Volume 2\nstick MoveStick -1 0\nwait 0.1\n"
                             "slide HiddenSlider 1\n";
    const std::string scene = testing_support::AssetDir().string() + "/tests/ui/controls.json";
    Process p = RunGame("--fast --scene '" + scene + "' --script '" + script + "' 2>&1", data);
    // The failing line is the last one, so the output of the commands before it can be checked in
    // the same run.
    EXPECT_EQ(p.status, 1) << "the hidden slider is an error\n" << p.out;
    EXPECT_NE(p.out.find("toggle MusicToggle \"Music\" on"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("slider Volume 2 (0..10)"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("joystick MoveStick -1 0"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("slider 'HiddenSlider' is hidden"), std::string::npos) << p.out;
    std::filesystem::remove_all(data);
    std::filesystem::remove(script);
}

// A store locked by another process for the whole run: the changes the game
// makes are not saved, and the run says so and fails.
TEST(FarmGameExecutable, ChangesThatCannotBeSavedFailTheRun) {
    const std::string data =
        ::testing::TempDir() + "farm-game-locked-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    // A first run creates the store.
    Process p = RunGame("--fast --scene DriveTest 2>&1 </dev/null", data);
    ASSERT_EQ(p.status, 0) << p.out;

    sqlite3* blocker = nullptr;
    const std::string file = data + "/settings.db";
    ASSERT_EQ(sqlite3_open(file.c_str(), &blocker), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once but still lets others read. The game can
    // therefore load its settings, while its writes fail for as long as this transaction is open.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    p = RunGame("--fast 2>&1 <<'EOF'\nwait 1.5\nget TimesLaunched\nEOF", data);
    // The lock is given up before the first check of the result, so the last run below can write
    // whatever those checks say.
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);
    EXPECT_EQ(p.status, 1) << p.out;
    EXPECT_NE(p.out.find("the change is not saved"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("error: "), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("not saved (the store could not be written"), std::string::npos) << p.out;
    // The run went on with the value in memory.
    EXPECT_NE(p.out.find("TimesLaunched = 1"), std::string::npos) << p.out;

    // Nothing of it reached the disk: the next launch is again the first.
    p = RunGame("--fast 2>&1 <<'EOF'\nwait 1.5\nget TimesLaunched\nEOF", data);
    // With the lock gone the same commands succeed. A count of 2 here would mean that the blocked
    // launch had been saved after all.
    EXPECT_EQ(p.status, 0) << p.out;
    EXPECT_NE(p.out.find("TimesLaunched = 1"), std::string::npos) << p.out;
    std::filesystem::remove_all(data);
}
