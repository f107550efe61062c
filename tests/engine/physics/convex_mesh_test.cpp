// Convex hull colliders: part of dynamic bodies, read from scene data, with
// exact closest points, tight bounds and rays.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/Log.h"
#include "engine/physics/ConvexMeshCollider.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using namespace physics_test;

namespace {
// The corners of a box of half-size h around the origin.
std::vector<Vec3> BoxPoints(Vec3 h) {
    std::vector<Vec3> out;
    for (float x : {-h.x, h.x}) {
        for (float y : {-h.y, h.y}) {
            for (float z : {-h.z, h.z}) {
                out.push_back({x, y, z});
            }
        }
    }
    return out;
}
} // namespace

TEST(ConvexMeshCollider, DynamicHullsFromSceneDataFallAndRestOnAPlane) {
    RegisterPhysicsComponents();
    LogCapture log;
    World w;
    ASSERT_TRUE(w.engine->LoadSceneNow(
        (testing_support::AssetDir() / "tests/physics/convex_drop.json").string()))
        << log.Dump();
    w.engine->Frame(0);
    Rigidbody* rock = w.engine->Find("Rock")->GetComponent<Rigidbody>();
    Rigidbody* pyramid = w.engine->Find("Pyramid")->GetComponent<Rigidbody>();
    auto* rockHull = w.engine->Find("Rock")->GetComponent<ConvexMeshCollider>();
    ASSERT_NE(rockHull, nullptr);
    EXPECT_EQ(rockHull->vertices().size(), 8u);
    EXPECT_EQ(rockHull->attachedRigidbody(), rock);
    EXPECT_EQ(
        w.engine->Find("Pyramid")->GetComponent<ConvexMeshCollider>()->ResolvedPoints().size(), 5u);

    // Falling at first, as anything dropped from 3 m.
    w.Steps(25); // 0.5 s
    EXPECT_LT(rock->velocity().y, -3.0f);
    EXPECT_LT(rock->position().y, 2.0f);

    w.Steps(400); // 8 s more: settled
    for (Rigidbody* body : {rock, pyramid}) {
        SCOPED_TRACE(body->gameObject().name());
        EXPECT_LT(body->velocity().magnitude(), 0.05f);
        EXPECT_LT(body->angularVelocity().magnitude(), 0.05f);
    }
    // The rock lies on one of its faces: its lowest point on the plane (the
    // hull's margin of 0.01 lets it sit that little bit higher), its centre
    // 0.4, 0.5 or 0.6 above.
    const Bounds rb = rockHull->bounds();
    EXPECT_NEAR(rb.min().y, 0.0f, 0.03f);
    const float h = rock->position().y;
    const bool onAFace =
        std::fabs(h - 0.4f) < 0.03f || std::fabs(h - 0.5f) < 0.03f || std::fabs(h - 0.6f) < 0.03f;
    EXPECT_TRUE(onAFace) << "rests at " << h;
    // The pyramid landed on its base and stays upright, near where it fell
    // (landing at 6 m/s it sinks in for a few steps and is pushed out).
    EXPECT_NEAR(pyramid->position().y, 0.0f, 0.03f);
    EXPECT_NEAR(pyramid->position().x, 5.0f, 0.15f);
    EXPECT_NEAR(pyramid->position().z, 0.0f, 0.15f);
    EXPECT_GT((pyramid->rotation() * Vec3::up()).y, 0.999f);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "ConvexMeshCollider")) << log.Dump();
}

TEST(ConvexMeshCollider, ClosestPointBoundsAndRaysFollowTheHull) {
    RegisterPhysicsComponents();
    World w;
    GameObject& o = w.Object("Hull", {10, 1, 0});
    o.transform().SetRotation(Quat::Euler(0, 45, 0));
    auto& hull = o.AddComponent<ConvexMeshCollider>();
    hull.SetVertices(BoxPoints({1, 0.5f, 1}));
    w.Steps(1);

    // Bounds: the rotated square's corners reach sqrt(2) out.
    const Bounds b = hull.bounds();
    EXPECT_NEAR(b.min().x, 10 - std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(b.max().z, std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(b.min().y, 0.5f, 1e-3f);
    EXPECT_NEAR(b.max().y, 1.5f, 1e-3f);

    // Above the top face: straight down onto it (exact, not the bounds).
    const Vec3 above = hull.ClosestPoint({10.3f, 4, 0.2f});
    EXPECT_NEAR(above.x, 10.3f, 1e-3f);
    EXPECT_NEAR(above.y, 1.5f, 1e-3f);
    EXPECT_NEAR(above.z, 0.2f, 1e-3f);
    // Off a rotated side: the nearest point lies on that face, not on the box
    // of the bounds (which reaches further out).
    const Vec3 side = hull.ClosestPoint({12, 1, 0});
    EXPECT_NEAR((side - Vec3{10, 1, 0}).magnitude(), std::sqrt(2.0f), 1e-3f);
    const Vec3 face = hull.ClosestPoint({10 + 3 * std::sqrt(0.5f), 1, 3 * std::sqrt(0.5f)});
    EXPECT_NEAR(face.x, 10 + std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(face.z, std::sqrt(0.5f), 1e-3f);
    // Inside: the point itself.
    const Vec3 inside{10.2f, 1.1f, 0.1f};
    EXPECT_EQ(hull.ClosestPoint(inside), inside);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &hull);
    EXPECT_NEAR(hit.distance, 3.5f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({10, 1, 0}, {0, -1, 0}, hit)) << "from inside";
}

TEST(ConvexMeshCollider, PointsThatMakeNoHullAreAnErrorAndLeftOut) {
    RegisterPhysicsComponents();
    struct Case {
        const char* name;
        std::vector<Vec3> points;
    };
    const std::vector<Case> cases = {
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"all on a plane", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0.5f, 0, 0.5f}}},
        {"all on one spot", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        World w;
        w.Ground();
        Rigidbody& rb = w.BoxBody("Body", {0, 3, 0});
        auto& flat = rb.gameObject().AddComponent<ConvexMeshCollider>();
        flat.SetVertices(c.points);
        w.Steps(100);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "a convex hull needs at least 4 points"))
            << log.Dump();
        // The body rests on its box alone.
        EXPECT_NEAR(rb.position().y, 0.5f, 0.03f);
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider, rb.gameObject().GetComponent<BoxCollider>());
    }
}
