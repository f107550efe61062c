/*
 * Turns the walk animation into footstep sounds. Each Update compares the cycle's phase with the
 * one of the frame before, and when a foot contact lies between them PlayStep casts a ray down,
 * lets ClipFor pick a clip for what it hit and restarts the audio source. A negative lastPhase_
 * means there is no earlier phase to compare with.
 */
#include "onfoot/FarmerSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "onfoot/FarmerController.h"
#include "onfoot/OnFootState.h"

namespace {

bool Holds(const std::vector<engine::Material>& list, const engine::Material& m) {
    return !list.empty() && std::find(list.begin(), list.end(), m) != list.end();
}

} // namespace

void FarmerSounds::Awake() {
    animator_ = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    source_ = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    controller_ = engine::Ref<FarmerController>(GetComponent<FarmerController>());
    body_ = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    // With a part or the data missing the component stays off; ClipFor dereferences data unchecked
    // and relies on this.
    if (!animator_ || !source_ || !controller_ || !body_ || data == nullptr) {
        SetEnabled(false);
        return;
    }
    groundMask_ = FarmerController::BuildGroundMask();
}

void FarmerSounds::OnEnable() {
    lastPhase_ = -1;
    raining_ = engine().settings().HasKey("Weather_Rain");
}

bool FarmerSounds::PassedStep(float last, float phase) {
    for (const float m : {FirstStep, SecondStep}) {
        // The interval is open at last and closed at phase, so a contact hit exactly counts once.
        // Without a wrap, 0.50 to 0.60 passes 0.58; when the cycle restarts, 0.95 to 0.10 passes
        // 0.08.
        if (phase >= last ? (last < m && m <= phase) : (m > last || m <= phase)) {
            return true;
        }
    }
    return false;
}

void FarmerSounds::Update() {
    const FarmerController* c = controller_.get();
    const engine::Rigidbody* b = body_.get();
    const engine::Animator* a = animator_.get();
    if (c == nullptr || b == nullptr || a == nullptr || !c->Walking() ||
        c->groundDistance() > StepGroundDistance || b->velocity().y > FarmerController::UpLimit()) {
        // Forgetting the phase makes the first frame back on the ground only record one, so no
        // step sounds from a stale comparison.
        lastPhase_ = -1;
        return;
    }
    const std::string& state = a->IsInTransition() ? a->nextState() : a->currentState();
    if (state != MoveState) {
        lastPhase_ = -1;
        return;
    }
    float phase = a->normalizedTime();
    // Looping time grows past 1, so only the fraction counts: 3.62 becomes 0.62. It is never
    // negative and cannot be mistaken for the -1 marker.
    phase = std::clamp(phase - std::floor(phase), 0.0f, 1.0f);
    if (lastPhase_ >= 0 && PassedStep(lastPhase_, phase)) {
        PlayStep();
    }
    lastPhase_ = phase;
}

engine::AudioClip FarmerSounds::ClipFor(const engine::RaycastHit* hit) const {
    const FarmerData& d = *data;
    if (hit == nullptr || hit->collider == nullptr) {
        return d.grass;
    }
    const engine::GameObject& o = hit->collider->gameObject();
    if (o.CompareTag("Street")) {
        return d.street;
    }
    if (o.CompareTag("Grass")) {
        return raining_ ? d.wetGrass : d.grass;
    }
    if (o.CompareTag("MetalFoot")) {
        return d.metal;
    }
    if (o.CompareTag("WaterFoot")) {
        // An empty list has no index to draw, so water falls back to grass.
        if (d.water.empty()) {
            return d.grass;
        }
        const int i = o.engine().random().Range(0, static_cast<int>(d.water.size()));
        return d.water[static_cast<std::size_t>(i)];
    }
    if (o.CompareTag("SandFoot")) {
        return d.sand;
    }
    if (o.CompareTag("WoodFoot")) {
        return d.wood;
    }
    // Untagged ground: its renderer's first material decides.
    const engine::Renderer* r = o.GetComponent<engine::Renderer>();
    if (r == nullptr) {
        return d.grass;
    }
    const std::vector<engine::Material> slots = r->sharedMaterials();
    if (slots.empty() || !slots.front()) {
        return d.grass;
    }
    const engine::Material& m = slots.front();
    // The lists are tried in the order grass, wood, sand, metal; a material in two of them takes
    // the earlier one's sound.
    if (Holds(d.grassMaterials, m)) {
        return raining_ ? d.wetGrass : d.grass;
    }
    if (Holds(d.woodMaterials, m)) {
        return d.wood;
    }
    if (Holds(d.sandMaterials, m)) {
        return d.sand;
    }
    if (Holds(d.metalMaterials, m)) {
        return d.metal;
    }
    return d.grass;
}

void FarmerSounds::PlayStep() {
    engine::AudioSource* s = source_.get();
    if (s == nullptr || !s->enabled()) {
        return;
    }
    engine::RaycastHit hit;
    // The ray starts 0.5 above the body's position and is 1.5 long, so it reaches 1.0 below it.
    // Triggers are ignored so that a zone he stands in does not pass for ground.
    const bool found = engine::Physics::Raycast(
        body_.get()->position() + engine::Vec3::up() * RayStartUp, engine::Vec3::down(), hit,
        RayLength, groundMask_, engine::QueryTriggerInteraction::Ignore);
    const engine::AudioClip clip = ClipFor(found ? &hit : nullptr);
    if (!clip) {
        return;
    }
    s->clip = clip;
    s->Stop();
    s->Play();
    ++steps_;
}
