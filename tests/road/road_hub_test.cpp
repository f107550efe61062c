// The road hub's session start by mode and first play, the demolition round
// length, the nitro button, the camera toggle and the crash report.
#include <gtest/gtest.h>

#include "navigation/returnButton.h"
#include "road/RoadHubs.h"
#include "road/firstDialog.h"
#include "road/RoadUi.h"
#include "support/TestEngine.h"
#include "road/RoadFixture.h"
#include "vehicles/VehicleCamera.h"
#include "engine/graphics/Looks.h"
#include "engine/text/Numbers.h"
#include "vehicles/VehicleControl.h"

namespace road_test {
namespace {

// The tests read the banner through the wanted flag of the ad status alone; nothing else in that
// status is looked at.
bool Wanted() {
    return LevelPlayAds::GetBannerStatus().wanted;
}

class RoadHubStart : public RoadFixture {};

TEST_F(RoadHubStart, ARaceForAReturningPlayerShowsTheHudAndTheBanner) {
    // With this key stored the first-play race dialog counts as answered. Without it the HUD and
    // the banner stay back, as the next test shows.
    settings().SetString("RaceDialogOK", "rdok");
    // The run values are static members and outlive a session, so leftovers are planted here. Were
    // they left at 0 and false, the two checks after Open would pass even if nothing was reset.
    Manager::distance = 3;
    Manager::gameOver = true;
    Open();
    EXPECT_EQ(Manager::distance, 0) << "a session starts a fresh run";
    EXPECT_FALSE(Manager::gameOver);
    EXPECT_TRUE(Active("Game UI"));
    EXPECT_TRUE(Active("Distance label"));
    EXPECT_TRUE(Active("Score label"));
    EXPECT_TRUE(Wanted());
    for (const char* hidden : {"count down text", "ScoreDemolishion label", "gameOverDemolishion panel",
                               "game_over_panel", "options panel", "Retry_unityads", "loading",
                               "Dialog_1KM", "ClosePass_Text", "best_distance_l"}) {
        EXPECT_FALSE(Active(hidden)) << hidden;
    }
    EXPECT_TRUE(Active("Buttons_Steering"));
    EXPECT_TRUE(Hub().missingObjects.empty());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_TRUE(BackKey().inGamePlay);
}

TEST_F(RoadHubStart, AFirstRaceKeepsTheHudAndTheBannerForTheFirstPlayDialog) {
    Open();
    EXPECT_TRUE(Active("RaceDialog"));
    EXPECT_FALSE(Active("Game UI"));
    EXPECT_FALSE(Wanted());
}

TEST_F(RoadHubStart, ARaceWithoutAFirstPlayDialogShowsTheHudAtOnce) {
    // Load stops short of the first frame, in which the hub starts. The dialog reference has to be
    // emptied in that gap, because Open would already have shown the dialog.
    Load();
    firstDialog::Instance->raceDialog = {};
    e->Frame(1.0f / 60);
    // The key is still absent, so the HUD shows because there is no dialog and not because an
    // earlier answer was stored.
    EXPECT_FALSE(settings().HasKey("RaceDialogOK"));
    EXPECT_TRUE(Active("Game UI"));
    EXPECT_TRUE(Wanted());
}

TEST_F(RoadHubStart, DemolitionHidesTheRaceHudAndShowsTheBestCount) {
    // The best count is stored as a float, yet the label must read "7" without decimals.
    settings().SetFloat("bestDestroyedCars", 7);
    settings().SetString("DemolishionDialogOK", "ddok");
    Open(Manager::kDemolitionKey);
    for (const char* hidden : {"Game UI", "Buttons_Steering", "Distance label", "Score label",
                               "ScoreDemolishion label", "gameOverDemolishion panel", "Przyczepa"}) {
        EXPECT_FALSE(Active(hidden)) << hidden;
    }
    EXPECT_EQ(Text("best"), "BEST SCORE: 7");
    EXPECT_TRUE(Wanted());
}

TEST_F(RoadHubStart, TheDemolitionRoundLengthComesFromTheStoreOrDefaults) {
    struct Case {
        const char* name;
        const char* stored; // nullptr: absent
        int seconds;
        // Whether the log must mention the round length.
        bool warns;
    };
    // An absent key gives 60 silently, while a present but unusable value gives 60 with a warning,
    // which is why "" and absent differ. "45s" shows that a leading number is not enough, and
    // 99999999999 lies beyond a 32-bit int.
    const Case cases[] = {
        {"absent", nullptr, 60, false}, {"remote 45", "45", 45, false},
        {"not a number", "45s", 60, true}, {"empty", "", 60, true},
        {"zero", "0", 60, true},        {"negative", "-5", 60, true},
        {"huge", "99999999999", 60, true},
    };
    for (const Case& c : cases) {
        if (c.stored != nullptr) {
            settings().SetString("RCONF_DEMOLITION_TIME", c.stored);
        } else {
            settings().DeleteKey("RCONF_DEMOLITION_TIME");
        }
        // The log is emptied before each opening, so a warning from the previous case cannot count
        // for this one.
        log.Clear();
        Open(Manager::kDemolitionKey);
        EXPECT_EQ(Hub().Int_demolition_time, c.seconds) << c.name;
        EXPECT_EQ(Hub().demolitionGameTime, c.seconds) << c.name;
        // Comparing with warns checks both directions: a warning where one is due, and silence for
        // "absent" and "remote 45".
        EXPECT_EQ(log.Contains("round length"), c.warns) << c.name << log.Dump();
    }
}

TEST_F(RoadHubStart, TheNitroButtonShowsOnlyWhenUnlockedAndOnVehiclesWithNitro) {
    // Both branches below set the key outright, so none of the 18 combinations depends on what the
    // previous pass left in the store.
    for (bool unlocked : {false, true}) {
        for (int car = 0; car < 9; ++car) {
            settings().SetInt("selectedCar", car);
            if (unlocked) {
                settings().SetString("UnlockedWheelie", "uwh");
            } else {
                settings().DeleteKey("UnlockedWheelie");
            }
            Open();
            // Vehicles 1, 3, 4 and 8 have no nitro. Once unlocked, the button therefore shows on
            // 0, 2, 5, 6 and 7, and while locked it shows on none.
            const bool noNitro = car == 1 || car == 3 || car == 4 || car == 8;
            EXPECT_EQ(Active("NITRO"), unlocked && !noNitro) << "vehicle " << car;
        }
    }
}

TEST_F(RoadHubStart, HandbrakeAndArrowButtonsFollowTheirKeys) {
    Open();
    EXPECT_FALSE(Active("ButtonHandbrake"));
    EXPECT_FALSE(Active("Button_arrows"));
    settings().SetString("UnlockedHandbrake", "uha");
    settings().SetString("Steer_Arrows", "sa");
    // The session is opened a second time because the buttons are checked as the start of a
    // session sets them from the keys.
    Open();
    EXPECT_TRUE(Active("ButtonHandbrake"));
    EXPECT_TRUE(Active("Button_arrows"));
}

TEST_F(RoadHubStart, TheMusicAndTheListenerFollowTheSoundSettings) {
    settings().SetString("MusicOff", "mo");
    settings().SetFloat("volume", 0.4f);
    Open();
    EXPECT_FALSE(Active("MusicObj"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f);
}

TEST_F(RoadHubStart, ARaceAfterLeavingThroughTheMenuStartsAtZero) {
    Open();
    HoldSpeed(200);
    Drive(5, 1.0f / 60);
    // Points must have been earned first; otherwise the zeros below would prove nothing about the
    // reset.
    ASSERT_GT(Manager::scorePoints, 0);
    Hub().garage();
    // The scene change need not happen within the call to garage, so it gets 0.2 seconds before
    // the active scene is read.
    RunFor(0.2);
    EXPECT_EQ(e->activeScene().name, "Garage");
    EXPECT_EQ(Manager::distance, 0);
    EXPECT_EQ(Manager::scorePoints, 0);
    EXPECT_EQ(Manager::scoreDemolishionPoints, 0);
    Open();
    EXPECT_EQ(Text("Score text"), "0");
}

TEST_F(RoadHubStart, NitroNoticesChangeTheButtonOnlyOnceUnlocked) {
    Open();
    auto* image = Object("NITRO")->GetComponent<engine::ui::Image>();
    Hub().NOSDisabled();
    EXPECT_FLOAT_EQ(image->alpha(), 1) << "before the nitro unlock nothing changes";
    // The unlock is stored in the middle of the session without a new Open. The next notice
    // already dims the button to 0.3, so the hub has to look at the key when the notice arrives.
    settings().SetString("UnlockedWheelie", "uwh");
    Hub().NOSDisabled();
    EXPECT_FLOAT_EQ(image->alpha(), 0.3f);
    Hub().NOSEnabled();
    EXPECT_FLOAT_EQ(image->alpha(), 1);
}

TEST_F(RoadHubStart, TheVehiclesNoticesReachTheHub) {
    Open();
    // All three slots must lead to the same hub object. The casts give each pointer the type of
    // its slot, since the bases of one object can lie at different addresses.
    EXPECT_EQ(VehicleHubs::road.get(), static_cast<RoadNitroNotices*>(&Hub()));
    EXPECT_EQ(VehicleHubs::roadRun.get(), static_cast<RoadRunHub*>(&Hub()));
    EXPECT_EQ(BackKeyHubs::road.get(), static_cast<RoadBackKeyHub*>(&Hub()));
}

TEST_F(RoadHubStart, ACameraMoveRunsAtTenUnitsASecondAndEndsTheOtherMove) {
    Open();
    Manager& m = Hub();
    engine::GameObject* cam = &engine::Camera::main()->gameObject();
    // The chase camera would place the camera itself: take it out.
    if (auto* chase = cam->GetComponent<VehicleCamera>()) {
        chase->SetEnabled(false);
    }
    m.camPos1 = engine::Vec3(0, 5, 0);
    m.camPos2 = engine::Vec3(20, 5, 0);
    // The journey length is set by hand to match the two positions above, which are 20 units apart
    // along x.
    m.camJourneyLength = 20;
    cam->transform().SetPosition(m.camPos1);
    m.changeCameraPosition();
    EXPECT_TRUE(m.goToCamPos2);
    EXPECT_FALSE(m.goToCamPos1);
    // Sixty frames of 1/60 second make one second, so at ten units a second the camera stands at x
    // = 10, halfway. The tolerance of 0.3 is a little under two frames of travel.
    for (int i = 0; i < 60; ++i) {
        e->Frame(1.0f / 60);
    }
    EXPECT_NEAR(cam->transform().position().x, 10, 0.3);
    // This call comes halfway through the first move, so it has to turn the camera back and clear
    // the flag of the move still running.
    m.changeCameraPosition();
    EXPECT_TRUE(m.goToCamPos1);
    EXPECT_FALSE(m.goToCamPos2) << "a new move ends the other one";
}

TEST_F(RoadHubStart, TheCrashEndsTheRunAndShowsTheEndPanel) {
    Open();
    HoldSpeed(120);
    Drive(10, 1.0f / 60);
    Hub().Crash();
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_FALSE(Active("Game UI"));
    EXPECT_TRUE(Active("game_over_panel"));
    EXPECT_EQ(Text("Distance"), engine::text::FormatFixed(Manager::distance, 2) + " KM");
    EXPECT_FALSE(BackKey().inGamePlay);
    EXPECT_FALSE(BackKey().inPaused);
    // The distance is kept from the moment after the crash. Two more seconds of driving must leave
    // it exactly equal, so the comparison has no tolerance.
    const double frozen = Manager::distance;
    Drive(2, 1.0f / 60);
    EXPECT_EQ(Manager::distance, frozen) << "a crashed run does not grow";
    // A second crash in the same run must not add another report, which keeps the event count at
    // 1.
    Hub().Crash();
    EXPECT_EQ(Count("gamemode_race_distance"), 1) << "one report per crash";
}

} // namespace
} // namespace road_test
