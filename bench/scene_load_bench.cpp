// Cost of loading a large scene file into a fresh engine.
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "bench_support.h"
#include "engine/Engine.h"
#include "engine/ui/UiSnapshot.h"

namespace {

// 50 roots, 9 children each, 10 grandchildren per child: 5000 objects, three
// levels deep.
constexpr int kRoots = 50;
constexpr int kChildren = 9;
constexpr int kGrandchildren = 10;
// Each root brings 1 + 9 * (1 + 10) = 100 objects, itself included, and 50 roots make 5000. The
// benchmark compares the loaded count with this value, so it must follow the loops in MakeScene.
constexpr int kObjects = kRoots * (1 + kChildren * (1 + kGrandchildren));

// Builds one object with a single Text component. The index makes name, position and text differ
// from object to object; index 100, for example, is placed at (50, 15, -100).
nlohmann::json MakeObject(const std::string& id, const std::string& parent, int index) {
    nlohmann::json o;
    o["id"] = id;
    o["name"] = bench::Numbered("Label ", index);
    // A root gets no "parent" entry at all, rather than an empty one.
    if (!parent.empty()) {
        o["parent"] = parent;
    }
    const auto f = static_cast<float>(index);
    o["position"] = std::array<float, 3>{f * 0.5f, f * 0.25f - 10.0f, -f};
    nlohmann::json text;
    text["type"] = "Text";
    // The text carries a colour tag around its first part, so the loaded strings are not all plain
    // text.
    text["fields"]["text"] =
        bench::Numbered("<color=lime>Field ", index) + "</color> ready for harvest";
    // json::array states outright that this is a list, so the library does not have to interpret
    // the braces.
    o["components"] = nlohmann::json::array({std::move(text)});
    return o;
}

// Lists each parent ahead of its children, depth first, with one running index. Root 0 has index
// 0, its first child 1, that child's grandchildren 2 to 11, and the second child 12.
nlohmann::json MakeScene() {
    nlohmann::json objects = nlohmann::json::array();
    int index = 0;
    for (int r = 0; r < kRoots; ++r) {
        const std::string root = bench::Numbered("r", r);
        objects.push_back(MakeObject(root, "", index++));
        for (int c = 0; c < kChildren; ++c) {
            // Each id extends its parent's id, which keeps ids unique over the whole scene.
            const std::string child = bench::Numbered(root + "c", c);
            objects.push_back(MakeObject(child, root, index++));
            for (int g = 0; g < kGrandchildren; ++g) {
                objects.push_back(MakeObject(bench::Numbered(child + "g", g), child, index++));
            }
        }
    }
    return nlohmann::json{{"objects", std::move(objects)}};
}

class SceneLoadFixture : public benchmark::Fixture {
public:
    // Writes the scene file anew before each run, outside the timed loop. The stream is local, so
    // it is flushed and closed before the benchmark body opens the file.
    void SetUp(benchmark::State& state) override {
        bench::QuietLog();
        // The scene names its components by type, so the UI types are registered before any load.
        engine::ui::RegisterUiComponents();
        dir_ = std::make_unique<bench::TempDir>();
        if (!dir_->ok()) {
            state.SkipWithError("cannot create a temp directory");
            return;
        }
        file_ = (dir_->path() / "Bench5000.json").string();
        std::ofstream out(file_);
        out << MakeScene().dump();
        if (!out) {
            state.SkipWithError("cannot write the scene file");
        }
    }

    void TearDown(benchmark::State& /*state*/) override { dir_.reset(); }

protected:
    std::unique_ptr<bench::TempDir> dir_;
    std::string file_;
};

// Times the engine's creation and the load; the engine's teardown (freeing
// the 5000 objects) is left out.
BENCHMARK_DEFINE_F(SceneLoadFixture, Load5000Objects)(benchmark::State& state) {
    if (file_.empty()) {
        return;
    }
    for (auto _ : state) {
        auto engine = std::make_unique<engine::Engine>();
        // The count is checked as well as the result, so a load that drops objects cannot pass as
        // a fast one.
        if (!engine->LoadSceneNow(file_) || engine->objectCount() != kObjects) {
            state.SkipWithError("the scene did not load completely");
            // SkipWithError does not leave the loop by itself; the break does.
            break;
        }
        state.PauseTiming();
        // Destroyed by hand while the clock is paused. Left to the end of the scope, the teardown
        // would come after ResumeTiming and be counted.
        engine.reset();
        state.ResumeTiming();
    }
    // Makes the report show objects per second as well as time per load.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK_REGISTER_F(SceneLoadFixture, Load5000Objects)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
