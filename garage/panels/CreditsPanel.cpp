/*
 * Swaps the settings panel for the credits roll and its background, then tells the back key which
 * screen is on top.
 */
#include "garage/panels/CreditsPanel.h"

#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "garage/panels/MenuPanel.h"
#include "navigation/returnButton.h"

using garage_ui::SetActive;

void CreditsPanel::Open_Credits_Panel() {
    menu_panel::PlayPlop();
    if (garage* hub = menu_panel::Hub()) {
        SetActive(hub->settingsPanel, false);
        SetActive(hub->CreditsObj, true);
        SetActive(hub->Credits_background, true);
    }
    // Outside the hub check, so the back key learns of the screen either way.
    menu_panel::Declare(&returnButton::ImInCredits);
    menu_panel::Event("panel_credits");
}
