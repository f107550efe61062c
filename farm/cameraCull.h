#pragma once
// The driving camera's view distances by layer: the small scenery layers are
// drawn only near the camera, everything else up to the far clip plane.
#include <array>

#include "engine/Component.h"
#include "engine/Reflection.h"

class cameraCull : public engine::Component {
public:
    static constexpr const char* kTypeName = "cameraCull";
    static void Describe(engine::Fields<cameraCull>&) {}

    // (layer, distance in metres); every other layer uses the far clip plane.
    static constexpr std::array<std::array<int, 2>, 6> kLayerDistances{
        {{10, 100}, {15, 80}, {16, 100}, {19, 130}, {20, 130}, {21, 40}}};

    void Start() override;
};
