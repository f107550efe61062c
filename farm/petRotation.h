#pragma once
// The group of riding pets: every frame it sits on the driven vehicle (its
// position, turned half a turn against the vehicle's heading) and sets the
// pets running while the vehicle drives and eating while it stands. When
// the vehicle reverses fast the pets turn round, once it has driven forward
// at least once; the next forward drive turns them back. While the farmer
// walks, he takes the group along instead (the rig component is then off).
#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Animator.h"
#include "onfoot/OnFootHubs.h"

class petRotation : public engine::Component, public PetRig {
public:
    static constexpr const char* kTypeName = "petRotation";
    static void Describe(engine::Fields<petRotation>& f);

    static constexpr float kRunSpeed = 2;
    static constexpr float kReverseRunSpeed = 3;
    static constexpr float kTurn = 180;
    static constexpr int kVehicleCount = 9;

    static inline engine::Ref<petRotation> Instance;

    engine::ObjectRef target;
    engine::ObjectRef ursus;
    engine::ObjectRef bizon;
    engine::ObjectRef pickup;
    engine::ObjectRef cornharv;
    engine::ObjectRef backhoe;
    engine::ObjectRef jd;
    engine::ObjectRef modern;
    engine::ObjectRef cabrio;
    engine::ObjectRef classy;
    engine::Ref<engine::Animator> cat1;
    engine::Ref<engine::Animator> cat2;
    engine::Ref<engine::Animator> cat3;
    engine::Ref<engine::Animator> dog1;
    engine::Ref<engine::Animator> dog2;
    engine::Ref<engine::Animator> dog3;
    engine::Ref<engine::Animator> dog4;
    std::vector<engine::ObjectRef> allPets;
    bool doOnce = false;
    bool doOnce180 = false;
    bool afterStartFix = false;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Follows the vehicle stored as "selectedCar" (0..8); any other value
    // keeps the vehicle followed so far.
    void Check_Vehicle();

    // PetRig
    engine::Component& RigComponent() override { return *this; }
    std::array<engine::Ref<engine::Animator>, 7> PetAnimators() const override;

private:
    void Follow();
    void Set_Run_Anim();
    void Set_Idle_Anim();
    void SetAnims(bool run);
    void RotatePets_180();
    void RotatePets_180_forward();
    void TurnPets(float degrees);
};
