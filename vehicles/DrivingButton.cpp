/*
 * Turns a button's press and release into calls on the driving hub. Pointer events and the
 * optional key both pass through Press and Release to Send, which looks up the hub anew each time
 * and picks the call by `input`.
 */
#include "vehicles/DrivingButton.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "vehicles/VehicleCamera.h"

void DrivingButton::Press() {
    Send(pressValue, true);
}

void DrivingButton::Release() {
    Send(releaseValue, false);
}

void DrivingButton::Update() {
    if (key.empty()) {
        return;
    }
    const engine::Input& in = engine().input();
    if (in.GetKeyDown(key)) {
        Press();
    }
    // Deliberately no else: a tap that begins and ends within one frame sends the press and then
    // the release.
    if (in.GetKeyUp(key)) {
        Release();
    }
}

void DrivingButton::Send(float value, bool press) {
    VehicleCamera* hub = VehicleCamera::Instance.get();
    if (hub == nullptr) {
        std::string line = "DrivingButton: no driving hub in the scene; ";
        line += gameObject().name();
        line += press ? " pressed" : " released";
        line += " drives nothing";
        engine::Log::Warning(line);
        return;
    }
    switch (input) {
    case DrivingInput::AccelForward:
        hub->CarAccelForward(value);
        break;
    case DrivingInput::AccelBack:
        hub->CarAccelBack(value);
        break;
    case DrivingInput::Steer:
        hub->CarSteer(value);
        break;
    case DrivingInput::HandBrake:
        // Any nonzero value counts as on, so 1 and -1 both pass true and 0 passes false.
        hub->CarHandBrake(value != 0);
        break;
    case DrivingInput::Shift:
        hub->CarShift(value != 0);
        break;
    case DrivingInput::CameraSwitch:
        // The release is ignored, or one tap would switch the camera twice.
        if (press) {
            hub->CameraSwitch();
        }
        break;
    case DrivingInput::Horn:
        if (press) {
            hub->Horn_Car();
        }
        break;
    }
}
