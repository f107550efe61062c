// The back-key operations of the menu's other screens: each closes or opens
// its screen (when the scene has it) and declares the screen now on top.
#include "engine/Engine.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "navigation/returnButton.h"

using garage_ui::SetActive;

namespace {

void Declare(void (returnButton::*setter)()) {
    if (returnButton* backKey = garage::BackKey()) {
        (backKey->*setter)();
    }
}

} // namespace

void garage::Open_Quit_Panel() {
    // Without a quit panel in the scene the main menu stays on top.
    if (!quitPanel) {
        return;
    }
    PlayOnce(sound_plop);
    SetActive(quitPanel, true);
    Declare(&returnButton::ImInQuit);
}

void garage::Exit_Quit_Panel() {
    PlayOnce(sound_plop);
    SetActive(quitPanel, false);
    Declare(&returnButton::ImInMainMenu);
}

void garage::Exit_PP_Panel() {
    PlayOnce(sound_plop);
    SetActive(ppPanel, false);
    Declare(&returnButton::ImInSettings);
}

void garage::Exit_Credits_Panel() {
    PlayOnce(sound_plop);
    SetActive(settingsPanel, true);
    SetActive(CreditsObj, false);
    SetActive(Credits_background, false);
    Declare(&returnButton::ImInSettings);
}

void garage::Exit_Rate_Panel() {
    SetActive(ratePanel, false);
    Declare(&returnButton::ImInMainMenu);
}

void garage::Exit_PowerEngine_Panel() {
    PlayOnce(sound_plop);
    SetActive(powerEnginePanel, false);
    SetActive(customizationPanel, true);
    Declare(&returnButton::ImInCustomization);
}
