// The start of the real menu scene: the consent flow, the splash and the
// game's consent gate, the services switched on after it, the launch
// counter and the memory check.
#include "engine/graphics/Looks.h"
#include "garage/garage.h"
#include "services/ads/CMP.h"
#include "startup/GDPRboot.h"
#include "startup/GameLauncherCounter.h"
#include "startup/StartupFixture.h"
#include "startup/splash_screen.h"

using startup_test::StartupFixture;

namespace {

using sdk::Delivery;
using sdk::Outcome;

class StartupGate : public StartupFixture {};

// No consent form and no answer at all: the fallback passes the gate at
// 10 s, the checks follow 2 s later, and the event goes out only when
// analytics is ready by then.
TEST_F(StartupGate, FirstLaunchWithoutFormOrAnswerFallsBackAfterTenSeconds) {
    for (const bool analyticsStarts : {true, false}) {
        SCOPED_TRACE(analyticsStarts ? "analytics ready" : "analytics never ready");
        TearDown();
        SetUp();
        sdk::InfoUpdateScript silent;
        silent.outcome = Outcome::Silent;
        consent().SetDefaultInfoUpdate(silent);
        if (!analyticsStarts) {
            sdk::DependencyScript never;
            never.outcome = Outcome::Silent;
            analytics().SetDefaultDependencyCheck(never);
        }
        LoadMenu();
        RunUntil(9.9);
        EXPECT_FALSE(GatePassed());
        EXPECT_FALSE(splash_screen::normalSplashDone);
        EXPECT_FALSE(Active("FirebaseOBJ"));

        RunUntil(10.1);
        EXPECT_TRUE(GatePassed()) << "the fallback passed the gate";
        EXPECT_EQ(settings().GetString(kGateKey), "gaccnew");
        EXPECT_TRUE(splash_screen::normalSplashDone);
        EXPECT_TRUE(splash_screen::splashscreenShown);
        EXPECT_FALSE(SplashVisible()) << "the acceptance after the fallback only hides it";
        EXPECT_TRUE(Active("FirebaseOBJ"));
        EXPECT_TRUE(garage::gdprAccepted);

        RunUntil(11.9);
        EXPECT_FALSE(settings().HasKey("Activation_Event_NOS_once")) << "checks not yet";
        RunUntil(12.1);
        EXPECT_TRUE(settings().HasKey("Activation_Event_NOS_once")) << "checks 2 s later";
        EXPECT_EQ(Count("cmp_custom_stop_prevent"), analyticsStarts ? 1 : 0);
        EXPECT_EQ(Count("activation_event_nos"), analyticsStarts ? 1 : 0);
    }
}

// A form the user reads for a minute is not overtaken by the fallback.
TEST_F(StartupGate, FirstLaunchWithAFormLeftOpenForAMinute) {
    LoadMenu();
    RunFor(1);
    ASSERT_TRUE(Visible("button ConsentButton"));
    RunFor(60);
    EXPECT_FALSE(GatePassed());
    EXPECT_FALSE(SplashVisible());
    EXPECT_FALSE(splash_screen::normalSplashDone);
    EXPECT_FALSE(Active("FirebaseOBJ"));
    EXPECT_FALSE(settings().HasKey("Activation_Event_NOS_once"));

    Tap("ConsentButton");
    RunFor(0.1);
    EXPECT_TRUE(GatePassed());
    EXPECT_TRUE(SplashVisible()) << "the 5.2 s splash follows the form";
    EXPECT_TRUE(Active("FirebaseOBJ"));
    RunFor(5.0);
    EXPECT_TRUE(SplashVisible());
    RunFor(0.3);
    EXPECT_FALSE(SplashVisible());
    EXPECT_TRUE(splash_screen::normalSplashDone);
    EXPECT_TRUE(settings().HasKey("Activation_Event_NOS_once"));
    EXPECT_EQ(Count("activation_event_nos"), 1);
    EXPECT_EQ(Count("cmp_custom_stop_prevent"), 0);
}

// The form closes and the SDK says ads may not be requested: nothing starts,
// on this visit or on a later one (whose fallback must not pass the gate in
// place of the user's answer).
TEST_F(StartupGate, AdsNotAllowedStartNothingNotEvenOnALaterVisit) {
    LoadMenu();
    RunFor(1);
    Tap("NoConsentButton");
    // The SDK leaves consent required after the form: ads may not be requested.
    consent().SetStatus(sdk::ConsentStatus::Required);
    RunFor(0.2);
    ASSERT_FALSE(consent().CanRequestAds());
    EXPECT_TRUE(CMP::consentAnswered);
    RunFor(15);
    EXPECT_FALSE(GatePassed());
    EXPECT_FALSE(Active("FirebaseOBJ"));
    EXPECT_FALSE(firebase_init_kvt::AnalyticsReady());

    ReturnToMenu();
    RunFor(15);
    EXPECT_FALSE(GatePassed()) << "the fallback of a later visit passed the gate";
    EXPECT_FALSE(garage::gdprAccepted);
    EXPECT_FALSE(Active("FirebaseOBJ"));
    EXPECT_FALSE(firebase_init_kvt::AnalyticsReady());
    EXPECT_EQ(analytics().dependencyChecks(), 0);
    EXPECT_EQ(remote().fetches(), 0);
    EXPECT_FALSE(LevelPlayAds::GetInitStatus().started);
    EXPECT_FALSE(SplashVisible());
    EXPECT_TRUE(splash_screen::normalSplashDone) << "the overlay is over all the same";
    EXPECT_TRUE(log.Contains("splash_screen: the consent flow has answered"));
    EXPECT_FALSE(settings().HasKey("Activation_Event_NOS_once"));
    EXPECT_EQ(consent().infoUpdateRequests(), 1) << "no new consent request in the process";
}

// The form is answered after the player has left the menu: the consent
// component finds no menu hub and passes the gate without it; nothing starts
// in the level, and the next start of the menu starts the services and shows
// the splash as on a later launch.
TEST_F(StartupGate, AConsentAnswerAfterTheMenuWasLeft) {
    LoadMenu();
    RunFor(1);
    ASSERT_TRUE(e->LoadSceneNow("Desert"));
    RunFor(0.5);
    ASSERT_TRUE(Visible("button ConsentButton")) << "the form is kept across scene loads";
    Tap("ConsentButton");
    RunFor(12);
    EXPECT_TRUE(log.Contains("CMP: the menu hub is not loaded; the consent gate is passed "
                             "without it"));
    EXPECT_TRUE(LevelPlayConsent::Resolved()) << "the consent itself is resolved";
    EXPECT_EQ(settings().GetString(kGateKey), "gaccnew");
    EXPECT_EQ(settings().GetInt("GDPR_PersonalAds"), 1);
    EXPECT_EQ(settings().GetInt("GDPR_Analytics"), 1);
    EXPECT_EQ(LevelPlayAds::GetInitStatus().doNotSell, false);
    EXPECT_FALSE(firebase_init_kvt::AnalyticsReady()) << "nothing starts in the level";
    EXPECT_EQ(analytics().dependencyChecks(), 0);

    LoadMenu();
    e->Frame();
    EXPECT_TRUE(Active("FirebaseOBJ")) << "the menu's service switch finds the gate passed";
    EXPECT_TRUE(SplashVisible());
    RunFor(3);
    EXPECT_TRUE(firebase_init_kvt::AnalyticsReady());
    EXPECT_GE(remote().fetches(), 1);
    RunFor(3);
    EXPECT_FALSE(SplashVisible());
    EXPECT_TRUE(splash_screen::normalSplashDone);
    EXPECT_TRUE(settings().HasKey("Activation_Event_NOS_once"));
}

// A slow consent answer without a form passes the gate at 6 s: its splash
// runs its full 5.2 s past the fallback's 10 s, the checks run once when it
// ends, and the fallback leaves no trace.
TEST_F(StartupGate, AGatePassedLateInTheTenSecondsKeepsItsWholeSplash) {
    sdk::InfoUpdateScript slow;
    slow.delivery = Delivery::MainThreadNextFrame;
    slow.delaySeconds = 6;
    consent().SetDefaultInfoUpdate(slow);
    consent().SetGdprApplies(false); // no form
    startup_test::CountingMenu& menu = InstallCountingMenu();
    LoadMenu();
    RunUntil(5.9);
    EXPECT_FALSE(GatePassed());
    RunUntil(6.2);
    ASSERT_TRUE(GatePassed());
    EXPECT_TRUE(SplashVisible());
    RunUntil(10.5);
    EXPECT_TRUE(SplashVisible()) << "the fallback cut the splash short";
    EXPECT_FALSE(splash_screen::normalSplashDone) << "the splash is not over yet";
    EXPECT_EQ(menu.Count("Activation_Event_NOS"), 0);
    RunUntil(11.5);
    EXPECT_FALSE(SplashVisible());
    EXPECT_TRUE(splash_screen::normalSplashDone);
    RunUntil(14);
    EXPECT_EQ(menu.Count("RC_Settings_TrialCar_RV"), 1) << "the checks run once";
    EXPECT_EQ(menu.Count("Activation_Event_NOS"), 1);
    EXPECT_EQ(Count("cmp_custom_stop_prevent"), 0);
}

TEST_F(StartupGate, SecondLaunchShowsTheSplashAtOnceAndChecksOnce) {
    PassGateEarlier();
    consent().SetGdprApplies(false);
    LoadMenu();
    startup_test::CountingMenu& checks = InstallCountingMenu();
    e->Frame();
    EXPECT_TRUE(SplashVisible());
    EXPECT_TRUE(Active("FirebaseOBJ")) << "the remote configuration starts in the same frame";
    RunUntil(5.1);
    EXPECT_TRUE(SplashVisible());
    EXPECT_TRUE(checks.calls.empty());
    RunUntil(5.3);
    EXPECT_FALSE(SplashVisible());
    EXPECT_TRUE(splash_screen::normalSplashDone);
    EXPECT_EQ(checks.calls,
              (std::vector<std::string>{"RC_Settings_TrialCar_RV", "Check_YT_Button_RC",
                                        "Check_Tilt_Button_RC", "Activation_Event_NOS",
                                        "Check_InAppReview_rate_button"}));
    RunUntil(20);
    EXPECT_EQ(checks.Count("Activation_Event_NOS"), 1) << "no fallback on a passed gate";
    EXPECT_FALSE(log.Contains("Could not resolve"));
}

TEST_F(StartupGate, ReturnFromALevelRunsTheRemoteConfigurationAgainWithoutSplash) {
    PassGateEarlier();
    consent().SetGdprApplies(false);
    remote().SetServerValues({{"ironsource_enabler", true}});
    LoadMenu();
    startup_test::CountingMenu& checks = InstallCountingMenu();
    RunFor(6);
    ASSERT_EQ(checks.Count("Activation_Event_NOS"), 1);
    EXPECT_EQ(log.Count("GDPRboot: starting ads (remote config)"), 1u);
    EXPECT_TRUE(GDPRboot::isIronsourceEnabled);
    EXPECT_TRUE(GDPRboot::firstLoadInter);

    ReturnToMenu();
    e->Frame(); // the service switch activates the start-up object
    EXPECT_FALSE(SplashVisible()) << "the overlay is hidden at once";
    e->Frame(); // which starts
    EXPECT_FALSE(firebase_init_kvt::AnalyticsReady()) << "off until the new check succeeds";
    RunFor(6);
    EXPECT_FALSE(SplashVisible());
    EXPECT_EQ(checks.Count("Activation_Event_NOS"), 1) << "the splash does not check again";
    EXPECT_EQ(analytics().dependencyChecks(), 2);
    EXPECT_EQ(remote().fetches(), 2);
    EXPECT_TRUE(firebase_init_kvt::AnalyticsReady());
    EXPECT_EQ(log.Count("Remote data loaded and ready"), 2u);
    EXPECT_EQ(log.Count("GDPRboot: starting ads"), 1u) << "the ad objects start once";
    // The adapters of the first visit live on; the new scene's copies stay inactive.
    engine::GameObject* sceneInit = nullptr;
    for (engine::GameObject* o : e->AllObjects(true)) {
        if (o->name() == "IS_Init" && !o->keptAcrossScenes() && !o->destroying()) {
            sceneInit = o;
        }
    }
    ASSERT_NE(sceneInit, nullptr);
    EXPECT_FALSE(sceneInit->activeInHierarchy()) << "the new scene's ad objects stay as they are";
}

// StartAds in a level, where the menu scene is not loaded, initialises the
// ad facade directly.
TEST_F(StartupGate, StartAdsWithoutTheMenuInitialisesTheFacade) {
    firebase_init_kvt::SetAnalyticsReady(false);
    GDPRboot::StartAds("test");
    EXPECT_FALSE(LevelPlayAds::GetInitStatus().started) << "nothing before analytics is ready";
    firebase_init_kvt::SetAnalyticsReady(true);
    ASSERT_TRUE(e->LoadSceneNow("Desert"));
    GDPRboot::StartAds("test");
    EXPECT_TRUE(log.Contains("GDPRboot: starting ads without the Garage scene (test)"));
    EXPECT_TRUE(LevelPlayAds::GetInitStatus().started);
    EXPECT_FALSE(GDPRboot::isIronsourceEnabled);
}

TEST_F(StartupGate, MemoryThresholds) {
    struct Case {
        int megabytes;
        int quality;
        bool anzuOff, lowQuality;
    };
    for (const Case c :
         {Case{1024, 0, true, true}, Case{1100, 0, true, true}, Case{1101, 2, false, true},
          Case{2048, 2, false, true}, Case{3072, 2, false, false}}) {
        SCOPED_TRACE(c.megabytes);
        TearDown();
        SetUp();
        device().SetMemoryMB(c.megabytes);
        LoadMenu();
        e->Frame();
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.quality);
        EXPECT_EQ(settings().GetString("RCONF_ANZU_DISABLER_MEM"), c.anzuOff ? "rcanzdismem" : "");
        EXPECT_EQ(settings().GetString("Low_Quality"), c.lowQuality ? "loq" : "");
        EXPECT_EQ(settings().GetString("Low_Memory_2048"), c.lowQuality ? "lomem2048" : "");
    }
    // Above the thresholds, keys of an earlier device stay.
    TearDown();
    SetUp();
    settings().SetString("Low_Quality", "loq");
    device().SetMemoryMB(3072);
    LoadMenu();
    e->Frame();
    EXPECT_EQ(settings().GetString("Low_Quality"), "loq");
}

TEST_F(StartupGate, TheLaunchCounterCountsOncePerProcess) {
    settings().SetInt("TimesLaunched", 4);
    LoadMenu();
    e->Frame();
    EXPECT_EQ(settings().GetInt("TimesLaunched"), 5);
    GameLauncherCounter* first = GameLauncherCounter::Instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->launchCount, 5);

    ReturnToMenu();
    e->Frame();
    e->Frame();
    EXPECT_EQ(settings().GetInt("TimesLaunched"), 5) << "the second copy counted";
    EXPECT_EQ(GameLauncherCounter::Instance.get(), first);
    int copies = 0;
    for (engine::GameObject* o : e->AllObjects(true)) {
        copies += o->name() == "GameLauncherCounter" ? 1 : 0;
    }
    EXPECT_EQ(copies, 1) << "the second copy removes its object";
}

} // namespace
