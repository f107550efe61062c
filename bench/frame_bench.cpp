// Cost of one frame with many updating components.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/Engine.h"

namespace {

constexpr int kObjects = 5000;
constexpr float kFrameDelta = 1.0f / 60.0f;

class Counter : public engine::Component {
public:
    void Update() override { ++count; }
    std::uint64_t count = 0;
};

class FrameFixture : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& /*state*/) override {
        bench::QuietLog();
        engine_ = std::make_unique<engine::Engine>();
        counters_.clear();
        counters_.reserve(kObjects);
        for (int i = 0; i < kObjects; ++i) {
            engine::GameObject& object = engine_->CreateObject(bench::Numbered("Counter", i));
            counters_.push_back(&object.AddComponent<Counter>());
        }
        // The first frame runs every Start; keep it out of the timing.
        engine_->Frame(kFrameDelta);
    }

    void TearDown(benchmark::State& /*state*/) override {
        counters_.clear();
        engine_.reset();
    }

protected:
    std::unique_ptr<engine::Engine> engine_;
    std::vector<Counter*> counters_;
};

BENCHMARK_DEFINE_F(FrameFixture, Frame5000Updates)(benchmark::State& state) {
    const std::uint64_t before = counters_.front()->count;
    for (auto _ : state) {
        engine_->Frame(kFrameDelta);
    }
    // Every component must have been updated once per timed frame.
    const auto frames = static_cast<std::uint64_t>(state.iterations());
    for (const Counter* c : counters_) {
        if (c->count != before + frames) {
            state.SkipWithError("a component missed an Update");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
// Repeated so that the median is printed: timings on a shared machine wander.
BENCHMARK_REGISTER_F(FrameFixture, Frame5000Updates)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
