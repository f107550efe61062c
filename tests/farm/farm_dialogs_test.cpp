// The farm hub's job dialogs and hint fingers: each dialog opens with the
// banner hidden and its sound, closes through its close button with the
// banner back; the oil-market dialog is shown on the first two requests of
// the installation only; each finger shows once per installation for 3 s of
// game time; and the jobs reach the dialogs through the hub's registration.
#include <gtest/gtest.h>

#include <string>

#include "FarmFixture.h"
#include "engine/ui/Button.h"
#include "farm/FarmHubs.h"
#include "farm/FarmJobDialogs.h"
#include "farm/RideHubs.h"
#include "farm/farmDialogClose.h"
#include "services/ads/LevelPlayAds.h"

using farm_test::FarmFixture;

namespace {

class Dialogs : public FarmFixture {
public:
    // Gives the hub real clips and a hidden object for each dialog and finger, so whatever is
    // active later was opened by the hub. A test may call it again once the earlier hub is
    // destroyed.
    mapManager& Hub() {
        mapManager& hub = MakeHub();
        hub.sound_unpause = engine::AudioClip::Find("farm_unpause");
        hub.sound_oilbarrels = engine::AudioClip::Find("farm_oil_barrels");
        hub.sound_plopMap = engine::AudioClip::Find("farm_plop");
        hub.sound_warning = engine::AudioClip::Find("farm_warning");
        // Goes through pointers to the hub's own references, so each assignment fills the member
        // itself and not a copy.
        for (engine::ObjectRef* d :
             {&hub.DialogEgg, &hub.DialogOil, &hub.DialogOil_Trailer, &hub.DialogOil_Market,
              &hub.DialogOil_Train, &hub.DialogOil_TrainCollected,
              &hub.DialogOil_TrainEndStation}) {
            *d = Object("Dialog", nullptr, false);
        }
        // Has to follow the loop, since the text is made a child of the port dialog created there.
        hub.oilscoreGlobalTrainDialog_txt =
            TextObject("OilTrainTotal", hub.DialogOil_TrainEndStation.get());
        hub.pointFinger_header = Object("PointFingerHeader", gameGUI, false);
        hub.pointFinger_pipe = Object("PointFingerPipe", gameGUI, false);
        return hub;
    }
    bool BannerWanted() {
        // Runs one frame before reading, so that a change made just before reaches the banner's
        // status. The call therefore also moves game time on by 1/60 s.
        e->Frame(1.0f / 60);
        return LevelPlayAds::GetBannerStatus().wanted;
    }
    void Close(const engine::ObjectRef& dialog) {
        // Puts a close button under the dialog and calls its handler as a tap would, so the
        // component's own way of closing is tested and not a method of the hub.
        farmDialogClose& close = Object("Close", dialog.get()).AddComponent<farmDialogClose>();
        close.dialog = dialog;
        close.Exit_Dialog();
    }
};

// Pointers to members let one test body call any of the hub's show methods and look at the dialog
// that belongs to it.
struct DialogCase {
    const char* name;
    void (mapManager::*show)();
    engine::ObjectRef mapManager::*dialog;
    const char* sound; // nullptr: none
};

class JobDialogs : public Dialogs, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(JobDialogs, OpenWithTheBannerHiddenAndCloseWithItBack) {
    const DialogCase& c = GetParam();
    // Stored before the hub is made, so that the banner is wanted to begin with; otherwise its
    // hiding and return would show nothing.
    settings().SetString("Tutorial_Done", "td");
    mapManager& hub = Hub();
    ASSERT_TRUE(BannerWanted());
    (hub.*c.show)();
    const engine::ObjectRef& dialog = hub.*c.dialog;
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_FALSE(BannerWanted());
    // Both clips are checked in each row: the named one must play once and the other not at all.
    // For a null `sound` the first test cuts the comparison short, since a string must not be
    // compared with a null pointer.
    for (const char* clip : {"farm_unpause", "farm_oil_barrels"}) {
        EXPECT_EQ(Plays(clip), c.sound != nullptr && std::string(clip) == c.sound ? 1u : 0u)
            << clip;
    }
    Close(dialog);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_TRUE(BannerWanted());
}

// The egg dialog is not in this table because it closes through a method of the hub; it has its
// own test.
INSTANTIATE_TEST_SUITE_P(
    Table, JobDialogs,
    ::testing::Values(DialogCase{"Oil", &mapManager::ShowOil_Dialog, &mapManager::DialogOil,
                                 "farm_unpause"},
                      DialogCase{"OilTrailer", &mapManager::ShowOil_Trailer_Dialog,
                                 &mapManager::DialogOil_Trailer, "farm_unpause"},
                      DialogCase{"OilMarket", &mapManager::ShowOil_Market_Dialog,
                                 &mapManager::DialogOil_Market, nullptr},
                      DialogCase{"Train", &mapManager::ShowOil_Train_Dialog,
                                 &mapManager::DialogOil_Train, "farm_unpause"},
                      DialogCase{"TrainCollected", &mapManager::ShowOil_TrainCollected_Dialog,
                                 &mapManager::DialogOil_TrainCollected, "farm_oil_barrels"},
                      DialogCase{"TrainEndStation", &mapManager::ShowOil_TrainEndStation_Dialog,
                                 &mapManager::DialogOil_TrainEndStation, "farm_unpause"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, TheEggDialogPlaysItsPlopAndClosesThroughItsOwnButton) {
    mapManager& hub = Hub();
    hub.ShowEgg_Dialog();
    EXPECT_TRUE(hub.DialogEgg->activeSelf());
    EXPECT_EQ(Plays("farm_plop"), 1u);
    hub.ExitEgg_Dialog();
    EXPECT_FALSE(hub.DialogEgg->activeSelf());
}

TEST_F(Dialogs, TheOilMarketDialogShowsOnTheFirstTwoRequestsOfTheInstallationOnly) {
    {
        // The block ends this hub's reference before the second one is made, so only the stored
        // settings link the two visits.
        mapManager& hub = Hub();
        hub.ShowOil_Market_Dialog();
        EXPECT_TRUE(hub.DialogOil_Market->activeSelf());
        EXPECT_EQ(settings().GetInt("count_OilMarket"), 1);
        EXPECT_FALSE(settings().HasKey("OilMarketDialog_Off"));
        Close(hub.DialogOil_Market);
        // The destruction takes effect with the frame that follows, so the old hub is gone before
        // a new one is built.
        e->Destroy(&hub.gameObject());
        e->Frame(0.02f);
    }
    // Later visits of the farm: the count is stored.
    mapManager& hub = Hub();
    hub.ShowOil_Market_Dialog();
    EXPECT_TRUE(hub.DialogOil_Market->activeSelf());
    EXPECT_EQ(settings().GetInt("count_OilMarket"), 2);
    // The marker is written together with the second showing. From then on a request neither opens
    // the dialog nor raises the count, which stays at 2.
    EXPECT_EQ(settings().GetString("OilMarketDialog_Off"), "omoff");
    Close(hub.DialogOil_Market);
    hub.ShowOil_Market_Dialog();
    EXPECT_FALSE(hub.DialogOil_Market->activeSelf());
    EXPECT_EQ(settings().GetInt("count_OilMarket"), 2) << "no longer asked for";
}

TEST_F(Dialogs, ThePortDialogShowsTheStoredOilTotal) {
    // The port dialog takes its number from the settings when it opens; nothing in the test hands
    // it to the hub.
    settings().SetInt("SaveOilScore", 140);
    mapManager& hub = Hub();
    hub.ShowOil_TrainEndStation_Dialog();
    EXPECT_EQ(TextOf(hub.oilscoreGlobalTrainDialog_txt), "140 BARRELS");
}

TEST_F(Dialogs, TheJobsReachTheHubsDialogsAndFingers) {
    mapManager& hub = Hub();
    // One hub object is registered under several interfaces. Each cast picks the matching base,
    // whose address may differ from the hub's own. These are ASSERTs because the registration is
    // dereferenced below.
    ASSERT_EQ(FarmJobDialogs::Instance.get(), static_cast<FarmJobDialogs*>(&hub));
    ASSERT_EQ(FarmHubs::fingers.get(), static_cast<FarmFingerHints*>(&hub));
    ASSERT_EQ(RideHubs::dialogs.get(), static_cast<FarmTrainDialogs*>(&hub));
    ASSERT_EQ(RideHubs::exitAds.get(), static_cast<FarmTrainExitAds*>(&hub));
    FarmJobDialogs::Instance->ShowOil_Dialog();
    EXPECT_TRUE(hub.DialogOil->activeSelf());
    // The registration must not keep pointing at a destroyed hub: after the next frame it reads as
    // null, which a job can test for.
    e->Destroy(&hub.gameObject());
    e->Frame(0.02f);
    EXPECT_EQ(FarmJobDialogs::Instance.get(), nullptr) << "gone with the hub";
}

// `key` and `marker` are the setting and the text that record the hint as shown; `warning` tells
// whether the finger also plays a sound.
struct FingerCase {
    const char* name;
    void (mapManager::*point)();
    engine::ObjectRef mapManager::*finger;
    const char* key;
    const char* marker;
    bool warning;
};

class Fingers : public Dialogs, public ::testing::WithParamInterface<FingerCase> {};

TEST_P(Fingers, ShowOncePerInstallationForThreeSeconds) {
    const FingerCase& c = GetParam();
    mapManager& hub = Hub();
    (hub.*c.point)();
    // Checked before any frame runs: a player who leaves while the finger is up will not see it
    // again.
    EXPECT_EQ(settings().GetString(c.key), c.marker) << "stored as the hint starts";
    EXPECT_TRUE((hub.*c.finger)->activeSelf());
    EXPECT_EQ(Plays("farm_warning"), c.warning ? 1u : 0u);
    RunFor(2.9);
    EXPECT_TRUE((hub.*c.finger)->activeSelf());
    // With the scale at 0 a second of frames adds no game time, so the finger stays at 2.9 s of
    // its 3.
    engine::Time::SetTimeScale(0);
    RunFor(1);
    EXPECT_TRUE((hub.*c.finger)->activeSelf()) << "game time";
    engine::Time::SetTimeScale(1);
    // 2.9 + 0.2 = 3.1 s of game time, just past the end. The scale had to go back to 1 first, or
    // the finger would never go.
    RunFor(0.2);
    EXPECT_FALSE((hub.*c.finger)->activeSelf());
    (hub.*c.point)();
    // The second request finds the stored marker: no finger comes up, and the warning count stays
    // what it was.
    EXPECT_FALSE((hub.*c.finger)->activeSelf());
    EXPECT_EQ(Plays("farm_warning"), c.warning ? 1u : 0u);
}

// Only the header finger plays the warning, so the two rows cover a hint with sound and one
// without.
INSTANTIATE_TEST_SUITE_P(Table, Fingers,
                         ::testing::Values(FingerCase{"Header", &mapManager::PointAt_Finger_Header,
                                                      &mapManager::pointFinger_header,
                                                      "PointFingerHeader_Done", "podoh", true},
                                           FingerCase{"Pipe", &mapManager::PointAt_Finger_Pipe,
                                                      &mapManager::pointFinger_pipe,
                                                      "PointFingerPipe_Done", "podop", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
