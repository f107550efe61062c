// The road hub's crash, revive and results: the end panel at the crash, the
// revive offer with its 5-second bar, the revive by rewarded video (at most
// two per run), the end buttons, the GIF of the run and the offer's remote
// look.
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/graphics/Animator.h"
#include "engine/text/Numbers.h"
#include "navigation/returnButton.h"
#include "road/Manager.h"
#include "road/RoadUi.h"
#include "road/firstDialog.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"
#include "services/playtime/timeInGame.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleControl.h"

using road_ui::SetActive;

namespace {

sdk::AnalyticsParameters ScoreParameter(double value) {
    return {{"score", value}};
}

sdk::AnalyticsParameters ScoreParameter(std::int64_t value) {
    return {{"score", value}};
}

} // namespace

std::string Manager::CrashDistanceEvent(double km) {
    // Tenths, halves to even, written with digits only: "." becomes "_",
    // whatever the device's number format, and whole numbers drop ".0".
    const int tenths = engine::text::RoundToEvenInt(km * 10);
    std::string name = "crash_distance_" + std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        name += "_" + std::to_string(tenths % 10);
    }
    return name;
}

std::string Manager::ScreenName() const {
    if (const firstDialog* dialogs = firstDialog::Instance.get();
        dialogs != nullptr &&
        (road_ui::IsActive(dialogs->raceDialog) || road_ui::IsActive(dialogs->smashDialog))) {
        return "dialog";
    }
    if (road_ui::IsActive(optionsPanel)) {
        return "paused";
    }
    if (Demolition()) {
        if (road_ui::IsActive(secondChancePanel)) {
            return "secondChance";
        }
        if (road_ui::IsActive(gameOverDemolishionPanel)) {
            return "final";
        }
        if (!timerStart && !gameOver) {
            return "countdown";
        }
    }
    if (!gameOver) {
        return "driving";
    }
    if (road_ui::IsActive(retryUnity)) {
        return "reviveOffer";
    }
    if (stopWhenButtonsRetry) {
        return "endPanel";
    }
    return "crashed";
}

// ---- The crash

void Manager::Crash() {
    if (gameOver) {
        return;
    }
    Hide_Admob_Banner();
    gameOver = true;
    StoreRaceBests();
    SetActive(gameUI, false);
    SetActive(gameOverPanel, true);
    // The revive decision of the next frame brings the offer or the buttons.
    SetActive(gameOverButtons, false);
    road_ui::SetText(distanceObject, engine::text::FormatFixed(distance, 2) + " KM");
    road_ui::SetText(coinText, std::to_string(engine::text::TruncateToInt(scorePoints)));
    if (VehicleControl* v = Vehicle()) {
        v->StopPointEventsWhenCrash();
    }
    if (returnButton* backKey = returnButton::Instance.get()) {
        backKey->ImInEndScreen();
    }
    PlayOnce(sound_crash);
    const double km = engine::text::RoundToEvenInt(distance * 100) / 100.0;
    const std::int64_t points = engine::text::TruncateToInt(scorePoints);
    AnalyticsExtra::Log("gamemode_race_distance", [km] { return ScoreParameter(km); });
    AnalyticsExtra::Log("gamemode_race_score", [points] { return ScoreParameter(points); });
}

// ---- Every frame of a crashed run, until the end buttons are up

void Manager::ReviveFrame(float dt) {
    timeLeft = engine::Mathf::MoveTowards(timeLeft, 0, kReviveBarDrainPerSecond * dt);
    if (engine::GameObject* bar = Loading_ProgressBar.get()) {
        engine::Vec3 scale = bar->transform().localScale();
        scale.x = timeLeft;
        bar->transform().SetLocalScale(scale);
    }
    CloseButtonsWhenProgressBar();
    if (timeLeft <= 0 && !adWatched && !StartWatchingVidAd) {
        OpenButtonsNoRetry();
        if (!stopMassGifSave) {
            stopMassGifSave = true;
            GifSave();
        }
    }
    if (adWatched) {
        OpenButtonsNoRetry();
        StartCoroutine(GifSaveLater());
    }
}

void Manager::CloseButtonsWhenProgressBar() {
    if (stopMassRetry) {
        return;
    }
    SetActive(gameOverButtons, false);
    stopMassRetry = true;
    if (adWatched || !LevelPlayAds::IsRewardedAvailable()) {
        OpenButtonsNoRetry();
        StartCoroutine(GifSaveLater());
    } else {
        SetActive(retryUnity, true);
        // Off and on again: the shine's animation starts over.
        SetActive(revive_shiny_switcher, false);
        SetActive(revive_shiny_switcher, true);
        Audio_Shiny();
        StartCoroutine(GifPauseLater());
    }
    if (!doOncePerRace) {
        if (distance <= kCrashDistanceEventMaxKm) {
            AnalyticsExtra::Log(CrashDistanceEvent(distance));
        }
        doOncePerRace = true;
    }
}

void Manager::OpenButtonsNoRetry() {
    if (!stopMassRetry) {
        return;
    }
    SetActive(gameOverButtons, true);
    SetActive(retryUnity, false);
    stopMassRetry = false;
    stopWhenButtonsRetry = true;
    PlayOnce(sound_demolitionend);
    GifShowButton();
    if (LevelPlayAds::IsRewardedAvailable() && !timeInGame::bannerAdsRemoved &&
        engine::Prefs().HasKey(timeInGame::PopupEnablerKey) && !dismissed_popup_race) {
        Open_RemoveBannerAds_Panel();
    }
}

engine::Task Manager::GifPauseLater() {
    co_await engine::WaitForSeconds(kGifDelaySeconds);
    GifToggle();
}

engine::Task Manager::GifSaveLater() {
    co_await engine::WaitForSeconds(kGifDelaySeconds);
    GifToggle();
    GifSave();
}

void Manager::Audio_Shiny() {
    if (engine::Prefs().HasKey("RCONF_REVIVE_SHINY")) {
        PlayOnce(sound_shiny);
    }
}

// ---- The revive offer's buttons

void Manager::StartWatchingVideoAd() {
    // Only from the open offer, and once per offer.
    if (!gameOver || StartWatchingVidAd || stopWhenButtonsRetry || !road_ui::IsActive(retryUnity)) {
        return;
    }
    StartWatchingVidAd = true;
    if (VehicleControl* v = Vehicle()) {
        v->StopAfterCrash();
    }
    LevelPlayAds::ShowRewarded(kPlacementContinueRace);
}

void Manager::SkipContinue() {
    timeLeft = 0;
}

// ---- The reward router's side

void Manager::ContinueAfterWatchVideo() {
    // Only a crashed race run waiting for its revive continues; a late
    // payout of another video, or one after the end buttons, finds nothing
    // to revive.
    if (Demolition() || !gameOver || !StartWatchingVidAd || stopWhenButtonsRetry) {
        engine::Log::Warning("Manager: a revive payout without a revive pending is ignored");
        return;
    }
    ++countContinues;
    gameOver = false;
    if (countContinues == 1) {
        StartWatchingVidAd = false;
        timeLeft = 1;
        stopMassRetry = false;
        AnalyticsExtra::Log("gamemode_race_adcontinue");
    } else {
        // The video's close empties the bar and clears the wait; the
        // decision stays made, so the next crash brings the end buttons.
        adWatched = true;
        AnalyticsExtra::Log("gamemode_race_adcontinue_2");
    }
    Show_Admob_Banner();
    SetActive(gameUI, true);
    SetActive(retryUnity, false);
    SetActive(gameOverPanel, false);
    if (VehicleCamera* cam = VehicleCamera::Instance.get()) {
        cam->CameraAfterCrash();
    }
    GifToggle();
    if (returnButton* backKey = returnButton::Instance.get()) {
        backKey->ImInGamePlay();
    }
}

void Manager::AdSkippedRace() {
    timeLeft = 0;
    StartWatchingVidAd = false;
    adWatched = false;
}

// ---- The offer's remote look

void Manager::ReviveLooks() {
    const engine::Settings& prefs = engine::Prefs();
    if (prefs.HasKey("RCONF_REVIVE_YELLOW_IMG")) {
        if (engine::GameObject* button = revive_button.get()) {
            if (auto* image = button->GetComponent<engine::ui::Image>()) {
                image->sprite = yellow_img_revive;
            }
        }
    }
    if (prefs.HasKey("RCONF_REVIVE_RED_BAR")) {
        if (engine::GameObject* bar = Loading_ProgressBar.get()) {
            if (auto* image = bar->GetComponent<engine::ui::Image>()) {
                image->SetColor(kReviveRedBarColor);
            }
        }
    }
    SetActive(img_card_continue, !prefs.HasKey("RCONF_REVIVE_IMG_OFF"));
    if (engine::GameObject* background = revive_background.get()) {
        if (auto* image = background->GetComponent<engine::ui::Image>()) {
            image->SetColor(prefs.HasKey("RCONF_REVIVE_BCKGR_BLACK") ? kReviveBackgroundBlack
                                                                     : kReviveBackgroundWhite);
        }
    }
    if (revive_text_get.alive() && revive_text_revive.alive()) {
        const bool get = prefs.HasKey("RCONF_REVIVE_TEXT_GET");
        SetActive(revive_text_get, get);
        SetActive(revive_text_revive, !get);
    }
    if (revive_button.alive()) {
        SetActive(revive_shiny_RC, prefs.HasKey("RCONF_REVIVE_SHINY"));
    }
    if (engine::GameObject* get = revive_text_get.get()) {
        if (auto* pulse = get->GetComponent<engine::Animator>()) {
            pulse->SetEnabled(prefs.HasKey("RCONF_REVIVE_GET_PULSE"));
        }
    }
}
