/*
 * Runs the offer as a small state machine: Tap moves it from Idle to Rv, GrantTrial from Rv to
 * Entering, and the next Update tries the entry and returns to Idle. The ad callbacks only record
 * flags, which Update and the close button turn into a grant or a refusal. target_ holds the
 * tapped vehicle's index from the tap to the entry. CloseVideoPopup is the common way out of Rv:
 * it stops listening, logs the tap, hides the popup and restores the screen.
 */
#include "onfoot/LockedCarOffer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Device.h"
#include "farm/mapManager.h"
#include "navigation/returnButton.h"
#include "onfoot/OnFootAnalytics.h"
#include "onfoot/OnFootState.h"
#include "onfoot/OnFootUi.h"
#include "onfoot/VehicleEnterExit.h"
#include "services/ads/LevelPlayAds.h"

void LockedCarOffer::Awake() {
    enterExit_ = engine::Ref<VehicleEnterExit>(GetComponent<VehicleEnterExit>());
    ui_ = engine::Ref<OnFootUi>(GetComponent<OnFootUi>());
    if (engine::ui::Button* b = watchButton.get()) {
        // Registered with this as key, so that OnDestroy can remove exactly these handlers before
        // the captured pointer dies.
        b->clicked.Add([this] { Watch(); }, this);
    }
    if (engine::ui::Button* b = closeButton.get()) {
        b->clicked.Add([this] { CloseButton(); }, this);
    }
}

void LockedCarOffer::OnDestroy() {
    ListenToAds(false);
    if (engine::ui::Button* b = watchButton.get()) {
        b->clicked.RemoveKey(this);
    }
    if (engine::ui::Button* b = closeButton.get()) {
        b->clicked.RemoveKey(this);
    }
}

bool LockedCarOffer::IsSetUp() const {
    const OnFootUi* ui = ui_.get();
    return popup.get() != nullptr && popupTitle.get() != nullptr && popupPicture.get() != nullptr &&
           watchButton.get() != nullptr && closeButton.get() != nullptr &&
           enterExit_.get() != nullptr && ui != nullptr && ui->gameUi.get() != nullptr &&
           pictures.size() == PictureCount;
}

void LockedCarOffer::DeniedSound() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Car_Locked();
    }
}

void LockedCarOffer::ShinySound() {
    // The farm hub's unlock jingle, once on the hub's own audio source.
    mapManager* hub = mapManager::Instance.get();
    if (hub == nullptr || !hub->sound_shiny) {
        return;
    }
    if (engine::AudioSource* source = hub->GetComponent<engine::AudioSource>()) {
        source->PlayOneShot(hub->sound_shiny);
    }
}

bool LockedCarOffer::IsOnline() {
    return engine::Device::InternetReachable();
}

bool LockedCarOffer::VideoReady() {
    return LevelPlayAds::IsRewardedAvailable();
}

void LockedCarOffer::Tap() {
    if (state_ != State::Idle) {
        return;
    }
    // A tap while another screen owns the back key is refused before a target is even looked up.
    if (const returnButton* back = returnButton::Instance.get();
        back != nullptr && !back->inGamePlay) {
        DeniedSound();
        return;
    }
    VehicleEnterExit* ee = enterExit_.get();
    target_ = ee != nullptr ? ee->LockedTargetInReach() : -1;
    if (target_ < 0) {
        DeniedSound();
        return;
    }
    const double now = engine().time().realTime;
    // The lookup needs a target of 0 to 8. The times start at 0, so a vehicle is not held back
    // before its first refusal.
    if (now < cooldownUntil_[static_cast<std::size_t>(target_)] || !IsOnline()) {
        DeniedSound();
        OnFootAnalytics::LockedCarTap(target_, "denied");
        return;
    }
    // With a cap of 2 the third popup is not opened, since 2 < 2 fails. Indices 0 to 2 get no
    // offer.
    if (target_ >= FirstTrialIndex && rvShown_ < OnFootState::OfferRvCap() && VideoReady()) {
        // Kept for LogTap, which writes it when the player decides or the popup closes.
        pendingOutcome_ = "rv_offer";
        OpenVideoPopup();
    }
}

void LockedCarOffer::ListenToAds(bool on) {
    // Removing the old handlers first lets the call be repeated without an event being delivered
    // twice.
    LevelPlayAds::RewardedGranted.RemoveKey(this);
    LevelPlayAds::RewardedClosed.RemoveKey(this);
    LevelPlayAds::RewardedShowFailed.RemoveKey(this);
    if (!on) {
        return;
    }
    LevelPlayAds::RewardedGranted.Add([this](const std::string& p) { OnAdRewarded(p); }, this);
    LevelPlayAds::RewardedClosed.Add([this](bool rewarded) { OnAdClosed(rewarded); }, this);
    LevelPlayAds::RewardedShowFailed.Add(
        [this](int code, const std::string& message) { OnAdShowFailed(code, message); }, this);
}

void LockedCarOffer::OnAdRewarded(const std::string&) {
    // The events carry no sign of who asked for the video, and the placement is not compared;
    // adRequested_ keeps out those that come before Watch.
    if (adRequested_) {
        rewardSeen_ = true;
    }
}

void LockedCarOffer::OnAdClosed(bool rewarded) {
    if (adRequested_) {
        closedSeen_ = true;
        closedRewarded_ = rewarded;
    }
}

void LockedCarOffer::OnAdShowFailed(int, const std::string&) {
    if (adRequested_) {
        failedSeen_ = true;
    }
}

void LockedCarOffer::OpenVideoPopup() {
    // Flags left from an earlier popup would otherwise settle this one on its first Update.
    adRequested_ = rewardSeen_ = closedSeen_ = closedRewarded_ = failedSeen_ = false;
    ++rvShown_;
    // Vehicle 5 gives slot 2, the third title and picture.
    const std::size_t slot = static_cast<std::size_t>(target_ - FirstTrialIndex);
    if (engine::ui::Text* title = popupTitle.get()) {
        title->text = Titles[slot];
    }
    if (engine::ui::Image* picture = popupPicture.get();
        picture != nullptr && slot < pictures.size()) {
        picture->sprite = pictures[slot];
    }
    if (engine::ui::Button* watch = watchButton.get()) {
        watch->interactable = true;
    }
    HideScreen();
    if (engine::GameObject* p = popup.get()) {
        p->SetActive(true);
    }
    ListenToAds(true);
    state_ = State::Rv;
    ShinySound();
}

void LockedCarOffer::HideScreen() {
    if (const OnFootUi* ui = ui_.get()) {
        if (engine::GameObject* game = ui->gameUi.get()) {
            game->SetActive(false);
        }
    }
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Hide_Admob_Banner();
    }
    if (returnButton* back = returnButton::Instance.get()) {
        back->ImInCarSelect();
    }
}

void LockedCarOffer::RestoreScreen(bool showBanner) {
    if (const OnFootUi* ui = ui_.get()) {
        if (engine::GameObject* game = ui->gameUi.get()) {
            game->SetActive(true);
        }
    }
    if (mapManager* hub = mapManager::Instance.get(); hub != nullptr && showBanner) {
        hub->Show_Admob_Banner();
    }
    if (returnButton* back = returnButton::Instance.get()) {
        back->ImInGamePlay();
    }
}

void LockedCarOffer::CloseVideoPopup(bool showBanner) {
    ListenToAds(false);
    // Does nothing when Watch has already logged this tap.
    LogTap();
    if (engine::GameObject* p = popup.get()) {
        p->SetActive(false);
    }
    RestoreScreen(showBanner);
    state_ = State::Idle;
}

void LockedCarOffer::Watch() {
    // adRequested_ blocks a second press, so one popup asks for one video at most.
    if (state_ != State::Rv || adRequested_) {
        return;
    }
    adRequested_ = true;
    if (engine::ui::Button* watch = watchButton.get()) {
        watch->interactable = false;
    }
    // Logged before the video is shown, so the tap is on record however the show ends.
    LogTap();
    LevelPlayAds::ShowRewarded(Placement);
}

void LockedCarOffer::CloseButton() {
    if (state_ != State::Rv) {
        return;
    }
    // Once the reward has arrived, closing must not cost the player the trial, even if the ad's
    // own closed event is still to come.
    if (rewardSeen_) {
        GrantTrial();
        return;
    }
    Cooldown();
    CloseVideoPopup(true);
}

void LockedCarOffer::Update() {
    switch (state_) {
    case State::Idle:
        return;
    case State::Entering: {
        // Back to Idle before the attempt: entry is tried once, and a refused entry is not
        // repeated each frame.
        state_ = State::Idle;
        VehicleEnterExit* ee = enterExit_.get();
        const bool entered = ee != nullptr && ee->EnterAfterOffer(target_);
        if (entered && enterWithSound_) {
            if (mapManager* hub = mapManager::Instance.get()) {
                hub->Audio_Unlocked();
            }
        }
        enterWithSound_ = false;
        return;
    }
    case State::Rv:
        // The offer makes sense only on foot; if he stops walking by another way, the popup goes
        // without a cooldown.
        if (!OnFootState::IsWalking()) {
            CloseVideoPopup(true);
            return;
        }
        UpdateVideoPopup();
        return;
    }
}

void LockedCarOffer::UpdateVideoPopup() {
    // A failed show is settled before the closed flag. Online it brings no cooldown, so he may tap
    // again at once.
    if (failedSeen_) {
        CloseVideoPopup(true);
        if (!IsOnline()) {
            DeniedSound();
            Cooldown();
        }
        return;
    }
    if (closedSeen_) {
        // Either sign of the reward is enough, the grant event or the flag passed with closing.
        if (rewardSeen_ || closedRewarded_) {
            GrantTrial();
        } else {
            Cooldown();
            CloseVideoPopup(true);
        }
        return;
    }
    // Checked only until a video is requested. Dropping the outcome keeps the tap out of the log,
    // the count is given back, and the banner stays hidden.
    if (!adRequested_ && RemoveBannersIsUp()) {
        // Displaced by the remove-banners panel: this popup did not count.
        pendingOutcome_.reset();
        --rvShown_;
        CloseVideoPopup(false);
    }
}

void LockedCarOffer::GrantTrial() {
    if (VehicleEnterExit* ee = enterExit_.get()) {
        ee->GrantFarmTrial(target_);
    }
    // Must come before the state is set, because closing the popup puts it to Idle and would
    // cancel the entry.
    CloseVideoPopup(true);
    enterWithSound_ = true;
    state_ = State::Entering;
}

void LockedCarOffer::Cooldown() {
    if (target_ >= 0 && target_ < static_cast<int>(cooldownUntil_.size())) {
        // Refused at real time 100, the vehicle turns taps away until 130; other vehicles keep
        // their own times.
        cooldownUntil_[static_cast<std::size_t>(target_)] =
            engine().time().realTime + CooldownSeconds;
    }
}

bool LockedCarOffer::RemoveBannersIsUp() const {
    const engine::GameObject* panel = removeBannersPopup.get();
    return panel != nullptr && panel->activeInHierarchy();
}

void LockedCarOffer::LogTap() {
    if (pendingOutcome_) {
        OnFootAnalytics::LockedCarTap(target_, *pendingOutcome_);
        // Clearing the outcome is what limits each tap to one log entry.
        pendingOutcome_.reset();
    }
}

void LockedCarOffer::OnDisable() {
    ListenToAds(false);
    if (state_ == State::Rv) {
        // The popup must not outlive the offer: it would leave the screen
        // without its HUD, its banner and its back key.
        CloseVideoPopup(true);
    } else {
        LogTap();
    }
    // Also drops an entry still waiting in Entering.
    state_ = State::Idle;
}
