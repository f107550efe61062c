/*
 * Opens at most one dialog when the scene starts. Its OK handler then stores the answer, hides the
 * dialog, hands the back key to play and starts what the hub held back. Stored keys decide which
 * dialog is due, so an answered one stays closed in later scenes.
 */
#include "road/firstDialog.h"

#include "engine/Engine.h"
#include "navigation/returnButton.h"
#include "road/Manager.h"
#include "road/RaceToCityManager.h"
#include "road/RoadUi.h"

void firstDialog::Describe(engine::Fields<firstDialog>& f) {
    f.Field("raceDialog", &firstDialog::raceDialog).Field("smashDialog", &firstDialog::smashDialog);
    f.Method("TurnOffRaceDialog", &firstDialog::TurnOffRaceDialog)
        .Method("TurnOffDemolitionDialog", &firstDialog::TurnOffDemolitionDialog);
}

void firstDialog::Awake() {
    Instance = this;
}

void firstDialog::OnDestroy() {
    // Leaves the reference alone if another instance has taken it over.
    if (Instance.get() == this) {
        Instance = {};
    }
}

bool firstDialog::RaceDialogDue() const {
    const engine::Settings& prefs = engine::Prefs();
    // Only the presence of the keys matters; their stored values are not read here.
    return prefs.HasKey(Manager::kRaceKey) && !prefs.HasKey(kRaceDialogKey) && raceDialog.alive();
}

bool firstDialog::DemolitionDialogDue() const {
    const engine::Settings& prefs = engine::Prefs();
    // Requiring the race key to be absent gives the race mode precedence when both mode keys
    // exist, so the two dialogs are never due together.
    return !prefs.HasKey(Manager::kRaceKey) && prefs.HasKey(Manager::kDemolitionKey) &&
           !prefs.HasKey(kDemolitionDialogKey) && smashDialog.alive();
}

namespace {
// Play is on top: the back key pauses again.
void PlayDeclared() {
    if (returnButton* backKey = returnButton::Instance.get()) {
        backKey->ImInGamePlay();
    }
}
} // namespace

void firstDialog::Start() {
    if (RaceDialogDue()) {
        road_ui::SetActive(raceDialog, true);
    } else if (DemolitionDialogDue()) {
        road_ui::SetActive(smashDialog, true);
    }
}

void firstDialog::TurnOffRaceDialog() {
    if (!road_ui::IsActive(raceDialog)) {
        return; // already closed: a second tap does nothing
    }
    // Must be written for the dialog to count as answered: RaceDialogDue stays true until this key
    // exists.
    engine::Prefs().SetString(kRaceDialogKey, kRaceDialogValue);
    road_ui::SetActive(raceDialog, false);
    PlayDeclared();
    // Without a hub the dialog still closes and stays answered; only the tutorial, sound and
    // banner are left out.
    if (Manager* hub = Manager::Instance.get()) {
        hub->Tutorial_GameUI_On();
        hub->Audio_Tutorial();
        hub->Show_Admob_Banner();
    }
}

void firstDialog::TurnOffDemolitionDialog() {
    if (!road_ui::IsActive(smashDialog)) {
        return;
    }
    engine::Prefs().SetString(kDemolitionDialogKey, kDemolitionDialogValue);
    road_ui::SetActive(smashDialog, false);
    PlayDeclared();
    if (Manager* hub = Manager::Instance.get()) {
        // Starts the countdown, where the race handler turns on the game UI instead.
        hub->Tutorial_Demolition_Countdown();
        hub->Audio_Tutorial();
        hub->Show_Admob_Banner();
    }
    // Runs only after the demolition dialog, and does not depend on the hub being present.
    if (RaceToCityManager* promo = RaceToCityManager::Instance.get()) {
        promo->RTC_Check_For_Promo();
    }
}
