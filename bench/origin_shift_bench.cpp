// What the floating-origin shift of the endless road costs: the road's
// finder rebases every live roadside building and barrier segment. Two
// worlds with the same live road objects (a road's worth: 60 buildings and
// 20 barrier segments) are built, one with nothing else and one with 50 000
// other objects in the scene (props, inactive templates carrying the road's
// components); a third has ten times the live road objects. One shift of
// each runs per iteration (thread CPU time); the counters give each and the
// ratios: the scene's other objects should cost nothing, the live road
// objects linearly.
#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>

#include "bench_support.h"
#include "engine/Engine.h"
#include "road/Road.h"
#include "road/destroyBuildings.h"
#include "road/instantFinder.h"
#include "road/moveBariera.h"

namespace {

constexpr int kBuildings = 60;
constexpr int kSegments = 20;
constexpr int kOthers = 50000;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One road world in its own engine. The live sets are per type and process
// wide, so the worlds are built and shifted one at a time.
class RoadWorld {
public:
    RoadWorld(int scale, int others) {
        engine_ = std::make_unique<engine::Engine>();
        engine_->CreateObject("instantFinder").AddComponent<instantFinder>();
        for (int i = 0; i < kBuildings * scale; ++i) {
            engine::GameObject& o = engine_->CreateObject(bench::Numbered("Building_Cafe(Clone)", i));
            o.transform().SetPosition({-3.0f * static_cast<float>(i), 0, i % 2 == 0 ? 19.0f : -25.0f});
            o.AddComponent<destroyBuildings>();
        }
        for (int i = 0; i < kSegments * scale; ++i) {
            engine::GameObject& o = engine_->CreateObject(bench::Numbered("barieraPrawa(Clone)", i));
            o.transform().SetPosition({-24.4f * static_cast<float>(i), 0, 6});
            o.AddComponent<moveBariera>();
        }
        for (int i = 0; i < others; ++i) {
            engine::GameObject& o = engine_->CreateObject(bench::Numbered("Prop", i));
            if (i % 10 == 0) { // a template: inactive, never rebased
                o.AddComponent<destroyBuildings>();
                o.SetActive(false);
            }
        }
        engine_->Frame(0.02f);
    }
    void Shift() {
        RoadObjectFinder* f = VehicleHubs::roadFinder.get();
        f->StartFind();
        f->StartFind_Cars();
        f->StartFind_Buildings_Alpha();
        f->StartFind_Bariery();
        f->StartFind_AdSpawners();
    }
    // Times `shifts` shifts on this world alone (its engine current).
    double Time(int shifts) {
        const double t0 = ThreadSeconds();
        for (int i = 0; i < shifts; ++i) {
            Shift();
        }
        return ThreadSeconds() - t0;
    }

private:
    std::unique_ptr<engine::Engine> engine_;
};

// Builds a world, times its shifts, tears it down.
double SecondsPerShift(int scale, int others, int shifts) {
    RoadWorld w(scale, others);
    return w.Time(shifts) / shifts;
}

void OriginShift(benchmark::State& state) {
    bench::QuietLog();
    road::RegisterWorldComponents();
    constexpr int kShifts = 2000;
    double plain = 0, crowded = 0, tenfold = 0;
    for (auto _ : state) {
        const double p = SecondsPerShift(1, 0, kShifts);
        const double c = SecondsPerShift(1, kOthers, kShifts);
        const double t = SecondsPerShift(10, 0, kShifts / 10);
        plain += p;
        crowded += c;
        tenfold += t;
        state.SetIterationTime(c);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["roadOnlyUs"] = plain / n * 1e6;
    state.counters["with50kOthersUs"] = crowded / n * 1e6;
    state.counters["tenfoldRoadUs"] = tenfold / n * 1e6;
    state.counters["othersRatio"] = plain > 0 ? crowded / plain : 0;
    state.counters["tenfoldRatio"] = plain > 0 ? tenfold / plain : 0;
}
BENCHMARK(OriginShift)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
