#pragma once
// Keeps roadside buildings out of a road piece's way: a body tagged
// "Building_Race" that starts touching it is pushed along z by the amount
// for its exact z (the park copy "Park_Small_A_raceKVT(Clone)" has its own
// amounts), or destroyed when it stands at any other z. The piece's own body
// is kept awake, so resting buildings are still noticed.
#include <optional>
#include <string_view>

#include "engine/Reflection.h"

class obstacle_deleter : public engine::Component {
public:
    static constexpr const char* kTypeName = "obstacle_deleter";
    static void Describe(engine::Fields<obstacle_deleter>& /*f*/) {}

    static constexpr const char* kBuildingTag = "Building_Race";
    static constexpr const char* kParkCopy = "Park_Small_A_raceKVT(Clone)";

    // The z push for a building at exactly `z`; empty: the building goes.
    static std::optional<float> PushFor(float z, std::string_view name);

    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
