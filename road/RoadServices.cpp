// The road hub's services: pause and resume, the banner, interstitials,
// restart and the way back to the menu, the remove-banner offer,
// cross-promotion, the quality test, billboard events and a few sounds.
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/graphics/Looks.h"
#include "engine/platform/Device.h"
#include "engine/platform/Links.h"
#include "navigation/RandomHint.h"
#include "navigation/returnButton.h"
#include "road/Manager.h"
#include "road/RoadUi.h"
#include "services/ads/HubAds.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"
#include "services/crosspromo/CrossPromoLinks.h"
#include "services/playtime/timeInGame.h"
#include "vehicles/VehicleControl.h"

using road_ui::SetActive;

// Picks the event name by the mode at the moment of the call and returns the caller's own pointer,
// so the text must outlive its use; the callers here pass literals.
const char* Manager::ModeEvent(const char* race, const char* demolition) const {
    return Demolition() ? demolition : race;
}

// Undoes the muting done by openOptionsPanel, which sets the listener to 0 but leaves the saved
// setting alone. A saved 0.3 comes back as 0.3, a saved 0 stays silent, and a missing key means
// full volume.
void Manager::RestoreListenerVolume() {
    const engine::Settings& prefs = engine::Prefs();
    engine::AudioListener::SetVolume(prefs.HasKey("volume") ? prefs.GetFloat("volume", 1) : 1.0f);
}

// ---- Pause and resume

void Manager::openOptionsPanel() {
    AnalyticsExtra::Log(ModeEvent("race_pause", "demolition_pause"));
    if (road_ui::IsActive(optionsPanel)) {
        return; // already paused
    }
    // A pause after the crash leaves the time scale, the banner and the sound as they are, so
    // closeOptionsPanel has only the panels to put back.
    if (gameOver) {
        // The end screen goes on under the pause panel (its revive bar
        // too); the panel it showed comes back when the pause panel closes.
        pausedAfterCrash_ = {true, road_ui::IsActive(gameOverPanel), road_ui::IsActive(gameUI)};
        // The panels are hidden only after their state is stored above; the other way round both
        // would be remembered as hidden and would not come back.
        SetActive(gameUI, false);
        SetActive(gameOverPanel, false);
        SetActive(optionsPanel, true);
        return;
    }
    if (VehicleControl* v = Vehicle()) {
        v->StopPointEventsWhenCrash();
    }
    // From here on the running game is stopped: time, banner, play UI and sound. The running-game
    // branch of closeOptionsPanel must restore whatever is added here.
    engine::Time::SetTimeScale(0);
    Hide_Admob_Banner();
    SetActive(gameUI, false);
    SetActive(gameOverPanel, false);
    SetActive(optionsPanel, true);
    if (returnButton* backKey = returnButton::Instance.get()) {
        backKey->ImInPaused();
    }
    engine::AudioListener::SetVolume(0);
}

void Manager::closeOptionsPanel() {
    if (!road_ui::IsActive(optionsPanel)) {
        return; // not paused
    }
    SetActive(optionsPanel, false);
    if (pausedAfterCrash_.open) {
        // The revive offer and the end buttons are as the revive decision
        // left them meanwhile.
        SetActive(gameOverPanel, pausedAfterCrash_.gameOverPanel);
        SetActive(gameUI, pausedAfterCrash_.gameUI);
        // Clears the open flag as well, so a later pause during a revived run takes the branch
        // that restarts time and sound.
        pausedAfterCrash_ = {};
    } else if (!gameOver) {
        Show_Admob_Banner();
        SetActive(gameUI, true);
        engine::Time::SetTimeScale(1);
        PlayOnce(sound_tutorialstart);
        if (returnButton* backKey = returnButton::Instance.get()) {
            backKey->ImInGamePlay();
        }
        RestoreListenerVolume();
    }
    AnalyticsExtra::Log(ModeEvent("race_unpause", "demolition_unpause"));
}

// ---- Banner

void Manager::Show_Admob_Banner() {
    // Both sides must be larger than their minimum; a screen exactly at either limit gets no
    // banner.
    if (engine::Device::ScreenWidth() <= kMinBannerScreenWidth ||
        engine::Device::ScreenHeight() <= kMinBannerScreenHeight) {
        return;
    }
    // The flag is set once a billboard activation has replaced the banner, so hub_ads learns of it
    // on each later request, such as the one after a pause.
    hub_ads::ShowBanner(billboardVisible);
}

void Manager::Hide_Admob_Banner() {
    hub_ads::HideBanner();
}

void Manager::CheckBannerLoad() {
    hub_ads::CheckBannerLoad();
}

// ---- Interstitials

void Manager::WaitBeforeAdLoad() {
    StartCoroutine(hub_ads::PreloadInterstitial());
}

void Manager::ShowAdmobInterstitial_Race() {
    hub_ads::TryInterstitial(kPlacementRestartRace);
}

void Manager::ShowAdmobInterstitial_Demolition() {
    hub_ads::TryInterstitial(kPlacementRestartDemolition);
}

void Manager::ShowAdmobInterstitial_City() {
    hub_ads::TryInterstitial(kPlacementDemolitionToFarm);
}

// ---- Restart and the menu

void Manager::restart() {
    // The flag is shared with garage and RTC_start_loading_city, so whichever comes first wins and
    // a second press during the restart delay changes nothing.
    if (loadPending) {
        return; // one scene load at a time
    }
    loadPending = true;
    pendingScene = engine::SceneManager::ActiveSceneName();
    // A restart can come from the pause panel, which left the time scale and the listener volume
    // at 0. Both are put back before the reload, the volume a few lines below.
    engine::Time::SetTimeScale(1);
    scorePoints = 0;
    scoreDemolishionPoints = 0;
    distance = 0;
    RestoreListenerVolume();
    GifCanvasOff();
    // The reload waits in its own coroutine, so the interstitial request and the analytics event
    // below are issued before the scene goes.
    StartCoroutine(DelayedReload());
    if (Demolition()) {
        ShowAdmobInterstitial_Demolition();
    } else {
        ShowAdmobInterstitial_Race();
    }
    // Without a back-key handler the restart is logged as coming from the end screen.
    const returnButton* backKey = returnButton::Instance.get();
    const bool paused = backKey != nullptr && backKey->inPaused;
    AnalyticsExtra::Log(paused ? ModeEvent("race_restart_pause", "demolition_restart_pause")
                               : ModeEvent("race_restart_endscreen", "demolition_restart_endscreen"));
}

engine::Task Manager::DelayedReload() {
    co_await engine::WaitForSeconds(kRestartDelaySeconds);
    LoadScene_SameScene();
}

// The hint and the loading screen appear here, when the delay is over, and not at the press as on
// the way to the farm.
void Manager::LoadScene_SameScene() {
    if (RandomHint* hints = RandomHint::Instance.get()) {
        hints->DisplayRandomHint();
    }
    SetActive(loadingScreen, true);
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

// Goes to the menu in the same call, with neither the delay nor the interstitial of restart. The
// run's three static totals are zeroed first, because statics outlive the scene and would carry
// over into the next run.
void Manager::garage() {
    if (loadPending) {
        return;
    }
    loadPending = true;
    pendingScene = "Garage";
    distance = 0;
    scorePoints = 0;
    scoreDemolishionPoints = 0;
    if (RandomHint* hints = RandomHint::Instance.get()) {
        hints->DisplayRandomHint();
    }
    SetActive(loadingScreen, true);
    GifCanvasOff();
    Hide_Admob_Banner();
    engine::SceneManager::LoadScene("Garage");
    const returnButton* backKey = returnButton::Instance.get();
    const bool paused = backKey != nullptr && backKey->inPaused;
    AnalyticsExtra::Log(paused ? ModeEvent("race_backtomenu_pause", "demolition_backtomenu_pause")
                               : ModeEvent("race_backtomenu_endscreen",
                                           "demolition_backtomenu_endscreen"));
}

// ---- The remove-banner offer

void Manager::Open_RemoveBannerAds_Panel() {
    SetActive(rembads_panel, true);
    GifCanvasOff();
    Hide_Admob_Banner();
    AnalyticsExtra::Log("rembads_panel_race");
}

void Manager::ShowRewardedAd_RemoveBannerAds_Button() {
    // Only asks for the video. The panel stays open until Exit_RemoveBannerAds_Panel or the
    // dismissal closes it.
    LevelPlayAds::ShowRewarded(kPlacementRemoveBanner);
}

void Manager::Exit_RemoveBannerAds_Panel() {
    // The reward router's payout: the banners are gone for the process.
    SetActive(rembads_panel, false);
    GifCanvasOn();
}

void Manager::Exit_RemoveBannerAds_Panel_Dismissed() {
    // A dismissal that arrives after the payout has closed the panel must not count as a refusal,
    // so neither the flag nor the event is set.
    if (!road_ui::IsActive(rembads_panel)) {
        return;
    }
    SetActive(rembads_panel, false);
    GifCanvasOn();
    dismissed_popup_race = true;
    AnalyticsExtra::Log("rembads_panel_dismissed_race");
}

// ---- Cross-promotion

void Manager::RC_Settings() {
    // The presence of the key decides, whatever its value. With it the default panel goes and the
    // other two show; without it only the default one shows.
    const bool drcu2 = engine::Prefs().HasKey("RCONF_CROSSPROMO_DRCU2");
    SetActive(crosspromo_default, !drcu2);
    SetActive(crosspromo_drcu2, drcu2);
    SetActive(crosspromo_downloader, drcu2);
}

void Manager::QWL_GP() {
    crosspromo::Open(crosspromo::kQWL);
}

void Manager::GJT_GP() {
    crosspromo::Open(crosspromo::kGJT);
}

void Manager::DRCU_GP() {
    crosspromo::Open(crosspromo::kDRCU);
}

void Manager::WFY_GP() {
    crosspromo::Open(crosspromo::kWFY);
}

void Manager::DRCU2_GP() {
    crosspromo::Open(crosspromo::kDRCU2);
}

// ---- Quality, billboards, sounds

void Manager::TestAnizo() {
    engine::QualitySettings::SetQualityLevel(0, true);
}

void Manager::TestAnizoOn() {
    engine::QualitySettings::SetQualityLevel(1, true);
}

void Manager::Activation_Event_Anzu_AB_Test() {
    // The order matters: the activation is counted on each call, and the second question is asked
    // only when the count returns true. Swapped, activations would go uncounted whenever
    // billboards do not replace the banner.
    if (hub_ads::CountBillboardActivation(activ_anzu_event_cooldown) &&
        hub_ads::BillboardsReplaceBanner()) {
        billboardVisible = true;
        Hide_Admob_Banner();
    }
}

void Manager::Firebase_Anzu_Tag(const std::string& anzu_tag) {
    AnalyticsExtra::Log("anzu_" + anzu_tag);
}

void Manager::Audio_Thunder() {
    PlayOnce(sound_thunder);
}

void Manager::ComboHitPlayEffectsound() {
    PlayOnce(sound_combohit);
}

#ifndef NDEBUG
void Manager::DeletePlayerPrefs() {
    engine::Settings& prefs = engine::Prefs();
    prefs.DeleteAll();
    // The erase takes the volume too, so the slider's current value is saved again. Without a
    // slider the key stays missing and RestoreListenerVolume falls back to 1.
    if (const engine::ui::Slider* slider = volumeSlider.get()) {
        prefs.SetFloat("volume", slider->value());
    }
    engine::Log::Warning("Manager: every saved setting was erased");
}
#endif
