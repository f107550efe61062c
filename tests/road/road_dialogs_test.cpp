// The road's first-play dialogs (once per first play of each mode), the hint
// triggers and the way from demolition to the farm.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "road/RaceToCityManager.h"
#include "road/RoadFixture.h"
#include "road/firstDialog.h"
#include "road/showDialogTrigger.h"
#include "vehicles/VehicleControl.h"

namespace road_test {
namespace {

// Checks when the road's dialogs, hints and farm offer appear, and that a repeated tap or pass
// does nothing more. Dialog tests open the road with the answer key missing, tap OK, and open
// again to see that the stored key now skips the dialog. Hint tests store the key first, then call
// a trigger's enter handler by hand with a chosen speed instead of driving there. Settings last
// across Open, so what one round stores decides how the next one starts.
class RoadDialogs : public RoadFixture {
public:
    bool Wanted() { return LevelPlayAds::GetBannerStatus().wanted; }
    std::size_t Plays(const char* clip) {
        return engine::AudioSystem::Of(*e).log().Count("Manager", clip);
    }
};

TEST_F(RoadDialogs, TheFirstRaceShowsItsDialogUntilOkThenNeverAgain) {
    Open();
    EXPECT_EQ(Hub().ScreenName(), "dialog");
    EXPECT_TRUE(Tappable("RaceDialogOKButton"));
    EXPECT_FALSE(Active("SmashDialog"));
    EXPECT_FALSE(Active("Game UI"));
    EXPECT_FALSE(Wanted()) << "no banner over the dialog";
    BackKey().WhereIam();
    EXPECT_FALSE(Active("options panel")) << "the back key waits for OK";
    Tap("RaceDialogOKButton");
    EXPECT_TRUE(BackKey().inGamePlay);
    EXPECT_EQ(settings().GetString("RaceDialogOK"), "rdok");
    EXPECT_FALSE(Active("RaceDialog"));
    EXPECT_TRUE(Active("Game UI"));
    EXPECT_TRUE(Wanted());
    // The handler is called directly because the dialog with its button is already gone; the sound
    // count shows that the repeat does nothing.
    firstDialog::Instance->TurnOffRaceDialog(); // a second tap
    EXPECT_EQ(Plays("road_tutorialstart"), 1u) << "OK acts once";

    Open(); // the second race
    EXPECT_FALSE(Active("RaceDialog"));
    EXPECT_TRUE(Active("Game UI"));
    EXPECT_EQ(Hub().ScreenName(), "driving");
}

TEST_F(RoadDialogs, TheFirstDemolitionRoundWaitsForItsDialog) {
    Open(Manager::kDemolitionKey);
    EXPECT_TRUE(Active("SmashDialog"));
    EXPECT_FALSE(Active("RaceDialog"));
    // Five seconds is well over the 1.6 s that the countdown needs once it runs, so a false flag
    // here means it hasn't begun.
    RunFor(5);
    EXPECT_FALSE(Hub().timerStart) << "the countdown waits for OK";
    EXPECT_FALSE(Hub().countDownStarted);
    Tap("SmashDialogOKButton");
    firstDialog::Instance->TurnOffDemolitionDialog(); // a second tap
    EXPECT_EQ(settings().GetString("DemolishionDialogOK"), "ddok");
    EXPECT_TRUE(Hub().countDownStarted);
    EXPECT_TRUE(Wanted());
    RunFor(1.6);
    EXPECT_TRUE(Hub().timerStart);
    EXPECT_EQ(Plays("road_tutorialstart"), 1u);

    Open(Manager::kDemolitionKey); // the next round counts down at once
    EXPECT_FALSE(Active("SmashDialog"));
    EXPECT_TRUE(Hub().countDownStarted);
}

TEST_F(RoadDialogs, TheWayToTheFarmIsOfferedOnlyToPlayersWhoNeverPlayedTheFarm) {
    struct Case {
        const char* name;
        bool tutorialDone;
        bool remoteSwitch;
        bool taken;
        bool shown;
    };
    const Case cases[] = {{"new player, switch on", false, true, false, true},
                          {"tutorial done", true, true, false, false},
                          {"switch off", false, false, false, false},
                          {"taken before", false, true, true, false}};
    for (const Case& c : cases) {
        // What counts is whether a key exists, so "x" will do as a value. The off cases delete the
        // key because the previous round's settings are still there.
        for (const auto& [key, on] : {std::pair{RaceToCityManager::kTutorialDoneKey, c.tutorialDone},
                                      std::pair{RaceToCityManager::kEnabledKey, c.remoteSwitch},
                                      std::pair{RaceToCityManager::kNeverAgainKey, c.taken}}) {
            if (on) {
                settings().SetString(key, "x");
            } else {
                settings().DeleteKey(key);
            }
        }
        // The previous round's OK stored this key; with it in place the dialog would not show and
        // there would be no button to tap.
        settings().DeleteKey("DemolishionDialogOK");
        Open(Manager::kDemolitionKey);
        EXPECT_FALSE(Active("City_Promo_demo_button")) << c.name << ": not before OK";
        Tap("SmashDialogOKButton");
        EXPECT_EQ(Object("City_Promo_demo_button")->activeSelf(), c.shown) << c.name;
    }
}

TEST_F(RoadDialogs, TakingTheWayToTheFarmMakesTheFarmTheModeAndLoadsIt) {
    settings().SetString(RaceToCityManager::kEnabledKey, "cp");
    // Makes the round 3 s long, so the 3 s run after the countdown reach the final screen.
    settings().SetString("RCONF_DEMOLITION_TIME", "3");
    Open(Manager::kDemolitionKey);
    Tap("SmashDialogOKButton");
    RunFor(1.6);
    // Gives the round some points, so that the reset to 0 checked after the tap means something.
    Hub().AddPoints_Demolishion();
    RunFor(3);
    ASSERT_EQ(Hub().ScreenName(), "final");
    ASSERT_TRUE(Tappable("City_Promo_demo_button"));
    Tap("City_Promo_demo_button");
    // This call comes while the load is still pending; the event count of 1 at the end shows that
    // it is ignored.
    RaceToCityManager::Instance->Load_City_Level(); // a second tap
    EXPECT_EQ(settings().GetString("City_Unlocked"), "ciun");
    EXPECT_EQ(settings().GetString("CITYPROMO_NEVERAGAIN"), "disable");
    EXPECT_EQ(settings().GetString("City_Gameplay"), "ci");
    EXPECT_FALSE(settings().HasKey(Manager::kDemolitionKey));
    EXPECT_FALSE(settings().HasKey(Manager::kRaceKey));
    EXPECT_EQ(Manager::scoreDemolishionPoints, 0);
    EXPECT_EQ(Count("gamemode_farm_proposalFromDemolition"), 1);
    EXPECT_TRUE(Active("loading"));
    e->Frame(0.1f);
    EXPECT_EQ(e->activeScene().name, "Desert") << "the farm loads 0.15 s later";
    RunFor(0.3);
    EXPECT_EQ(e->activeScene().name, "A_MainMap");
    EXPECT_EQ(Count("gamemode_farm_proposalFromDemolition"), 1) << "one load";

    Open(Manager::kDemolitionKey); // the next road round
    // These fields are static and outlive the scene, so a new round has to start by resetting
    // them.
    EXPECT_EQ(Manager::scoreDemolishionPoints, 0);
    EXPECT_EQ(Manager::distance, 0);
    EXPECT_FALSE(Manager::gameOver);
}

class HintTriggers : public RoadFixture {
public:
    // A trigger volume on the road and an object of the player's vehicle.
    template <class Trigger> Trigger& Place() {
        engine::GameObject& o = e->CreateObject(std::string(Trigger::kTypeName));
        o.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
        return o.AddComponent<Trigger>();
    }
    // Makes the tagged part on first use and hands out the same one later; an object without the
    // tag does not set off a trigger.
    engine::Collider& Bike() {
        if (bike_ == nullptr) {
            engine::GameObject& o = e->CreateObject("BikePart");
            o.SetTag("bike");
            bike_ = &o.AddComponent<engine::BoxCollider>();
        }
        return *bike_;
    }
    // Needs Open first, for the vehicle instance. The speed is set right before the handler runs,
    // with no frame between that could change it.
    void PassAt(showDialogTrigger& trigger, float speed) {
        VehicleControl::Instance->speed = speed;
        trigger.OnTriggerEnter(Bike());
    }

private:
    engine::Collider* bike_ = nullptr;
};

TEST_F(HintTriggers, ASlowPassDoesNotSpendTheSlowDownHint) {
    settings().SetString("RaceDialogOK", "rdok");
    Open();
    auto& slow = Place<showDialog_SlowDown>();
    PassAt(slow, 40);
    e->Frame(1.0f / 60);
    EXPECT_FALSE(Active("Dialog_SlowDown"));
    // The pass at 40 left the trigger unspent, so the same one can still show its hint at 60.
    PassAt(slow, 60);
    EXPECT_TRUE(Active("Dialog_SlowDown"));
    RunFor(1.1);
    EXPECT_FALSE(Active("Dialog_SlowDown")) << "shown for 1 s";
    PassAt(slow, 60);
    EXPECT_FALSE(Active("Dialog_SlowDown")) << "once per trigger";

    auto& cows = Place<showDialog_SlowDownCows>();
    PassAt(cows, 55);
    EXPECT_TRUE(Active("Dialog_SlowDownCows"));
    RunFor(1.2);
    EXPECT_TRUE(Active("Dialog_SlowDownCows"));
    RunFor(0.3);
    EXPECT_FALSE(Active("Dialog_SlowDownCows")) << "shown for 1.4 s";

    // A fresh trigger, since showOnce on the first one is already true from its own hint.
    auto& other = Place<showDialog_SlowDown>();
    engine::GameObject& stranger = e->CreateObject("Traffic");
    other.OnTriggerEnter(stranger.AddComponent<engine::BoxCollider>());
    EXPECT_FALSE(other.showOnce) << "only the player's vehicle";
}

TEST_F(HintTriggers, ASlowJumpSpendsTheJumpTriggerWithoutABonus) {
    settings().SetString("RaceDialogOK", "rdok");
    Open();
    auto& jump = Place<showDialog_JumpBonus>();
    const double score = Manager::scorePoints;
    PassAt(jump, 80);
    // Unlike the slow-down hint, this trigger is spent by a pass too slow to pay: 80 is under the
    // 100 that the bonus asks for.
    EXPECT_TRUE(jump.showOnce);
    RunFor(1);
    EXPECT_FALSE(Active("Dialog_JumpBonus"));
    EXPECT_EQ(Manager::scorePoints, score);
}

// A speed of 90 would show both hints in a race, where 60 and 55 are enough, so the mode alone
// keeps them away.
TEST_F(HintTriggers, DemolitionGivesNoHints) {
    settings().SetString("DemolishionDialogOK", "ddok");
    Open(Manager::kDemolitionKey);
    auto& slow = Place<showDialog_SlowDown>();
    PassAt(slow, 90);
    auto& cows = Place<showDialog_SlowDownCows>();
    PassAt(cows, 90);
    EXPECT_FALSE(Active("Dialog_SlowDown"));
    EXPECT_FALSE(Active("Dialog_SlowDownCows"));
}

} // namespace
} // namespace road_test
