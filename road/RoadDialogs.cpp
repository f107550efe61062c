// The road hub's side of the first-play dialogs, the road hints and the way
// from demolition to the farm.
#include "engine/Engine.h"
#include "navigation/RandomHint.h"
#include "road/Manager.h"
#include "road/RoadUi.h"
#include "services/analytics/AnalyticsExtra.h"

using road_ui::SetActive;

void Manager::Tutorial_GameUI_On() {
    SetActive(gameUI, true);
}

void Manager::Tutorial_Demolition_Countdown() {
    CountDown();
}

void Manager::Audio_Tutorial() {
    PlayOnce(sound_tutorialstart);
}

// ---- Hints (the race only)

engine::Task Manager::Hint(engine::ObjectRef dialog, float seconds) {
    SetActive(dialog, true);
    PlayOnce(sound_slowdown);
    co_await engine::WaitForSeconds(seconds);
    SetActive(dialog, false);
}

void Manager::_showDialog_SlowDown() {
    if (Demolition()) {
        return;
    }
    StartCoroutine(Hint(slowdown_dialog, kSlowDownHintSeconds));
}

void Manager::_showDialog_SlowDownCows() {
    if (Demolition()) {
        return;
    }
    StartCoroutine(Hint(slowdown_dialogCows, kSlowDownCowsHintSeconds));
}

// ---- The way to the farm

void Manager::RTC_start_loading_city() {
    if (loadPending) {
        return; // one scene load at a time
    }
    loadPending = true;
    pendingScene = kCityScene;
    distance = 0;
    scorePoints = 0;
    scoreDemolishionPoints = 0;
    ShowAdmobInterstitial_City();
    if (RandomHint* hints = RandomHint::Instance.get()) {
        hints->DisplayRandomHint();
    }
    SetActive(loadingScreen, true);
    AnalyticsExtra::Log("gamemode_farm_proposalFromDemolition");
    StartCoroutine(DelayedCityLoad());
}

engine::Task Manager::DelayedCityLoad() {
    co_await engine::WaitForSeconds(kCityLoadDelaySeconds);
    LoadScene_CityScene();
}

void Manager::LoadScene_CityScene() {
    engine::SceneManager::LoadScene(kCityScene);
}
