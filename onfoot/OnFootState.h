#pragma once
// The state of the on-foot mode for the whole life of the process: whether
// the farmer may leave his vehicle in the current scene, whether he walks
// right now, the two switches of the locked-vehicle offer, the walking
// speed, the exit grace during which the farm's trigger volumes ignore him,
// and the event by which every input of the walking farmer is let go.
//
// At every single-scene load the mode is decided again: on only in
// "A_MainMap", and only while the remote switch "RCONF_WALK_ENABLED" is
// stored. The walking farmer is the only object on layer 24; while he walks
// (and his exit grace is over) the farm's triggers let him in beside the
// player's vehicle (tag "bike").
//
// Main thread only.
#include <string_view>

#include "engine/Event.h"

namespace engine {
class Collider;
class Engine;
class GameObject;
class Settings;
struct SceneInfo;
} // namespace engine

// How a scene was loaded: replacing every open scene, or beside them.
enum class SceneLoadMode { Single, Additive };

class OnFootState {
public:
    static constexpr const char* FlagKey = "RCONF_WALK_ENABLED";
    static constexpr const char* MainMapSceneName = "A_MainMap";
    static constexpr int FarmerLayer = 24;
    static constexpr int kFarmerLayer = FarmerLayer;
    static constexpr const char* OfferFlagKey = "RCONF_WALK_OFFER";
    static constexpr const char* OfferCapKey = "RCONF_WALK_OFFER_RV_CAP";
    static constexpr const char* WalkSpeedKey = "RCONF_WALK_SPEED";
    static constexpr float DefaultWalkSpeed = 6.0f;
    static constexpr float MinWalkSpeed = 5.0f;
    static constexpr float MaxWalkSpeed = 8.0f;
    static constexpr int GraceStepsAfterLanding = 5;
    static constexpr int GraceStepsMax = 150;

    // ---- The state (written only through this class)
    static bool IsEnabled() { return enabled_; }
    static bool IsWalking() { return walking_; }
    static bool IsOfferEnabled() { return offerEnabled_; }
    static int OfferRvCap() { return offerRvCap_; }
    // Metres per second.
    static float WalkSpeed() { return walkSpeed_; }
    // WalkSpeed / 6: scales the farmer's upward-speed limit and the rate of
    // his walk animation.
    static float SpeedScale() { return walkSpeed_ / DefaultWalkSpeed; }
    // Raised by ReleaseInput while the farmer walks.
    static inline engine::Event<> inputReleased{"OnFootState.inputReleased"};

    // Process start, before the first scene: everything off, speed 6, and
    // the scene-load handler subscribed exactly once.
    static void Init(engine::Engine& engine);
    // The scene-load handler: only a single-scene load changes anything.
    static void OnSceneLoaded(engine::Engine& engine, const engine::SceneInfo& scene,
                              SceneLoadMode mode);

    // ---- The farmer tests
    // Walking, the object exists and lies on layer 24 (grace or not).
    static bool IsFarmer(const engine::GameObject* object);
    // IsFarmer and the exit grace is over. False for null.
    static bool IsWalker(const engine::GameObject* object);
    static bool IsWalker(const engine::Collider* collider);

    // While the farmer walks: raises inputReleased. Otherwise nothing.
    static void ReleaseInput();

    // The speed rule: not a number, infinite or at most 0 gives 6; any
    // other value is kept within 5..8.
    static float ClampWalkSpeed(float speed);
    // A stored value that is no usable speed (not a float, not a number,
    // infinite, at most 0) is logged as a warning and gives 6.
    static float ReadWalkSpeed(const engine::Settings& settings);
    // The offer's popup cap, 1 when absent; a value that is not a whole
    // number is logged as a warning and gives 1.
    static int ReadOfferCap(const engine::Settings& settings);

    // ---- The on-foot module's side
    static void SetWalking(bool walking) { walking_ = walking; }
    // 150 steps at most, or 5 more once he has touched the ground.
    static void BeginExitGrace();
    // One physics step of the walking farmer; `supported`: ground within 0.2.
    static void StepExitGrace(bool supported);
    static bool GraceActive() { return graceStepsLeft_ > 0; }
    static int graceStepsLeft() { return graceStepsLeft_; }

    // Starts a walk whose grace lasts `graceSteps` physics steps (0: none).
    static void BeginWalk(int graceSteps);
    // Ends any walk and its grace; also what every scene load does.
    static void EndWalk();

private:
    static inline bool enabled_ = false;
    static inline bool walking_ = false;
    static inline bool offerEnabled_ = false;
    static inline int offerRvCap_ = 0;
    static inline float walkSpeed_ = DefaultWalkSpeed;
    static inline int graceStepsLeft_ = 0;
    static inline int graceStepsAfterLanding_ = 0;
    static inline bool graceLanded_ = false;
};
