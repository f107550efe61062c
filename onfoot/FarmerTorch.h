#pragma once
// The farmer's torch: the object "End_Torch" somewhere under the farmer
// shell (inactive parts searched too), switched by the walking HUD's torch
// button. It keeps its state while the shell is inactive; getting into a
// vehicle switches it off, so every walk after the first starts dark.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class FarmerTorch : public engine::Component {
public:
    static constexpr const char* kTypeName = "FarmerTorch";
    static void Describe(engine::Fields<FarmerTorch>& f) {
        f.Method("Toggle", &FarmerTorch::Toggle).Method("Off", &FarmerTorch::Off);
    }

    static constexpr const char* TorchName = "End_Torch";

    // The torch exists and is itself active.
    bool IsOn() const;
    void Toggle();
    void Off();

private:
    // The cached torch, or the first "End_Torch" in hierarchy order (an
    // object before its children); none is looked for again at the next call.
    engine::GameObject* Torch() const;

    mutable engine::ObjectRef torch_;
};
