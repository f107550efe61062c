// Who is inside a trigger, by body: a body of two colliders passing through
// a trigger comes in once (with its first collider) and leaves once (with
// its last), also when one of them goes while inside.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TriggerOccupants.h"

using namespace engine;
using namespace physics_test;

namespace {

// Counts the passes of bodies through its trigger.
class PassCounter : public Component {
public:
    TriggerOccupants inside;
    int passes = 0, left = 0;
    void OnTriggerEnter(Collider& other) override { passes += inside.Enter(other) ? 1 : 0; }
    void OnTriggerExit(Collider& other) override { left += inside.Exit(other) ? 1 : 0; }
};

struct Pass {
    World w;
    PassCounter* gate = nullptr;
    Rigidbody* car = nullptr;
    Collider* front = nullptr;
    Collider* back = nullptr;

    Pass() {
        gate = &w.StaticBox("gate", {0, 1, 0}, {3, 2, 6}, true).AddComponent<PassCounter>();
        GameObject& body = w.Object("car", {-5, 1, 0});
        car = &body.AddComponent<Rigidbody>();
        car->SetIsKinematic(true);
        // Two colliders 2 m apart along the way: they meet the gate in
        // different steps.
        GameObject& f = w.Object("front", {-4, 1, 0}, &body);
        front = &f.AddComponent<BoxCollider>();
        GameObject& b = w.Object("back", {-6, 1, 0}, &body);
        back = &b.AddComponent<BoxCollider>();
        w.Steps(1);
    }
    void DriveTo(float x) {
        Vec3 p = car->position();
        while (p.x < x) {
            p.x = std::min(x, p.x + 0.1f);
            car->MovePosition(p);
            w.Steps(1);
        }
    }
};

} // namespace

TEST(TriggerOccupants, ABodyOfTwoCollidersPassesOnce) {
    Pass p;
    p.DriveTo(-1.5f); // the front collider inside, the back one not yet
    EXPECT_EQ(p.gate->passes, 1);
    EXPECT_EQ(p.gate->inside.count(), 1);
    p.DriveTo(6.0f); // both through and out
    EXPECT_EQ(p.gate->passes, 1);
    EXPECT_EQ(p.gate->left, 1);
    EXPECT_EQ(p.gate->inside.count(), 0);
    // Back again: a second pass.
    p.car->MovePosition({-5, 1, 0}); // (a jump: no push on the way)
    p.w.Steps(2);
    p.DriveTo(6.0f);
    EXPECT_EQ(p.gate->passes, 2);
    EXPECT_EQ(p.gate->left, 2);
}

TEST(TriggerOccupants, ABodyLeavesWhenItsLastColliderGoesInside) {
    Pass p;
    p.DriveTo(0.0f); // both inside
    ASSERT_EQ(p.gate->passes, 1);
    p.w.engine->Destroy(&p.front->gameObject());
    p.w.Steps(1);
    EXPECT_EQ(p.gate->left, 0) << "the back collider is still inside";
    p.w.engine->Destroy(&p.car->gameObject());
    p.w.Steps(1);
    EXPECT_EQ(p.gate->left, 1);
    EXPECT_EQ(p.gate->inside.count(), 0);
}
