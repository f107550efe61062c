// Trigger entries counted once per body per physics step: a body built of
// several colliders entering a trigger is one entry, two bodies are two, and
// the same body is counted again in a later step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/TriggerEntries.h"

using namespace engine;
using namespace physics_test;

namespace {

// Notes every enter call and the entries TriggerEntries lets through.
class EntryCounter : public Component {
public:
    std::vector<std::string> calls;
    std::vector<std::string> entries;
    void OnTriggerEnter(Collider& other) override {
        calls.push_back(other.gameObject().name());
        if (entries_.First(other)) {
            entries.push_back(TriggerEntries::BodyOf(other).name());
        }
    }

private:
    TriggerEntries entries_;
};

// A kinematic vehicle of three colliders: the body, a cabin and a wheel.
Rigidbody& Vehicle(World& w, const std::string& name, Vec3 at) {
    Rigidbody& body = w.BoxBody(name, at, {2, 1, 4}, 1000, true);
    GameObject& cabin = w.Object(name + "Cabin", {0, 0, 0}, &body.gameObject());
    cabin.transform().SetLocalPosition({0, 1, 0});
    cabin.AddComponent<BoxCollider>().SetSize({1.5f, 1, 1.5f});
    GameObject& wheel = w.Object(name + "Wheel", {0, 0, 0}, &body.gameObject());
    wheel.transform().SetLocalPosition({1, -0.3f, 1.5f});
    wheel.AddComponent<SphereCollider>().SetRadius(0.4f);
    return body;
}

void Place(World& w, Rigidbody& body, Vec3 at) {
    body.MovePosition(at);
    w.Steps(1);
}

} // namespace

TEST(TriggerEntries, ABodyOfSeveralCollidersEntersOnce) {
    World w;
    EntryCounter& gate =
        w.StaticBox("gate", {0, 1, 0}, {10, 4, 10}, true).AddComponent<EntryCounter>();
    Rigidbody& car = Vehicle(w, "car", {-30, 1, 0});
    w.Steps(2);
    Place(w, car, {0, 1, 0});
    EXPECT_EQ(gate.calls.size(), 3u) << "one enter call per collider";
    EXPECT_EQ(gate.entries, (std::vector<std::string>{"car"}));
}

TEST(TriggerEntries, TwoBodiesInOneStepAreTwoEntries) {
    World w;
    EntryCounter& gate =
        w.StaticBox("gate", {0, 1, 0}, {20, 4, 10}, true).AddComponent<EntryCounter>();
    Rigidbody& a = Vehicle(w, "a", {-30, 1, 0});
    Rigidbody& b = Vehicle(w, "b", {30, 1, 0});
    w.Steps(2);
    a.MovePosition({-5, 1, 0});
    b.MovePosition({5, 1, 0});
    w.Steps(1);
    EXPECT_EQ(gate.calls.size(), 6u);
    ASSERT_EQ(gate.entries.size(), 2u);
    EXPECT_NE(gate.entries[0], gate.entries[1]);
}

TEST(TriggerEntries, TheSameBodyCountsAgainInALaterStep) {
    World w;
    EntryCounter& gate =
        w.StaticBox("gate", {0, 1, 0}, {10, 4, 10}, true).AddComponent<EntryCounter>();
    Rigidbody& car = Vehicle(w, "car", {-30, 1, 0});
    w.Steps(2);
    for (int pass = 0; pass < 3; ++pass) {
        Place(w, car, {0, 1, 0});
        Place(w, car, {-30, 1, 0});
    }
    EXPECT_EQ(gate.entries, (std::vector<std::string>{"car", "car", "car"}));
}

TEST(TriggerEntries, ACollidingObjectWithoutABodyIsItsOwnEntry) {
    World w;
    // Two static posts side by side under one trigger carried by a body.
    w.StaticBox("post1", {0, 0.5f, 0}, {1, 1, 1});
    w.StaticBox("post2", {0, 0.5f, 3}, {1, 1, 1});
    Rigidbody& sensor = w.BoxBody("sensor", {0, 0.5f, 1.5f}, {4, 2, 6});
    sensor.SetUseGravity(false);
    sensor.GetComponent<BoxCollider>()->SetIsTrigger(true);
    EntryCounter& sweep = sensor.gameObject().AddComponent<EntryCounter>();
    w.Steps(2);
    EXPECT_EQ(sweep.calls.size(), 2u);
    EXPECT_EQ(sweep.entries.size(), 2u) << "post1 and post2";
}

TEST(TriggerEntries, BodyOfIsTheRigidBodysObject) {
    World w;
    Rigidbody& car = Vehicle(w, "car", {0, 1, 0});
    GameObject& cabin = *w.engine->Find("carCabin");
    EXPECT_EQ(&TriggerEntries::BodyOf(*cabin.GetComponent<Collider>()), &car.gameObject());
    GameObject& post = w.StaticBox("post", {9, 1, 0}, {1, 1, 1});
    EXPECT_EQ(&TriggerEntries::BodyOf(*post.GetComponent<Collider>()), &post);
}
