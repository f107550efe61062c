// The menu hub's part in the start-up: the consent gate, its registration
// in the hub handles, and the remote-configuration checks of the menu.
#include "engine/graphics/Animator.h"
#include "engine/ui/Image.h"
#include "garage/garage.h"
#include "startup/GDPRboot.h"
#include "startup/StartupFixture.h"
#include "startup/splash_screen.h"

using startup_test::StartupFixture;

namespace {

// Exercises the menu hub's start-up duties against stored settings, with the consent and analytics
// services scripted by the fixture. The tests store keys, load a scene, call a hub method and then
// read back settings, visible objects or logged events. Tests that need several independent starts
// call TearDown and SetUp themselves, which has to happen before new keys are stored and the scene
// is loaded.
class MenuHub : public StartupFixture {
public:
    garage& Hub() {
        garage* g = garage::Instance.get();
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_NE(g, nullptr);
        return *g;
    }
};

TEST_F(MenuHub, OpenGdprPanelPassesTheGateOnce) {
    consent().SetGdprApplies(false);
    // A silent update keeps the consent flow unanswered, so the gate can be passed here by the
    // hub's call alone.
    consent().SetDefaultInfoUpdate(sdk::InfoUpdateScript{sdk::Outcome::Silent});
    LoadMenu();
    e->Frame();
    ASSERT_FALSE(GatePassed());
    Hub().Open_GDPR_Panel();
    EXPECT_EQ(settings().GetString(kGateKey), "gaccnew");
    // The consent flow has not answered: no choice is recorded for the user.
    EXPECT_FALSE(settings().HasKey("GDPR_PersonalAds"));
    EXPECT_FALSE(settings().HasKey("GDPR_Analytics"));
    // No value differs from false here: it shows that the ad service was never told of a choice.
    EXPECT_EQ(ads().doNotSell(), std::nullopt);
    EXPECT_TRUE(garage::gdprAccepted);
    EXPECT_TRUE(SplashVisible()) << "the acceptance starts the splash";
    EXPECT_TRUE(Active("FirebaseOBJ"));
    ASSERT_NE(GDPRboot::Instance.get(), nullptr);
    EXPECT_TRUE(GDPRboot::Instance->isFirebaseEnabled);

    // With the gate passed nothing happens again.
    settings().SetInt("GDPR_PersonalAds", 0);
    // The 0 stored just before is a marker: a second acceptance that wrote or deleted the choice
    // would change it, and a deleted key would read as -1.
    Hub().Open_GDPR_Panel();
    EXPECT_EQ(settings().GetInt("GDPR_PersonalAds", -1), 0);
}

TEST_F(MenuHub, AcceptanceWithoutSplashOrServiceSwitch) {
    ASSERT_TRUE(e->LoadSceneNow("tests/garage/hub_only"));
    e->Frame();
    // Acceptance is called directly in a scene that holds neither of its two partners; it must
    // still pass the gate and log each absence rather than stop halfway.
    Hub().Accept_GDPR();
    EXPECT_TRUE(GatePassed());
    EXPECT_TRUE(garage::gdprAccepted);
    EXPECT_TRUE(log.Contains("garage: no splash in this scene"));
    EXPECT_TRUE(log.Contains("garage: no service switch in this scene"));
}

TEST_F(MenuHub, RegistersItselfWhileItsSceneIsLoaded) {
    LoadMenu();
    garage* g = garage::Instance.get();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(ConsentHubs::menu.get(), static_cast<MenuConsentHub*>(g));
    EXPECT_EQ(StartupHubs::menu.get(), static_cast<MenuStartupHub*>(g));
    EXPECT_EQ(ConsentHubs::splash.get(),
              static_cast<SplashConsentHub*>(splash_screen::Instance.get()));
    // Leaving the menu must empty the handles, or other services would keep calling a hub whose
    // scene is gone.
    ASSERT_TRUE(e->LoadSceneNow("Desert"));
    e->Frame();
    EXPECT_FALSE(ConsentHubs::menu.alive());
    EXPECT_FALSE(StartupHubs::menu.alive());
    EXPECT_FALSE(garage::Instance.alive());
    LoadMenu();
    EXPECT_TRUE(ConsentHubs::menu.alive()) << "the next visit's hub takes over";
}

class MenuChecks : public MenuHub {
public:
    void Load() {
        // A failed ASSERT leaves this helper only, not the test that called it.
        ASSERT_TRUE(e->LoadSceneNow("tests/garage/menu_checks"));
        e->Frame();
    }
    std::string Sprite() {
        return Object("TrialCarRvButton")->GetComponent<engine::ui::Image>()->sprite;
    }
    bool Pulsing() { return Object("RvGetText")->GetComponent<engine::Animator>()->enabled(); }
};

TEST_F(MenuChecks, TrialVehicleVideoButton) {
    struct Case {
        std::vector<const char*> keys;
        const char* sprite;
        bool getText, shine, pulse;
    };
    const std::vector<Case> cases = {
        {{}, "rv_button_blue", false, false, false},
        {{"RCONF_RV_YELLOW_IMG"}, "rv_button_yellow", false, false, false},
        {{"RCONF_RV_TEXT_GET"}, "rv_button_blue", true, false, false},
        {{"RCONF_RV_SHINY", "RCONF_RV_GET_PULSE"}, "rv_button_blue", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.empty() ? "no keys" : c.keys[0]);
        // Each case gets a fresh fixture, so keys from the case before cannot leak in. The pair
        // stays balanced because the framework makes the first SetUp and the last TearDown.
        TearDown();
        SetUp();
        for (const char* key : c.keys) {
            settings().SetString(key, "on");
        }
        Load();
        Hub().RC_Settings_TrialCar_RV();
        EXPECT_EQ(Sprite(), c.sprite);
        EXPECT_EQ(Active("RvGetText"), c.getText);
        // The two texts exclude each other: exactly one is shown, and RCONF_RV_TEXT_GET decides
        // which.
        EXPECT_EQ(Active("RvWatchText"), !c.getText);
        EXPECT_EQ(Active("RvShine"), c.shine);
        EXPECT_EQ(Pulsing(), c.pulse);
    }
}

TEST_F(MenuChecks, VideoChannelTiltAndGameServiceButtons) {
    Load();
    Hub().Check_YT_Button_RC();
    Hub().Check_Tilt_Button_RC();
    Hub().Set_No_GPGS();
    // With no remote keys stored, the three checks leave the video button hidden and the other two
    // visible.
    EXPECT_FALSE(Active("YTButton"));
    EXPECT_TRUE(Active("TiltOption"));
    EXPECT_TRUE(Active("AchievementsButton"));

    settings().SetString("RCONF_YT_BUTTON_MENU", "rcytbm");
    settings().SetString("RCONF_TILT_OFF", "rctioff");
    settings().SetString("Steer_Tilt", "on");
    settings().SetString("RCONF_NO_GPGS_NEW", "nogpgsn");
    Hub().Check_YT_Button_RC();
    Hub().Check_Tilt_Button_RC();
    EXPECT_TRUE(Active("YTButton"));
    EXPECT_TRUE(Active("TiltOption")) << "a player who steers by tilt keeps the option";
    // The remote switch is still stored, so removing the player's own tilt choice is what lets the
    // option disappear.
    settings().DeleteKey("Steer_Tilt");
    Hub().Check_Tilt_Button_RC();
    EXPECT_FALSE(Active("TiltOption"));
    settings().DeleteKey("RCONF_YT_BUTTON_MENU");
    Hub().Check_YT_Button_RC();
    EXPECT_TRUE(Active("YTButton")) << "the check never hides the button";

    // Only one of the two references is cleared while the switch is on, which shows that the hub
    // hides neither button unless it has both.
    Hub().leaderboardsButton.reset();
    Hub().Set_No_GPGS();
    EXPECT_TRUE(Active("AchievementsButton")) << "both buttons must be set";
    Hub().leaderboardsButton = engine::ObjectRef(Object("LeaderboardsButton"));
    Hub().Set_No_GPGS();
    EXPECT_FALSE(Active("AchievementsButton"));
    EXPECT_FALSE(Active("LeaderboardsButton"));
}

TEST_F(MenuChecks, TheActivationEventGoesOutOncePerInstallation) {
    Load();
    Hub().Activation_Event_NOS();
    EXPECT_EQ(settings().GetString("Activation_Event_NOS_once"), "acevnoon");
    EXPECT_EQ(Count("activation_event_nos"), 0) << "analytics not ready: stored, not logged";

    TearDown();
    SetUp();
    firebase_init_kvt::SetAnalyticsReady(true);
    Load();
    Hub().Activation_Event_NOS();
    // The second call finds the mark written by the first, so the count stays at 1.
    Hub().Activation_Event_NOS();
    EXPECT_EQ(Count("activation_event_nos"), 1);

    TearDown();
    SetUp();
    firebase_init_kvt::SetAnalyticsReady(true);
    // A player who already has UnlockedWheelie gets neither the event nor the once-only mark.
    settings().SetString("UnlockedWheelie", "x");
    Load();
    Hub().Activation_Event_NOS();
    EXPECT_EQ(Count("activation_event_nos"), 0);
    EXPECT_FALSE(settings().HasKey("Activation_Event_NOS_once"));
}

} // namespace
