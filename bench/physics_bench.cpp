// Cost of one physics step: ten vehicles on four wheels each driving over a
// plane with 3000 trigger boxes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_support.h"
#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

// The ten cars stand in a grid of two rows of five, and SetUp's placement arithmetic has the five
// written in. A larger count still works, but it adds rows further along z.
constexpr int kVehicles = 10;
constexpr int kTriggerRows = 60;
constexpr int kTriggerColumns = 50;
constexpr float kStep = 0.02f;

// Keeps a vehicle circling at about 8 m/s and counts the trigger boxes it meets.
class Driver : public engine::Component {
public:
    // Filled by SetUp with the two wheels at positive z first. FixedUpdate relies on this order,
    // because it steers by index.
    std::vector<engine::WheelCollider*> wheels;
    // Must be set before the first frame runs, since FixedUpdate reads it without a null check.
    engine::Rigidbody* body = nullptr;
    // Counts callbacks, not distinct boxes: a box that the car stays inside adds one more for each
    // stay call. It runs from the car's creation, so the benchmark takes a difference.
    long triggerCalls = 0;

    void FixedUpdate() override {
        // A plain on/off control: full torque below 8, none at or above it. The speed therefore
        // hovers near 8 and the load on the physics step stays about even.
        const float torque = body->velocity().magnitude() < 8 ? 600.0f : 0.0f;
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->SetMotorTorque(torque);
            // The constant angle on wheels 0 and 1 keeps each car turning, so it goes on crossing
            // trigger boxes and does not drive off the ground.
            wheels[i]->SetSteerAngle(i < 2 ? 12.0f : 0.0f);
        }
    }
    void OnTriggerEnter(engine::Collider&) override { ++triggerCalls; }
    void OnTriggerStay(engine::Collider&) override { ++triggerCalls; }
};

class PhysicsFixture : public benchmark::Fixture {
public:
    // The library calls this before each run of the benchmark, so every repetition starts from a
    // new engine and the same layout.
    void SetUp(benchmark::State& /*state*/) override {
        bench::QuietLog();
        engine_ = std::make_unique<engine::Engine>();
        engine::GameObject& ground = engine_->CreateObject("Ground");
        // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({600, 1, 600});
        for (int r = 0; r < kTriggerRows; ++r) {
            for (int c = 0; c < kTriggerColumns; ++c) {
                // Columns stay below 100, so r * 100 + c is unique: row 3, column 7 gives 307.
                engine::GameObject& t = engine_->CreateObject(bench::Numbered("Crop", r * 100 + c));
                // Boxes are 4 apart with integer halves of 25 and 30, so x runs from -99 to 97 and
                // z from -119 to 117. All of them lie well inside the ground, which reaches 300
                // each way.
                t.transform().SetPosition({(c - kTriggerColumns / 2) * 4.0f + 1.0f, 0.5f,
                                           (r - kTriggerRows / 2) * 4.0f + 1.0f});
                auto& box = t.AddComponent<engine::BoxCollider>();
                box.SetIsTrigger(true);
            }
        }
        drivers_.clear();
        for (int v = 0; v < kVehicles; ++v) {
            engine::GameObject& car = engine_->CreateObject(bench::Numbered("Car", v));
            // v / 5 is an integer division that picks the row, v % 5 the column. Car 7 gets x = (2
            // - 2) * 30 = 0 and z = (1 - 0.5) * 40 = 20.
            car.transform().SetPosition({(v % 5 - 2) * 30.0f, 0.5f, (v / 5 - 0.5f) * 40.0f});
            auto& rb = car.AddComponent<engine::Rigidbody>();
            rb.SetMass(1500);
            auto& hull = car.AddComponent<engine::BoxCollider>();
            hull.SetCenter({0, 0.5f, 0});
            hull.SetSize({1.8f, 0.6f, 4});
            Driver& d = car.AddComponent<Driver>();
            d.body = &rb;
            const engine::Vec3 spots[4] = {
                {0.9f, 0, 1.4f}, {-0.9f, 0, 1.4f}, {0.9f, 0, -1.4f}, {-0.9f, 0, -1.4f}};
            for (const engine::Vec3& s : spots) {
                engine::GameObject& wo = engine_->CreateObject("Wheel");
                wo.SetParent(&car, false);
                // Set as a local position once the wheel has its parent, so the spot is relative
                // to the car.
                wo.transform().SetLocalPosition(s);
                auto& w = wo.AddComponent<engine::WheelCollider>();
                w.SetRadius(0.4f);
                w.SetSuspensionDistance(0.2f);
                w.SetSuspensionSpring({25000, 1500, 0.5f});
                d.wheels.push_back(&w);
            }
            drivers_.push_back(&d);
        }
        // Settle and get going; keep that out of the timing.
        for (int i = 0; i < 100; ++i) {
            engine_->Frame(kStep);
        }
    }

    // The drivers are components of objects in the engine, so the plain pointers are dropped
    // before the engine goes.
    void TearDown(benchmark::State& /*state*/) override {
        drivers_.clear();
        engine_.reset();
    }

protected:
    std::unique_ptr<engine::Engine> engine_;
    std::vector<Driver*> drivers_;
};

// Times whole engine frames, then checks that each one held a single physics step and reports the
// mean number of trigger callbacks per step. Both counts are differences from values read before
// the loop, which leaves out SetUp's 100 settling frames.
BENCHMARK_DEFINE_F(PhysicsFixture, FixedStep10Vehicles3000Triggers)(benchmark::State& state) {
    auto* world = engine_->GetSystem<engine::PhysicsWorld>();
    const std::uint64_t before = world->stepCount();
    long triggersBefore = 0;
    for (const Driver* d : drivers_) {
        triggersBefore += d->triggerCalls;
    }
    for (auto _ : state) {
        engine_->Frame(kStep); // one physics step per frame
    }
    // With zero or two steps in some frames, the time per iteration would no longer be the cost of
    // one step, so the run is reported as an error.
    if (world->stepCount() - before != static_cast<std::uint64_t>(state.iterations())) {
        state.SkipWithError("a frame did not take exactly one physics step");
    }
    // Starting from the negated old total makes the sum a difference: 500 calls before and 2500
    // after give 2000, or 20 per step over 100 iterations.
    long triggers = -triggersBefore;
    for (const Driver* d : drivers_) {
        triggers += d->triggerCalls;
    }
    state.counters["triggerCallsPerStep"] =
        static_cast<double>(triggers) / static_cast<double>(state.iterations());
}
// Repeated so that the median is printed: timings on a shared machine wander.
BENCHMARK_REGISTER_F(PhysicsFixture, FixedStep10Vehicles3000Triggers)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
