/*
 * Looks up vehicle indices by scene object name, clamps floats into integer ranges, registers the
 * component types and reports the current vehicle as JSON. WriteState ties the helpers together:
 * the vehicle's object name goes through IndexOfSceneObject, and its measured figures go through
 * Rounded, which keeps NaN and infinity out of the report.
 */
#include "vehicles/Vehicles.h"

#include <cmath>

#include "engine/Engine.h"
#include "vehicles/AddCarSimulator.h"
#include "vehicles/BikeAnimation.h"
#include "vehicles/DrivingButton.h"
#include "vehicles/KeyboardDriving.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/VehicleDamage.h"
#include "vehicles/VehiclePicker.h"
#include "vehicles/engineSoundStart.h"
#include "vehicles/rotate_wheels.h"
#include "vehicles/stopTouchEvents.h"
#include "vehicles/trailerIgnoreCollision.h"

namespace vehicles {

// The match is exact and case-sensitive, and the position in kVehicles is the result, so "CABRIO"
// gives 7. Reordering that table would change what a stored index means.
int IndexOfSceneObject(std::string_view name) {
    for (std::size_t i = 0; i < kVehicles.size(); ++i) {
        if (name == kVehicles[i].sceneObject) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FloorToIntClamped(float v, int lo, int hi) {
    if (!std::isfinite(v)) {
        v = 0;
    }
    const float f = std::floor(v);
    // The limits are compared as floats before the cast, because converting a float outside the
    // range of int is undefined. With limits 0 and 4, 2.7 gives 2, -0.3 floors to -1 and gives 0,
    // and 9.5 gives 4.
    if (f <= static_cast<float>(lo)) {
        return lo;
    }
    if (f >= static_cast<float>(hi)) {
        return hi;
    }
    return static_cast<int>(f);
}

void RegisterComponents() {
    engine::RegisterComponent<VehicleControl>();
    engine::RegisterComponent<VehicleDamage>();
    engine::RegisterComponent<engineSoundStart>();
    engine::RegisterComponent<rotate_wheels>();
    engine::RegisterComponent<trailerIgnoreCollision>();
    engine::RegisterComponent<KeyboardDriving>();
    engine::RegisterComponent<VehicleCamera>();
    engine::RegisterComponent<CameraFollow>();
    engine::RegisterComponent<stopTouchEvents>();
    engine::RegisterComponent<AddCarSimulator>();
    engine::RegisterComponent<DrivingButton>();
    engine::RegisterComponent<VehiclePicker>();
    engine::RegisterComponent<BikeAnimation>();
    engine::RegisterComponent<ragdollDisable>();
}

namespace {
// The scale sets the precision: 100 keeps two decimals, so 12.346 becomes 12.35, while 1 gives
// whole numbers. A non-finite value becomes 0.
double Rounded(float v, double scale) {
    return std::isfinite(v) ? std::round(static_cast<double>(v) * scale) / scale : 0.0;
}
} // namespace

void WriteState(engine::Engine& /*engine*/, nlohmann::json& state) {
    // The driven vehicle: the driving hub's, else the last one created.
    const VehicleCamera* hub = VehicleCamera::Instance.get();
    const VehicleControl* v = hub != nullptr && hub->carScript.alive()
                                  ? hub->carScript.get()
                                  : VehicleControl::Instance.get();
    if (v == nullptr) {
        return;
    }
    const engine::Vec3 p = v->transform().position();
    nlohmann::json j;
    j["index"] = IndexOfSceneObject(v->gameObject().name());
    j["name"] = v->gameObject().name();
    j["speed"] = Rounded(v->speed, 100);
    j["gear"] = v->currentGear;
    j["grounded"] = v->grounded;
    j["motorRPM"] = Rounded(v->motorRPM, 1);
    j["nitro"] = Rounded(v->powerShift, 100);
    j["position"] = {Rounded(p.x, 100), Rounded(p.y, 100), Rounded(p.z, 100)};
    // "view" is written only when a hub exists, so a reader must cope with a vehicle entry that
    // lacks it.
    if (hub != nullptr) {
        j["view"] = hub->Switch; // the driving camera's view, 0..4
    }
    state["vehicle"] = std::move(j);
}

} // namespace vehicles
