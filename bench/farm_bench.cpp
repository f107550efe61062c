// Cost of a frame of the farm map ("A_MainMap": the nine vehicles, the crop
// fields, the markets): idle with the Bizon parked, the Bizon harvesting the
// dense wheat field at full speed with its header down, and the piles of
// three pours of each grain crop (450 grain objects) falling and settling at
// the market, measured against the idle frame in the same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "GameSetup.h"
#include "bench_support.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "farm/koszenieScript.h"
#include "farm/pipeController.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleControl.h"

namespace {

constexpr float kFrame = 1.0f / 60; // the farm's target frame rate

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Farm {
public:
    Farm() {
        bench::QuietLog();
        app::RegisterGame();
        e_ = std::make_unique<engine::Engine>();
        e_->settings().SetInt("selectedCar", 1); // the Bizon drives
        e_->settings().SetString("Tutorial_Done", "tudo");
        e_->RunProcessStartHooks();
        ok_ = e_->LoadSceneNow("A_MainMap");
        Frames(2.0); // past the start: parked vehicles settled, start-up calls done
    }

    bool ok() const { return ok_ && VehicleCamera::Instance.get() != nullptr; }
    engine::Engine& engine() { return *e_; }

    void Frames(double seconds) {
        const int n = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < n; ++i) {
            e_->Frame(kFrame);
        }
    }
    // Mean thread CPU time of `n` frames, in milliseconds; `each` runs
    // before every frame, outside the measurement.
    template <class Each> double MeanFrameMs(int n, Each each) {
        double total = 0;
        for (int i = 0; i < n; ++i) {
            each(i);
            const double t0 = ThreadSeconds();
            e_->Frame(kFrame);
            total += ThreadSeconds() - t0;
        }
        return total / n * 1000.0;
    }
    double MeanFrameMs(int n) {
        return MeanFrameMs(n, [](int) {});
    }

    // The Bizon's header down, full pedal: it drives into the wheat.
    void StartHarvest() {
        VehicleCamera& hub = *VehicleCamera::Instance.get();
        hub.Down_Harvester_Header();
        hub.CarAccelForward(1);
        Frames(3.0); // the header is down, the harvester at its limit
    }
    // An emptied tank, so the cutting goes on counting crops.
    void KeepTankEmpty() {
        if (koszenieScript* cutter = e_->Find("BizonCutter")->GetComponent<koszenieScript>();
            cutter != nullptr && cutter->tankFull) {
            cutter->Tank_Empty();
        }
    }
    float BizonSpeed() {
        return e_->Find("HARVESTER")->GetComponent<VehicleControl>()->speed;
    }

    // One grain object of each crop at its pour point by the market, under
    // its pile, as three pipes pouring side by side.
    void PourOneOfEach(int n) {
        const pipeController* bizon = e_->Find("BizonPipe")->GetComponent<pipeController>();
        const pipeController* corn = e_->Find("CornHarvPipe")->GetComponent<pipeController>();
        const engine::ObjectRef templates[] = {bizon->ziarnoPrefab, corn->ziarnoPrefab,
                                               bizon->ziarnoPrefab_Rice};
        const engine::ObjectRef piles[] = {bizon->ziarnoParent, corn->ziarnoParent,
                                           bizon->ziarnoParent_Rice};
        for (int crop = 0; crop < 3; ++crop) {
            const engine::GameObject* original = templates[crop].get();
            engine::GameObject* pile = piles[crop].get();
            // The grain leaves the pipe's end with a little scatter.
            const float jx = static_cast<float>((n * 7 + crop * 3) % 5) * 0.05f - 0.1f;
            const float jz = static_cast<float>((n * 3 + crop) % 5) * 0.05f - 0.1f;
            const engine::Vec3 at{-290.0f + jx, 3.6f, -30.0f + static_cast<float>(crop) * 8 + jz};
            e_->Instantiate(*original, at, engine::Quat{}, pile).SetActive(true);
        }
    }

    // Of the grain objects under the three piles: how many, and how many
    // of their bodies sleep.
    std::pair<int, int> GrainAsleep() {
        int n = 0, asleep = 0;
        for (const char* name : {"WheatPile", "CornPile", "RicePile"}) {
            for (engine::GameObject* g : e_->Find(name)->children()) {
                ++n;
                if (const auto* rb = g->GetComponent<engine::Rigidbody>();
                    rb != nullptr && rb->IsSleeping()) {
                    ++asleep;
                }
            }
        }
        return {n, asleep};
    }

private:
    std::unique_ptr<engine::Engine> e_;
    bool ok_ = false;
};

void FarmIdleFrame(benchmark::State& state) {
    Farm farm;
    if (!farm.ok()) {
        state.SkipWithError("A_MainMap did not load");
        return;
    }
    for (auto _ : state) {
        farm.engine().Frame(kFrame);
    }
}
BENCHMARK(FarmIdleFrame)->Unit(benchmark::kMicrosecond);

// 40 s of harvesting: the field is 225 m long, 54 s at the harvesting limit.
void FarmHarvestFrame(benchmark::State& state) {
    Farm farm;
    if (!farm.ok()) {
        state.SkipWithError("A_MainMap did not load");
        return;
    }
    farm.StartHarvest();
    for (auto _ : state) {
        farm.engine().Frame(kFrame);
        state.PauseTiming();
        farm.KeepTankEmpty();
        state.ResumeTiming();
    }
    state.counters["speed_kmh"] = farm.BizonSpeed();
    if (farm.BizonSpeed() < 10) {
        state.SkipWithError("the Bizon did not harvest at speed");
    }
}
BENCHMARK(FarmHarvestFrame)->Iterations(2400)->Unit(benchmark::kMicrosecond);

// In one run: the idle frame, the frames of the pours (450 grain objects
// falling at 12 a second), the 5 s after the last one while the piles
// settle, and the frames once every grain sleeps; each against the idle
// frame.
void FarmPilesAgainstIdle(benchmark::State& state) {
    Farm farm;
    if (!farm.ok()) {
        state.SkipWithError("A_MainMap did not load");
        return;
    }
    constexpr int kPerCrop = 150;            // three pours of 50
    constexpr int kFramesPerGrain = 15;      // 0.25 s
    double idle = 0, pouring = 0, settling = 0, settled = 0;
    double asleepAfter = 0; // seconds after the last pour
    for (auto _ : state) {
        idle = farm.MeanFrameMs(600);
        pouring = farm.MeanFrameMs(kPerCrop * kFramesPerGrain, [&farm](int i) {
            if (i % kFramesPerGrain == 0) {
                farm.PourOneOfEach(i / kFramesPerGrain);
            }
        });
        settling = farm.MeanFrameMs(300);
        // Until every grain sleeps (at most 30 s more), then at rest.
        asleepAfter = 5;
        for (int i = 0; i < 30 * 60; ++i) {
            const auto [n, asleep] = farm.GrainAsleep();
            if (asleep == n) {
                break;
            }
            farm.Frames(kFrame);
            asleepAfter += kFrame;
        }
        farm.Frames(1);
        settled = farm.MeanFrameMs(600);
    }
    const auto [grain, asleep] = farm.GrainAsleep();
    state.counters["grain"] = grain;
    state.counters["grain_asleep"] = asleep;
    state.counters["idle_ms"] = idle;
    state.counters["pouring_ms"] = pouring;
    state.counters["settling_ms"] = settling;
    state.counters["settled_ms"] = settled;
    state.counters["all_asleep_after_s"] = asleepAfter;
    state.counters["pouring_x_idle"] = pouring / idle;
    state.counters["settling_x_idle"] = settling / idle;
    state.counters["settled_x_idle"] = settled / idle;
}
BENCHMARK(FarmPilesAgainstIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
