/*
 * Opens the pet panel through the hub, then lets petSelector set the camera and buttons.
 */
#include "farm/petPanelTrigger.h"

#include "farm/PlayerTrigger.h"
#include "farm/mapManager.h"
#include "farm/petSelector.h"

void petPanelTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!farm_jobs::IsPlayer(other) || !entries_.First(other)) {
        return;
    }
    mapManager* hub = mapManager::Instance.get();
    if (hub != nullptr) {
        hub->Open_PetSelect_Panel();
    }
    if (petSelector* shop = petSelector::Instance.get()) {
        // CamPets_On resets the shop to pet 1, so it must precede SelectButton, which draws that
        // number's buttons.
        shop->CamPets_On();
        shop->SelectButton();
    }
    farm_jobs::ReleaseVehicle();
    if (hub != nullptr) {
        hub->Firebase_PetPanel_Trigger();
    }
}
