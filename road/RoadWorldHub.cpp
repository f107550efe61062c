// What the road world reads of the hub: the published road speed, the
// current vehicle's position along the road and its crash.
#include "road/Manager.h"
#include "road/ScrollTexture.h"
#include "vehicles/VehicleControl.h"

float Manager::bikeSpeedScroll() const {
    return ScrollTexture::bikeSpeedScroll;
}

std::optional<float> Manager::PlayerPosX() const {
    const VehicleControl* v = Vehicle();
    if (v == nullptr) {
        return std::nullopt;
    }
    return v->playerPosXstatic;
}

bool Manager::PlayerCrashed() const {
    const VehicleControl* v = Vehicle();
    return v != nullptr && v->crash;
}
