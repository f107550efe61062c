// Cost of the driving step: one vehicle driven on the DriveTest field, and
// the nine vehicles in one scene with one driven and eight parked.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Graphics.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiSnapshot.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/Vehicles.h"

namespace {

constexpr float kStep = 0.02f;

void RegisterAll() {
    engine::ui::RegisterUiComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterAudioComponents();
    engine::RegisterGraphicsComponents();
    vehicles::RegisterComponents();
}

// Drives the vehicle in a circle with the pedal down, so every branch of the
// step that a drive takes runs (gears, limit, wheel effects).
void Drive(VehicleControl& v) {
    v.controlMode = ControlMode::touch;
    v.accelFwd = 1;
    v.steerAmount = 0.3f;
}

class VehicleFixture : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        bench::QuietLog();
        RegisterAll();
        engine_ = std::make_unique<engine::Engine>();
        driven_ = nullptr;
        if (state.range(0) == 1) {
            engine_->LoadSceneNow("DriveTest");
            driven_ = engine_->Find("HARVESTER")->GetComponent<VehicleControl>();
        } else {
            engine::GameObject& ground = engine_->CreateObject("Ground");
            ground.SetTag("terrain");
            ground.transform().SetPosition({0, -0.5f, 0});
            ground.AddComponent<engine::BoxCollider>().SetSize({4000, 1, 4000});
            for (std::size_t i = 0; i < vehicles::kVehicles.size(); ++i) {
                std::string prefab = "vehicles/";
                prefab += vehicles::kVehicles[i].word;
                engine::GameObject* root = engine_->LoadPrefab(prefab);
                auto* v = root->GetComponent<VehicleControl>();
                root->transform().SetPosition(
                    {static_cast<float>(i) * 12.0f, v->carWheels.setting.Radius, 0});
                if (i == 1) {
                    driven_ = v;
                } else {
                    // Parked as on the farm: controller off, body kinematic.
                    v->SetEnabled(false);
                    root->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
                }
            }
        }
        // Past the start-up and the first gears: the steady cost.
        engine_->Frame(kStep);
        Drive(*driven_);
        for (int i = 0; i < 250; ++i) {
            engine_->Frame(kStep);
        }
    }
    void TearDown(benchmark::State& /*state*/) override {
        driven_ = nullptr;
        engine_.reset();
    }

protected:
    std::unique_ptr<engine::Engine> engine_;
    VehicleControl* driven_ = nullptr;
};

// A whole physics frame: the vehicle step, the wheels and the simulation.
BENCHMARK_DEFINE_F(VehicleFixture, PhysicsFrame)(benchmark::State& state) {
    if (driven_->speed < 5) {
        state.SkipWithError("the vehicle did not drive");
    }
    for (auto _ : state) {
        engine_->Frame(kStep);
    }
}
BENCHMARK_REGISTER_F(VehicleFixture, PhysicsFrame)
    ->Arg(1)
    ->Arg(9)
    ->ArgNames({"vehicles"})
    ->Unit(benchmark::kMicrosecond);

// The driven vehicle's step alone (VehicleControl::FixedUpdate), between
// real physics steps.
BENCHMARK_DEFINE_F(VehicleFixture, VehicleStep)(benchmark::State& state) {
    if (driven_->speed < 5) {
        state.SkipWithError("the vehicle did not drive");
    }
    int n = 0;
    for (auto _ : state) {
        driven_->FixedUpdate();
        if (++n == 50) {
            state.PauseTiming();
            engine_->Frame(kStep);
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK_REGISTER_F(VehicleFixture, VehicleStep)
    ->Arg(1)
    ->Arg(9)
    ->ArgNames({"vehicles"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
