/*
 * Decides at each single-scene load whether walking is allowed, and keeps the static flags that
 * the rest of the module asks. Init subscribes the load handler, which reads the remote settings
 * and wakes the enter/exit component when the mode is on. During a walk StepExitGrace counts down
 * one step at a time, and the IsWalker tests stay false until that countdown is over.
 */
#include "onfoot/OnFootState.h"

#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/physics/Collider.h"
#include "onfoot/OnFootAnalytics.h"
#include "onfoot/VehicleEnterExit.h"

namespace {
// The key of the scene-load subscription, so that Init can replace it.
const int kSceneLoadedKey = 0;
} // namespace

void OnFootState::Init(engine::Engine& engine) {
    enabled_ = false;
    walking_ = false;
    offerEnabled_ = false;
    offerRvCap_ = 0;
    graceStepsLeft_ = 0;
    walkSpeed_ = DefaultWalkSpeed;
    // Removing the old handler first keeps a repeated Init from subscribing twice. The new handler
    // holds the engine by reference, so the engine must outlive the subscription.
    engine.sceneLoaded.RemoveKey(&kSceneLoadedKey);
    engine.sceneLoaded.Add(
        [&engine](const engine::SceneInfo& scene) {
            // The engine replaces every open scene at each load.
            OnSceneLoaded(engine, scene, SceneLoadMode::Single);
        },
        &kSceneLoadedKey);
}

void OnFootState::OnSceneLoaded(engine::Engine& engine, const engine::SceneInfo& scene,
                                SceneLoadMode mode) {
    if (mode != SceneLoadMode::Single) {
        return;
    }
    walking_ = false;
    graceStepsLeft_ = 0;
    const engine::Settings& settings = engine.settings();
    const bool mainMap = scene.name == MainMapSceneName;
    // Only the presence of the key counts, not the value stored under it. The offer in turn needs
    // the walking mode, so its cap stays 0 whenever either switch is missing.
    enabled_ = mainMap && settings.HasKey(FlagKey);
    offerEnabled_ = enabled_ && settings.HasKey(OfferFlagKey);
    offerRvCap_ = offerEnabled_ ? ReadOfferCap(settings) : 0;
    walkSpeed_ = enabled_ ? ReadWalkSpeed(settings) : DefaultWalkSpeed;
    // Other scenes leave the user property as it was last set, although the mode is off there.
    if (mainMap) {
        OnFootAnalytics::SetWalkEnabled(enabled_);
    }
    if (enabled_) {
        // The holder of the enter/exit component may be authored inactive:
        // it comes alive only when the mode is on.
        if (auto* holder = engine.FindObjectOfType<VehicleEnterExit>(true)) {
            if (!holder->gameObject().activeSelf()) {
                holder->gameObject().SetActive(true);
            }
        }
    }
}

float OnFootState::ClampWalkSpeed(float speed) {
    // The finite test is needed because a NaN passes every comparison below unnoticed. So -1 and
    // NaN give 6, 3 gives 5 and 12 gives 8.
    if (!std::isfinite(speed) || speed <= 0) {
        return DefaultWalkSpeed;
    }
    return speed < MinWalkSpeed ? MinWalkSpeed : (speed > MaxWalkSpeed ? MaxWalkSpeed : speed);
}

float OnFootState::ReadWalkSpeed(const engine::Settings& settings) {
    const std::optional<engine::SettingValue> stored = settings.Get(WalkSpeedKey);
    if (!stored) {
        return DefaultWalkSpeed;
    }
    // The stored type must be float exactly: a whole number 7 is refused with the warning and
    // gives 6.
    const float* speed = std::get_if<float>(&*stored);
    if (speed == nullptr || !std::isfinite(*speed) || *speed <= 0) {
        engine::Log::Warning(std::string("OnFoot: ") + WalkSpeedKey + " " +
                             engine::SettingValueToText(*stored) +
                             " is not a walking speed; he walks at 6");
        return DefaultWalkSpeed;
    }
    return ClampWalkSpeed(*speed);
}

int OnFootState::ReadOfferCap(const engine::Settings& settings) {
    const std::optional<engine::SettingValue> stored = settings.Get(OfferCapKey);
    if (!stored) {
        return 1;
    }
    // The number is handed on without limits, so a zero or negative cap reaches the caller as
    // stored.
    if (const std::int32_t* cap = std::get_if<std::int32_t>(&*stored)) {
        return *cap;
    }
    engine::Log::Warning(std::string("OnFoot: ") + OfferCapKey + " " +
                         engine::SettingValueToText(*stored) +
                         " is not a whole number; the offer may open 1 popup");
    return 1;
}

bool OnFootState::IsFarmer(const engine::GameObject* object) {
    return walking_ && object != nullptr && object->layer() == FarmerLayer;
}

bool OnFootState::IsWalker(const engine::GameObject* object) {
    return graceStepsLeft_ <= 0 && IsFarmer(object);
}

bool OnFootState::IsWalker(const engine::Collider* collider) {
    return collider != nullptr && IsWalker(&collider->gameObject());
}

void OnFootState::ReleaseInput() {
    if (walking_ && inputReleased.Count() > 0) {
        inputReleased.Raise();
    }
}

void OnFootState::BeginExitGrace() {
    graceStepsLeft_ = GraceStepsMax;
    graceStepsAfterLanding_ = GraceStepsAfterLanding;
    graceLanded_ = false;
}

void OnFootState::StepExitGrace(bool supported) {
    if (graceStepsLeft_ <= 0) {
        return;
    }
    --graceStepsLeft_;
    // The first supported step marks the landing for good, so a later hop does not pause the short
    // count. While he is still in the air only the long count runs.
    if (supported) {
        graceLanded_ = true;
    } else if (!graceLanded_) {
        return;
    }
    // The landing step takes the count from 5 to 4, and the fifth step after it finds 0 and ends
    // the grace, even if many of the 150 steps remain.
    if (graceStepsAfterLanding_-- <= 0) {
        graceStepsLeft_ = 0;
    }
}

void OnFootState::BeginWalk(int graceSteps) {
    walking_ = true;
    graceStepsLeft_ = graceSteps;
    graceStepsAfterLanding_ = GraceStepsAfterLanding;
    graceLanded_ = false;
}

void OnFootState::EndWalk() {
    walking_ = false;
    graceStepsLeft_ = 0;
}
