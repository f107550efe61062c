#pragma once
// Upkeep of a roadside building, special road piece, coin or obstacle copy:
// it measures its offset from the player every frame and destroys itself
// once it is more than 20 behind or 400 ahead, except while the driver lies
// crashed. On the farm map ("A_MainMap") the component removes itself.
// The live copies are kept in a per-type set for the floating-origin rebase.
#include "engine/LiveSet.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "road/RoadObjectUpkeep.h"

class destroyBuildings : public RoadObjectUpkeep, public engine::LiveSet<destroyBuildings> {
public:
    static constexpr const char* kTypeName = "destroyBuildings";
    static void Describe(engine::Fields<destroyBuildings>& /*f*/) {}

    static constexpr float kRemoveBehind = 20;
    static constexpr float kRemoveAhead = -400;

    engine::Vec3 startPos;

    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }
    void Start() override;
    void Update() override;

    // The floating-origin rebase: moved with the vehicle, +3600 on x.
    void ResetPos_FloatingPrecision();
};
