/*
 * Turns the coin every frame and handles its one-time pickup.
 */
#include "road/coinScript.h"

#include "engine/Engine.h"
#include "road/RoadSpawnerHub.h"

void coinScript::Update() {
    // Scaled by frame time: a 0.02 s frame turns it 1.5 degrees.
    transform().Rotate(engine::Vec3(0, kSpinDegreesPerSecond * engine::Time::deltaTime(), 0), true);
}

bool coinScript::IsPlayerVehicle(const engine::Collider& collider) {
    return collider.gameObject().CompareTag("bike");
}

void coinScript::OnTriggerEnter(engine::Collider& other) {
    if (doOnce || !IsPlayerVehicle(other)) {
        return;
    }
    // Set before paying, so a further collider returns above; without a hub the coin still
    // disappears, unpaid.
    doOnce = true;
    if (RoadSpawnerHub* hub = RoadHubs::spawnerHub.get()) {
        hub->AddPoints_Coins();
    }
    engine::Destroy(&gameObject());
}
