/*
 * Runs each test against its own engine and keeps the log from before that engine is made. Load
 * replaces the engine, so references got earlier through Obj or C are dead after it. The capture
 * is not replaced, so line counts cover everything since SetUp.
 */
#pragma once
// An engine on the looks test folder (assets/tests/looks): its scene files and
// its own asset tables (tables/*.json there), with every log line captured.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "support/TestEngine.h"

namespace looks_test {

inline std::filesystem::path LooksDir() {
    return testing_support::AssetDir() / "tests" / "looks";
}

inline std::unique_ptr<engine::Engine> MakeEngineAt(const std::filesystem::path& assetDir) {
    engine::EngineOptions o;
    o.assetDir = assetDir;
    o.seed = 1;
    return std::make_unique<engine::Engine>(std::move(o));
}

class LooksTest : public ::testing::Test {
public:
    void SetUp() override {
        testing_support::RegisterTestComponents();
        log = std::make_unique<engine::LogCapture>();
        e = MakeEngineAt(LooksDir());
    }
    void TearDown() override {
        // The engine goes first, so lines it logs while shutting down still reach the capture.
        e.reset();
        log.reset();
    }
    // A fresh engine with `scene` loaded.
    void Load(const char* scene) {
        // Without this reset the new engine would be built while the old one still exists.
        e.reset();
        e = MakeEngineAt(LooksDir());
        // A failed ASSERT leaves only Load; the calling test goes on.
        ASSERT_TRUE(e->LoadSceneNow(scene)) << log->Dump();
    }
    engine::GameObject* Obj(const std::string& name) const {
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return o;
            }
        }
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    template <class T> T& C(const std::string& name) const {
        engine::GameObject* o = Obj(name);
        T* c = o != nullptr ? o->GetComponent<T>() : nullptr;
        // A reference cannot be null, so a missing component ends the test by exception.
        if (c == nullptr) {
            std::string what = "no such component on ";
            what += name;
            throw std::runtime_error(what);
        }
        return *c;
    }
    void Frames(int n) { e->RunFrames(n); }

    std::unique_ptr<engine::LogCapture> log;
    std::unique_ptr<engine::Engine> e;
};

} // namespace looks_test
