// Rays, box casts, overlaps, closest points, bounds and the layer matrix.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "PhysicsFixture.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using namespace physics_test;

namespace {

// Along +x at height 0.5: a box at 5 (layer 0), a box at 10 (layer 8), a
// trigger at 15, a sphere at 20, a capsule at 25 and a mesh wall at 30.
struct Lane {
    // The world comes first because the constructor below builds the other objects through it. The
    // pointers are plain references to objects made through this world, so use them only while the
    // lane is alive.
    World w;
    GameObject* box5;
    GameObject* box10;
    GameObject* trigger15;
    GameObject* sphere20;
    GameObject* capsule25;
    GameObject* mesh30;

    Lane() {
        // Sizes are full edge lengths, so a unit box at x 5 has its near face at 4.5 and its far
        // face at 5.5. The expected distances in the tables below come from this half unit.
        box5 = &w.StaticBox("box5", {5, 0.5f, 0}, {1, 1, 1});
        box10 = &w.StaticBox("box10", {10, 0.5f, 0}, {1, 1, 1});
        box10->SetLayer(8);
        trigger15 = &w.StaticBox("trigger15", {15, 0.5f, 0}, {1, 1, 1}, true);
        sphere20 = &w.Object("sphere20", {20, 0.5f, 0});
        sphere20->AddComponent<SphereCollider>().SetRadius(0.5f);
        capsule25 = &w.Object("capsule25", {25, 0.5f, 0});
        capsule25->AddComponent<CapsuleCollider>(); // radius 0.5, height 2, along y
        // The wall sits at y 0 and its vertices span y -1 to 2 and z -1 to 1. A ray at height 0.5
        // and z 0 therefore meets it exactly on the diagonal that both triangles share, and it
        // must still count as one hit.
        mesh30 = &w.Object("mesh30", {30, 0, 0});
        // A wall facing -x (two triangles wound toward -x).
        mesh30->AddComponent<MeshCollider>().SetMesh(
            {{0, -1, -1}, {0, -1, 1}, {0, 2, 1}, {0, 2, -1}}, {0, 1, 2, 0, 2, 3});
        // One step runs before any query, so the tests see the objects as placed. Later transform
        // writes need another step or Physics::SyncTransforms before queries notice them.
        w.Steps(1);
    }
};

// A hit without a collider gives a readable name, so a failed comparison prints "(none)" instead
// of dereferencing null.
std::string NameOf(const RaycastHit& h) {
    return h.collider != nullptr ? h.collider->gameObject().name() : "(none)";
}

} // namespace

// Each row is cast twice, with and without a RaycastHit, and both overloads must agree. Where
// nothing should be hit, the distance and normal columns are left unread.
TEST(Queries, RaycastTable) {
    struct Case {
        const char* what;
        Vec3 origin;
        Vec3 direction;
        float maxDistance;
        // Bit n lets layer n through. With 1 << 8 the ray passes box5, which is in layer 0, and
        // stops at box10.
        int mask;
        QueryTriggerInteraction triggers;
        const char* expectHit; // nullptr: no hit
        float expectDistance;
        Vec3 expectNormal;
    };
    // UseGlobal defers to Physics::queriesHitTriggers(), which starts out true, while Ignore
    // decides for the single call.
    const auto kDefault = QueryTriggerInteraction::UseGlobal;
    const auto kIgnore = QueryTriggerInteraction::Ignore;
    // Distances run from the origin to the near surface. From x 12 the sphere is at 20 - 0.5 - 12
    // = 7.5. The capsule is 2 high around y 0.5, so its top is at 1.5 and a ray from y 5 travels
    // 3.5. The upper cap is centred at y 1 with radius 0.5, so an origin at y 1.2 lies inside the
    // capsule.
    const Case cases[] = {
        {"nearest box, its face normal",
         {0, 0.5f, 0},
         {1, 0, 0},
         Physics::kInfinity,
         Physics::kAllLayers,
         kDefault,
         "box5",
         4.5f,
         {-1, 0, 0}},
        {"mask without layer 0 skips to the layer-8 box",
         {0, 0.5f, 0},
         {1, 0, 0},
         Physics::kInfinity,
         1 << 8,
         kDefault,
         "box10",
         9.5f,
         {-1, 0, 0}},
        {"mask of an empty layer hits nothing",
         {0, 0.5f, 0},
         {1, 0, 0},
         Physics::kInfinity,
         1 << 20,
         kDefault,
         nullptr,
         0,
         {}},
        {"too short", {0, 0.5f, 0}, {1, 0, 0}, 4.0f, Physics::kAllLayers, kDefault, nullptr, 0, {}},
        {"triggers are hit by default",
         {12, 0.5f, 0},
         {1, 0, 0},
         Physics::kInfinity,
         Physics::kAllLayers,
         kDefault,
         "trigger15",
         2.5f,
         {-1, 0, 0}},
        {"ignoring triggers reaches the sphere",
         {12, 0.5f, 0},
         {1, 0, 0},
         Physics::kInfinity,
         Physics::kAllLayers,
         kIgnore,
         "sphere20",
         7.5f,
         {-1, 0, 0}},
        {"a ray starting inside a box does not hit it",
         {5, 0.5f, 0},
         {1, 0, 0},
         Physics::kInfinity,
         Physics::kAllLayers,
         kDefault,
         "box10",
         4.5f,
         {-1, 0, 0}},
        {"a ray starting inside a sphere does not hit it",
         {20.1f, 0.5f, 0},
         {1, 0, 0},
         Physics::kInfinity,
         Physics::kAllLayers,
         kDefault,
         "capsule25",
         4.4f,
         {-1, 0, 0}},
        {"capsule side",
         {22, 0.5f, 0},
         {1, 0, 0},
         Physics::kInfinity,
         Physics::kAllLayers,
         kDefault,
         "capsule25",
         2.5f,
         {-1, 0, 0}},
        {"capsule cap from above",
         {25, 5, 0},
         {0, -1, 0},
         Physics::kInfinity,
         Physics::kAllLayers,
         kDefault,
         "capsule25",
         3.5f,
         {0, 1, 0}},
        {"a ray starting inside a capsule does not hit it",
         {25, 1.2f, 0},
         {1, 0, 0},
         Physics::kInfinity,
         Physics::kAllLayers,
         kDefault,
         "mesh30",
         5.0f,
         {-1, 0, 0}},
        {"mesh front face",
         {27, 0.5f, 0},
         {1, 0, 0},
         Physics::kInfinity,
         Physics::kAllLayers,
         kDefault,
         "mesh30",
         3.0f,
         {-1, 0, 0}},
        {"a mesh's back face is not hit",
         {33, 0.5f, 0},
         {-1, 0, 0},
         2.9f,
         Physics::kAllLayers,
         kDefault,
         nullptr,
         0,
         {}},
        {"unnormalised direction",
         {0, 0.5f, 0},
         {3, 0, 0},
         Physics::kInfinity,
         Physics::kAllLayers,
         kDefault,
         "box5",
         4.5f,
         {-1, 0, 0}},
    };
    // One lane serves the whole table, because casting rays does not move anything in it.
    Lane lane;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool any =
            Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(any, c.expectHit != nullptr);
        EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers), any);
        // The mismatch itself was recorded above. Going on would read a hit that was not reported,
        // or compare a string with a null name.
        if (!any || c.expectHit == nullptr) {
            continue;
        }
        EXPECT_EQ(NameOf(hit), c.expectHit);
        EXPECT_NEAR(hit.distance, c.expectDistance, 1e-3f);
        // The direction is normalised here because distances are in world units, not multiples of
        // the direction's length. With {3, 0, 0} the box is still 4.5 away, not 1.5.
        EXPECT_NEAR(Distance(hit.point, c.origin + c.direction.normalized() * c.expectDistance), 0,
                    1e-3f);
        EXPECT_NEAR(Distance(hit.normal, c.expectNormal), 0, 1e-3f);
        // Nothing in the lane has a rigid body, so the hit names no body and its transform is that
        // of the collider's own object. With a body the transform is the body's, as a later test
        // checks.
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_EQ(hit.transform, &hit.collider->transform());
    }
}

// Three buffer sizes are tried on the same six colliders: one with room to spare, one too small
// and one that fits exactly.
TEST(Queries, RaycastAllFillsTheBufferNearestFirstAndReportsWhenFull) {
    Lane lane;
    std::array<RaycastHit, 10> big;
    QueryCount all = Physics::RaycastAll({0, 0.5f, 0}, {1, 0, 0}, big);
    ASSERT_EQ(all.count, 6);
    EXPECT_FALSE(all.bufferFull);
    const char* order[] = {"box5", "box10", "trigger15", "sphere20", "capsule25", "mesh30"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(NameOf(big[i]), order[i]);
    }
    // With two slots for six hits, the two nearest must be kept, not just any two, and the result
    // must say that more were found.
    std::array<RaycastHit, 2> small;
    QueryCount some = Physics::RaycastAll({0, 0.5f, 0}, {1, 0, 0}, small);
    EXPECT_EQ(some.count, 2);
    EXPECT_TRUE(some.bufferFull);
    EXPECT_EQ(NameOf(small[0]), "box5");
    EXPECT_EQ(NameOf(small[1]), "box10");
    // A buffer filled to its last slot is not "full" in the sense of the flag. bufferFull means
    // that hits were left out, so a caller can't work it out by comparing count with the buffer
    // size.
    QueryCount exact = Physics::RaycastAll({0, 0.5f, 0}, {1, 0, 0}, std::span(big).first(6));
    EXPECT_EQ(exact.count, 6);
    EXPECT_FALSE(exact.bufferFull);
    QueryCount noTriggers =
        Physics::RaycastAll({0, 0.5f, 0}, {1, 0, 0}, big, Physics::kInfinity, Physics::kAllLayers,
                            QueryTriggerInteraction::Ignore);
    // Six colliders less the trigger at 15.
    EXPECT_EQ(noTriggers.count, 5);
}

TEST(Queries, MaskIsTestedAgainstTheColliderLayerOnly) {
    // The layer matrix is for contacts; queries see every layer in the mask.
    Lane lane;
    // This switches off contacts between the layers of box5 and box10. A query that consulted the
    // matrix could now lose box10.
    Physics::IgnoreLayerCollision(0, 8);
    RaycastHit hit;
    // The ray starts at x 6, beyond the far face of box5 at 5.5, so box10 is the first thing ahead
    // of it.
    ASSERT_TRUE(Physics::Raycast({6, 0.5f, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit), "box10");
    // A query never filters by the caster's layer either.
    ASSERT_TRUE(Physics::Raycast({6, 0.5f, 0}, {1, 0, 0}, hit, Physics::kInfinity, 1 << 8));
    EXPECT_EQ(NameOf(hit), "box10");
}

// The rays start at x 12, between box10 and the trigger, so the first name hit tells whether
// triggers took part: trigger15 if they did, sphere20 if not.
TEST(Queries, GlobalTriggerSetting) {
    Lane lane;
    EXPECT_TRUE(Physics::queriesHitTriggers()) << "the default";
    RaycastHit hit;
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({12, 0.5f, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit), "sphere20");
    // Collide on the call wins over the global setting, which is still false here.
    ASSERT_TRUE(Physics::Raycast({12, 0.5f, 0}, {1, 0, 0}, hit, Physics::kInfinity,
                                 Physics::kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(NameOf(hit), "trigger15");
}

// A collider on a child belongs to the body on its parent. The hit then names the child's
// collider, but the body and the transform are the parent's.
TEST(Queries, RayHitOnABodyNamesTheBodyAndItsTransform) {
    World w;
    Rigidbody& rb = w.BoxBody("crate", {0, 5, 0});
    // Without gravity the step below leaves the crate at y 5, which the exact distance at the end
    // relies on.
    rb.SetUseGravity(false);
    GameObject& lid = w.Object("lid", {0, 0, 0}, &rb.gameObject());
    // One unit above the crate puts the lid's centre at y 6 and its top at 6.5, so the ray from y
    // 10 travels 3.5 and meets the lid before the crate.
    lid.transform().SetLocalPosition({0, 1, 0});
    lid.AddComponent<BoxCollider>();
    w.Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(NameOf(hit), "lid");
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_EQ(hit.transform, &rb.transform());
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST(Queries, BoxCastTable) {
    struct Case {
        const char* what;
        Vec3 center;
        // Half the edge lengths, unlike the full sizes given to StaticBox.
        Vec3 half;
        Quat orientation;
        Vec3 direction;
        float maxDistance;
        int mask;
        const char* expectHit;
        float expectDistance;
    };
    // The distance is how far the box's centre travels before contact. The face of box5 is at 4.5
    // and the cast box reaches 0.2 ahead, which gives 4.3, so a limit of 4 falls short. Starting
    // inside box5, the next face is at 9.5, and 9.5 - 5 - 0.2 is 4.3 again. At z 2 the box reaches
    // in to z 1.8, clear of the mesh wall, which ends at z 1.
    const Case cases[] = {
        {"a small box toward the first box",
         {0, 0.5f, 0},
         {0.2f, 0.2f, 0.2f},
         Quat::identity(),
         {1, 0, 0},
         20,
         Physics::kAllLayers,
         "box5",
         4.3f},
        {"turned 45 degrees its corner arrives first",
         {0, 0.5f, 0},
         {0.2f, 0.2f, 0.2f},
         Quat::Euler(0, 45, 0),
         {1, 0, 0},
         20,
         Physics::kAllLayers,
         "box5",
         4.5f - 0.2f * 1.41421356f},
        {"boxes overlapping at the start are not hits",
         {5, 0.5f, 0},
         {0.2f, 0.2f, 0.2f},
         Quat::identity(),
         {1, 0, 0},
         20,
         Physics::kAllLayers,
         "box10",
         4.3f},
        {"mask",
         {0, 0.5f, 0},
         {0.2f, 0.2f, 0.2f},
         Quat::identity(),
         {1, 0, 0},
         20,
         1 << 8,
         "box10",
         9.3f},
        {"too short",
         {0, 0.5f, 0},
         {0.2f, 0.2f, 0.2f},
         Quat::identity(),
         {1, 0, 0},
         4,
         Physics::kAllLayers,
         nullptr,
         0},
        {"passes beside",
         {0, 0.5f, 2},
         {0.2f, 0.2f, 0.2f},
         Quat::identity(),
         {1, 0, 0},
         40,
         Physics::kAllLayers,
         nullptr,
         0},
    };
    Lane lane;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool any = Physics::BoxCast(c.center, c.half, c.direction, hit, c.orientation,
                                          c.maxDistance, c.mask);
        // An assert, because the checks below need a real hit and a real name. A wrong row
        // therefore ends the whole table.
        ASSERT_EQ(any, c.expectHit != nullptr);
        if (any) {
            EXPECT_EQ(NameOf(hit), c.expectHit);
            EXPECT_NEAR(hit.distance, c.expectDistance, 0.02f);
            // For unit vectors this allows the normal to lean up to 60 degrees from straight back
            // at the caster, leaving room for contacts on an edge.
            EXPECT_LT(Dot(hit.normal, c.direction), -0.5f) << "faces the caster";
        }
    }
}

// The rows share one shape for both queries: a sphere uses a and the radius, while a capsule runs
// from a to b with the radius around that segment.
TEST(Queries, OverlapTable) {
    struct Case {
        const char* what;
        bool capsule;
        Vec3 a, b;
        float radius;
        int mask;
        QueryTriggerInteraction triggers;
        // Order counts, since whole vectors are compared. Overlaps come in the order in which the
        // colliders joined the world, not by distance.
        std::vector<std::string> expected;
    };
    const auto kDefault = QueryTriggerInteraction::UseGlobal;
    // From x 7.5 the facing sides of the two boxes, at 5.5 and 9.5, are both 2 away, so radius 2.1
    // touches both and 1.5 neither. Over the capsule, whose top is at 1.5, a query at height 1.75
    // with radius 0.2 reaches down to 1.55 and misses, while one at 1.6 reaches 1.4 and overlaps.
    const Case cases[] = {
        {"sphere around the first box",
         false,
         {5, 0.5f, 0},
         {},
         1,
         Physics::kAllLayers,
         kDefault,
         {"box5"}},
        {"sphere touching two, in join order",
         false,
         {7.5f, 0.5f, 0},
         {},
         2.1f,
         Physics::kAllLayers,
         kDefault,
         {"box5", "box10"}},
        {"sphere in the gap", false, {7.5f, 0.5f, 0}, {}, 1.5f, Physics::kAllLayers, kDefault, {}},
        {"mask", false, {7.5f, 0.5f, 0}, {}, 2.1f, 1 << 8, kDefault, {"box10"}},
        {"trigger by default",
         false,
         {15, 0.5f, 0},
         {},
         0.6f,
         Physics::kAllLayers,
         kDefault,
         {"trigger15"}},
        {"trigger ignored",
         false,
         {15, 0.5f, 0},
         {},
         0.6f,
         Physics::kAllLayers,
         QueryTriggerInteraction::Ignore,
         {}},
        {"capsule across the lane",
         true,
         {5, 0.5f, -3},
         {5, 0.5f, 3},
         0.2f,
         Physics::kAllLayers,
         kDefault,
         {"box5"}},
        {"capsule along the lane",
         true,
         {4, 0.5f, 0},
         {21, 0.5f, 0},
         0.2f,
         Physics::kAllLayers,
         kDefault,
         {"box5", "box10", "trigger15", "sphere20"}},
        {"capsule just over the capsule's cap (top at 1.5)",
         true,
         {24, 1.75f, 0},
         {26, 1.75f, 0},
         0.2f,
         Physics::kAllLayers,
         kDefault,
         {}},
        {"capsule onto the capsule's cap",
         true,
         {24, 1.6f, 0},
         {26, 1.6f, 0},
         0.2f,
         Physics::kAllLayers,
         kDefault,
         {"capsule25"}},
        {"sphere through the mesh wall",
         false,
         {30, 0.5f, 0},
         {},
         0.3f,
         Physics::kAllLayers,
         kDefault,
         {"mesh30"}},
    };
    Lane lane;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Eight slots for a lane of six colliders, so bufferFull must stay false for each row.
        std::array<Collider*, 8> out{};
        const QueryCount n =
            c.capsule ? Physics::OverlapCapsule(c.a, c.b, c.radius, out, c.mask, c.triggers)
                      : Physics::OverlapSphere(c.a, c.radius, out, c.mask, c.triggers);
        std::vector<std::string> names;
        for (int i = 0; i < n.count; ++i) {
            names.push_back(out[i]->gameObject().name());
        }
        EXPECT_EQ(names, c.expected);
        EXPECT_FALSE(n.bufferFull);
    }
    // With one slot the count stops at the buffer's size, and the collider that joined first is
    // the one kept.
    std::array<Collider*, 1> one{};
    const QueryCount full = Physics::OverlapSphere({7.5f, 0.5f, 0}, 2.1f, one);
    EXPECT_EQ(full.count, 1);
    EXPECT_TRUE(full.bufferFull);
    EXPECT_EQ(one[0]->gameObject().name(), "box5");
}

TEST(Queries, ClosestPointAndBoundsTable) {
    World w;
    GameObject& box = w.StaticBox("box", {0, 0, 0}, {2, 2, 2});
    // The half size is 1, so after a 45 degree turn a vertical edge points along x at a distance
    // of √2, and a face looks along the x-z diagonal at a distance of 1.
    box.transform().SetRotation(Quat::Euler(0, 45, 0));
    GameObject& ball = w.Object("ball", {10, 0, 0});
    ball.AddComponent<SphereCollider>().SetRadius(1);
    GameObject& pill = w.Object("pill", {20, 0, 0});
    auto& cap = pill.AddComponent<CapsuleCollider>();
    cap.SetRadius(1);
    // The height includes both caps. With radius 1 the pill reaches 2 either way along z, and its
    // straight part spans z -1 to 1.
    cap.SetHeight(4);
    cap.SetDirection(2); // along z
    GameObject& scaled = w.StaticBox("scaled", {30, 0, 0}, {1, 1, 1});
    scaled.transform().SetLocalScale({4, 1, 2});
    // The centre is in local units and is scaled with the object: 0.25 * 4 moves it by 1, to x 31.
    // The half width is 2, so the far side is at 33, the nearest point to a query at x 40.
    scaled.GetComponent<BoxCollider>()->SetCenter({0.25f, 0, 0});
    // The turn, the scale and the new centre were written after the objects were created, so a
    // step runs before the shapes are queried.
    w.Steps(1);

    struct Case {
        const char* what;
        GameObject* object;
        Vec3 query;
        Vec3 expected;
    };
    const float r2 = 1.41421356f;
    const Case cases[] = {
        {"turned box: nearest corner", &box, {5, 0, 0}, {r2, 0, 0}},
        {"turned box: a face", &box, {3, 0, 3}, {r2 / 2, 0, r2 / 2}},
        {"inside: the point itself", &box, {0.2f, 0.3f, 0.1f}, {0.2f, 0.3f, 0.1f}},
        {"sphere", &ball, {10, 5, 0}, {10, 1, 0}},
        {"capsule side", &pill, {20, 3, 0.5f}, {20, 1, 0.5f}},
        {"capsule cap", &pill, {20, 0, 9}, {20, 0, 2}},
        {"scaled box with an offset centre", &scaled, {40, 0, 0}, {33, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asking for the base type finds whichever collider shape the object has, so one loop
        // covers boxes, spheres and capsules.
        const Collider& col = *c.object->GetComponent<Collider>();
        EXPECT_NEAR(Distance(col.ClosestPoint(c.query), c.expected), 0, 1e-4f);
        EXPECT_NEAR(Distance(Physics::ClosestPoint(c.query, col), c.expected), 0, 1e-4f);
    }
    // Bounds are aligned to the world axes, so the turned box grows to √2 in x and z and keeps its
    // 1 in y.
    const Bounds b = box.GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.extents.x, r2, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1, 1e-4f);
    EXPECT_NEAR(b.extents.z, r2, 1e-4f);
    const Bounds p = pill.GetComponent<Collider>()->bounds();
    EXPECT_NEAR(Distance(p.extents, {1, 1, 2}), 0, 1e-4f);
    const Bounds s = scaled.GetComponent<Collider>()->bounds();
    EXPECT_NEAR(Distance(s.center, {31, 0, 0}), 0, 1e-4f);
    EXPECT_NEAR(Distance(s.extents, {2, 0.5f, 1}), 0, 1e-4f);
}

TEST(Queries, LayerMatrixIsSymmetricAndReadsAsMasks) {
    World w;
    EXPECT_EQ(Physics::GetLayerCollisionMask(24), Physics::kAllLayers);
    // Ignoring a pair clears a bit in both rows: bit 3 in the mask of layer 24 and bit 24 in the
    // mask of layer 3. A layer paired with itself, as on the next line, loses a single bit.
    Physics::IgnoreLayerCollision(24, 3);
    Physics::IgnoreLayerCollision(24, 24);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 24));
    EXPECT_EQ(Physics::GetLayerCollisionMask(24), ~((1 << 3) | (1 << 24)));
    EXPECT_EQ(Physics::GetLayerCollisionMask(3), ~(1 << 24));
    // Passing false restores the pair, here named the other way round. Layer 24 still ignores
    // itself, so its mask keeps that one bit cleared.
    Physics::IgnoreLayerCollision(3, 24, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(24, 3));
    EXPECT_EQ(Physics::GetLayerCollisionMask(24), ~(1 << 24));
}

TEST(Queries, QueriesSeeBodyWritesAtOnceAndTransformsAfterSync) {
    World w;
    Rigidbody& rb = w.BoxBody("crate", {0, 5, 0});
    rb.SetUseGravity(false);
    GameObject& wall = w.StaticBox("wall", {0, 5, 5}, {1, 1, 1});
    w.Steps(1);
    // A write through the body reaches queries without a step or a sync, unlike the wall's
    // transform below.
    rb.SetPosition({10, 5, 0});
    EXPECT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}));
    wall.transform().SetPosition({20, 5, 0});
    EXPECT_FALSE(Physics::Raycast({20, 10, 0}, {0, -1, 0})) << "placed by the next step";
    // This brings the wall's new place to the queries without running a step.
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}));
    // A new scale rebuilds the shape.
    wall.transform().SetLocalScale({1, 4, 1});
    w.Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, hit));
    // The unit box is now 4 high around y 5, so its top is at 5 + 2 = 7.
    EXPECT_NEAR(hit.point.y, 7, 1e-4f);
}
