/*
 * Holds the spawner hub handle while it lives and reads the current vehicle afresh on each call,
 * answering speed 0 and no crash when there is none.
 */
#include "road/RoadHubStandIn.h"

#include "vehicles/VehicleControl.h"

void RoadHubStandIn::Awake() {
    RoadHubs::spawnerHub = this;
}

void RoadHubStandIn::OnDestroy() {
    if (RoadHubs::spawnerHub.get() == this) {
        RoadHubs::spawnerHub = nullptr;
    }
}

float RoadHubStandIn::bikeSpeedScroll() const {
    const VehicleControl* v = VehicleControl::Instance.get();
    return v != nullptr ? v->speed : 0;
}

std::optional<float> RoadHubStandIn::PlayerPosX() const {
    const VehicleControl* v = VehicleControl::Instance.get();
    if (v == nullptr) {
        // Empty rather than 0, because 0 is a valid position on the road.
        return std::nullopt;
    }
    return v->playerPosXstatic;
}

bool RoadHubStandIn::PlayerCrashed() const {
    const VehicleControl* v = VehicleControl::Instance.get();
    return v != nullptr && v->crash;
}
