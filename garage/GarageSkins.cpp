// The skin panel around the skin chooser, the three skin videos (Rocker,
// Doctor, Pimp) and the skins offer: for one video every skin is available
// until the app process ends.
#include <array>
#include <optional>
#include <string>

#include "customisation/Skins.h"
#include "customisation/skinsController.h"
#include "engine/Coroutine.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "navigation/returnButton.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"

using garage_ui::SetActive;

namespace {

// Remembers which skin the running video is for: written in ShowRewardedAd_Skin, read in
// PaySkinReward and removed on payment. A missing key means that nothing is owed.
constexpr const char* kSkinForRewardKey = "selectedSkinForReward";
// Stored count of dismissed offers. It outlives the process, unlike the skins_offer_dismissed
// flag.
constexpr const char* kOfferDismissedKey = "SKINS_OFFER_DISMISSED";

// One skin that a video can pay for. The index is compared with the stored "selectedSkin", key and
// value are what the unlock writes, and the last two go to analytics.
struct VideoSkin {
    int index;
    const char* key;
    const char* value;
    const char* event;
    const char* itemId;
};
// Rocker, Doctor, Pimp.
const std::array<VideoSkin, 3>& VideoSkins() {
    // The order is fixed, because the WatchedAd_ methods pick rows by position 0, 1 and 2. The
    // index counts from 0 while the number in the stored value is one higher: index 7 goes with
    // "sk_8".
    static const std::array<VideoSkin, 3> k{{
        {1, "Skin_Rocker_Unlocked", "sk_2", "unlocked_rocker_ad", "skin_rocker"},
        {7, "Skin_Doctor_Unlocked", "sk_8", "unlocked_doctor_ad", "skin_doctor"},
        {10, "Skin_Pimp_Unlocked", "sk_11", "unlocked_pimp_ad", "skin_pimp"},
    }};
    return k;
}

void EnableComponent(const engine::Ref<engine::Component>& component, bool enabled) {
    if (engine::Component* c = component.get()) {
        c->SetEnabled(enabled);
    }
}

// May return null after logging a warning, so each caller has to test the result.
skinsController* Chooser() {
    skinsController* c = skinsController::Instance.get();
    if (c == nullptr) {
        engine::Log::Warning("garage: the scene has no skinsController");
    }
    return c;
}

// The shared payment behind the three WatchedAd_ methods and PaySkinReward. The unlock is written
// before Skin_Checker runs, so the chooser is refreshed with the key already stored.
void PayVideoSkin(const VideoSkin& skin) {
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString(skin.key, skin.value);
    // Paid once: a later video cannot pay it again.
    prefs.DeleteKey(kSkinForRewardKey);
    if (skinsController* c = Chooser()) {
        c->Skin_Checker();
    }
    // The lambda captures its own copy of the id and therefore does not depend on the lifetime of
    // the row.
    const std::string item = skin.itemId;
    AnalyticsExtra::Log(skin.event, [item] {
        return std::optional(AnalyticsExtra::Unlocked(item, "ad", "none", -1, -1));
    });
}

} // namespace

// Clears the two per-process flags together; the stored dismissal count is not touched.
void garage::ResetSkinsProcessState() {
    skins_unlocked_by_offer = false;
    skins_offer_dismissed = false;
}

// ---- The panel

void garage::Open_Skins_Panel() {
    PlayOnce(sound_plop);
    SetActive(cameraDefault, false);
    SetActive(cameraSkins, true);
    SetActive(skinsPanel, true);
    SetActive(startPanelContent, false);
    // The car and skin rotators are switched in opposition, matching the two cameras;
    // Exit_Skins_Panel reverses both.
    EnableComponent(_rotateCar, false);
    EnableComponent(_rotateSkins, true);
    if (returnButton* backKey = BackKey()) {
        backKey->ImInSkins();
    }
    // Read once on opening; the two icons do not follow later changes in availability from here.
    const bool available = LevelPlayAds::IsRewardedAvailable();
    SetActive(rvAvailableIco, available);
    SetActive(rvNotAvailableIco, !available);
    // Runs whether or not the panel is still open by then.
    StartCoroutine(WaitBeforeSkinsPopup());
    AnalyticsExtra::Log("panel_skins");
}

void garage::Exit_Skins_Panel() {
    PlayOnce(sound_plop);
    SetActive(cameraDefault, true);
    SetActive(cameraSkins, false);
    SetActive(skinsPanel, false);
    SetActive(startPanelContent, true);
    if (returnButton* backKey = BackKey()) {
        backKey->ImInMainMenu();
    }
    EnableComponent(_rotateCar, true);
    EnableComponent(_rotateSkins, false);
    // The chooser re-checks the skin last, when the default camera and the start panel are back.
    if (skinsController* c = Chooser()) {
        c->Check_Skin_OnLevelStart();
    }
}

void garage::Exit_Skins_SelectButton_Panel() {
    Exit_Skins_Panel();
}

// ---- Skin videos

void garage::ShowRewardedAd_Skin() {
    if (!LevelPlayAds::IsRewardedAvailable()) {
        NoInternetConnection();
        return;
    }
    // Stored before the video is shown: a grant may arrive at once.
    engine::Settings& prefs = engine::Prefs();
    // The pending reward follows the skin being browsed. Browsing index 7 stores 7; browsing index
    // 3, which has no video row, stores nothing and leads to the delete below.
    const int browsed = prefs.GetInt("selectedSkin", 0);
    bool forVideoSkin = false;
    for (const VideoSkin& skin : VideoSkins()) {
        if (skin.index == browsed) {
            prefs.SetInt(kSkinForRewardKey, browsed);
            forVideoSkin = true;
        }
    }
    if (!forVideoSkin) {
        // Drops a pending index left by an earlier request, which this video would otherwise pay
        // out.
        prefs.DeleteKey(kSkinForRewardKey);
    }
    LevelPlayAds::ShowRewarded(kPlacementUnlockSkin);
}

void garage::WatchedAd_Skins() {
    PayVideoSkin(VideoSkins()[0]);
}

void garage::WatchedAd_Skins_Doctor() {
    PayVideoSkin(VideoSkins()[1]);
}

void garage::WatchedAd_Skins_Pimp() {
    PayVideoSkin(VideoSkins()[2]);
}

// Turns a finished video into a payment. Another placement is ignored, and a missing key means the
// reward was paid already or never requested, so a repeated grant does nothing. A stored 10 finds
// the Pimp row.
void garage::PaySkinReward(const std::string& placement) {
    if (placement != kPlacementUnlockSkin) {
        return;
    }
    engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey(kSkinForRewardKey)) {
        return;
    }
    const int index = prefs.GetInt(kSkinForRewardKey, 0);
    for (const VideoSkin& skin : VideoSkins()) {
        if (skin.index == index) {
            PayVideoSkin(skin);
            return;
        }
    }
    // Reached when the stored index matches no row; the entry is removed so that it is not looked
    // up again at the next grant.
    prefs.DeleteKey(kSkinForRewardKey);
}

// ---- The skins offer

void garage::Check_Offer_Conditions() {
    // The offer needs all of these: the remote switch, an available video, at least one locked
    // skin, not too many stored dismissals, and no dismissal or payment yet in this process.
    engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey("RCONF_SKINS_OFFERS") || !LevelPlayAds::IsRewardedAvailable()) {
        return;
    }
    bool someLocked = false;
    for (const customisation::SkinInfo& skin : customisation::SkinTable()) {
        // A null unlockKey marks a skin with nothing to unlock, so it never counts as locked.
        if (skin.unlockKey != nullptr && !prefs.HasKey(skin.unlockKey)) {
            someLocked = true;
        }
    }
    if (!someLocked) {
        return;
    }
    // The comparison is strict: with a maximum of 3, the offer still appears at a count of 3 and
    // stops at 4.
    if (prefs.GetInt(kOfferDismissedKey, 0) > kSkinsOfferMaxDismissals) {
        return;
    }
    if (skins_offer_dismissed || skins_unlocked_by_offer) {
        return;
    }
    Open_Skins_Offer_Panel();
}

void garage::Open_Skins_Offer_Panel() {
    SetActive(skins_offer_Panel, true);
    // The video button is shown by this coroutine after its delay, not together with the panel.
    StartCoroutine(WaitBeforeButtonRV());
    AnalyticsExtra::Log("panel_skins_offer");
}

void garage::Watch_Video_SkinsOffer_Button() {
    LevelPlayAds::ShowRewarded(kPlacementUnlockTrialSkins);
    AnalyticsExtra::Log("skins_offer_watchvideo_button");
}

// Pays by setting the process flag; no skin's unlock key is written. The flag is set before
// Skin_Checker so that the refresh runs with it in place. Closing through the plain exit avoids
// counting a dismissal, and the stored count starts again at 0.
void garage::Watch_Video_SkinsOffer_Completed() {
    skins_unlocked_by_offer = true;
    if (skinsController* c = Chooser()) {
        c->Skin_Checker();
    }
    Exit_Skins_Offer_Panel();
    engine::Prefs().SetInt(kOfferDismissedKey, 0);
    AnalyticsExtra::Log("skins_offer_watchvideo_completed");
}

// The player's refusal. It blocks the offer for the rest of the process through the flag and moves
// the stored count towards the limit in Check_Offer_Conditions.
void garage::Exit_Skins_Offer_Panel_Dismissed() {
    SetActive(skins_offer_Panel, false);
    skins_offer_dismissed = true;
    engine::Settings& prefs = engine::Prefs();
    const std::int32_t count = prefs.GetInt(kOfferDismissedKey, 0);
    // Holds at INT32_MAX, since adding 1 there would be signed overflow.
    prefs.SetInt(kOfferDismissedKey, count < INT32_MAX ? count + 1 : count);
    AnalyticsExtra::Log("skins_offer_dismissed");
}

void garage::Exit_Skins_Offer_Panel() {
    SetActive(skins_offer_Panel, false);
}

// The conditions are evaluated after the delay, so a video that becomes available during the wait
// still counts.
engine::Task garage::WaitBeforeSkinsPopup() {
    co_await engine::WaitForSeconds(kSkinsPopupDelaySeconds);
    Check_Offer_Conditions();
}

engine::Task garage::WaitBeforeButtonRV() {
    co_await engine::WaitForSeconds(kSkinsOfferButtonDelaySeconds);
    SetActive(skins_offer_RV_button, true);
}
