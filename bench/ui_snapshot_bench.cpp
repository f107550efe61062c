// What the terminal's look at the UI costs a frame that changed nothing
// shown: a canvas of 5000 texts, the engine frame and then the kept snapshot
// (computed again only when the UI revision moved), against the same frame
// with a full walk of the UI. Both run in the same benchmark, one frame of
// each per iteration; the iteration time is the kept snapshot's frame
// (thread CPU time), and the counters give both and their ratio.
#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSnapshot.h"

namespace {

constexpr int kTexts = 5000;
constexpr float kFrameDelta = 1.0f / 60.0f;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A canvas of panels of ten texts each.
void BuildTexts(engine::Engine& e) {
    engine::GameObject& canvas = e.CreateObject("Canvas");
    engine::GameObject* panel = nullptr;
    for (int i = 0; i < kTexts; ++i) {
        if (i % 10 == 0) {
            panel = &e.CreateObject(bench::Numbered("Panel", i / 10));
            panel->SetParent(&canvas);
        }
        engine::GameObject& o = e.CreateObject(bench::Numbered("Label", i));
        o.SetParent(panel);
        o.AddComponent<engine::ui::Text>().text = bench::Numbered("score ", i);
    }
}

void UnchangedUiFrame(benchmark::State& state) {
    bench::QuietLog();
    engine::Engine kept;
    engine::Engine walked;
    BuildTexts(kept);
    BuildTexts(walked);
    kept.Frame(kFrameDelta);
    walked.Frame(kFrameDelta);
    engine::ui::UiSnapshot snapshot(kept);
    snapshot.Update();
    if (snapshot.lines().size() != static_cast<std::size_t>(kTexts)) {
        state.SkipWithError("the UI does not show every text");
        return;
    }
    const std::uint64_t computedBefore = snapshot.computations();
    double keptSeconds = 0, walkedSeconds = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        kept.Frame(kFrameDelta);
        benchmark::DoNotOptimize(snapshot.Update());
        const double t1 = ThreadSeconds();
        walked.Frame(kFrameDelta);
        const std::vector<std::string> lines = engine::ui::VisibleUi(walked);
        const double t2 = ThreadSeconds();
        shown = lines.size();
        keptSeconds += t1 - t0;
        walkedSeconds += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    if (snapshot.computations() != computedBefore) {
        state.SkipWithError("an unchanged frame computed the UI again");
        return;
    }
    if (shown != static_cast<std::size_t>(kTexts)) {
        state.SkipWithError("the full walk does not show every text");
        return;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["keptUs"] = keptSeconds / n * 1e6;
    state.counters["walkedUs"] = walkedSeconds / n * 1e6;
    state.counters["ratio"] = walkedSeconds > 0 ? keptSeconds / walkedSeconds : 0;
}
// A fixed count of iterations: each also pays for the full walk, which the
// manual time leaves out, so the library's own count would run for minutes.
BENCHMARK(UnchangedUiFrame)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
