// The farm hub's ad toolkit: the guarded banner and its flasher, the
// interstitial pre-load and the paced interstitials, the remove-banner,
// pets-trial and extra-eggs offers (paid by the reward router), the
// billboard activation event, the cross-promotion store buttons and the
// quality test. Every event is logged only when analytics is ready.
#include <optional>
#include <string>
#include <variant>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Saturating.h"
#include "engine/graphics/Looks.h"
#include "engine/text/Numbers.h"
#include "farm/FarmUi.h"
#include "farm/mapManager.h"
#include "farm/petSelector.h"
#include "services/ads/HubAds.h"
#include "services/ads/LevelPlayAds.h"
#include "services/crosspromo/CrossPromoLinks.h"

using farm_ui::SetActive;

// Registers by name the button, image and text fields of the offers and the callable ad methods.
// StartBannerFlasher passes "Hide_Admob_Banner" and "Show_Admob_Banner" to InvokeRepeating as
// text, spelled as they are here, so a rename has to change both places or the timer and the table
// no longer agree.
void mapManager::DescribeAds(engine::Fields<mapManager>& f) {
    f.Field("pets_offer_RV_button", &mapManager::pets_offer_RV_button)
        .Field("eggs_offer_RV_button", &mapManager::eggs_offer_RV_button)
        .Field("eggs_5_img", &mapManager::eggs_5_img)
        .Field("eggs_10_img", &mapManager::eggs_10_img)
        .Field("eggs_amount_txt", &mapManager::eggs_amount_txt);
    f.Method("Show_Admob_Banner", &mapManager::Show_Admob_Banner)
        .Method("Hide_Admob_Banner", &mapManager::Hide_Admob_Banner)
        .Method("ShowInterstitial_Restart", &mapManager::ShowInterstitial_Restart)
        .Method("ShowInterstitial_Exit_Map", &mapManager::ShowInterstitial_Exit_Map)
        .Method("ShowInterstitial_Exit_Train", &mapManager::ShowInterstitial_Exit_Train)
        .Method("ShowInterstitial_Exit_Market", &mapManager::ShowInterstitial_Exit_Market)
        .Method("ShowInterstitial_Exit_Market_Oil", &mapManager::ShowInterstitial_Exit_Market_Oil)
        .Method("ShowInterstitial_ExitMap", &mapManager::ShowInterstitial_ExitMap)
        .Method("ShowInterstitial_ExitTrain", &mapManager::ShowInterstitial_ExitTrain)
        .Method("ShowInterstitial_ExitSkup", &mapManager::ShowInterstitial_ExitSkup)
        .Method("ShowInterstitial_ExitSkup_Oil", &mapManager::ShowInterstitial_ExitSkup_Oil)
        .Method("Open_RemoveBannerAds_Panel", &mapManager::Open_RemoveBannerAds_Panel)
        .Method("ShowRewardedAd_RemoveBannerAds_Button",
                &mapManager::ShowRewardedAd_RemoveBannerAds_Button)
        .Method("Exit_RemoveBannerAds_Panel", &mapManager::Exit_RemoveBannerAds_Panel)
        .Method("Exit_RemoveBannerAds_Panel_Dismissed",
                &mapManager::Exit_RemoveBannerAds_Panel_Dismissed)
        .Method("Check_Offer_Conditions", &mapManager::Check_Offer_Conditions)
        .Method("Open_Pet_Offer_Panel", &mapManager::Open_Pet_Offer_Panel)
        .Method("Watch_Video_PetOffer_Button", &mapManager::Watch_Video_PetOffer_Button)
        .Method("Exit_Pet_Offer_Panel", &mapManager::Exit_Pet_Offer_Panel)
        .Method("Exit_Pet_Offer_Panel_Dismissed", &mapManager::Exit_Pet_Offer_Panel_Dismissed)
        .Method("Check_Egg_Offer_Conditions", &mapManager::Check_Egg_Offer_Conditions)
        .Method("Open_Egg_Offer_Panel", &mapManager::Open_Egg_Offer_Panel)
        .Method("Watch_Video_EggOffer_Button", &mapManager::Watch_Video_EggOffer_Button)
        .Method("Exit_Egg_Offer_Panel", &mapManager::Exit_Egg_Offer_Panel)
        .Method("Exit_Egg_Offer_Panel_Dismissed", &mapManager::Exit_Egg_Offer_Panel_Dismissed)
        .Method("Activation_Event_Anzu_AB_Test", &mapManager::Activation_Event_Anzu_AB_Test)
        .Method("QWL_GP", &mapManager::QWL_GP)
        .Method("GJT_GP", &mapManager::GJT_GP)
        .Method("DRCU_GP", &mapManager::DRCU_GP)
        .Method("WFY_GP", &mapManager::WFY_GP)
        .Method("DRCU2_GP", &mapManager::DRCU2_GP)
        .Method("TestAnizo", &mapManager::TestAnizo)
        .Method("TestAnizoOn", &mapManager::TestAnizoOn);
}

namespace {

// The whole number stored under `key` (text or integer), if it is one.
std::optional<std::int64_t> StoredWholeNumber(const char* key) {
    // Remote values may be stored as an integer or as text, so both forms are accepted: the
    // integer 20 and the text "20" both give 20. A missing key and text that does not parse both
    // come back as nullopt, and the callers choose the fallback.
    engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey(key)) {
        return std::nullopt;
    }
    // The HasKey test above has to stay in front of this read, because the value is dereferenced
    // below without a further check.
    const auto value = prefs.Get(key);
    if (const auto* i = std::get_if<std::int32_t>(&*value)) {
        return *i;
    }
    return engine::text::ParseInt64(prefs.GetString(key, ""));
}

// A flasher time: a positive whole number of seconds, else `fallback`.
std::int64_t FlasherSeconds(const char* key, std::int64_t fallback) {
    // Missing, unparsable, zero and negative times all take the same path to the warning and the
    // fallback. A repeat period of zero or less therefore never reaches the flasher.
    const std::optional<std::int64_t> seconds = StoredWholeNumber(key);
    if (seconds && *seconds > 0) {
        return *seconds;
    }
    engine::Log::Warning(std::string("mapManager: \"") + key +
                         "\" is not a positive whole number of seconds; the banner flasher uses " +
                         std::to_string(fallback));
    return fallback;
}

// The eggs the offer gives: the remote amount, 5 when it is not a whole
// number, and never fewer than none.
std::int64_t EggsOfferAmount() {
    const char* key = "RCONF_EGGS_AMOUNT";
    // An absent key is the normal case and gives the default without a warning; only a value that
    // is present but unusable is logged. With the default of 5, "12" gives 12, "abc" gives 5 and
    // -3 gives 0.
    if (!engine::Prefs().HasKey(key)) {
        return mapManager::kEggsAmountDefault;
    }
    const std::optional<std::int64_t> amount = StoredWholeNumber(key);
    if (!amount) {
        engine::Log::Warning(std::string("mapManager: \"") + key +
                             "\" is not a whole number; the eggs offer gives " +
                             std::to_string(mapManager::kEggsAmountDefault));
        return mapManager::kEggsAmountDefault;
    }
    if (*amount < 0) {
        engine::Log::Warning(std::string("mapManager: \"") + key + "\" = " +
                             std::to_string(*amount) + " is negative; the eggs offer gives 0");
        return 0;
    }
    return *amount;
}

// Adds to a stored counter, taking a missing key as 0. The sum saturates, so a total already at
// 2147483647 stays there instead of wrapping to a negative number.
void AddToStoredInt(const char* key, std::int32_t amount) {
    engine::Settings& prefs = engine::Prefs();
    prefs.SetInt(key, engine::SaturatingAdd(prefs.GetInt(key, 0), amount));
}

} // namespace

// ---- Banner

void mapManager::Show_Admob_Banner() {
    // The flag is read afresh at each call, so the flasher and the closing panels pass on whatever
    // Activation_Event_Anzu_AB_Test has set by then.
    hub_ads::ShowBanner(anzuAdsVisible);
}

void mapManager::Hide_Admob_Banner() {
    hub_ads::HideBanner();
}

void mapManager::CheckBannerLoad() {
    hub_ads::CheckBannerLoad();
}

// Two repeating timers share one period and differ only in their first delay, which makes the
// banner alternate. Without the custom key the built-in constants drive them; with it, both times
// come from the stored settings.
void mapManager::StartBannerFlasher() {
    engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey("RCONF_BANNER_FLASHER_CUSTOM")) {
        InvokeRepeating("Hide_Admob_Banner", kFlasherHideFirst, kFlasherPeriod);
        InvokeRepeating("Show_Admob_Banner", kFlasherPeriod, kFlasherPeriod);
        return;
    }
    banner_show_time = FlasherSeconds("RCONF_BANNER_FLASHER_SHOWTIME",
                                      static_cast<std::int64_t>(kFlasherHideFirst));
    // The 64-bit setting is clamped, not truncated, so 5000000000 becomes 2147483647 rather than
    // an unrelated or negative time.
    Int_banner_show_time = engine::ClampToInt32(banner_show_time);
    banner_hide_time =
        FlasherSeconds("RCONF_BANNER_FLASHER_HIDETIME", static_cast<std::int64_t>(kFlasherPeriod));
    Int_banner_hide_time = engine::ClampToInt32(banner_hide_time);
    const float show = static_cast<float>(Int_banner_show_time);
    const float hide = static_cast<float>(Int_banner_hide_time);
    // The hide time is the full period of both timers, not the length of the dark phase. With show
    // 20 and hide 60, the banner goes at 20, 80 and 140 seconds and returns at 60, 120 and 180, so
    // it is visible for 20 seconds of each minute and away for 40.
    InvokeRepeating("Hide_Admob_Banner", show, hide);
    InvokeRepeating("Show_Admob_Banner", hide, hide);
}

// ---- Interstitials

void mapManager::WaitBeforeAdLoad() {
    StartCoroutine(hub_ads::PreloadInterstitial());
}

// This method and the four after it try an interstitial at once: they touch no counter, start no
// pre-load and log no event. The paced variants further down go through PacedExit.
void mapManager::ShowInterstitial_Restart() {
    hub_ads::TryInterstitial(kPlacementRestart);
}
void mapManager::ShowInterstitial_Exit_Map() {
    hub_ads::TryInterstitial(kPlacementExitMap);
}
void mapManager::ShowInterstitial_Exit_Train() {
    hub_ads::TryInterstitial(kPlacementExitTrain);
}
void mapManager::ShowInterstitial_Exit_Market() {
    hub_ads::TryInterstitial(kPlacementExitMarket);
}
void mapManager::ShowInterstitial_Exit_Market_Oil() {
    hub_ads::TryInterstitial(kPlacementExitMarketOil);
}

void mapManager::PacedExit(std::int32_t& counter, std::int32_t limit, const char* placement,
                           const char* event) {
    // The counter is a reference to the caller's own member, so each kind of exit is paced
    // separately. With a limit of 4, three exits only count and the fourth makes the attempt and
    // starts again from 0; a limit of 1 or less makes an attempt at every exit.
    counter = engine::SaturatingAdd(counter, 1);
    if (counter < limit) {
        return;
    }
    hub_ads::TryInterstitial(placement);
    // Starts the next pre-load right after the attempt, so that loading can run while the
    // following exits are being counted. The reset and the event also follow the attempt itself;
    // no result of it is read here.
    WaitBeforeAdLoad();
    counter = 0;
    Event(event);
}

void mapManager::ShowInterstitial_ExitMap() {
    PacedExit(countAds_Map, Int_ads_count_between_map_exit, kPlacementExitMap,
              "ad_interstitial_mapexit");
}

void mapManager::ShowInterstitial_ExitTrain() {
    PacedExit(countAds_Map_Train, Int_ads_between_train_exit, kPlacementExitTrain,
              "ad_interstitial_trainexit");
}

void mapManager::ShowInterstitial_ExitSkup() {
    // Without this key the method returns before PacedExit, so the exit is not even counted. The
    // oil market obeys the same key but keeps its own counter and limit.
    if (!engine::Prefs().HasKey("RCONF_ADS_SKUP")) {
        return;
    }
    PacedExit(countAds_Map_Skup, Int_ads_between_market_exit, kPlacementExitMarket,
              "ad_interstitial_skupexit");
}

void mapManager::ShowInterstitial_ExitSkup_Oil() {
    if (!engine::Prefs().HasKey("RCONF_ADS_SKUP")) {
        return;
    }
    PacedExit(countAds_Map_Skup_Oil, Int_ads_between_marketoil_exit, kPlacementExitMarketOil,
              "ad_intOpened_skupOilexit_2");
}

// ---- Remove-banner offer

void mapManager::Open_RemoveBannerAds_Panel() {
    Hide_Admob_Banner();
    SetActive(rembads_panel, true);
    Event("rembads_panel_farm");
}

void mapManager::ShowRewardedAd_RemoveBannerAds_Button() {
    // Only starts the video. Closing the panel after a payout is left to the reward router, which
    // calls Exit_RemoveBannerAds_Panel.
    LevelPlayAds::ShowRewarded(kPlacementRemoveBanner);
}

void mapManager::Exit_RemoveBannerAds_Panel() {
    // The reward router's payout: the banners are gone for the process.
    SetActive(rembads_panel, false);
}

// The refusal path: unlike the paid exit, it records the dismissal and brings back the banner that
// opening the panel had hidden.
void mapManager::Exit_RemoveBannerAds_Panel_Dismissed() {
    SetActive(rembads_panel, false);
    dismissed_popup_city = true;
    Show_Admob_Banner();
    Event("rembads_panel_dismissed_farm");
}

// ---- Timed steps

engine::Task mapManager::WaitThen(float seconds, void (mapManager::*then)()) {
    // The coroutine outlives the call that started it, so the delay and the method pointer are
    // taken by value. The method then runs on this same object once the wait is over.
    co_await engine::WaitForSeconds(seconds);
    (this->*then)();
}

// The object reference is taken by value on purpose: a reference parameter could dangle once the
// coroutine has suspended and its caller has returned.
engine::Task mapManager::SwitchOnLater(float seconds, engine::ObjectRef object) {
    co_await engine::WaitForSeconds(seconds);
    SetActive(object, true);
}

// ---- Pets trial offer

void mapManager::WaitBeforePetPopup() {
    StartCoroutine(WaitThen(kPetPopupDelay, &mapManager::Check_Offer_Conditions));
}

void mapManager::Check_Offer_Conditions() {
    engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey("RCONF_PETS_OFFERS") || !LevelPlayAds::IsRewardedAvailable()) {
        return;
    }
    bool petMissing = false;
    for (int n = 1; n <= kPetCount; ++n) {
        // One pet without its unlocked key is enough for the offer to make sense; a player who
        // owns all of them is not asked.
        petMissing = petMissing || !prefs.HasKey("Pet_" + std::to_string(n) + "_Unlocked");
    }
    // Two kinds of refusal are checked: the stored count, which adds up over sessions, and the
    // member flag set by the latest dismissal. The comparison is strict, so a count equal to the
    // maximum still lets the panel open. The last flag is needed because the trial leaves the
    // unlocked keys alone, so pets still look missing after the video.
    if (!petMissing || prefs.GetInt("PETS_OFFER_DISMISSED", 0) > kPetsOfferMaxDismissals ||
        pets_offer_dismissed || pets_unlocked_by_offer) {
        return;
    }
    Open_Pet_Offer_Panel();
}

void mapManager::Open_Pet_Offer_Panel() {
    SetActive(pets_offer_Panel, true);
    WaitBeforeButtonRV_pets();
    Event("panel_pets_offer");
}

void mapManager::WaitBeforeButtonRV_pets() {
    StartCoroutine(SwitchOnLater(kWatchButtonDelay, pets_offer_RV_button));
}

void mapManager::Watch_Video_PetOffer_Button() {
    LevelPlayAds::ShowRewarded(kPlacementPetsOffer);
    Event("pets_offer_watchvideo_button");
}

void mapManager::Watch_Video_PetOffer_Completed() {
    engine::Settings& prefs = engine::Prefs();
    for (int n = 1; n <= kPetCount; ++n) {
        const std::string id = std::to_string(n);
        // Only the active key is written, for example "Pet_3_Active" = "p3a"; the unlocked key
        // stays as it was, so the pets are lent and not owned.
        prefs.SetString("Pet_" + id + "_Active", "p" + id + "a");
    }
    pets_unlocked_by_offer = true;
    // The shop may not exist in the scene, hence the test. It is refreshed after the loop so that
    // it reads the keys just written.
    if (petSelector* shop = petSelector::Instance.get()) {
        shop->SelectButton(); // the shop shows the lent pets
    }
    Exit_Pet_Offer_Panel();
    // A watched video wipes the earlier refusals, so the count towards the maximum starts again
    // from 0.
    prefs.SetInt("PETS_OFFER_DISMISSED", 0);
    Event("pets_offer_watchvideo_completed");
}

void mapManager::Exit_Pet_Offer_Panel() {
    SetActive(pets_offer_Panel, false);
}

void mapManager::Exit_Pet_Offer_Panel_Dismissed() {
    SetActive(pets_offer_Panel, false);
    pets_offer_dismissed = true;
    AddToStoredInt("PETS_OFFER_DISMISSED", 1);
    Event("pets_offer_dismissed");
}

// ---- Extra-eggs offer

void mapManager::Check_Egg_Offer_Conditions() {
    engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey("RCONF_EGGS_OFFERS") || !LevelPlayAds::IsRewardedAvailable() ||
        prefs.GetInt("EGGS_OFFER_DISMISSED", 0) > kEggsOfferMaxDismissals || eggs_offer_dismissed) {
        return;
    }
    // The amount has to be settled before the panel opens: the panel shows Int_eggs_amount and
    // Watch_Video_EggOffer_Completed pays out the same member, so promise and payment match.
    eggs_amount = EggsOfferAmount();
    Int_eggs_amount = engine::ClampToInt32(eggs_amount);
    Open_Egg_Offer_Panel();
}

void mapManager::Open_Egg_Offer_Panel() {
    Hide_Admob_Banner();
    SetActive(eggs_offer_Panel, true);
    // There are only two pictures for any amount: with the default of 5, an offer of 3 shows the
    // first and an offer of 6 the second. The text carries the exact number.
    const bool five = Int_eggs_amount <= kEggsAmountDefault;
    SetActive(eggs_5_img, five);
    SetActive(eggs_10_img, !five);
    farm_ui::SetText(eggs_amount_txt, "GET <color=yellow><size=35>" +
                                          std::to_string(Int_eggs_amount) +
                                          "</size></color> MORE FOR FREE!");
    Play(sound_shiny);
    WaitBeforeButtonRV_eggs();
    Event("panel_eggs_offer");
}

void mapManager::WaitBeforeButtonRV_eggs() {
    StartCoroutine(SwitchOnLater(kWatchButtonDelay, eggs_offer_RV_button));
}

void mapManager::Watch_Video_EggOffer_Button() {
    LevelPlayAds::ShowRewarded(kPlacementEggsOffer);
    Event("eggs_offer_watchvideo_button");
}

void mapManager::Watch_Video_EggOffer_Completed() {
    // Pays straight into the stored egg total. Closing through Exit_Egg_Offer_Panel also restores
    // the banner hidden when the panel opened.
    AddToStoredInt("SaveEggScore", Int_eggs_amount);
    Exit_Egg_Offer_Panel();
    engine::Prefs().SetInt("EGGS_OFFER_DISMISSED", 0);
    Event("eggs_offer_watchvideo_completed");
}

void mapManager::Exit_Egg_Offer_Panel() {
    SetActive(eggs_offer_Panel, false);
    Show_Admob_Banner();
}

void mapManager::Exit_Egg_Offer_Panel_Dismissed() {
    Show_Admob_Banner();
    SetActive(eggs_offer_Panel, false);
    // The flag stops further offers from this object at once, while the stored count below carries
    // the refusal over to later sessions.
    eggs_offer_dismissed = true;
    AddToStoredInt("EGGS_OFFER_DISMISSED", 1);
    Event("eggs_offer_dismissed");
}

// ---- Billboards, cross-promotion, quality

void mapManager::Activation_Event_Anzu_AB_Test() {
    // The order of the two calls matters: the second question is asked only when the first call
    // returns true, and every activation passes through the counting call.
    if (hub_ads::CountBillboardActivation(activ_anzu_event_cooldown) &&
        hub_ads::BillboardsReplaceBanner()) {
        // Set before hiding, so that any later Show_Admob_Banner, including one from the flasher,
        // already reports the billboards as visible.
        anzuAdsVisible = true;
        Hide_Admob_Banner();
    }
}

// The five store buttons differ only in the entry they hand to crosspromo::Open. A further one
// needs its own method and a line in DescribeAds.
void mapManager::QWL_GP() {
    crosspromo::Open(crosspromo::kQWL);
}
void mapManager::GJT_GP() {
    crosspromo::Open(crosspromo::kGJT);
}
void mapManager::DRCU_GP() {
    crosspromo::Open(crosspromo::kDRCU);
}
void mapManager::WFY_GP() {
    crosspromo::Open(crosspromo::kWFY);
}
void mapManager::DRCU2_GP() {
    crosspromo::Open(crosspromo::kDRCU2);
}

void mapManager::TestAnizo() {
    engine::QualitySettings::SetQualityLevel(0, true);
}
void mapManager::TestAnizoOn() {
    engine::QualitySettings::SetQualityLevel(1, true);
}
