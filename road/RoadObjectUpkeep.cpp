/*
 * Shifts a road object along x by the vehicle's floating-origin constant, through its rigid body
 * if it has one, otherwise through its transform.
 */
#include "road/RoadObjectUpkeep.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/VehicleControl.h"

void RoadObjectUpkeep::ShiftWithOrigin() {
    engine::Vec3 p = transform().position();
    p.x += VehicleControl::kFloatingOriginShift;
    if (engine::Rigidbody* rb = GetComponent<engine::Rigidbody>()) {
        rb->SetPosition(p);
    } else {
        transform().SetPosition(p);
    }
}
