/*
 * Decides when a road hint fires. The base class makes the shared checks; the derived classes
 * supply the speed rule and the call on the Manager hub.
 */
#include "road/showDialogTrigger.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "road/Manager.h"
#include "vehicles/VehicleControl.h"

void showDialogTrigger::OnTriggerEnter(engine::Collider& other) {
    if (showOnce || !other.gameObject().CompareTag("bike")) {
        return;
    }
    if (NeedsSpeed()) {
        const VehicleControl* vehicle = VehicleControl::Instance.get();
        // With no vehicle the trigger stays unspent; a speed of exactly 50 passes.
        if (vehicle == nullptr || vehicle->speed < kMinSpeed) {
            return;
        }
    }
    // Set before Give, so the trigger is spent even if no hub exists.
    showOnce = true;
    Give();
}

void showDialog_SlowDown::Give() {
    if (Manager* hub = Manager::Instance.get()) {
        hub->_showDialog_SlowDown();
    }
}

void showDialog_SlowDownCows::Give() {
    if (Manager* hub = Manager::Instance.get()) {
        hub->_showDialog_SlowDownCows();
    }
}

void showDialog_JumpBonus::Give() {
    if (Manager* hub = Manager::Instance.get()) {
        hub->_showDialog_JumpBonus();
    }
}
