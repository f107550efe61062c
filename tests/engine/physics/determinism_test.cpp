// The same inputs give bit-identical poses, in this process and in any other:
// a golden hash of a busy little scene. When a change to the simulation is
// intended, the failure message prints the new hash to paste below.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "PhysicsFixture.h"
#include "engine/physics/HitchJoint.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;
using namespace physics_test;

namespace {

// Covers everything RunScene feeds to the hasher. Changing the scene file, the driving script, the
// number of steps or the order of hashing changes it too, not only a change to the simulation.
constexpr std::uint64_t kGoldenHash = 0x39115a0e0fdb99faULL;

struct Hasher {
    // 64-bit FNV-1a: each byte is mixed in by xor and then multiplied, so the order of the bytes
    // counts as well as their values.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h = (h ^ b[i]) * 0x100000001b3ULL;
        }
    }
    void Pose(const Rigidbody& rb) {
        // The raw bytes of the floats are hashed, with no rounding. A difference in the last bit
        // of one component is enough to change the result.
        const Vec3 p = rb.position();
        const Quat q = rb.rotation();
        const Vec3 v = rb.velocity();
        Bytes(&p, sizeof p);
        Bytes(&q, sizeof q);
        Bytes(&v, sizeof v);
    }
};

std::uint64_t RunScene() {
    RegisterPhysicsComponents();
    World w;
    EXPECT_TRUE(w.engine->LoadSceneNow(
        (testing_support::AssetDir() / "tests/physics/flat_drive.json").string()));
    w.engine->Frame(0);
    GameObject* car = w.engine->Find("Car");
    // The car must stay at index 0: the trailer is hitched to that entry, and its centre of mass
    // is set through it.
    std::vector<Rigidbody*> bodies{car->GetComponent<Rigidbody>()};
    auto wheels = car->GetComponentsInChildren<WheelCollider>();
    // A stack in the car's way, a ball, and a trailer behind it.
    for (int i = 0; i < 4; ++i) {
        // Alternate crates are shifted by 0.3, and each starts 1.01 above the one below, leaving a
        // gap of 0.01. The stack is uneven on purpose and settles through many contacts.
        bodies.push_back(&w.BoxBody("crate", {0.3f * (i % 2), 0.5f + i * 1.01f, 8}, {1, 1, 1}, 50));
    }
    GameObject& ball = w.Object("ball", {3, 4, 6});
    bodies.push_back(&ball.AddComponent<Rigidbody>());
    ball.AddComponent<SphereCollider>();
    Rigidbody& trailer = w.BoxBody("trailer", {0, 0.9f, -3.6f}, {1.6f, 0.6f, 2.5f}, 400);
    auto& hitch = trailer.gameObject().AddComponent<HitchJoint>();
    hitch.SetAnchor({0, 0, 1.6f});
    hitch.SetConnectedBody(bodies[0]);
    bodies.push_back(&trailer);
    std::vector<std::string> log;
    w.Log(*car, log);

    Hasher hash;
    // Each row holds motor torque, brake torque and steering angle for 100 steps, so the drive
    // lasts 8 seconds: straight on, a turn, braking, then a turn the other way.
    const float script[][3] = {{600, 0, 0}, {600, 0, 12}, {0, 3000, -8}, {400, 0, -20}};
    for (const auto& s : script) {
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->SetMotorTorque(s[0]);
            wheels[i]->SetBrakeTorque(s[1]);
            // Only the first two wheels found steer, so the result depends on the order of the
            // wheels in the scene.
            wheels[i]->SetSteerAngle(i < 2 ? s[2] : 0);
        }
        for (int step = 0; step < 100; ++step) {
            // Repeated before every step although the value stays the same, so setting it during
            // the drive is part of what must be repeatable.
            bodies[0]->SetCenterOfMass({0, 0.2f, 0.1f});
            w.Steps(1);
            for (const Rigidbody* rb : bodies) {
                hash.Pose(*rb);
            }
            const float rpm = wheels[0]->rpm();
            hash.Bytes(&rpm, sizeof rpm);
        }
    }
    // The text and order of the contact calls count too, so two runs with equal poses but
    // different calls still differ.
    for (const std::string& l : log) {
        hash.Bytes(l.data(), l.size());
    }
    EXPECT_FALSE(log.empty()) << "the car met the crates";
    return hash.h;
}

} // namespace

TEST(PhysicsDeterminism, SameInputsSamePosesInThisProcess) {
    // Each call builds its own world. A mismatch means that something carried over from the first
    // run or that a result depends on more than the inputs.
    EXPECT_EQ(RunScene(), RunScene());
}

TEST(PhysicsDeterminism, GoldenHashAcrossProcesses) {
    const std::uint64_t h = RunScene();
    EXPECT_EQ(h, kGoldenHash) << "new golden hash: 0x" << std::hex << h
                              << "ULL (paste into kGoldenHash if the change was intended)";
}
