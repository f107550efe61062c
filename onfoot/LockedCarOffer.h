#pragma once
// The trial offer for a locked vehicle on the farm: the walking farmer taps
// the locked button at a locked harvester, tractor or car (index 3..8) and,
// when a rewarded video is ready and the visit's popup cap
// ("RCONF_WALK_OFFER_RV_CAP") is not spent, a popup offers to let him drive
// it for the rest of the visit for one video. A video watched to its reward
// puts him into that vehicle on the next frame, with the unlock sound. A
// video closed without reward (or the close button before one) refuses that
// vehicle's taps for 30 s of real time; so does a failed show while offline.
// Refusals play the access-denied sound; each tap that reaches the offer is
// logged once ("walk_locked_car_tap" with "denied" or "rv_offer").
//
// While the popup is open the gameplay HUD and the banner are away and the
// back key does nothing; every way the popup closes brings them back,
// switching the offer off with the popup open too.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class VehicleEnterExit;
class OnFootUi;

class LockedCarOffer : public engine::Component {
public:
    static constexpr const char* kTypeName = "LockedCarOffer";
    static void Describe(engine::Fields<LockedCarOffer>& f) {
        f.Field("popup", &LockedCarOffer::popup)
            .Field("popupTitle", &LockedCarOffer::popupTitle)
            .Field("popupPicture", &LockedCarOffer::popupPicture)
            .Field("watchButton", &LockedCarOffer::watchButton)
            .Field("closeButton", &LockedCarOffer::closeButton)
            .Field("pictures", &LockedCarOffer::pictures)
            .Field("removeBannersPopup", &LockedCarOffer::removeBannersPopup);
    }

    static constexpr const char* Placement = "Rewarded_Walk_Locked_Car";
    static constexpr int FirstTrialIndex = 3;
    static constexpr float CooldownSeconds = 30;
    static constexpr int PictureCount = 6;
    static constexpr std::array<const char*, PictureCount> Titles = {
        "TEST NEW CORNY",  "TEST BACKHOE", "TEST DAVA VORAV",
        "TEST DEVASTATOR", "TEST CABRIO",  "TEST CLASSY"};

    enum class State { Idle, Rv, Entering };

    engine::ObjectRef popup;
    engine::Ref<engine::ui::Text> popupTitle;
    engine::Ref<engine::ui::Image> popupPicture;
    engine::Ref<engine::ui::Button> watchButton;
    engine::Ref<engine::ui::Button> closeButton;
    std::vector<std::string> pictures; // sprite names, in the order of Titles
    engine::ObjectRef removeBannersPopup;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool IsSetUp() const;
    void Tap();
    void Watch();
    void CloseButton();
    void OnAdRewarded(const std::string& placement);
    void OnAdClosed(bool rewarded);
    void OnAdShowFailed(int code, const std::string& message);

    State state() const { return state_; }
    int target() const { return target_; }
    int rvShown() const { return rvShown_; }

private:
    void ListenToAds(bool on);
    void OpenVideoPopup();
    void CloseVideoPopup(bool showBanner);
    void UpdateVideoPopup();
    void HideScreen();
    void RestoreScreen(bool showBanner);
    void GrantTrial();
    void Cooldown();
    bool RemoveBannersIsUp() const;
    void LogTap();
    static void DeniedSound();
    void ShinySound();
    static bool IsOnline();
    static bool VideoReady();

    engine::Ref<VehicleEnterExit> enterExit_;
    engine::Ref<OnFootUi> ui_;
    State state_ = State::Idle;
    int target_ = -1;
    int rvShown_ = 0;
    std::optional<std::string> pendingOutcome_;
    bool adRequested_ = false, rewardSeen_ = false, closedSeen_ = false, closedRewarded_ = false,
         failedSeen_ = false;
    bool enterWithSound_ = false;
    std::array<double, 9> cooldownUntil_{};
};
