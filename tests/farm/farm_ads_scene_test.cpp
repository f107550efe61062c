// The farm map's scene data for the hub's ad toolkit, air time, dialogs and
// fingers: every reference the hub holds names its object, every button is
// bound to its operation, and each panel and display starts hidden.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FarmFixture.h"
#include "engine/platform/Links.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSnapshot.h"
#include "startup/firebase_init_kvt.h"

using farm_test::FarmFixture;

namespace {

// Works on the real map instead of the hand-built hub, because the references and button bindings
// under test are part of the scene's data.
class MainMapAds : public FarmFixture {
public:
    mapManager& Load() {
        settings().SetInt("selectedCar", 0);
        // Marked ready before the scene starts, since the offer test counts logged analytics
        // events.
        firebase_init_kvt::SetAnalyticsReady(true);
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT.
        EXPECT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
        return *mapManager::Instance.get();
    }
    // A missing button is reported as a failure under its name. A frame runs after the click, so
    // work left for the next frame is done before the caller checks.
    bool Tap(const std::string& name) {
        engine::ui::Button* b = engine::ui::FindButton(*e, name);
        EXPECT_NE(b, nullptr) << name;
        const bool clicked = b != nullptr && b->Click();
        e->Frame(0.02f);
        return clicked;
    }
};

TEST_F(MainMapAds, TheHubsReferencesNameTheirObjectsHiddenAtStart) {
    mapManager& hub = Load();
    // Pairs each of the hub's fields with the object name it must hold. Comparing names, not just
    // testing for null, catches two fields wired to each other's objects. A new hidden panel needs
    // a row here.
    const std::vector<std::pair<const engine::ObjectRef*, const char*>> hidden = {
        {&hub.rembads_panel, "RemoveBannerAdsPanel"},
        {&hub.pets_offer_Panel, "PetsOfferPanel"},
        {&hub.pets_offer_RV_button, "PetsOfferWatchButton"},
        {&hub.eggs_offer_Panel, "EggsOfferPanel"},
        {&hub.eggs_offer_RV_button, "EggsOfferWatchButton"},
        {&hub.eggs_5_img, "Eggs5Image"},
        {&hub.eggs_10_img, "Eggs10Image"},
        {&hub.timerAir, "TimerAir"},
        {&hub.timerScore, "TimerScore"},
        {&hub.newRecordTxt, "NewRecord"},
        {&hub.DialogEgg, "DialogEgg"},
        {&hub.DialogOil, "DialogOil"},
        {&hub.DialogOil_Trailer, "DialogOil_Trailer"},
        {&hub.DialogOil_Market, "DialogOil_Market"},
        {&hub.DialogOil_Train, "DialogOil_Train"},
        {&hub.DialogOil_TrainCollected, "DialogOil_TrainCollected"},
        {&hub.DialogOil_TrainEndStation, "DialogOil_TrainEndStation"},
        {&hub.pointFinger_header, "PointFingerHeader"},
        {&hub.pointFinger_pipe, "PointFingerPipe"},
        {&hub.crosspromo_drcu2, "CrossPromoDrcu2"},
        {&hub.crosspromo_downloader, "CrossPromoDownloader"}};
    for (const auto& [ref, name] : hidden) {
        // ASSERT, because the next lines dereference the reference.
        ASSERT_NE(ref->get(), nullptr) << name;
        EXPECT_EQ((*ref)->name(), name);
        // Looks at the object's own flag: one that is merely hidden by an inactive parent would
        // pop up together with that parent.
        EXPECT_FALSE((*ref)->activeSelf()) << name;
    }
    // The exception among the promotion groups: the default one is visible at the start, while the
    // two others are in the hidden list above.
    ASSERT_NE(hub.crosspromo_default.get(), nullptr);
    EXPECT_TRUE(hub.crosspromo_default->activeSelf());
    // These need a Text on the named object itself, since a reference to a parent or a bare object
    // would leave the hub nothing to write to. Whether they are visible is not checked.
    for (const auto& [ref, name] : std::vector<std::pair<const engine::ObjectRef*, const char*>>{
             {&hub.eggs_amount_txt, "EggsOfferText"},
             {&hub.timerText, "AirTime"},
             {&hub.timerScoreText, "AirTimeScoreText"},
             {&hub.oilscoreGlobalTrainDialog_txt, "OilTrainTotal"}}) {
        ASSERT_NE(ref->get(), nullptr) << name;
        EXPECT_EQ((*ref)->name(), name);
        EXPECT_NE((*ref)->GetComponent<engine::ui::Text>(), nullptr) << name;
    }
    EXPECT_NE(hub.eggs_5_img->GetComponent<engine::ui::Image>(), nullptr);
    for (const auto& [clip, name] : std::vector<std::pair<const engine::AudioClip*, const char*>>{
             {&hub.sound_shiny, "farm_shiny"},
             {&hub.sound_air, "farm_air"},
             {&hub.sound_seconds, "farm_air_seconds"},
             {&hub.sound_airstop, "farm_air_stop"},
             {&hub.sound_record, "farm_record"},
             {&hub.sound_unpause, "farm_unpause"},
             {&hub.sound_oilbarrels, "farm_oil_barrels"}}) {
        EXPECT_EQ(clip->name(), name);
        // A length above zero shows that the name leads to a clip with sound in it.
        EXPECT_GT(clip->length(), 0) << name;
    }
}

TEST_F(MainMapAds, TheCrossPromotionButtonsSitInThePausePanel) {
    Load();
    // Opens the pause panel, where the four buttons sit.
    Tap("PAUSE");
    for (const char* name : {"QWLButton", "GJTButton", "DRCUButton", "WFYButton"}) {
        EXPECT_TRUE(Tap(name)) << name;
    }
    const auto& opened = engine::Links::Of(*e).opened();
    // One link for each tap, in the order of the taps: entry 0 comes from QWLButton and entry 3
    // from WFYButton. ASSERT keeps the indexing below inside the list.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_NE(opened[0].find("com.vornak.RimRoar"), std::string::npos);
    EXPECT_NE(opened[3].find("com.vornak.WheelFury"), std::string::npos);
    // The first button also leaves a mark in the settings besides opening its link.
    EXPECT_EQ(settings().GetString("WasInQWL"), "wirq");
}

TEST_F(MainMapAds, TheDreadcube2ButtonReplacesThemUnderItsRemoteSwitch) {
    // Set before Load, because the hub picks the promotion group when it starts. The default group
    // then goes off and the two others come on.
    settings().SetString("RCONF_CROSSPROMO_DRCU2", "rccd");
    mapManager& hub = Load();
    EXPECT_FALSE(hub.crosspromo_default->activeSelf());
    EXPECT_TRUE(hub.crosspromo_drcu2->activeSelf());
    EXPECT_TRUE(hub.crosspromo_downloader->activeSelf());
    Tap("PAUSE");
    EXPECT_TRUE(Tap("DRCU2Button"));
    const auto& opened = engine::Links::Of(*e).opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("com.vornak.Dreadcube2"), std::string::npos);
}

TEST_F(MainMapAds, TheOfferButtonsAreBound) {
    mapManager& hub = Load();
    // The panels are opened by calling the hub directly; what is tested are the bindings of the
    // buttons inside them.
    hub.Open_RemoveBannerAds_Panel();
    EXPECT_TRUE(Tap("RemoveBannerWatchButton")) << "asks for the video (none is loaded here)";
    EXPECT_TRUE(Tap("RemoveBannerCloseButton"));
    EXPECT_FALSE(hub.rembads_panel->activeSelf());
    EXPECT_TRUE(FarmRewardHub::dismissed_popup_city);

    hub.Open_Pet_Offer_Panel();
    // The watch button is hidden at first and comes on after a delay, which 1.1 s covers. Tapping
    // earlier would meet a hidden button.
    RunFor(1.1);
    EXPECT_TRUE(hub.pets_offer_RV_button->activeSelf());
    EXPECT_TRUE(Tap("PetsOfferWatchButton"));
    // Exactly one event for the tap: a button bound twice would log two.
    EXPECT_EQ(Events("pets_offer_watchvideo_button"), 1);
    EXPECT_TRUE(Tap("PetsOfferCloseButton"));
    // Closing the panel also records the dismissal in a static flag, which belongs to the class
    // and not to this hub.
    EXPECT_TRUE(mapManager::pets_offer_dismissed);

    // The amount is set before the panel opens, because opening it chooses the picture: 10 shows
    // the image for ten eggs.
    hub.Int_eggs_amount = 10;
    hub.Open_Egg_Offer_Panel();
    EXPECT_TRUE(hub.eggs_10_img->activeSelf());
    RunFor(1.1);
    EXPECT_TRUE(Tap("EggsOfferWatchButton"));
    EXPECT_EQ(Events("eggs_offer_watchvideo_button"), 1);
    EXPECT_TRUE(Tap("EggsOfferCloseButton"));
    EXPECT_TRUE(mapManager::eggs_offer_dismissed);
}

TEST_F(MainMapAds, EachDialogClosesThroughItsButton) {
    mapManager& hub = Load();
    // Pairs the operation that opens a dialog with the field holding it, so one loop covers all
    // seven. They run on the same hub, one after another, each closed before the next opens.
    const std::vector<std::pair<void (mapManager::*)(), const engine::ObjectRef*>> dialogs = {
        {&mapManager::ShowEgg_Dialog, &hub.DialogEgg},
        {&mapManager::ShowOil_Dialog, &hub.DialogOil},
        {&mapManager::ShowOil_Trailer_Dialog, &hub.DialogOil_Trailer},
        {&mapManager::ShowOil_Market_Dialog, &hub.DialogOil_Market},
        {&mapManager::ShowOil_Train_Dialog, &hub.DialogOil_Train},
        {&mapManager::ShowOil_TrainCollected_Dialog, &hub.DialogOil_TrainCollected},
        {&mapManager::ShowOil_TrainEndStation_Dialog, &hub.DialogOil_TrainEndStation}};
    for (const auto& [show, dialog] : dialogs) {
        (hub.*show)();
        // The close button's name is built from the dialog's own: DialogEgg is closed by
        // DialogEgg_Close. A renamed dialog needs its button renamed too.
        const std::string name = (*dialog)->name();
        ASSERT_TRUE((*dialog)->activeSelf()) << name;
        EXPECT_TRUE(Tap(name + "_Close")) << name;
        EXPECT_FALSE((*dialog)->activeSelf()) << name;
    }
}

} // namespace
