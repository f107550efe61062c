/*
 * Moves a header between two tilt angles and tells the selected vehicle when its speed limit
 * starts and ends. PutDown and PutUp set the direction flags, handle the sound and switch the
 * limit; Update then advances the shared progress t and, on the frame after it reaches 1, resets
 * it and raises the end-state flag. Those end-state flags gate the next command, so a press in
 * mid-movement is ignored. PutUpForce skips that gate.
 */
#include "farm/headerController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "farm/FarmUi.h"
#include "vehicles/VehicleControl.h"

void headerController::Describe(engine::Fields<headerController>& f) {
    f.Field("headerDown", &headerController::headerDown)
        .Field("headerUp", &headerController::headerUp)
        .Field("headerRotator", &headerController::headerRotator)
        .Field("rotatorSpeed", &headerController::rotatorSpeed)
        .Field("_audioS", &headerController::_audioS)
        .Field("liftRotatorSound", &headerController::liftRotatorSound)
        .Field("vehiclectr_bizon", &headerController::vehiclectr_bizon)
        .Field("vehiclectr_corn", &headerController::vehiclectr_corn)
        .Field("vehiclectr_class", &headerController::vehiclectr_class);
    f.Method("PutDown", &headerController::PutDown)
        .Method("PutUp", &headerController::PutUp)
        .Method("PutUpForce", &headerController::PutUpForce);
}

void headerController::Awake() {
    Instance = this;
    FarmMachineHubs::header = engine::Ref<HarvesterHeader>(this);
}

void headerController::SetTilt(float angle) {
    engine::Transform& tr = transform();
    const engine::Vec3 e = tr.localEulerAngles();
    tr.SetLocalEulerAngles({angle, e.y, e.z});
}

void headerController::Update() {
    const float dt = engine::Time::deltaTime();
    if (isDown) {
        _headerUp = false;
        // Tested before the step, so the frame that reaches the end still writes the clamped end
        // angle and the next one resets t for the opposite movement. With the default angles, t =
        // 0.5 gives 55 + 0.5 * (90 - 55) = 72.5.
        if (t >= 1) {
            t = 0;
            _headerDown = true;
        } else if (!_headerDown) {
            t += dt * kMoveRate;
            valueDown = headerUp + std::clamp(t, 0.0f, 1.0f) * (headerDown - headerUp);
            SetTilt(valueDown);
        }
        // Independent of the tilt progress, so the reel turns from the first lowering frame until
        // isDown is cleared.
        if (engine::GameObject* reel = headerRotator.get()) {
            engine::Transform& rt = reel->transform();
            rt.SetLocalRotation(rt.localRotation() *
                                engine::Quat::AngleAxis(rotatorSpeed * dt, engine::Vec3::right()));
        }
    }
    if (isUp) {
        _headerDown = false;
        if (t >= 1) {
            t = 0;
            _headerUp = true;
        } else if (!_headerUp) {
            t += dt * kMoveRate;
            valueDown = headerDown + std::clamp(t, 0.0f, 1.0f) * (headerUp - headerDown);
            SetTilt(valueDown);
        }
    }
}

void headerController::PutDown() {
    if (!gameObject().activeInHierarchy() || !_headerUp) {
        return;
    }
    isDown = true;
    isUp = false;
    if (engine::AudioSource* s = _audioS.get()) {
        s->Play();
    }
    farm_ui::PlayOnce(_audioS, liftRotatorSound);
    SetSpeed_Per_Vehicle_Down();
}

void headerController::PutUp() {
    if (!gameObject().activeInHierarchy() || !_headerDown) {
        return;
    }
    isDown = false;
    isUp = true;
    if (engine::AudioSource* s = _audioS.get()) {
        s->Stop();
    }
    farm_ui::PlayOnce(_audioS, liftRotatorSound);
    SetSpeed_Per_Vehicle_Up();
}

// Raises without asking whether the header had fully lowered. On an inactive object only the state
// is reset, and _headerDown stays true, so a later PutUp is accepted.
void headerController::PutUpForce() {
    isDown = false;
    isUp = false;
    _headerDown = true;
    valueDown = 0;
    t = 0;
    if (gameObject().activeInHierarchy()) {
        isUp = true;
        if (engine::AudioSource* s = _audioS.get()) {
            s->Stop();
        }
        SetSpeed_Per_Vehicle_Up();
    }
}

// Reads the saved selection at each call, so a vehicle change counts from the next command; a null
// result makes both callers do nothing.
VehicleControl* headerController::CurrentVehicle() const {
    switch (engine::Prefs().GetInt("selectedCar", 0)) {
    case 1:
        return vehiclectr_bizon.get();
    case 3:
        return vehiclectr_corn.get();
    case 8:
        return vehiclectr_class.get();
    default:
        return nullptr;
    }
}

void headerController::SetSpeed_Per_Vehicle_Down() {
    if (VehicleControl* v = CurrentVehicle()) {
        v->HeaderDown_SpeedLimit();
    }
}

void headerController::SetSpeed_Per_Vehicle_Up() {
    if (VehicleControl* v = CurrentVehicle()) {
        v->HeaderDown_SpeedLimit_Off();
    }
}
