#pragma once
// The unstuck lift on a vehicle: held against an object of the stuck layer
// (8) that is not tagged "canLiftUp" for half a second, the vehicle is
// raised by 5 units; the contact ending first cancels the lift.
#include "engine/Component.h"
#include "engine/Reflection.h"

namespace engine {
struct Collision;
}

class passThroughCar : public engine::Component {
public:
    static constexpr const char* kTypeName = "passThroughCar";
    static void Describe(engine::Fields<passThroughCar>& f) {
        f.Method("JumpMoto", &passThroughCar::JumpMoto);
    }
    static constexpr int kStuckLayer = 8;
    static constexpr float kLiftDelay = 0.5f;
    static constexpr float kLiftHeight = 5;

    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;
    void JumpMoto();
};
