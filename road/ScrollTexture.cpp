/*
 * Turns the followed vehicle's speed into shared speed values and a texture offset. Start picks
 * the slot object for the selected vehicle and keeps a reference to its VehicleControl; Update
 * reads that reference every frame and zeroes the speeds once it is gone. The speeds are static
 * and outlive the component, so OnDestroy clears them.
 */
#include "road/ScrollTexture.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "road/AddCar.h"
#include "vehicles/VehicleControl.h"

void ScrollTexture::Describe(engine::Fields<ScrollTexture>& f) {
    f.Field("materials", &ScrollTexture::materials)
        .Field("targetObject", &ScrollTexture::targetObject)
        .Field("moto1", &ScrollTexture::moto1)
        .Field("moto2", &ScrollTexture::moto2)
        .Field("moto3", &ScrollTexture::moto3)
        .Field("moto4", &ScrollTexture::moto4)
        .Field("moto5", &ScrollTexture::moto5)
        .Field("moto6", &ScrollTexture::moto6)
        .Field("moto7", &ScrollTexture::moto7)
        .Field("moto8", &ScrollTexture::moto8)
        .Field("moto9", &ScrollTexture::moto9);
}

// Also clears stopScrollCrash, which OnDestroy leaves as it is.
void ScrollTexture::ResetProcessState() {
    scrollSpeed = 0;
    stopScrollCrash = false;
    bikeSpeedScroll = 0;
    bikeSpeedScrollScore = 0;
}

engine::ObjectRef ScrollTexture::SlotOfVehicle(int index) const {
    if (index < 0 || index >= static_cast<int>(kSlotOfVehicle.size())) {
        return {};
    }
    const engine::ObjectRef* slots[] = {&moto1, &moto2, &moto3, &moto4, &moto5,
                                        &moto6, &moto7, &moto8, &moto9};
    // The table holds slot numbers counted from 1, hence the - 1: index 2 gives slot 6, so
    // slots[5], which is moto6.
    return *slots[kSlotOfVehicle[index] - 1];
}

void ScrollTexture::Awake() {
    VehicleHubs::groundScroll = engine::Ref<RoadGroundScroll>(this);
}

void ScrollTexture::OnDestroy() {
    // The published speed belongs to this road: nothing moves after it.
    bikeSpeedScroll = 0;
    bikeSpeedScrollScore = 0;
    scrollSpeed = 0;
}

void ScrollTexture::Start() {
    // With an index out of range or an empty slot, the targetObject set in the scene stays in use.
    if (engine::ObjectRef slot = SlotOfVehicle(AddCar::SelectedVehicle()); slot.alive()) {
        targetObject = slot;
    }
    const engine::GameObject* target = targetObject.get();
    _vehicleControl = engine::Ref<VehicleControl>(
        target != nullptr ? target->GetComponent<VehicleControl>() : nullptr);
    if (const VehicleControl* v = _vehicleControl.get()) {
        bikeSpeedScroll = v->speed;
    } else {
        engine::Log::Error("ScrollTexture: the followed object has no vehicle; the road stands still");
        bikeSpeedScroll = 0;
    }
}

void ScrollTexture::Update() {
    const VehicleControl* v = _vehicleControl.get();
    if (v == nullptr) {
        bikeSpeedScroll = 0;
        bikeSpeedScrollScore = 0;
        scrollSpeed = 0;
        return; // no vehicle: nothing to follow this frame
    }
    // A NaN or infinite speed counts as standing still, so it reaches neither the published values
    // nor offsetX.
    const float speed = std::isfinite(v->speed) ? v->speed : 0.0f;
    bikeSpeedScroll = speed;
    scrollSpeed = bikeSpeedScroll * kScrollFactor * engine::Time::deltaTime();
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
    float yaw = std::fmod(v->transform().eulerAngles().y, 360.0f);
    if (yaw < 0) {
        yaw += 360;
    }
    // A heading of 270 adds to the offset and 90 subtracts; within 20 degrees of 0 or 180 the
    // texture stands still.
    if (yaw > 200 && yaw < 340) {
        offsetX += scrollSpeed;
    } else if (yaw > 20 && yaw < 160) {
        offsetX -= scrollSpeed;
    }
    // floor wraps in both directions: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    offsetX -= std::floor(offsetX); // the texture repeats every whole offset
    // A tiny negative offset can round up to exactly 1 in the wrap, and NaN fails both
    // comparisons; the negated test catches either.
    if (!(offsetX >= 0 && offsetX < 1)) {
        offsetX = 0;
    }
    bikeSpeedScrollScore = bikeSpeedScroll > kScoreSpeedThreshold ? speed : 0.0f;
    // A crash holds back only the material writes; the speeds and offsetX above still advance.
    if (!stopScrollCrash) {
        for (engine::Material& m : materials) {
            if (m) {
                m.SetMainTextureOffset(engine::Vec2(offsetX, m.mainTextureOffset().y));
            }
        }
    }
}
