#pragma once
// Swaying trees: every direct child of the object sways around x (and around
// y when enabled) with its own speed and amplitude, drawn once around the
// component's values; without y swaying each tree keeps its own turn around
// the vertical axis. Speeds in radians per second, angles in degrees.
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

struct SwingingTree {
    SwingingTree(engine::ObjectRef tree, float speedX, float speedY, float maxAngleX,
                 float maxAngleY, float direction)
        : tree(tree), speedX(speedX), speedY(speedY), maxAngleX(maxAngleX),
          maxAngleY(maxAngleY), direction(direction) {}
    engine::ObjectRef tree;
    float speedX, speedY, maxAngleX, maxAngleY, direction;
};

class TreeSwinger : public engine::Component {
public:
    static constexpr const char* kTypeName = "TreeSwinger";
    static void Describe(engine::Fields<TreeSwinger>& f) {
        f.Field("swingSpeedX", &TreeSwinger::swingSpeedX)
            .Field("swingSpeedRandomnessX", &TreeSwinger::swingSpeedRandomnessX)
            .Field("swingSpeedY", &TreeSwinger::swingSpeedY)
            .Field("swingSpeedRandomnessY", &TreeSwinger::swingSpeedRandomnessY)
            .Field("swingMaxAngleX", &TreeSwinger::swingMaxAngleX)
            .Field("swingMaxAngleRandomnessX", &TreeSwinger::swingMaxAngleRandomnessX)
            .Field("swingMaxAngleY", &TreeSwinger::swingMaxAngleY)
            .Field("swingMaxAngleRandomnessY", &TreeSwinger::swingMaxAngleRandomnessY)
            .Field("direction", &TreeSwinger::direction)
            .Field("directionRandomness", &TreeSwinger::directionRandomness)
            .Field("enableYAxisSwinging", &TreeSwinger::enableYAxisSwinging);
    }

    float swingSpeedX = 0;
    float swingSpeedRandomnessX = 0;
    float swingSpeedY = 0;
    float swingSpeedRandomnessY = 0;
    float swingMaxAngleX = 0;
    float swingMaxAngleRandomnessX = 0;
    float swingMaxAngleY = 0;
    float swingMaxAngleRandomnessY = 0;
    float direction = 0;
    float directionRandomness = 0;
    bool enableYAxisSwinging = false;
    std::vector<SwingingTree> trees;

    void Start() override;
    void Update() override;

private:
    SwingingTree Draw(engine::ObjectRef tree);
};
