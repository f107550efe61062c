/*
 * Builds seeded engines and keeps one process-wide list of calls, to which each Recorder appends
 * through Log, so the order between objects can be checked as well as the order within one.
 * Building an engine does not register component types; that is a separate call. Neither call
 * empties the list, so a test that compares it has to clear what earlier tests left.
 */
#pragma once
// Shared helpers for engine tests: a fresh engine on an in-memory store, the
// repository's asset folder, and a recorder of lifecycle calls.
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/FieldCodecs.h"
#include "engine/Log.h"

namespace testing_support {

inline std::filesystem::path AssetDir() {
    return FARM_TEST_ASSET_DIR;
}

inline std::unique_ptr<engine::Engine> MakeEngine(std::uint64_t seed = 1) {
    engine::EngineOptions o;
    o.assetDir = AssetDir();
    o.seed = seed;
    return std::make_unique<engine::Engine>(std::move(o));
}

// The calls every Recorder saw, as "<object>.<call>".
std::vector<std::string>& Calls();

class Recorder : public engine::Component {
public:
    static constexpr const char* kTypeName = "Recorder";
    static void Describe(engine::Fields<Recorder>& f) {
        f.Field("label", &Recorder::label)
            .Field("other", &Recorder::other)
            .Field("peer", &Recorder::peer)
            .Method("Ping", &Recorder::Ping);
    }

    std::string label;
    engine::ObjectRef other;
    engine::Ref<Recorder> peer;
    int pings = 0;

    // An empty label falls back to the object's name: an unlabelled object Box gives "Box.Awake",
    // and with the label "a" it gives "a.Awake".
    void Log(const char* call) const {
        Calls().push_back((label.empty() ? gameObject().name() : label) + "." + call);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void OnDisable() override { Log("OnDisable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnApplicationPause(bool paused) override {
        Log(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)");
    }
    void OnDestroy() override { Log("OnDestroy"); }
    // Counts per component, so a test can check one receiver without searching the shared list.
    void Ping() {
        ++pings;
        Log("Ping");
    }
};

void RegisterTestComponents();

} // namespace testing_support
