/*
 * Handles the first vehicle entry in order: hint, stored key, arrows off. The key makes later
 * entries return early.
 */
#include "farm/arrowsController.h"

#include "engine/Engine.h"
#include "farm/featuresGUIController.h"
#include "farm/mapManager.h"
#include "farm/zoneTriggers.h"

void arrowsController::OnTriggerEnter(engine::Collider& other) {
    engine::Settings& prefs = engine().settings();
    if (!zone_triggers::IsPlayerVehicle(other) || prefs.HasKey(kDoneKey)) {
        return;
    }
    if (featuresGUIController* hud = featuresGUIController::Instance.get()) {
        hud->Harvest_tutorial();
    }
    // Stored even without a HUD, so the hint is not tried again.
    prefs.SetString(kDoneKey, kDoneValue);
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Arrows_off();
    }
}
