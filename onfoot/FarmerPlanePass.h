#pragma once
// Once the farm's plane flies (the walking farmer can start its route by
// walking into its trigger), the farmer no longer collides with its solid
// parts: in the first physics step of a walk in which it flies, contacts
// between his capsule and each of them are ignored for the rest of the scene.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/physics/CapsuleCollider.h"

class FarmerPlanePass : public engine::Component {
public:
    static constexpr const char* kTypeName = "FarmerPlanePass";
    static void Describe(engine::Fields<FarmerPlanePass>&) {}

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

    bool passing() const { return passing_; }

private:
    engine::Ref<engine::CapsuleCollider> own_;
    bool passing_ = false;
};
