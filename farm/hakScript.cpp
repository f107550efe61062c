/*
 * Turns a contact at the hitch into a coupling. The collider's tag filters out all but hitch
 * points, the parent chain supplies the tractor, and the object's name picks the machine instance
 * that is asked to attach.
 */
#include "farm/hakScript.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "farm/attachVehicle.h"
#include "vehicles/VehicleControl.h"

void hakScript::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject& point = other.gameObject();
    if (!point.CompareTag("hak")) {
        return;
    }
    VehicleControl* tractor = gameObject().GetComponentInParent<VehicleControl>();
    if (tractor == nullptr) {
        return;
    }
    const std::string& name = point.name();
    attachVehicle_plug* plough = attachVehicle_plug::Instance.get();
    attachVehicle_przyczepa* trailer = attachVehicle_przyczepa::Instance.get();
    attachVehicle* baler = attachVehicle::Instance.get();
    attachVehicle_cysterna* tank = attachVehicle_cysterna::Instance.get();
    // The names exclude one another, so a machine that is absent or already connected ends the
    // contact with no call: "PLUG" met while the plough is coupled fails here and matches no later
    // branch.
    if (name == "PLUG" && plough != nullptr && !plough->isConnectedBody()) {
        plough->Trigger_Plug(*tractor);
    } else if (name == "Trailer_3" && trailer != nullptr && !trailer->isConnectedBody()) {
        trailer->Trigger_Przyczepa(*tractor);
    } else if (name == "PRASA" && baler != nullptr && !baler->isConnectedBody()) {
        baler->Trigger_Prasa(*tractor);
    } else if (name == "CYSTERNA" && tank != nullptr && !tank->isConnectedBody()) {
        tank->Trigger_Cysterna(*tractor);
    }
}
