// The menu ("Garage"): the cost of one of its frames once started, and how
// long the game takes from its start to the first menu frame a player can
// act on. The start-up runs the game's own entry point as the executable
// does (its settings store a fresh file in a scratch data folder, the
// process-start hooks, the scene load) for a new player and for a returning
// one, up to the end of the first frame whose printed UI has an
// interactable button (the consent form's on a first launch, the start
// panel's afterwards); wall-clock time.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "GameSetup.h"
#include "Runner.h"
#include "bench_support.h"
#include "engine/Engine.h"

namespace {

constexpr float kFrame = 1.0f / 60;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A button the player can press: "button <name> ..." without
// "(not interactable)".
bool HasInteractableButton(const std::string& ui) {
    std::istringstream in(ui);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("  button ") == 0 && line.find("(not interactable)") == std::string::npos) {
            return true;
        }
    }
    return false;
}

// One run of the game's entry point in `data` for `frames` frames; its
// printed UI.
std::string RunGame(const std::string& data, long long frames, const std::string& script) {
    app::Options o;
    o.fast = true;
    o.frames = frames;
    o.data = data;
    std::istringstream in(script);
    std::ostringstream out, err;
    app::Run(o, in, false, out, err);
    return out.str();
}

void StartUpToFirstInteractiveMenuFrame(benchmark::State& state) {
    bench::QuietLog();
    const bool returning = state.range(0) == 1;
    // The first frame with an interactable button, found once.
    long long frames = 0;
    {
        bench::TempDir probe;
        if (returning) {
            RunGame(probe.path().string(), -1, "wait 1\ntap ConsentButton\nwait 6\nquit\n");
        }
        for (frames = 1; frames <= 600; ++frames) {
            if (HasInteractableButton(RunGame(probe.path().string(), frames, "wait 20\n"))) {
                break;
            }
        }
    }
    if (frames > 600) {
        state.SkipWithError("no interactable button within 600 frames");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::TempDir data;
        if (returning) {
            RunGame(data.path().string(), -1, "wait 1\ntap ConsentButton\nwait 6\nquit\n");
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        RunGame(data.path().string(), frames, "wait 20\n");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["startup_ms"] = total / runs * 1000.0;
}
BENCHMARK(StartUpToFirstInteractiveMenuFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame of the menu on the start panel, a returning player's, after its
// splash (thread CPU time).
void MenuFrame(benchmark::State& state) {
    bench::QuietLog();
    app::RegisterGame();
    auto e = std::make_unique<engine::Engine>();
    e->settings().SetString("GDPR_PersonalAds", "1");
    e->RunProcessStartHooks();
    if (!e->LoadSceneNow("Garage")) {
        state.SkipWithError("Garage did not load");
        return;
    }
    for (int i = 0; i < 600; ++i) {
        e->Frame(kFrame); // past the splash
    }
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        e->Frame(kFrame);
        total += ThreadSeconds() - t0;
        ++n;
    }
    state.counters["frame_ms"] = total / n * 1000.0;
}
BENCHMARK(MenuFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace
