// The dialogs of the egg and oil jobs and of the oil train, and the two
// hint fingers at the harvester's header and pipe buttons (each shown once
// per installation). A dialog hides the banner while it is open; its close
// button shows it again (`Exit_Dialog`, `ExitEgg_Dialog`).
#include <string>

#include "engine/Engine.h"
#include "engine/Saturating.h"
#include "farm/FarmUi.h"
#include "farm/mapManager.h"

using farm_ui::SetActive;

// The quoted names are spelled separately from the C++ members, so renaming a member here leaves
// its registered name as it was.
void mapManager::DescribeDialogs(engine::Fields<mapManager>& f) {
    f.Field("DialogEgg", &mapManager::DialogEgg)
        .Field("DialogOil", &mapManager::DialogOil)
        .Field("DialogOil_Trailer", &mapManager::DialogOil_Trailer)
        .Field("DialogOil_Market", &mapManager::DialogOil_Market)
        .Field("DialogOil_Train", &mapManager::DialogOil_Train)
        .Field("DialogOil_TrainCollected", &mapManager::DialogOil_TrainCollected)
        .Field("DialogOil_TrainEndStation", &mapManager::DialogOil_TrainEndStation)
        .Field("oilscoreGlobalTrainDialog_txt", &mapManager::oilscoreGlobalTrainDialog_txt)
        .Field("pointFinger_header", &mapManager::pointFinger_header)
        .Field("pointFinger_pipe", &mapManager::pointFinger_pipe);
    f.Method("ShowEgg_Dialog", &mapManager::ShowEgg_Dialog)
        .Method("ExitEgg_Dialog", &mapManager::ExitEgg_Dialog)
        .Method("Eggs_collected", &mapManager::Eggs_collected)
        .Method("ShowOil_Dialog", &mapManager::ShowOil_Dialog)
        .Method("ShowOil_Trailer_Dialog", &mapManager::ShowOil_Trailer_Dialog)
        .Method("ShowOil_Market_Dialog", &mapManager::ShowOil_Market_Dialog)
        .Method("ShowOil_Train_Dialog", &mapManager::ShowOil_Train_Dialog)
        .Method("ShowOil_TrainCollected_Dialog", &mapManager::ShowOil_TrainCollected_Dialog)
        .Method("ShowOil_TrainEndStation_Dialog", &mapManager::ShowOil_TrainEndStation_Dialog)
        .Method("PointAt_Finger_Header", &mapManager::PointAt_Finger_Header)
        .Method("PointAt_Finger_Pipe", &mapManager::PointAt_Finger_Pipe);
}

// ---- Egg dialog

void mapManager::ShowEgg_Dialog() {
    // Unlike the oil dialogs, this one does not go through OpenDialog and shows itself before
    // hiding the banner.
    SetActive(DialogEgg, true);
    Hide_Admob_Banner();
    Play(sound_plopMap);
}

// Records the collection and nothing more. The offer check waits for ExitEgg_Dialog, so it runs
// after the dialog has been hidden.
void mapManager::Eggs_collected() {
    collectedEggs = true;
}

void mapManager::ExitEgg_Dialog() {
    SetActive(DialogEgg, false);
    Show_Admob_Banner();
    // Closing the dialog without a collection skips the offer check. After a collection the flag
    // is cleared, so the next plain close does not run the check again.
    if (collectedEggs) {
        Check_Egg_Offer_Conditions();
        collectedEggs = false;
    }
}

// ---- Oil and train dialogs

void mapManager::OpenDialog(const engine::ObjectRef& dialog, const engine::AudioClip* sound) {
    // The oil and train dialogs share this opening. Each has to be matched by a close that brings
    // the banner back, since nothing here does.
    Hide_Admob_Banner();
    SetActive(dialog, true);
    // A null pointer means a silent opening, which is how the market dialog uses it.
    if (sound != nullptr) {
        Play(*sound);
    }
}

void mapManager::ShowOil_Dialog() {
    OpenDialog(DialogOil, &sound_unpause);
}

void mapManager::ShowOil_Trailer_Dialog() {
    OpenDialog(DialogOil_Trailer, &sound_unpause);
}

void mapManager::ShowOil_Market_Dialog() {
    // Shown on the first two requests of the installation only.
    engine::Settings& prefs = engine::Prefs();
    // The presence of the key is what counts; the text stored under it is not read here.
    if (prefs.HasKey("OilMarketDialog_Off")) {
        return;
    }
    // The first request stores 1 and opens the dialog. The second stores 2, which is above 1, so
    // the off key is written, yet the dialog still opens below. The third finds the key and
    // returns before counting.
    const std::int32_t count = engine::SaturatingAdd(prefs.GetInt("count_OilMarket", 0), 1);
    prefs.SetInt("count_OilMarket", count);
    if (count > 1) {
        prefs.SetString("OilMarketDialog_Off", "omoff");
    }
    OpenDialog(DialogOil_Market, nullptr);
}

void mapManager::ShowOil_Train_Dialog() {
    OpenDialog(DialogOil_Train, &sound_unpause);
}

void mapManager::ShowOil_TrainCollected_Dialog() {
    OpenDialog(DialogOil_TrainCollected, &sound_oilbarrels);
}

void mapManager::ShowOil_TrainEndStation_Dialog() {
    OpenDialog(DialogOil_TrainEndStation, &sound_unpause);
    // The total is read once, at opening. A train reward shows in it only if Train_OilScore has
    // already stored it.
    farm_ui::SetText(oilscoreGlobalTrainDialog_txt,
                     std::to_string(engine::Prefs().GetInt("SaveOilScore", 0)) + " BARRELS");
}

// ---- Hint fingers

void mapManager::PointAt_Finger_Header() {
    // The key is tested here but written by the coroutine, so starting the coroutine directly
    // would show the finger again.
    if (!engine::Prefs().HasKey("PointFingerHeader_Done")) {
        StartCoroutine(PointFingerIE_Header());
    }
}

void mapManager::PointAt_Finger_Pipe() {
    if (!engine::Prefs().HasKey("PointFingerPipe_Done")) {
        StartCoroutine(PointFingerIE_Pipe());
    }
}

engine::Task mapManager::PointFingerIE_Header() {
    // Written before the wait, not after it: a second request while the finger is still showing
    // finds the key and starts no second coroutine, which could otherwise hide the finger early.
    engine::Prefs().SetString("PointFingerHeader_Done", "podoh");
    SetActive(pointFinger_header, true);
    AudioMap_Warning();
    co_await engine::WaitForSeconds(kFingerSeconds);
    SetActive(pointFinger_header, false);
}

engine::Task mapManager::PointFingerIE_Pipe() {
    // No sound of its own: the full-tank warning that asks for it plays one.
    engine::Prefs().SetString("PointFingerPipe_Done", "podop");
    // The key is already stored by now, so a scene that ends during the wait does not bring the
    // hint back.
    SetActive(pointFinger_pipe, true);
    co_await engine::WaitForSeconds(kFingerSeconds);
    SetActive(pointFinger_pipe, false);
}
