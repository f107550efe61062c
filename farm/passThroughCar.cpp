/*
 * Schedules JumpMoto by name when a contact starts and cancels it when one ends, so a brief bump
 * lifts nothing.
 */
#include "farm/passThroughCar.h"

#include "engine/GameObject.h"
#include "engine/physics/Collision.h"

void passThroughCar::OnCollisionEnter(const engine::Collision& c) {
    if (c.gameObject != nullptr && c.gameObject->layer() == kStuckLayer &&
        !c.gameObject->CompareTag("canLiftUp")) {
        Invoke("JumpMoto", kLiftDelay);
    }
}

void passThroughCar::OnCollisionExit(const engine::Collision& c) {
    if (c.gameObject != nullptr && c.gameObject->layer() == kStuckLayer) {
        CancelInvoke();
    }
}

void passThroughCar::JumpMoto() {
    engine::Transform& t = transform();
    // Adds to the current height: a vehicle at y 2 ends at y 7.
    t.SetPosition(t.position() + engine::Vec3{0, kLiftHeight, 0});
}
