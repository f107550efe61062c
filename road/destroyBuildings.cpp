/*
 * Compares the object's x with the player's and removes it outside a fixed window; without a hub
 * or a player position it waits.
 */
#include "road/destroyBuildings.h"

#include "engine/Engine.h"
#include "road/RoadSpawnerHub.h"
#include "vehicles/VehicleControl.h"

void destroyBuildings::Start() {
    if (engine::SceneManager::ActiveSceneName() == "A_MainMap") {
        // Destroys only this component, so the building itself stays.
        engine::Destroy(this);
        return;
    }
    startPos = transform().position();
}

void destroyBuildings::Update() {
    const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get();
    if (hub == nullptr) {
        return;
    }
    const std::optional<float> playerX = hub->PlayerPosX();
    if (!playerX) {
        return;
    }
    // Travel runs towards lower x, so positive means behind: player at -500 and building at -470
    // gives 30, which is removed.
    behindPlayer = transform().position().x - *playerX;
    if (hub->PlayerCrashed()) {
        return;
    }
    if (behindPlayer > kRemoveBehind || behindPlayer < kRemoveAhead) {
        engine::Destroy(&gameObject());
    }
}

void destroyBuildings::ResetPos_FloatingPrecision() {
    ShiftWithOrigin();
    startPos.x += VehicleControl::kFloatingOriginShift;
}
