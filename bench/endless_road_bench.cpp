// The endless road over a long run: the headless "Desert" race with the
// vehicle carried along the road at a constant speed, its rider's crash
// check off (nothing ends the run), for at least 50 floating-origin shifts
// (180 000 units). Per 3600-unit segment (per 60 s at standstill) it records
// the most live road objects of each kind, pending tasks, due calls and
// delayed destroys, material instances and physics bodies, and the mean and
// 99th-percentile frame cost (thread CPU time). A run of the road must not
// grow: the last ten segments' maxima may not pass the first ten's by more
// than a small margin, their mean frame within 1.05x of the first ten's,
// and the spawner still spawns in the last segment.
//
// FARM_BENCH_SHORT=1 runs 12 segments per speed instead (first and last
// three compared), for a quick look.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "GameSetup.h"
#include "bench_support.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/graphics/Assets.h"
#include "engine/physics/Rigidbody.h"
#include "road/CarSpawner.h"
#include "road/EnvironmentSpawner.h"
#include "road/Manager.h"
#include "road/MoveObject.h"
#include "road/ScrollTexture.h"
#include "road/destroyBuildings.h"
#include "road/firstDialog.h"
#include "road/moveBariera.h"
#include "vehicles/BikeAnimation.h"
#include "vehicles/VehicleControl.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kShift = 3600;         // units between two rebases
constexpr float kSpeedFactor = 2.7f;   // speed units per unit per second
constexpr double kIdleSegment = 60;    // seconds of a segment at standstill
constexpr int kSampleEvery = 30;       // frames between two counts of the world

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool ShortRun() {
    const char* v = std::getenv("FARM_BENCH_SHORT");
    return v != nullptr && std::string(v) == "1";
}

// What is counted in the world, by kind.
enum Kind {
    kScenery,    // roadside buildings and mountains (spawner's live copies)
    kObstacles,
    kCoins,
    kSpecial,    // special road pieces
    kBarriers,   // right-barrier segments
    kBuildingsUpkeep, // live `destroyBuildings`
    kTraffic,    // live `MoveObject`
    kTasks,
    kInvokes,
    kDelayed,
    kMaterials,
    kBodies,
    kObjects,
    kKinds
};
constexpr const char* kKindNames[kKinds] = {
    "scenery", "obstacles", "coins",     "special",   "barriers", "destroyBuildings",
    "traffic", "tasks",     "calls",     "delayed",   "materials", "bodies", "objects"};

struct Segment {
    int max[kKinds] = {};
    std::vector<double> frameMs;
    int spawned = 0; // scenery copies created during the segment
    int trafficSpawned = 0; // traffic copies created during the segment
    bool shifted = false; // ended by a floating-origin shift
    double Mean() const {
        return frameMs.empty() ? 0
                               : std::accumulate(frameMs.begin(), frameMs.end(), 0.0) /
                                     static_cast<double>(frameMs.size());
    }
    double P99() const {
        if (frameMs.empty()) {
            return 0;
        }
        std::vector<double> v = frameMs;
        const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(
                                                         std::ceil(0.99 * static_cast<double>(v.size()))) -
                                                         1);
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
        return v[k];
    }
};

class EndlessRoad {
public:
    explicit EndlessRoad(float speed) : speed_(speed) {
        bench::QuietLog();
        app::RegisterGame();
        engine::EngineOptions options;
        options.seed = 0x0e4d1e55;
        e_ = std::make_unique<engine::Engine>(std::move(options));
        e_->settings().SetString(Manager::kRaceKey, "ra");
        e_->settings().SetString(firstDialog::kRaceDialogKey, "ok");
        e_->settings().SetInt("selectedCar", 0);
        e_->RunProcessStartHooks();
        ok_ = e_->LoadSceneNow("Desert");
        if (!ok_) {
            return;
        }
        e_->Frame(kFrame);
        VehicleControl* v = VehicleControl::Instance.get();
        rb_ = v != nullptr ? v->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
        ok_ = rb_ != nullptr && EnvironmentSpawner::Instance.get() != nullptr;
        if (!ok_) {
            return;
        }
        // Carried, not driven; the rider never falls off.
        rb_->SetIsKinematic(true);
        for (BikeAnimation* rider : e_->FindObjectsOfType<BikeAnimation>(true)) {
            rider->SetEnabled(false);
        }
        if (ScrollTexture* s = e_->FindObjectOfType<ScrollTexture>()) {
            s->SetEnabled(false);
        }
        for (int i = 0; i < 60; ++i) {
            Step();
        }
    }
    bool ok() const { return ok_; }
    engine::Engine& engine() { return *e_; }

    // One frame at the held speed; its thread CPU time in milliseconds.
    double Step() {
        ScrollTexture::bikeSpeedScroll = speed_;
        ScrollTexture::bikeSpeedScrollScore =
            speed_ > ScrollTexture::kScoreSpeedThreshold ? speed_ : 0.0f;
        engine::Vec3 p = rb_->position();
        p.x -= speed_ / kSpeedFactor * kFrame;
        rb_->SetPosition(p);
        const double t0 = ThreadSeconds();
        e_->Frame(kFrame);
        return (ThreadSeconds() - t0) * 1000.0;
    }
    float x() const { return rb_->position().x; }
    bool gameOver() const {
        const Manager* m = Manager::Instance.get();
        return m != nullptr && m->GameOver();
    }

    void Count(int out[kKinds]) {
        EnvironmentSpawner* s = EnvironmentSpawner::Instance.get();
        const EnvironmentSpawner::Counts live = s->LiveCounts();
        out[kScenery] = live.scenery;
        out[kObstacles] = live.obstacles;
        out[kCoins] = live.coins;
        out[kSpecial] = live.specialPieces;
        out[kBarriers] = static_cast<int>(moveBariera::Count());
        out[kBuildingsUpkeep] = static_cast<int>(destroyBuildings::Count());
        out[kTraffic] = static_cast<int>(MoveObject::Count());
        const engine::EngineCounts c = e_->counts();
        out[kTasks] = static_cast<int>(c.tasks);
        out[kInvokes] = static_cast<int>(c.invokes);
        out[kDelayed] = static_cast<int>(c.delayedDestroys);
        out[kMaterials] = static_cast<int>(engine::Material::LiveInstances());
        out[kObjects] = static_cast<int>(c.objects);
        int bodies = 0;
        for (engine::GameObject* o : e_->AllObjects(false)) {
            if (const auto* r = o->GetComponent<engine::Rigidbody>(); r != nullptr && r->enabled()) {
                ++bodies;
            }
        }
        out[kBodies] = bodies;
    }
    int created() const { return EnvironmentSpawner::Instance.get()->created().scenery; }
    int trafficCreated() const {
        const CarSpawner* c = CarSpawner::Instance.get();
        return c != nullptr ? c->created() : 0;
    }

private:
    float speed_;
    std::unique_ptr<engine::Engine> e_;
    engine::Rigidbody* rb_ = nullptr;
    bool ok_ = false;
};

// Drives `segments` segments and fills them in.
std::vector<Segment> Run(EndlessRoad& road, float speed, int segments) {
    std::vector<Segment> out;
    const int idleFrames = static_cast<int>(std::lround(kIdleSegment / kFrame));
    for (int s = 0; s < segments; ++s) {
        Segment seg;
        const int createdBefore = road.created();
        const int trafficBefore = road.trafficCreated();
        float lastX = road.x();
        int frame = 0;
        for (;;) {
            seg.frameMs.push_back(road.Step());
            ++frame;
            if (frame % kSampleEvery == 0) {
                int now[kKinds];
                road.Count(now);
                for (int k = 0; k < kKinds; ++k) {
                    seg.max[k] = std::max(seg.max[k], now[k]);
                }
            }
            const float x = road.x();
            const bool shifted = x > lastX + kShift / 2;
            lastX = x;
            if (speed > 0 ? shifted : frame >= idleFrames) {
                seg.shifted = shifted;
                break;
            }
            if (speed > 0 && frame > static_cast<int>(2 * kShift * kSpeedFactor / speed / kFrame)) {
                break; // no shift where one was due: reported below
            }
        }
        seg.spawned = road.created() - createdBefore;
        seg.trafficSpawned = road.trafficCreated() - trafficBefore;
        out.push_back(std::move(seg));
    }
    return out;
}

void EndlessRun(benchmark::State& state) {
    const float speed = static_cast<float>(state.range(0));
    const int segments = ShortRun() ? 12 : 50;
    const int window = ShortRun() ? 3 : 10;
    EndlessRoad road(speed);
    if (!road.ok()) {
        state.SkipWithError("Desert did not load with its vehicle and spawner");
        return;
    }
    std::vector<Segment> segs;
    for (auto _ : state) {
        segs = Run(road, speed, segments);
    }
    if (road.gameOver()) {
        state.SkipWithError("the run ended in a crash");
        return;
    }
    auto maxOver = [&](int k, int from, int to) {
        int m = 0;
        for (int i = from; i < to; ++i) {
            m = std::max(m, segs[static_cast<std::size_t>(i)].max[k]);
        }
        return m;
    };
    auto meanOver = [&](int from, int to) {
        double sum = 0;
        std::size_t n = 0;
        for (int i = from; i < to; ++i) {
            const Segment& s = segs[static_cast<std::size_t>(i)];
            sum += std::accumulate(s.frameMs.begin(), s.frameMs.end(), 0.0);
            n += s.frameMs.size();
        }
        return n == 0 ? 0 : sum / static_cast<double>(n);
    };
    const int n = static_cast<int>(segs.size());
    for (int k = 0; k < kKinds; ++k) {
        state.counters[std::string(kKindNames[k]) + "_first"] = maxOver(k, 0, window);
        state.counters[std::string(kKindNames[k]) + "_last"] = maxOver(k, n - window, n);
    }
    const double firstMs = meanOver(0, window);
    const double lastMs = meanOver(n - window, n);
    double p99 = 0;
    for (const Segment& s : segs) {
        p99 = std::max(p99, s.P99());
    }
    state.counters["segments"] = n;
    state.counters["shifts"] = static_cast<double>(
        std::count_if(segs.begin(), segs.end(), [](const Segment& s) { return s.shifted; }));
    state.counters["frame_ms_first"] = firstMs;
    state.counters["frame_ms_last"] = lastMs;
    state.counters["last_x_first"] = firstMs > 0 ? lastMs / firstMs : 0;
    state.counters["p99_ms_worst"] = p99;
    state.counters["spawned_last"] = segs.back().spawned;
    state.counters["traffic_spawned_last"] = segs.back().trafficSpawned;
}
BENCHMARK(EndlessRun)
    ->Arg(0)
    ->Arg(27)
    ->Arg(100)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

namespace {

// The road frame after 1 km and after 200 km of a race at speed 300 (the
// distance the HUD counts: the speed shown, in km/h, over time), each the
// mean of 10 s of frames from there.
void RoadFrameAt1kmAnd200km(benchmark::State& state) {
    constexpr float kSpeed = 300;
    constexpr double kKmPerFrame = kSpeed / 3600.0 * kFrame;
    EndlessRoad road(kSpeed);
    if (!road.ok()) {
        state.SkipWithError("Desert did not load with its vehicle and spawner");
        return;
    }
    const int window = static_cast<int>(std::lround(10 / kFrame));
    double at1 = 0, at200 = 0;
    for (auto _ : state) {
        double km = 60 * kKmPerFrame; // the settling frames
        auto driveTo = [&](double target) {
            while (km < target) {
                road.Step();
                km += kKmPerFrame;
            }
        };
        auto measure = [&] {
            double sum = 0;
            for (int i = 0; i < window; ++i) {
                sum += road.Step();
                km += kKmPerFrame;
            }
            return sum / window;
        };
        driveTo(1);
        at1 = measure();
        driveTo(200);
        at200 = measure();
    }
    if (road.gameOver()) {
        state.SkipWithError("the run ended in a crash");
        return;
    }
    state.counters["frame_ms_1km"] = at1;
    state.counters["frame_ms_200km"] = at200;
    state.counters["200km_x_1km"] = at1 > 0 ? at200 / at1 : 0;
}
BENCHMARK(RoadFrameAt1kmAnd200km)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
