// The air-time timer: the driven vehicle's ground check starts it when the
// vehicle leaves the ground and stops it when it lands; the running time
// shows after a quarter of a second, and a jump longer than half a second
// gets the score box, which blinks and goes 2.75 s after the landing. The
// best time is stored as "AirTimeScore" (the exact float, not the text).
// Everything runs in game time: a pause freezes the timer.
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/text/Numbers.h"
#include "farm/FarmUi.h"
#include "farm/mapManager.h"

using farm_ui::SetActive;

void mapManager::DescribeAirTime(engine::Fields<mapManager>& f) {
    f.Field("timerText", &mapManager::timerText)
        .Field("timerAir", &mapManager::timerAir)
        .Field("timerScore", &mapManager::timerScore)
        .Field("timerScoreText", &mapManager::timerScoreText)
        .Field("newRecordTxt", &mapManager::newRecordTxt)
        .Field("sound_air", &mapManager::sound_air)
        .Field("sound_seconds", &mapManager::sound_seconds)
        .Field("sound_airstop", &mapManager::sound_airstop)
        .Field("sound_record", &mapManager::sound_record);
    f.Method("StartTimer", &mapManager::StartTimer)
        .Method("StopTimer", &mapManager::StopTimer)
        .Method("CheckRecord", &mapManager::CheckRecord)
        .Method("Audio_Air", &mapManager::Audio_Air)
        .Method("Audio_AirStop", &mapManager::Audio_AirStop)
        .Method("Audio_Record", &mapManager::Audio_Record);
}

void mapManager::StartTimer() {
    if (startTimer) {
        return;
    }
    SetActive(timerAir, false);
    guiTime = 0;
    startTimer = true;
    doOnceEnable = true;
    if (engine::AudioSource* source = audioSmap.get()) {
        source->Stop();
    }
    Audio_Air();
}

void mapManager::Update() {
    if (!startTimer) {
        return;
    }
    guiTime += engine::Time::deltaTime();
    textTime = FormatTime(guiTime);
    farm_ui::SetText(timerText, textTime);
    if (guiTime > kDisplayAbove && doOnceEnable) {
        SetActive(timerAir, true);
        if (engine::AudioSource* source = audioSmap.get()) {
            source->clip = sound_seconds;
            source->loop = true;
            source->Play();
        }
        doOnceEnable = false;
    }
}

void mapManager::StopTimer() {
    if (!startTimer) {
        return;
    }
    if (engine::AudioSource* source = audioSmap.get()) {
        source->loop = false;
        source->Stop();
    }
    startTimer = false;
    SetActive(timerAir, false);
    if (!farm_ui::IsActive(timerScore) && guiTime > kScoreAbove) {
        Audio_AirStop();
        StartCoroutine(ShowScore());
    }
}

std::string mapManager::FormatTime(float time) {
    // Rounded to hundredths before it is split, so 1.996 s reads "2.00",
    // and whole seconds go on past a minute ("61.50").
    timeText = engine::text::FormatFixed(time > 0 ? static_cast<double>(time) : 0.0, 2);
    return timeText;
}

void mapManager::CheckRecord() {
    SetActive(newRecordTxt, false);
    score_guitime = guiTime;
    engine::Settings& prefs = engine::Prefs();
    if (score_guitime > prefs.GetFloat(kAirTimeScoreKey, 0)) {
        prefs.SetFloat(kAirTimeScoreKey, score_guitime);
        SetActive(newRecordTxt, true);
        Audio_Record();
    }
}

engine::Task mapManager::ShowScore() {
    CheckRecord();
    lastScore = timeText;
    SetActive(timerScore, true);
    farm_ui::SetText(timerScoreText, lastScore + " s");
    // The score line blinks: off, on, off, on, off, then on for 1.5 s.
    for (int i = 0; i < 5; ++i) {
        SetActive(timerScoreText, i % 2 == 1);
        co_await engine::WaitForSeconds(kScoreBlinkStep);
    }
    SetActive(timerScoreText, true);
    co_await engine::WaitForSeconds(kScoreLastShown);
    SetActive(timerScore, false);
    SetActive(newRecordTxt, false);
}

void mapManager::Audio_Air() {
    Play(sound_air);
}
void mapManager::Audio_AirStop() {
    Play(sound_airstop);
}
void mapManager::Audio_Record() {
    Play(sound_record);
}
