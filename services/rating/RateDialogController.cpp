/*
 * Stored keys carry the prompt's progress between runs. Start checks the preconditions, picks a
 * stage by which keys exist, and writes that stage's key once Open returns. Open tests the remote
 * switch, then prefers the menu hub and falls back to the review component.
 */
#include "services/rating/RateDialogController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/rating/InAppReviewManager.h"
#include "services/rating/RatingHubs.h"
#include "startup/splash_screen.h"

void RateDialogController::Start() {
    engine::Settings& prefs = engine().settings();
    const bool due = prefs.HasKey(MarkerKey) && prefs.GetInt(PlayMinutesKey) >= Stage1Minutes &&
                     splash_screen::normalSplashDone && !prefs.HasKey(RatedKey);
    if (due) {
        // Stage 1 has its own branch, so a player already at 5 launches gets it first and reaches
        // stage 2 at a later start at the earliest.
        if (!prefs.HasKey(Stage1Key)) {
            Open();
            prefs.SetString(Stage1Key, "rwop");
        } else {
            const int launches = prefs.GetInt(LaunchesKey);
            if (!prefs.HasKey(Stage2Key) && launches >= Stage2Launches) {
                Open();
                prefs.SetString(Stage2Key, "rwop2");
            }
            if (prefs.HasKey(Stage2Key) && !prefs.HasKey(Stage3Key) &&
                launches >= Stage3Launches) {
                Open();
                prefs.SetString(Stage3Key, "rwop3");
            }
        }
    }
    // Stored after the test above, so due was already false in the run that creates it.
    if (!prefs.HasKey(MarkerKey)) {
        prefs.SetString(MarkerKey, MarkerValue);
    }
}

void RateDialogController::Open() {
    if (!engine().settings().HasKey(SwitchKey)) {
        return;
    }
    if (MenuRatingHub* menu = RatingHubs::menu.get()) {
        menu->Open_Rate_Panel_InApp();
        return;
    }
    if (InAppReviewManager* review = InAppReviewManager::Instance.get()) {
        engine::Log::Info("RateDialogController: no menu hub; starting the review flow directly");
        review->RatePanel_prepare();
        return;
    }
    engine::Log::Warning("RateDialogController: no menu hub and no review component; no prompt");
}
