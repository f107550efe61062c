#pragma once
// The farmer's footsteps: while he walks on the ground, one step at each of
// the two foot contacts of the walk cycle (0.08 and 0.58 of the "Move"
// state), its clip chosen by the surface under him: the collider's tag
// ("Street", "Grass", "MetalFoot", "WaterFoot", "SandFoot", "WoodFoot"), else
// the first material of its renderer in the data's material lists, else
// grass. Only the "Grass" tag and the grass materials sound wet in rain; rain
// is read when the walk begins.
#include <memory>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "onfoot/FarmerData.h"

class FarmerController;

class FarmerSounds : public engine::Component {
public:
    static constexpr const char* kTypeName = "FarmerSounds";
    static void Describe(engine::Fields<FarmerSounds>&) {}

    static constexpr float FirstStep = 0.08f;
    static constexpr float SecondStep = 0.58f;
    static constexpr float RayStartUp = 0.5f;
    static constexpr float RayLength = 1.5f;
    static constexpr float StepGroundDistance = 0.2f;
    static constexpr const char* MoveState = "Move";

    std::shared_ptr<const FarmerData> data;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The clip for the ground a ray hit (or none hit).
    engine::AudioClip ClipFor(const engine::RaycastHit* hit) const;
    // Whether the walk cycle passed a foot contact from `last` to `phase`.
    static bool PassedStep(float last, float phase);
    int stepsPlayed() const { return steps_; }

private:
    void PlayStep();

    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::AudioSource> source_;
    engine::Ref<FarmerController> controller_;
    engine::Ref<engine::Rigidbody> body_;
    int groundMask_ = 0;
    bool raining_ = false;
    float lastPhase_ = -1;
    int steps_ = 0;
};
