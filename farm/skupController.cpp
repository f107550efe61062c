/*
 * Turns the player's arrival in a market's trigger volume into a call that opens the matching
 * panel on the map hub. Both components share one entry test but hand it their own filter, so an
 * entry at one market is not counted at the other. The open methods are also registered by name,
 * and do nothing while no hub exists.
 */
#include "farm/skupController.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "farm/mapManager.h"
#include "onfoot/OnFootState.h"

namespace {

// The player's vehicle or the walking farmer, once per physics step.
bool PlayerEnters(engine::TriggerEntries& entries, engine::Collider& other) {
    // The tag may sit on the collider's body or on its own object; either is enough.
    const bool player = engine::TriggerEntries::BodyOf(other).CompareTag("bike") ||
                        other.gameObject().CompareTag("bike") || OnFootState::IsWalker(&other);
    // The filter comes last, so colliders that are not the player's never reach it.
    return player && entries.First(other);
}

} // namespace

void skupController::OnTriggerEnter(engine::Collider& other) {
    if (PlayerEnters(entries_, other)) {
        Open_Skup();
    }
}

void skupController::Open_Skup() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Open_Skup_Panel();
    }
}

void skupController_oil::OnTriggerEnter(engine::Collider& other) {
    if (PlayerEnters(entries_, other)) {
        Open_Skup_Oil();
    }
}

void skupController_oil::Open_Skup_Oil() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Open_Skup_Oil_Panel();
    }
}
