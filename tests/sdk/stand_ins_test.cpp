// The SDK stand-ins: where and when their answers arrive, their device
// profile sections, the consent form overlay, and the files they keep.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Threading.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlatformPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSnapshot.h"
#include "sdk/SdkHost.h"
#include "support/TestEngine.h"

namespace {

using sdk::Delivery;
using sdk::Outcome;

// The profile is applied before the engine is handed out, so the tests ask for the SdkHost only
// after its sections are in place. If the JSON does not parse, the failure is recorded and the
// engine comes back without the profile, so a test goes on and its later checks run against the
// defaults.
std::unique_ptr<engine::Engine> EngineWithProfile(const char* json) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    std::string error;
    auto profile = engine::DeviceProfile::Parse(json, error);
    // EXPECT and not ASSERT: the ASSERT macros return from the function without a value, which
    // does not compile in one that returns an engine.
    EXPECT_TRUE(profile) << error;
    if (profile) {
        engine::Device::Of(*e).ApplyProfile(std::move(*profile));
    }
    return e;
}

// The process id in the name keeps test processes that run side by side apart. The folder is
// emptied first, so leftovers of an earlier run are not read as stored state. It also means that a
// second call with the same name in one process wipes what the first one held.
std::filesystem::path TempFolder(const std::string& name) {
    const std::filesystem::path p =
        std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the test and not as an exception.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- Delivery

TEST(SdkDeliveryThreaded, EachWayArrivesWhereAndWhenItSays) {
    auto e = testing_support::MakeEngine();
    sdk::SdkHost& host = sdk::SdkHost::Of(*e);
    sdk::Deliverer& d = host.deliverer();
    const std::int32_t mainId = engine::CurrentThreadId();
    // Atomic because two of the callbacks write from other threads. Zero stands for "has not run
    // yet", which is why the checks below compare with 0 as well as with the main thread's id.
    std::atomic<std::int32_t> callerThread{0}, foreignThread{0}, mainThread{0}, delayedThread{0};
    std::atomic<std::uint64_t> mainFrame{0}, delayedFrame{0};
    std::atomic<bool> stepBeforeDelayed{false};
    // A plain bool, written by the main-thread step and read by the delayed callback on its own
    // thread. This relies on the step being finished before that callback starts, which is the
    // order the test checks.
    bool step = false;

    e->Frame();
    // Taken after a full frame, so a callback held for the next frame must see exactly this count
    // plus one.
    const std::uint64_t start = e->time().frameCount;
    d.Deliver(Delivery::CallerThread, 0, [&] { callerThread = engine::CurrentThreadId(); });
    EXPECT_EQ(callerThread.load(), mainId) << "inside the call";
    // With no delay the thread may run at any moment from here on, so its result is looked at only
    // after JoinAll.
    d.Deliver(Delivery::ForeignThread, 0, [&] { foreignThread = engine::CurrentThreadId(); });
    d.Deliver(Delivery::MainThreadNextFrame, 0, [&] {
        mainThread = engine::CurrentThreadId();
        mainFrame = e->time().frameCount;
    });
    d.Deliver(
        Delivery::ForeignThread, 0.5,
        [&] {
            delayedThread = engine::CurrentThreadId();
            stepBeforeDelayed = step;
        },
        [&] { step = true; });
    EXPECT_EQ(mainThread.load(), 0) << "not before the next frame";
    e->Frame();
    EXPECT_EQ(mainFrame.load(), start + 1);
    EXPECT_EQ(mainThread.load(), mainId);
    // One frame has passed, far less than the 0.5 s delay, so the step must still be waiting.
    EXPECT_FALSE(step);
    e->RunFor(0.5);
    EXPECT_TRUE(step) << "the main-thread step runs when the answer is due";
    // The clock only decides when the answer is due; the thread then runs in real time. Reading
    // its results before the join would be a race.
    d.JoinAll();
    EXPECT_NE(foreignThread.load(), 0);
    EXPECT_NE(foreignThread.load(), mainId);
    EXPECT_NE(delayedThread.load(), mainId);
    EXPECT_TRUE(stepBeforeDelayed.load());
    // Two of the four deliveries ask for a foreign thread. The caller-thread and next-frame ones
    // must not start any.
    EXPECT_EQ(d.threadsStarted(), 2u);
    EXPECT_EQ(d.waiting(), 0u);
}

// An exception that leaves a thread's function ends the whole process, so the deliverer has to
// catch it on that thread and turn it into a warning.
TEST(SdkDeliveryThreaded, AThrowingCallbackOnItsThreadIsLogged) {
    engine::LogCapture log;
    sdk::Deliverer d;
    d.Deliver(Delivery::ForeignThread, 0, [] { throw std::runtime_error("callback broke"); });
    // The warning is written by the other thread, so the log is complete only once that thread has
    // been joined.
    d.JoinAll();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "callback broke")) << log.Dump();
}

TEST(SdkDelivery, HeldAnswersWaitForTheUnscaledClock) {
    auto e = testing_support::MakeEngine();
    sdk::Deliverer& d = sdk::SdkHost::Of(*e).deliverer();
    int runs = 0;
    // Scaled time stands still at scale 0, so an answer held on the scaled clock would not arrive
    // at all and the second check would fail.
    engine::Time::SetTimeScale(0);
    d.Deliver(Delivery::CallerThread, 1.0, [&] { ++runs; });
    // The two runs bracket the due time: 0.95 s is short of 1.0 s and 1.05 s is past it, with room
    // on both sides for the length of a frame.
    e->RunFor(0.95);
    EXPECT_EQ(runs, 0);
    e->RunFor(0.1);
    EXPECT_EQ(runs, 1);
}

// ---- Profile sections

TEST(SdkProfile, SectionsSetTheDefaultAnswers) {
    engine::LogCapture log;
    auto e = EngineWithProfile(R"({
        "ads": {"init": "fail", "initDelaySeconds": 2, "delivery": "main",
                "errorCode": 7, "errorMessage": "closed"},
        "consent": {"gdprApplies": false, "infoUpdate": "silent", "form": "decline"},
        "analytics": {"dependencies": "UnavailableMissing", "dependencyDelaySeconds": 0,
                      "delivery": "caller"}})");
    sdk::SdkHost& host = sdk::SdkHost::Of(*e);
    const sdk::InitScript& init = host.adsStandIn().defaultInit();
    EXPECT_EQ(init.outcome, Outcome::Fail);
    EXPECT_EQ(init.delivery, Delivery::MainThreadNextFrame);
    EXPECT_EQ(init.delaySeconds, 2);
    ASSERT_TRUE(init.error);
    EXPECT_EQ(init.error->code, 7);
    EXPECT_EQ(init.error->message, "closed");

    int answers = 0;
    host.consent().RequestInfoUpdate({}, [&](const auto&) { ++answers; });
    // Far longer than an answer should take, so a count of 0 means silence and not a delay.
    e->RunFor(5);
    EXPECT_EQ(answers, 0) << "silent";

    std::optional<sdk::DependencyStatus> status;
    host.analytics().CheckAndFixDependenciesAsync([&](sdk::DependencyStatus s) { status = s; });
    // Checked without running a frame: with delivery "caller" and a delay of 0 the answer arrives
    // inside the call.
    EXPECT_EQ(status, sdk::DependencyStatus::UnavailableMissing);
    // A field that is not understood leaves a warning, so none at this level shows that the values
    // above were read and did not merely match a default.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0u) << log.Dump();
}

// The faults differ in kind: an unknown word, a negative delay, a number where a word belongs, and
// a whole section that is not an object. One bad field must not stop the rest from being read, so
// a warning is expected for each of the five.
TEST(SdkProfile, BadFieldsKeepTheirDefaultsWithAWarning) {
    engine::LogCapture log;
    auto e = EngineWithProfile(R"({
        "ads": {"init": "maybe", "initDelaySeconds": -3, "delivery": 1},
        "consent": "yes",
        "analytics": {"dependencies": "Sometimes"}})");
    sdk::SdkHost& host = sdk::SdkHost::Of(*e);
    const sdk::InitScript& init = host.adsStandIn().defaultInit();
    EXPECT_EQ(init.outcome, Outcome::Complete);
    EXPECT_EQ(init.delaySeconds, sdk::AdMediationStandIn::kDefaultInitDelaySeconds);
    EXPECT_EQ(init.delivery, Delivery::ForeignThread);
    for (const char* w :
         {"device profile: field \"ads.init\"", "device profile: field \"ads.initDelaySeconds\"",
          "device profile: field \"ads.delivery\"",
          "device profile: section \"consent\": expected an object",
          "device profile: field \"analytics.dependencies\""}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, w)) << w << "\n" << log.Dump();
    }
}

TEST(SdkAds, ScriptedAnswersComeInOrderThenTheDefault) {
    auto e = testing_support::MakeEngine();
    sdk::AdMediationStandIn& ads = sdk::SdkHost::Of(*e).adsStandIn();
    std::vector<std::string> seen;
    ads.initSucceeded.Add([&](const sdk::AdConfiguration&) { seen.push_back("ok"); });
    // A failure may come without an error object. It is noted as "fail ?", so the test can tell it
    // from one that carries a code.
    ads.initFailed.Add([&](const std::optional<sdk::AdError>& err) {
        seen.push_back(err ? "fail " + std::to_string(err->code) : std::string("fail ?"));
    });
    ads.ScriptInit({Outcome::Fail, Delivery::CallerThread, 0, sdk::AdError{3, "x"}});
    ads.ScriptInit({Outcome::Fail, Delivery::CallerThread, 0, std::nullopt});
    // A throwing answer uses up its place in the script like the others but notifies no one. That
    // is why four Init calls leave three entries in `seen`, while all four keys are recorded, "k3"
    // among them.
    ads.ScriptInit({Outcome::Throw, Delivery::CallerThread, 0, std::nullopt});
    ads.SetDefaultInit({Outcome::Complete, Delivery::CallerThread, 0, std::nullopt});
    ads.Init("k1");
    ads.Init("k2");
    EXPECT_THROW(ads.Init("k3"), sdk::SdkCallError);
    ads.Init("k4");
    EXPECT_EQ(seen, (std::vector<std::string>{"fail 3", "fail ?", "ok"}));
    EXPECT_EQ(ads.appKeys(), (std::vector<std::string>{"k1", "k2", "k3", "k4"}));
}

TEST(SdkAdsThreaded, TheDefaultAnswerIsASuccessOnAForeignThreadAfterADelay) {
    engine::LogCapture log;
    auto e = testing_support::MakeEngine();
    sdk::AdMediationStandIn& ads = sdk::SdkHost::Of(*e).adsStandIn();
    std::atomic<bool> ok{false};
    std::atomic<bool> offMain{false};
    const std::int32_t mainId = engine::CurrentThreadId();
    ads.initSucceeded.Add([&](const sdk::AdConfiguration&) {
        offMain = engine::CurrentThreadId() != mainId;
        ok = true;
    });
    ads.Init("secret-key");
    // Stops 0.1 s short of the default delay; the next run ends 0.1 s past it. The join after that
    // waits for the thread that carries the answer.
    e->RunFor(sdk::AdMediationStandIn::kDefaultInitDelaySeconds - 0.1);
    EXPECT_FALSE(ok.load());
    e->RunFor(0.2);
    sdk::SdkHost::Of(*e).deliverer().JoinAll();
    EXPECT_TRUE(ok.load());
    EXPECT_TRUE(offMain.load());
    // The app key is handed to Init but must not turn up in the log at any level.
    EXPECT_FALSE(log.Contains("secret-key"));
}

// ---- Consent

class ConsentStandInTest : public ::testing::Test {
public:
    void SetUp() override {
        testing_support::RegisterTestComponents();
        e = testing_support::MakeEngine();
        // The tests share this folder name. Emptying it here is what lets each one start with no
        // stored choice.
        folder = TempFolder("consent-stand-in");
        file = folder / sdk::ConsentStandIn::kStateFileName;
    }
    std::unique_ptr<sdk::ConsentStandIn> Make() {
        auto c = std::make_unique<sdk::ConsentStandIn>(*e, deliverer, file);
        c->SetDefaultInfoUpdate({Outcome::Complete, Delivery::CallerThread, 0, ""});
        c->Configure(nullptr);
        c->SetDelivery(Delivery::CallerThread);
        c->SetFormScript({sdk::FormAnswer::Ask, Delivery::CallerThread, 0, ""});
        c->SetPrivacyFormScript({sdk::FormAnswer::Ask, Delivery::CallerThread, 0, ""});
        return c;
    }
    engine::PlatformPrefs& prefs() { return engine::PlatformPrefs::Of(*e); }
    // True if any line of the visible UI contains the fragment. The tests run a frame before
    // asking, so that an overlay just opened or closed is reflected.
    bool Shown(const std::string& fragment) {
        for (const std::string& l : engine::ui::VisibleUi(*e)) {
            if (l.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Members are destroyed in reverse order: the deliverer goes before the engine, and the log
    // capture goes last, so it still covers what the others write on their way out.
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> e;
    sdk::Deliverer deliverer;
    std::filesystem::path folder, file;
};

TEST_F(ConsentStandInTest, TheOverlayAsksAndTheChoiceIsKeptAcrossLaunches) {
    auto c = Make();
    EXPECT_EQ(c->GetConsentStatus(), sdk::ConsentStatus::Unknown);
    c->RequestInfoUpdate({}, {});
    EXPECT_EQ(c->GetConsentStatus(), sdk::ConsentStatus::Required);
    EXPECT_TRUE(c->IsConsentFormAvailable());
    // The form is needed and available, but no choice has been made yet, so ads stay blocked.
    EXPECT_FALSE(c->CanRequestAds());
    EXPECT_EQ(prefs().GetInt(sdk::kTcfGdprApplies).value, 1);

    // Two layers: the outer optional tells whether the callback has run, the inner one whether it
    // brought an error. An empty outer value means the form is still open, an empty inner one that
    // it closed normally.
    std::optional<std::optional<sdk::FormError>> closed;
    c->LoadAndShowConsentFormIfRequired([&](const auto& err) { closed = err; });
    e->Frame();
    EXPECT_TRUE(Shown("text ConsentFormText: \"We value your privacy."));
    EXPECT_FALSE(closed);
    engine::ui::FindButton(*e, "NoConsentButton")->Click();
    ASSERT_TRUE(closed);
    EXPECT_FALSE(*closed);
    e->Frame();
    // This fragment is also part of "NoConsentButton", so one check covers both buttons.
    EXPECT_FALSE(Shown("ConsentButton"));
    // Obtained means that the question was answered, not that the user agreed. After a refusal ads
    // may still be requested, and the refusal itself is carried by the purpose string of ten
    // zeros.
    EXPECT_EQ(c->GetConsentStatus(), sdk::ConsentStatus::Obtained);
    EXPECT_TRUE(c->CanRequestAds());
    EXPECT_EQ(prefs().GetString(sdk::kTcfPurposeConsents).value, "0000000000");

    // A later launch: a fresh platform store, the choice read back from the file.
    c.reset();
    e.reset();
    e = testing_support::MakeEngine();
    auto again = Make();
    EXPECT_EQ(again->storedChoice(), false);
    EXPECT_EQ(again->GetConsentStatus(), sdk::ConsentStatus::Obtained);
    // The platform keys are filled from the stored choice already here, before any info update is
    // requested in this launch.
    EXPECT_EQ(prefs().GetString(sdk::kTcfPurposeConsents).value, "0000000000");
    again->RequestInfoUpdate({}, {});
    int closes = 0;
    again->LoadAndShowConsentFormIfRequired([&](const auto&) { ++closes; });
    EXPECT_EQ(closes, 1) << "no form needed";
    EXPECT_EQ(again->formsShown(), 0);
}

TEST_F(ConsentStandInTest, PrivacyOptionsChangeTheChoiceAndASecondFormIsRefused) {
    auto c = Make();
    c->RequestInfoUpdate({}, {});
    int closes = 0;
    // The digits keep the two results apart: a normal close adds 1 and an error adds 10. The first
    // form stays open and adds nothing, the second is refused for 10, and the answer below brings
    // the total to 11.
    c->ShowPrivacyOptionsForm([&](const auto& err) { closes += err ? 10 : 1; });
    c->ShowPrivacyOptionsForm([&](const auto& err) { closes += err ? 10 : 1; });
    EXPECT_EQ(closes, 10) << "the second form fails while one is open";
    e->Frame();
    EXPECT_TRUE(Shown("Privacy options"));
    // Answers the open form directly, without going through the overlay's button. The return value
    // tells whether there was a form to answer.
    EXPECT_TRUE(c->AnswerForm(true));
    EXPECT_EQ(closes, 11);
    EXPECT_FALSE(c->AnswerForm(true)) << "no form open";
    EXPECT_EQ(prefs().GetString(sdk::kTcfPurposeConsents).value, "1111111111");
    EXPECT_NE(ReadFile(file).find("\"consent\""), std::string::npos);
}

TEST_F(ConsentStandInTest, ABrokenStateFileAsksAgain) {
    std::ofstream(file) << "{not json";
    auto c = Make();
    EXPECT_FALSE(c->storedChoice());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is not a valid stored choice; asking "
                                                        "again"));
    // Valid JSON this time, but with a choice that is not known. It must count as no choice too.
    std::ofstream(file, std::ios::trunc) << R"({"choice": "perhaps"})";
    auto c2 = Make();
    EXPECT_FALSE(c2->storedChoice());
}

TEST_F(ConsentStandInTest, ScriptedAnswersAndFailures) {
    auto c = Make();
    c->ScriptInfoUpdate({Outcome::Fail, Delivery::CallerThread, 0, "offline"});
    c->ScriptInfoUpdate({Outcome::Throw, Delivery::CallerThread, 0, ""});
    std::string got;
    c->RequestInfoUpdate({}, [&](const auto& err) { got = err ? err->message : "ok"; });
    EXPECT_EQ(got, "offline");
    // A failed update leaves the status as it was, so the app still does not know whether a form
    // is needed.
    EXPECT_EQ(c->GetConsentStatus(), sdk::ConsentStatus::Unknown);
    EXPECT_THROW(c->RequestInfoUpdate({}, {}), sdk::SdkCallError);
    c->SetStatusThrows(true);
    EXPECT_THROW((void)c->GetConsentStatus(), sdk::SdkCallError);
    // The call that threw is counted like the one that failed.
    EXPECT_EQ(c->infoUpdateRequests(), 2);
}

// ---- Analytics

TEST(SdkAnalytics, EventsGoToTheJsonLinesFileAndTheSwitchesPersist) {
    engine::LogCapture log;
    const std::filesystem::path folder = TempFolder("analytics-stand-in");
    sdk::Deliverer d;
    {
        sdk::AnalyticsStandIn a(d, folder);
        a.Configure(nullptr);
        a.LogEvent("lp_init_failed", {{"code", 508}, {"attempt", 1}});
        a.LogEvent("custom_ad_impression", {{"ad_source", "admob"}, {"value", 0.25}});
        a.SetUserProperty("vehicles_owned", "4");
        a.SetAnalyticsCollectionEnabled(false);
        // Collection is off by now, so the event reaches neither the list of names nor the file.
        a.LogEvent("dropped");
        EXPECT_EQ(a.eventNames(),
                  (std::vector<std::string>{"lp_init_failed", "custom_ad_impression"}));
    }
    // One JSON object per line in the order of the calls, with user properties among the events.
    // Numbers stay numbers, while the property's "4" stays a string. Switching collection off
    // writes no line here.
    EXPECT_EQ(ReadFile(folder / sdk::AnalyticsStandIn::kEventsFileName),
              "{\"event\":\"lp_init_failed\",\"params\":{\"code\":508,\"attempt\":1}}\n"
              "{\"event\":\"custom_ad_impression\",\"params\":{\"ad_source\":\"admob\","
              "\"value\":0.25}}\n"
              "{\"userProperty\":\"vehicles_owned\",\"value\":\"4\"}\n");
    sdk::AnalyticsStandIn next(d, folder);
    next.Configure(nullptr);
    EXPECT_FALSE(next.analyticsCollectionEnabled()) << "kept across launches";
    // The two switches are stored apart: turning analytics off must not turn crash collection off.
    EXPECT_TRUE(next.crashCollectionEnabled());
    next.LogEvent("still_off");
    EXPECT_TRUE(next.events().empty());

    // Well-formed JSON of the wrong shape. It replaces the stored "off", so collection falls back
    // to being on.
    std::ofstream(folder / sdk::AnalyticsStandIn::kStateFileName, std::ios::trunc) << "[1,2]";
    sdk::AnalyticsStandIn broken(d, folder);
    broken.Configure(nullptr);
    EXPECT_TRUE(broken.analyticsCollectionEnabled());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is not a JSON object; collection stays "
                                                        "on"));
}

TEST(SdkAnalyticsThreaded, TheDependencyContinuationRunsOnAWorkerThread) {
    auto e = testing_support::MakeEngine();
    sdk::AnalyticsSdk& a = sdk::SdkHost::Of(*e).analytics();
    const std::int32_t mainId = engine::CurrentThreadId();
    std::atomic<std::int32_t> thread{0};
    // Starts at -1 so that a continuation that did not run cannot pass for a real status.
    std::atomic<int> status{-1};
    a.CheckAndFixDependenciesAsync([&](sdk::DependencyStatus s) {
        thread = engine::CurrentThreadId();
        status = static_cast<int>(s);
    });
    // The small surplus carries the clock past the default delay. The join then waits for the
    // continuation itself before its results are read.
    e->RunFor(sdk::AnalyticsStandIn::kDefaultDependencyDelaySeconds + 0.05);
    sdk::SdkHost::Of(*e).deliverer().JoinAll();
    EXPECT_EQ(status.load(), static_cast<int>(sdk::DependencyStatus::Available));
    EXPECT_NE(thread.load(), 0);
    EXPECT_NE(thread.load(), mainId);
}

} // namespace
