#pragma once
// Helpers for the vehicle tests: a real vehicle prefab in a fresh engine,
// stepped one physics step per frame, with the wheels' readings and the
// body's velocity pinned before each step (formula tests), and fake hubs that
// count the calls they get.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "support/TestEngine.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/VehicleHubs.h"

namespace vehicle_test {

inline constexpr float kStep = 0.02f;

// A velocity along +z (m/s) whose magnitude times 2.7 is `speed` in float
// arithmetic, as the step computes it: exactly when some float gives it (a
// test at a boundary checks the step's `speed`), else the nearest.
inline float VelocityForSpeed(float speed) {
    const float guess = speed / 2.7f;
    float lo = guess, hi = guess;
    for (int i = 0; i < 64; ++i) {
        for (float v : {lo, hi}) {
            if (engine::Vec3(0, 0, v).magnitude() * 2.7f == speed) {
                return v;
            }
        }
        lo = std::nextafter(lo, -1e9f);
        hi = std::nextafter(hi, 1e9f);
    }
    return guess;
}

class NitroHubs : public engine::Component, public RoadNitroNotices, public FarmNitroNotices {
public:
    std::vector<std::string> calls;
    void NOSEnabled() override { calls.push_back("road on"); }
    void NOSDisabled() override { calls.push_back("road off"); }
    void WheelieEnabledMap() override { calls.push_back("farm on"); }
    void WheelieDisabledMap() override { calls.push_back("farm off"); }
};

class FakeDrivingHub : public engine::Component, public DrivingHub {
public:
    int restarts = 0;
    float machineSpeed = 0;
    void RestartCar() override { ++restarts; }
    float CarSpeedForMachines() const override { return machineSpeed; }
};

class FakeTrailerCover : public engine::Component, public TrailerCover {
public:
    std::vector<std::string> calls;
    void Cover_ON() override { calls.push_back("on"); }
    void Cover_OFF() override { calls.push_back("off"); }
};

// Clears the hub handles of an earlier test.
inline void ResetHubs() {
    VehicleHubs::road.reset();
    VehicleHubs::farm.reset();
    VehicleHubs::driving.reset();
    VehicleHubs::trailerCover.reset();
}

// A vehicle prefab floating in an empty world: no gravity, the wheels'
// readings and the body's speed set by the test before every step.
struct Rig {
    std::unique_ptr<engine::Engine> e;
    VehicleControl* vc = nullptr;
    engine::Rigidbody* rb = nullptr;
    float speed = 0; // pinned speed (units of the step: m/s x 2.7) along +z
    bool pin = true; // pin the velocity and the readings before each step
    std::array<engine::WheelReadings, 4> readings{};
    // Added to the height of each wheel's contact point (0: one radius below
    // the wheel model).
    std::array<float, 4> contactOffset{};
    engine::BoxCollider* ground = nullptr;

    // `before` runs before the prefab is built (settings keys).
    explicit Rig(const std::string& prefab = "vehicles/Pickup",
                 const std::function<void(engine::Engine&)>& before = {}) {
        testing_support::RegisterTestComponents();
        ResetHubs();
        e = testing_support::MakeEngine();
        if (before) {
            before(*e);
        }
        engine::GameObject& g = e->CreateObject("Ground");
        g.SetTag("street");
        g.transform().SetPosition({0, -100, 0});
        ground = &g.AddComponent<engine::BoxCollider>();
        engine::GameObject* root = e->LoadPrefab(prefab);
        if (root == nullptr) {
            ADD_FAILURE() << "prefab " << prefab << " did not load";
            return;
        }
        vc = root->GetComponent<VehicleControl>();
        rb = root->GetComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        for (auto& r : readings) {
            r.grounded = true;
            r.rpm = 0;
            r.hit.collider = ground;
            r.hit.normal = {0, 1, 0};
        }
    }

    engine::WheelCollider& wheel(int i) const { return *vc->wheel(i).collider.get(); }

    void Pin() {
        rb->SetVelocity({0, 0, VelocityForSpeed(speed)});
        rb->SetAngularVelocity({});
        for (int i = 0; i < 4; ++i) {
            engine::WheelReadings r = readings[static_cast<std::size_t>(i)];
            // The contact point under the wheel model, one radius down.
            engine::GameObject* model = vc->wheel(i).wheel.get();
            r.hit.point = model->transform().position() - engine::Vec3(0, wheel(i).radius(), 0) +
                          engine::Vec3(0, contactOffset[static_cast<std::size_t>(i)], 0);
            wheel(i).OverrideReadings(r);
        }
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            if (pin) {
                Pin();
            }
            e->Frame(kStep);
        }
    }
};

} // namespace vehicle_test
