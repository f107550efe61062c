#pragma once
// One on-screen driving button: its pointer down and up (bound in the scene
// to `Press` and `Release`) pass the button's values to the driving hub's
// input relay, so a held pedal drives while it is held. An optional key does
// the same from the keyboard.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldCodecs.h"
#include "engine/Reflection.h"

// The hub operation a driving button works.
enum class DrivingInput {
    AccelForward, // CarAccelForward(value)
    AccelBack,    // CarAccelBack(value)
    Steer,        // CarSteer(value)
    HandBrake,    // CarHandBrake(value != 0)
    Shift,        // CarShift(value != 0): the nitro
    CameraSwitch, // CameraSwitch() on press
    Horn,         // Horn_Car() on press
};

template <> struct engine::EnumNames<DrivingInput> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n = {
            "AccelForward", "AccelBack", "Steer", "HandBrake", "Shift", "CameraSwitch", "Horn"};
        return n;
    }
};

class DrivingButton : public engine::Component {
public:
    static constexpr const char* kTypeName = "DrivingButton";
    static void Describe(engine::Fields<DrivingButton>& f) {
        f.Field("input", &DrivingButton::input)
            .Field("pressValue", &DrivingButton::pressValue)
            .Field("releaseValue", &DrivingButton::releaseValue)
            .Field("key", &DrivingButton::key)
            .Method("Press", &DrivingButton::Press)
            .Method("Release", &DrivingButton::Release);
    }

    DrivingInput input = DrivingInput::AccelForward;
    float pressValue = 1;
    float releaseValue = 0;
    std::string key; // empty: no key

    void Press();
    void Release();
    void Update() override;

private:
    void Send(float value, bool press);
};
