// The road hub's demolition round: the "SMASH!" countdown, the timed round
// with its blinking last ten seconds, the destroyed-cars count, the second
// chance for a rewarded video and the final screen with the best.
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/text/Numbers.h"
#include "navigation/returnButton.h"
#include "road/Manager.h"
#include "road/RoadUi.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"
#include "vehicles/VehicleControl.h"

using road_ui::SetActive;

namespace {

// Whole seconds as minutes and seconds: 65 -> "1:05", 9 -> "0:09".
std::string ClockText(int seconds) {
    return std::to_string(seconds / 60) + ":" + engine::text::FormatTwoDigits(seconds % 60);
}

float SinceLoad() {
    return static_cast<float>(engine::Engine::Current().timeSinceLevelLoad());
}

} // namespace

int Manager::StoredSecondChanceSeconds() {
    const engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey("RCONF_SECOND_CHANCE_TIME")) {
        return 0;
    }
    const std::string stored = prefs.GetString("RCONF_SECOND_CHANCE_TIME");
    const auto parsed = engine::text::ParseInt64(stored);
    if (!parsed || *parsed < 0 || *parsed > 24 * 3600) {
        engine::Log::Warning("Manager: the stored second-chance time \"" + stored +
                             "\" is not a usable number of seconds; no second chance is offered");
        return 0;
    }
    return static_cast<int>(*parsed);
}

// ---- The countdown

void Manager::CountDown() {
    if (countDownStarted) {
        return; // one countdown per round
    }
    countDownStarted = true;
    StartCoroutine(CountDownRun());
}

engine::Task Manager::CountDownRun() {
    SetActive(countDownText, true);
    road_ui::SetTextColor(countDownText, kCountDownColor);
    road_ui::SetText(countDownText, "SMASH!");
    co_await engine::WaitForSeconds(kCountDownSeconds);
    timerStart = true;
    road_ui::SetText(timerText, ClockText(demolitionGameTime));
    SetActive(countDownText, false);
    SetActive(buttonsSteering, true);
    SetActive(demolishionScore, true);
    SetActive(timerLabel, true);
    SetActive(timerText, true);
    SetActive(gameUI, true);
    PlayOnce(sound_slowdown);
}

// ---- Every frame of the round

void Manager::DemolitionFrame() {
    road_ui::SetText(scoreDemolishionText, engine::text::FormatFixed(scoreDemolishionPoints, 0));
    const float now = SinceLoad();
    guiTime = startTime - now;
    if (guiTime <= kBlinkFromSecondsLeft && !stopMassBlinking && timerStart) {
        stopMassBlinking = true;
        StartCoroutine(Blink(++blinkGeneration));
    }
    if (guiTime <= kRoundEndSecondsLeft && timerStart) {
        guiTime = 0;
        timerStart = false;
        PlayOnce(sound_slowdown);
        DemolishionEndScreen();
    }
    if (timerStart) {
        road_ui::SetText(timerText, ClockText(engine::text::TruncateToInt(guiTime)));
    } else {
        // The full length counts from the frame the timer starts.
        startTime = now + static_cast<float>(demolitionGameTime);
    }
}

engine::Task Manager::Blink(int generation) {
    // A newer loop (a second chance) ends this one at its next step.
    while (generation == blinkGeneration) {
        road_ui::SetTextColor(timerText, kTimerBlinkRed);
        PlayOnce(sound_timerTick);
        co_await engine::WaitForSeconds(kBlinkStepSeconds);
        if (generation != blinkGeneration) {
            co_return;
        }
        road_ui::SetTextColor(timerText, kTimerBlinkYellow);
        PlayOnce(sound_timerTick);
        co_await engine::WaitForSeconds(kBlinkStepSeconds);
        if (!timerStart) {
            co_return;
        }
    }
}

// ---- The count

void Manager::AddPoints_Demolishion() {
    // A car destroyed before the round starts, while the second chance is
    // offered or after the final screen does not count.
    if (!timerStart || gameOver) {
        return;
    }
    scoreDemolishionPoints += 1;
    StartCoroutine(CountFlash());
}

engine::Task Manager::CountFlash() {
    road_ui::SetTextColor(scoreDemolishionText, kCountColorHit);
    PlayOnce(sound_survived);
    co_await engine::WaitForSeconds(kCountFlashSeconds);
    road_ui::SetTextColor(scoreDemolishionText, kCountColorBasic);
}

// ---- The end of the round

void Manager::DemolishionEndScreen() {
    Hide_Admob_Banner();
    SetActive(gameUI, false);
    SetActive(buttonsSteering, false);
    SetActive(demolishionScore, false);
    SetActive(timerLabel, false);
    if (VehicleControl* v = Vehicle()) {
        v->AccelZero();
    }
    const bool offer = engine::Prefs().HasKey("RCONF_SECOND_CHANCE") &&
                       LevelPlayAds::IsRewardedAvailable() && !demolitionContinued &&
                       !demolitionDismissed && Int_secondChance_time > 0;
    if (!offer) {
        DemolitionEndScreen_Final();
        return;
    }
    SetActive(secondChancePanel, true);
    if (engine::ui::Text* text = secondChance_txt.get()) {
        text->text = "ADD EXTRA\n<size=35><color=#FEFF9E>" + std::to_string(Int_secondChance_time) +
                     " SECONDS!</color></size>";
    }
    // The back key does nothing while the offer is up.
    if (returnButton* backKey = returnButton::Instance.get()) {
        backKey->ImInEndScreen();
    }
}

void Manager::RV_Continue_Demolition() {
    if (!road_ui::IsActive(secondChancePanel) || LevelPlayAds::PendingReward()) {
        return; // a video is already on its way
    }
    LevelPlayAds::ShowRewarded(kPlacementContinueDemolition);
    AnalyticsExtra::Log("demolition_continue_RV_button");
}

void Manager::ContinueDemolition() {
    // A payout outside an open second-chance offer finds nothing to continue.
    if (!Demolition() || !road_ui::IsActive(secondChancePanel) || demolitionContinued) {
        engine::Log::Warning("Manager: a second-chance payout without its panel open is ignored");
        return;
    }
    timerStart = true;
    stopMassBlinking = false;
    ++blinkGeneration; // the last round's blinking ends; a new one starts at 10 s left
    startTime = SinceLoad() + static_cast<float>(Int_secondChance_time);
    if (VehicleControl* v = Vehicle()) {
        v->StopPointEventsWhenCrash();
    }
    Show_Admob_Banner();
    SetActive(gameUI, true);
    SetActive(buttonsSteering, true);
    SetActive(demolishionScore, true);
    SetActive(timerLabel, true);
    SetActive(timerText, true);
    SetActive(secondChancePanel, false);
    demolitionContinued = true;
    if (returnButton* backKey = returnButton::Instance.get()) {
        backKey->ImInGamePlay();
    }
    AnalyticsExtra::Log("ad_rewardedReward_secondchance");
}

void Manager::Exit_ContinueDemolition() {
    if (!road_ui::IsActive(secondChancePanel)) {
        return;
    }
    SetActive(secondChancePanel, false);
    DemolitionEndScreen_Final();
    demolitionDismissed = true;
    AnalyticsExtra::Log("demolition_continue_dismissed");
}

void Manager::DemolitionEndScreen_Final() {
    if (demolitionFinalShown) {
        return;
    }
    demolitionFinalShown = true;
    SetActive(gameOverDemolishionPanel, true);
    PlayOnce(sound_slowdown);
    engine::Settings& prefs = engine::Prefs();
    if (scoreDemolishionPoints > prefs.GetFloat("bestDestroyedCars", 0)) {
        prefs.SetFloat("bestDestroyedCars", scoreDemolishionPoints);
        SetActive(bestDistanceLabelDem, true);
    }
    const std::int64_t count = engine::text::TruncateToInt(scoreDemolishionPoints);
    road_ui::SetText(scoreDemolishionEndText, std::to_string(count));
    if (returnButton* backKey = returnButton::Instance.get()) {
        backKey->ImInEndScreen();
    }
    AnalyticsExtra::Log("gamemode_demolition_score", [count] {
        return std::optional<sdk::AnalyticsParameters>(sdk::AnalyticsParameters{{"score", count}});
    });
}
