/*
 * Start draws one random set of values per child, and Update computes each pose from the engine
 * time alone, so no error builds up between frames. A child added after Start does not sway until
 * Start runs again.
 */
#include "farm/TreeSwinger.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

void TreeSwinger::Start() {
    // Clearing first keeps a repeated Start from listing a tree twice.
    trees.clear();
    for (engine::GameObject* child : gameObject().children()) {
        trees.push_back(Draw(engine::ObjectRef(child)));
    }
}

SwingingTree TreeSwinger::Draw(engine::ObjectRef tree) {
    engine::Random& random = engine().random();
    // A speed of 1 with randomness 0.2 gives 0.8 to 1.2. Reordering these draws would hand the
    // random numbers to different values.
    const float speedX = swingSpeedX + random.Range(-swingSpeedRandomnessX, swingSpeedRandomnessX);
    const float speedY = swingSpeedY + random.Range(-swingSpeedRandomnessY, swingSpeedRandomnessY);
    const float maxAngleX =
        swingMaxAngleX + random.Range(-swingMaxAngleRandomnessX, swingMaxAngleRandomnessX);
    const float maxAngleY =
        swingMaxAngleY + random.Range(-swingMaxAngleRandomnessY, swingMaxAngleRandomnessY);
    const float dir = direction + random.Range(-directionRandomness, directionRandomness);
    return SwingingTree(tree, speedX, speedY, maxAngleX, maxAngleY, dir);
}

void TreeSwinger::Update() {
    const double t = engine().time().time;
    for (const SwingingTree& s : trees) {
        const float x = s.maxAngleX * static_cast<float>(std::sin(t * s.speedX));
        const float y = enableYAxisSwinging
                            ? s.maxAngleY * static_cast<float>(std::sin(t * s.speedY))
                            : s.direction;
        if (engine::GameObject* tree = s.tree.get()) {
            // The angles are set, not added, so they replace the rotation the tree had in the
            // scene.
            tree->transform().SetEulerAngles({x, y, 0});
        }
    }
}
