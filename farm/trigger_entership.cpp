/*
 * Swaps the scene between driving and being aboard. A collider that passes both tests in
 * OnTriggerEnter runs ShipEnter, which flips cameras, buttons and gull sound and releases the
 * vehicle; ShipExit flips the same objects back. onBoard_ records which of the two ran last.
 */
#include "farm/trigger_entership.h"

#include "farm/PlayerTrigger.h"
#include "farm/RideSwitch.h"
#include "farm/mapManager.h"
#include "farm/trainOilTriggers.h"

using rides::Show;

void trigger_entership::Describe(engine::Fields<trigger_entership>& f) {
    f.Field("CamMoto", &trigger_entership::CamMoto)
        .Field("CamShip", &trigger_entership::CamShip)
        .Field("UI_ButtonsSteering", &trigger_entership::UI_ButtonsSteering)
        .Field("button_ship", &trigger_entership::button_ship)
        .Field("_trainEndStationTrigger", &trigger_entership::_trainEndStationTrigger)
        .Field("dialog_firstenter", &trigger_entership::dialog_firstenter)
        .Field("_seagulls", &trigger_entership::_seagulls);
    f.Method("ShipEnter", &trigger_entership::ShipEnter)
        .Method("ShipExit", &trigger_entership::ShipExit)
        .Method("Exit_Dialog_FirstEnter", &trigger_entership::Exit_Dialog_FirstEnter);
}

void trigger_entership::OnTriggerEnter(engine::Collider& other) {
    // The player test comes first, so other colliders are turned away before entries_ sees them.
    if (!farm_jobs::IsPlayer(other) || !entries_.First(other)) {
        return;
    }
    ShipEnter();
    // This class does not set the flag, so the dialog comes back on later boardings until it is
    // set elsewhere.
    if (!trainEndStationTrigger::firstDeliveryShip) {
        Show(dialog_firstenter, true);
        rides::HideBanner();
    }
}

void trigger_entership::ShipEnter() {
    Show(CamMoto, false);
    Show(CamShip, true);
    Show(UI_ButtonsSteering, false);
    if (engine::AudioSource* s = _seagulls.get()) {
        s->SetEnabled(true);
    }
    Show(button_ship, true);
    onBoard_ = true;
    farm_jobs::ReleaseVehicle();
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_ShipEnter();
    }
}

void trigger_entership::ShipExit() {
    Show(CamMoto, true);
    Show(CamShip, false);
    if (engine::AudioSource* s = _seagulls.get()) {
        s->SetEnabled(false);
    }
    Show(UI_ButtonsSteering, true);
    Show(button_ship, false);
    onBoard_ = false;
}

void trigger_entership::Exit_Dialog_FirstEnter() {
    // With a hub the closing is left to it; without one the dialog is hidden directly.
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Exit_Dialog(dialog_firstenter.get());
    } else {
        Show(dialog_firstenter, false);
    }
}
