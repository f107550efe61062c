#pragma once
// A road-side barrier segment: once it lies more than 245 behind the player
// it asks the scenery spawner for one successor ahead and destroys itself.
// The live segments are kept in a per-type set for the floating-origin
// rebase, which moves them with the vehicle so the barrier stays continuous.
#include "engine/LiveSet.h"
#include "engine/Reflection.h"
#include "road/RoadObjectUpkeep.h"

class moveBariera : public RoadObjectUpkeep, public engine::LiveSet<moveBariera> {
public:
    static constexpr const char* kTypeName = "moveBariera";
    static void Describe(engine::Fields<moveBariera>& /*f*/) {}

    static constexpr float kRecycleBehind = 245;

    bool doOnce = false;

    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }
    void Update() override;

    // The floating-origin rebase: moved with the vehicle, +3600 on x.
    void ResetPos_FloatingPrecision_Bariera() { ShiftWithOrigin(); }
};
