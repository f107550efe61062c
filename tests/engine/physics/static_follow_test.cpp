// Static colliders are placed again only when their objects (or objects
// above them) changed; every kind of change still reaches them.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Checks that a static collider ends up where its object is after a change to the object, its
// parent or its layer. The parameterised test builds a crate below a parent, steps once to place
// the colliders, applies the case's change, steps again and casts a ray down to find the crate's
// top. A second box far away is probed as well, to show that following one object does not disturb
// another. The last test covers the moving counterpart, a trigger below a body that has to travel
// with it.
struct FollowCase {
    const char* name;
    // Changes the world after the first step; the crate hangs below `parent`.
    std::function<void(GameObject& parent, GameObject& crate, GameObject& other)> change;
    Vec3 rayFrom;     // cast straight down from here after the change
    int layerMask;    // of the ray
    bool hits;        // the crate is hit
    // Read only when hits is true; the case that expects a miss leaves it at 0.
    float hitY;       // top of the crate where hit
};

class StaticFollow : public ::testing::TestWithParam<FollowCase> {};

TEST_P(StaticFollow, ChangedObjectsMoveTheirCollidersAndOthersStay) {
    const FollowCase& c = GetParam();
    World w;
    GameObject& parent = w.Object("farm", {0, 0, 0});
    GameObject& crate = w.Object("crate", {0, 0.5f, 0}, &parent);
    crate.AddComponent<BoxCollider>();
    GameObject& other = w.StaticBox("other", {50, 0.5f, 0}, {1, 1, 1});
    // This step places the colliders in their first pose. Without it the change would come before
    // the first placement, and the test would not show that a later change is noticed.
    w.Steps(1);
    c.change(parent, crate, other);
    w.Steps(1);
    RaycastHit hit;
    const bool got = Physics::Raycast(c.rayFrom, {0, -1, 0}, hit, 100, c.layerMask);
    // Comparing the outcome first means that hit is read only if the ray really met something.
    ASSERT_EQ(got, c.hits);
    if (got) {
        EXPECT_EQ(&hit.collider->gameObject(), &crate);
        EXPECT_NEAR(hit.point.y, c.hitY, 1e-4f);
    }
    // The untouched collider is where it was.
    EXPECT_TRUE(Physics::Raycast({50, 10, 0}, {0, -1, 0}));
}

// The expected height is the crate's centre plus half its height, both after the change.
// Unchanged, that is 0.5 + 0.5 = 1. In the layer case the mask has each bit set except bit 9, the
// crate's new layer, and as the parent has no collider the ray finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Changes, StaticFollow,
    ::testing::Values(
        FollowCase{"Unchanged", [](GameObject&, GameObject&, GameObject&) {}, {0, 10, 0},
                   Physics::kDefaultRaycastLayers, true, 1},
        FollowCase{"ParentMoved",
                   [](GameObject& p, GameObject&, GameObject&) {
                       p.transform().SetPosition({10, 0, 0});
                   },
                   {10, 10, 0}, Physics::kDefaultRaycastLayers, true, 1},
        FollowCase{"ParentRaised",
                   [](GameObject& p, GameObject&, GameObject&) {
                       // The crate's centre rises from 0.5 to 2.5, so its top is at 3.
                       p.transform().Translate({0, 2, 0});
                   },
                   {0, 10, 0}, Physics::kDefaultRaycastLayers, true, 3},
        FollowCase{"ParentScaled",
                   [](GameObject& p, GameObject&, GameObject&) {
                       // The scale acts on the offset and on the size: the centre goes to 0.5 * 4
                       // = 2 and the half height to 2, which puts the top at 4.
                       p.transform().SetLocalScale({1, 4, 1});
                   },
                   {0, 10, 0}, Physics::kDefaultRaycastLayers, true, 4},
        FollowCase{"MovedUnderAnotherObject",
                   [](GameObject&, GameObject& crate, GameObject& other) {
                       // With false the crate keeps its local position, so it lands 0.5 above the
                       // other box's centre: 0.5 + 0.5 = 1, top at 1.5. The other box ends at 1,
                       // so the ray meets the crate first.
                       crate.SetParent(&other, false);
                   },
                   {50, 10, 0}, Physics::kDefaultRaycastLayers, true, 1.5f},
        FollowCase{"LayerLeftTheMask",
                   [](GameObject&, GameObject& crate, GameObject&) { crate.SetLayer(9); },
                   {0, 10, 0}, ~(1 << 9), false, 0},
        FollowCase{"OwnPositionSet",
                   [](GameObject&, GameObject& crate, GameObject&) {
                       crate.transform().SetLocalPosition({-20, 0.5f, 0});
                   },
                   {-20, 10, 0}, Physics::kDefaultRaycastLayers, true, 1}),
    [](const ::testing::TestParamInfo<FollowCase>& i) { return std::string(i.param.name); });

TEST(StaticFollow, ABodysTriggerFollowsTheBodyEveryStep) {
    World w;
    w.Ground();
    Rigidbody& rb = w.BoxBody("cart", {0, 0.5f, 0});
    // Without gravity nothing presses the cart onto the ground, so friction does not slow it and
    // it covers 5 m in the second.
    rb.SetUseGravity(false);
    GameObject& sensor = w.Object("sensor", {0, 0.5f, 0}, &rb.gameObject());
    sensor.AddComponent<BoxCollider>().SetIsTrigger(true);
    rb.SetVelocity({5, 0, 0});
    w.Steps(50); // one second
    Physics::SyncTransforms();
    Collider* hits[4] = {};
    // Triggers have to be asked for explicitly here. The small sphere sits at the body's centre,
    // inside both the cart's own box and the sensor, so several hits are expected.
    const int n = Physics::OverlapSphere(rb.position(), 0.1f, hits, Physics::kAllLayers,
                                         QueryTriggerInteraction::Collide)
                      .count;
    bool sensorThere = false;
    // The hits are searched, since their order is not something to rely on.
    for (int i = 0; i < n; ++i) {
        sensorThere = sensorThere || &hits[i]->gameObject() == &sensor;
    }
    EXPECT_NEAR(rb.position().x, 5, 0.05f);
    EXPECT_TRUE(sensorThere);
}

} // namespace
