#pragma once
// The wheels of a hitched machine (baler, water tank, plough, trailer): while
// the tractor moves and the machine hangs on it, the wheel models roll with
// their colliders and the brakes are off; otherwise every wheel is braked.
// The trailer also opens its cargo cover while it rolls.
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/physics/HitchJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

class rotate_wheels : public engine::Component {
public:
    static constexpr const char* kTypeName = "rotate_wheels";
    static void Describe(engine::Fields<rotate_wheels>& f) {
        f.Field("wheels", &rotate_wheels::wheels)
            .Field("wheel_collider", &rotate_wheels::wheel_collider)
            .Field("twoWheeler", &rotate_wheels::twoWheeler)
            .Method("Przyczepa_CoverFix_ON", &rotate_wheels::Przyczepa_CoverFix_ON)
            .Method("Przyczepa_CoverFix_OFF", &rotate_wheels::Przyczepa_CoverFix_OFF);
    }

    std::vector<engine::ObjectRef> wheels;                          // wheel models
    std::vector<engine::Ref<engine::WheelCollider>> wheel_collider; // same order
    engine::Ref<engine::Rigidbody> rbWheeler;
    engine::Ref<engine::HitchJoint> hjWheeler;
    bool doOnce = false;
    bool twoWheeler = false; // only wheels 0 and 1 exist
    bool isTrailer = false;  // the machine is the trailer ("Trailer_3")

    void Start() override;
    void FixedUpdate() override;

    void Przyczepa_CoverFix_ON();
    void Przyczepa_CoverFix_OFF();

private:
    bool Hitched() const;
};
