#pragma once
// A loose barrel: touched by the player's vehicle, it blows itself away, an
// explosion push from its own position once for every collider within its
// radius (its own and the vehicle's included, so the push grows with what
// lies around it).
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
struct Collision;
}

class barrelExplo : public engine::Component {
public:
    static constexpr const char* kTypeName = "barrelExplo";
    static void Describe(engine::Fields<barrelExplo>& f) {
        f.Field("radius", &barrelExplo::radius).Field("power", &barrelExplo::power);
    }
    static constexpr float kUpwardsModifier = 3000;

    float radius = 5;
    float power = 15;
    engine::Ref<engine::Rigidbody> rb;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    // Colliders within the radius now, and the pushes given for them.
    int Explode();
};
