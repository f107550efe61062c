// The farm HUD's timed hint panels: each one's time on screen with the
// banner hidden meanwhile, a hint of a group that is already on screen
// dropped (not queued), hints of other groups side by side, a panel closed
// early not bringing the banner back, the pause freezing them, the watering
// hint's two showings for good, and the guide arrows' trigger.
#include <gtest/gtest.h>

#include <string>

#include "FarmFixture.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "farm/arrowsController.h"
#include "farm/featuresGUIController.h"
#include "services/ads/LevelPlayAds.h"

using farm_test::FarmFixture;

namespace {

// Builds a small farm by hand (a hub, a HUD with its hint panels, a two-state map button) and
// plays it in 0.02 s frames to time the hints. A test calls Make first, starts hints through the
// HUD's own methods, passes time with Run, then reads the panels, the saved settings and the wish
// for a banner. EachHint puts one timing test through a table of starters, and the plain tests
// cover hints that meet, pause or run out. GuideArrows adds the trigger that starts the harvest
// hint and hands it colliders directly.
class Hints : public FarmFixture {
public:
    featuresGUIController* hud = nullptr;
    engine::Animator* mapAnimator = nullptr;

    // The car number is saved before the hub is made, so whatever reads it from then on finds this
    // car. A second call leaves hud and mapAnimator pointing at the newest objects.
    featuresGUIController& Make(int car = 0) {
        settings().SetInt("selectedCar", car);
        MakeHub();
        // Created switched off and turned on only once its panels and animator are set, so the HUD
        // does not start with empty fields.
        engine::GameObject& o = Object("featuresGUIController", nullptr, false);
        hud = &o.AddComponent<featuresGUIController>();
        for (auto [field, name] :
             {std::pair{&featuresGUIController::harvest_tut_UI, "HarvestHint"},
              std::pair{&featuresGUIController::wheatWarning_UI, "WheatWarning"},
              std::pair{&featuresGUIController::cornWarning_UI, "CornWarning"},
              std::pair{&featuresGUIController::riceWarning_UI, "RiceWarning"},
              std::pair{&featuresGUIController::waterField_UI, "WaterFieldHint"},
              std::pair{&featuresGUIController::sellCrops_UI, "SellCropsHint"},
              std::pair{&featuresGUIController::sellHay_UI, "SellHayHint"},
              std::pair{&featuresGUIController::seedRice_UI, "SeedRiceHint"},
              std::pair{&featuresGUIController::readyRice_UI, "ReadyRiceHint"},
              std::pair{&featuresGUIController::animalLover_UI, "AnimalLoverHint"},
              std::pair{&featuresGUIController::AnimalLover_Badge_UI, "AnimalLoverBadge"}}) {
            hud->*field = Object(name, gameGUI, false);
        }
        engine::GameObject& mapButton = Object("MAP", gameGUI, false);
        mapAnimator = &mapButton.AddComponent<engine::Animator>();
        mapAnimator->defaultState = "map_idle";
        for (const char* state : {"map_idle", "map_on"}) {
            engine::AnimatorStateData data;
            data.name = state;
            mapAnimator->states.push_back(data);
        }
        mapButton.SetActive(true);
        hud->_animator_map = mapAnimator;
        o.SetActive(true);
        e->Frame(0.02f);
        Banner(true); // the banner is up before any hint
        return *hud;
    }
    void Banner(bool shown) {
        if (shown) {
            LevelPlayAds::ShowBanner();
        } else {
            LevelPlayAds::HideBanner();
        }
        e->Frame(0.02f);
    }
    // Asking costs a frame, so each call also moves running hint timers on by 0.02 s.
    bool BannerWanted() {
        e->Frame(0.02f); // the ad facade takes the wish on the main thread's next pass
        return LevelPlayAds::GetBannerStatus().wanted;
    }
    bool Shown(const engine::ObjectRef& panel) const { return panel->activeSelf(); }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: Run(1) is 50 frames, and Run(0.15f) rounds 7.5
        // up to 8. A plain cast could lose a frame to float error.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            e->Frame(0.02f);
        }
    }
};

// A row holds functions that take the HUD, not a panel, because the table is built before any test
// has made a HUD.
struct HintCase {
    const char* name;
    void (*start)(featuresGUIController&);
    engine::ObjectRef& (*panel)(featuresGUIController&);
    float seconds;
    bool mapOn; // ends with the map button's "map_on"
};

class EachHint : public Hints, public testing::WithParamInterface<HintCase> {
public:
    void Raise() { GetParam().start(*hud); }
};

// Checks both sides of the deadline. For a 5 s hint the first banner question takes 0.02 s,
// Run(4.9) reaches 4.92 s and the next question 4.94 s, with the panel still up. Eight more frames
// end at about 5.1 s, when it must be gone.
TEST_P(EachHint, ShowsItsPanelForItsTimeWithTheBannerHidden) {
    const HintCase& c = GetParam();
    Make(0);
    Raise();
    const engine::ObjectRef panel = c.panel(*hud);
    EXPECT_TRUE(Shown(panel));
    EXPECT_FALSE(BannerWanted());
    Run(c.seconds - 0.1f);
    EXPECT_TRUE(Shown(panel)) << "still up shortly before its time";
    EXPECT_FALSE(BannerWanted());
    Run(0.15f);
    EXPECT_FALSE(Shown(panel));
    EXPECT_TRUE(BannerWanted()) << "the banner comes back";
    EXPECT_EQ(mapAnimator->currentState(), c.mapOn ? "map_on" : "map_idle");
    // The group is free again: the same hint shows once more.
    Raise();
    // No frame runs after the second start, so the panel has to come on within the call itself.
    // For WaterField this is also the last showing it is allowed.
    EXPECT_TRUE(Shown(panel));
}

using F = featuresGUIController;
// One case: the starter, its panel, its time and whether it ends with "map_on".
// clang-format off
#define HINT(starter, field, seconds, mapOn)                                 \
    HintCase{#starter, [](F& h) { h.starter(); },                            \
             [](F& h) -> engine::ObjectRef& { return h.field; }, seconds, mapOn}
// clang-format on
INSTANTIATE_TEST_SUITE_P(
    Starters, EachHint,
    testing::Values(HINT(Harvest_tutorial, harvest_tut_UI, 5, false),
                    HINT(CornOnWheat, wheatWarning_UI, 5, false),
                    HINT(BizonOnCorn, cornWarning_UI, 5, false),
                    HINT(OnRice, riceWarning_UI, 5, false),
                    HINT(WaterField, waterField_UI, 5, false),
                    HINT(SeedRice, seedRice_UI, 7, false), HINT(readyRice, readyRice_UI, 7, false),
                    HINT(Sell_Crops, sellCrops_UI, 7, true), HINT(Sell_Hay, sellHay_UI, 6, true),
                    HINT(AnimalLover_Cow, animalLover_UI, 6, false),
                    HINT(AnimalLover_Badge, AnimalLover_Badge_UI, 8, false)),
    [](const testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });
#undef HINT

// The two later hints arrive 1 s into the 5 s harvest hint and are lost. Run(4.1) then takes the
// clock to 5.1 s, just past the harvest hint's end.
TEST_F(Hints, AHintOfAGroupOnScreenIsDroppedNotQueued) {
    Make(0);
    hud->Harvest_tutorial();
    Run(1);
    hud->CornOnWheat(); // the same group as the harvest hint
    hud->WaterField();
    EXPECT_FALSE(Shown(hud->wheatWarning_UI));
    EXPECT_FALSE(Shown(hud->waterField_UI));
    Run(4.1f);
    EXPECT_FALSE(Shown(hud->harvest_tut_UI));
    Run(6);
    EXPECT_FALSE(Shown(hud->wheatWarning_UI)) << "a dropped hint never shows later";
    EXPECT_FALSE(Shown(hud->waterField_UI));
    EXPECT_FALSE(settings().HasKey("count_waterfield")) << "a dropped watering hint is not counted";
    // The two rice hints are one group too.
    hud->SeedRice();
    hud->readyRice();
    EXPECT_TRUE(Shown(hud->seedRice_UI));
    EXPECT_FALSE(Shown(hud->readyRice_UI));
}

// All six start in the same frame but keep their own timers: at 5.1 s the 5 s corn warning is gone
// while the 7 s crop hint stays, and at 8.1 s the 8 s badge is gone too.
TEST_F(Hints, HintsOfOtherGroupsShowSideBySide) {
    Make(0);
    hud->BizonOnCorn();
    hud->SeedRice();
    hud->Sell_Crops();
    hud->Sell_Hay();
    hud->AnimalLover_Cow();
    hud->AnimalLover_Badge();
    for (const engine::ObjectRef* p :
         {&hud->cornWarning_UI, &hud->seedRice_UI, &hud->sellCrops_UI, &hud->sellHay_UI,
          &hud->animalLover_UI, &hud->AnimalLover_Badge_UI}) {
        EXPECT_TRUE(Shown(*p)) << (*p)->name();
    }
    Run(5.1f);
    EXPECT_FALSE(Shown(hud->cornWarning_UI));
    EXPECT_TRUE(Shown(hud->sellCrops_UI));
    Run(3);
    EXPECT_FALSE(Shown(hud->AnimalLover_Badge_UI));
}

// Closing the panel at about 2 s does not stop its 7 s timer, which Run(5.5) carries past its end
// to about 7.5 s. That ending leaves the banner and the map button alone but still clears
// showOnceCrops, or the crop hint would stay blocked.
TEST_F(Hints, APanelClosedEarlyDoesNotBringTheBannerBack) {
    Make(0);
    hud->Sell_Crops();
    ASSERT_FALSE(BannerWanted());
    Run(2);
    hud->sellCrops_UI->SetActive(false); // closed by other means
    Run(5.5f);
    EXPECT_FALSE(BannerWanted());
    EXPECT_EQ(mapAnimator->currentState(), "map_idle");
    EXPECT_FALSE(hud->showOnceCrops) << "its group is free again";
}

TEST_F(Hints, APauseFreezesTheHintTimers) {
    Make(0);
    hud->OnRice();
    Run(1);
    // Run still feeds 500 frames at time scale 0, but none of them use up the hint. Only 1 s and
    // 3.9 s count, so it is up at 4.9 s and gone at 5.1 s.
    engine::Time::SetTimeScale(0);
    Run(10);
    EXPECT_TRUE(Shown(hud->riceWarning_UI));
    engine::Time::SetTimeScale(1);
    Run(3.9f);
    EXPECT_TRUE(Shown(hud->riceWarning_UI));
    Run(0.2f);
    EXPECT_FALSE(Shown(hud->riceWarning_UI));
}

TEST_F(Hints, TheWateringHintShowsTwiceForGood) {
    Make(0);
    hud->WaterField();
    // The showing is counted as it begins, since no frame has run yet. The off key is saved with
    // the second showing.
    EXPECT_EQ(settings().GetInt("count_waterfield"), 1);
    EXPECT_FALSE(settings().HasKey("WaterField_Off"));
    Run(5.1f);
    hud->WaterField();
    EXPECT_TRUE(Shown(hud->waterField_UI));
    EXPECT_EQ(settings().GetInt("count_waterfield"), 2);
    EXPECT_EQ(settings().GetString("WaterField_Off"), "wfoff");
    Run(5.1f);
    hud->WaterField();
    EXPECT_FALSE(Shown(hud->waterField_UI));
    EXPECT_EQ(settings().GetInt("count_waterfield"), 2);
}

TEST_F(Hints, TheHarvestHintIsNotForAHarvesterAndTheCowHintNotAfterTheBadge) {
    // In the carousel's list of names these numbers are BIZON, CORNHARV and CLASS.
    for (const int harvester : {1, 3, 8}) {
        Make(harvester);
        hud->Harvest_tutorial();
        EXPECT_FALSE(Shown(hud->harvest_tut_UI)) << harvester;
    }
    Make(2);
    // Saved after the HUD has started, so the cow hint has to look the key up when it is called.
    settings().SetString("AnimalLover_Badge", "albd");
    hud->AnimalLover_Cow();
    EXPECT_FALSE(Shown(hud->animalLover_UI));
    hud->AnimalLover_Badge();
    EXPECT_TRUE(Shown(hud->AnimalLover_Badge_UI));
}

class GuideArrows : public Hints {
public:
    arrowsController* arrows = nullptr;
    // Needs settings without Arrows_Done, or the hub would not show the arrows. The trigger is a
    // child of the arrows, so it goes when they are hidden.
    void MakeArrows(int car) {
        Make(car);
        e->Frame(0.02f);
        ASSERT_TRUE(arrowsObj->activeSelf()) << "the hub shows them to a new player";
        engine::GameObject& trigger = Object("GuideArrowsTrigger", arrowsObj);
        trigger.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
        arrows = &trigger.AddComponent<arrowsController>();
    }
    // The tag is what the trigger tells bodies apart by; the collider is passed straight to
    // OnTriggerEnter, so no physics step is needed.
    engine::Collider& Body(const std::string& tag) {
        engine::GameObject& o = Object("Thing_" + tag);
        o.SetTag(tag);
        return o.AddComponent<engine::BoxCollider>();
    }
};

TEST_F(GuideArrows, ATractorDrivingThroughGetsTheHarvestHintAndTheArrowsGoForGood) {
    MakeArrows(0);
    arrows->OnTriggerEnter(Body("bike"));
    EXPECT_TRUE(Shown(hud->harvest_tut_UI));
    EXPECT_EQ(settings().GetString("Arrows_Done"), "arrd");
    EXPECT_FALSE(arrowsObj->activeSelf());
}

// Harvest_tutorial shows nothing for car 1, so saving the key and hiding the arrows must not
// depend on the hint.
TEST_F(GuideArrows, AHarvesterGetsNoHintButTheArrowsStillGo) {
    MakeArrows(1);
    arrows->OnTriggerEnter(Body("bike"));
    EXPECT_FALSE(Shown(hud->harvest_tut_UI));
    EXPECT_EQ(settings().GetString("Arrows_Done"), "arrd");
    EXPECT_FALSE(arrowsObj->activeSelf());
}

TEST_F(GuideArrows, OnlyThePlayersVehicleAndOnlyOnce) {
    MakeArrows(0);
    arrows->OnTriggerEnter(Body("Player"));
    arrows->OnTriggerEnter(Body("koszenie"));
    EXPECT_FALSE(settings().HasKey("Arrows_Done"));
    EXPECT_TRUE(arrowsObj->activeSelf());
    // The key is set by hand while the arrows are still up, so only a check on entry can hold the
    // hint back.
    settings().SetString("Arrows_Done", "arrd");
    arrows->OnTriggerEnter(Body("bike"));
    EXPECT_FALSE(Shown(hud->harvest_tut_UI)) << "done before: no hint";
}

} // namespace
