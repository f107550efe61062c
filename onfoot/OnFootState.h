#pragma once
// The walking farmer's state as the vehicles and the farm's trigger volumes
// see it. The walking farmer is the only object on layer 24; while it walks,
// the farm's triggers let it in beside the player's vehicle (tag "bike").
//
// The walk itself (leaving a vehicle, the walking sticks, re-entering) is
// the on-foot module's; until it runs, nobody walks and every question here
// answers false.
#include "engine/Event.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

class OnFootState {
public:
    static constexpr int kFarmerLayer = 24;

    // True while the farmer walks outside a vehicle on the farm.
    static bool IsWalking() { return walking_; }

    // The collider (or object) is the walking farmer and the exit grace is
    // over: no physics steps of `graceStepsLeft` are left. False for null.
    static bool IsWalker(const engine::Collider* collider);
    static bool IsWalker(const engine::GameObject* object);

    // The object is the walking farmer, grace or not. False for null.
    static bool IsFarmer(const engine::GameObject* object);

    // While the farmer walks: raises `inputReleased` so that the walking
    // sticks let go. Otherwise nothing.
    static void ReleaseInput();

    // ---- The on-foot module's side.
    // Physics steps after leaving a vehicle during which the farmer does not
    // count as a walker yet.
    static inline int graceStepsLeft = 0;
    static inline engine::Event<> inputReleased{"OnFootState.inputReleased"};
    static void BeginWalk(int graceSteps);
    // Ends any walk; also what every scene load does.
    static void EndWalk();

private:
    static inline bool walking_ = false;
};

// The walk's way back into a vehicle, as the vehicle choice asks for it.
class VehicleEnterExit {
public:
    // Ends a walk before the vehicle `selectedVehicleIndex` is activated by
    // the caller. Nothing while nobody walks. `OnFootState::IsWalking` is
    // false when it returns.
    static void EndWalkForSelect(int selectedVehicleIndex);
};
