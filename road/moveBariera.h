#pragma once
// A road-side barrier segment: once it lies more than 245 behind the player
// it asks the scenery spawner for one successor ahead and destroys itself.
#include "engine/Reflection.h"
#include "road/RoadObjectUpkeep.h"

class moveBariera : public RoadObjectUpkeep {
public:
    static constexpr const char* kTypeName = "moveBariera";
    static void Describe(engine::Fields<moveBariera>& /*f*/) {}

    static constexpr float kRecycleBehind = 245;

    bool doOnce = false;

    void Update() override;
};
