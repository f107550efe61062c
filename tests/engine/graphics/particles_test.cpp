// Particle systems from assets/tests/looks/particles.json, counted over real
// engine frames (60 per second).
#include <gtest/gtest.h>

#include <functional>

#include "engine/graphics/LooksFixture.h"
#include "engine/graphics/ParticleSystem.h"

using namespace engine;

namespace {

// There is no common scene load: the tests call Load themselves, and the counting test does so
// once per case.
class ParticlesTest : public looks_test::LooksTest {};

TEST_F(ParticlesTest, SceneData) {
    Load("particles");
    ParticleSystem& sparks = C<ParticleSystem>("Sparks");
    EXPECT_FALSE(sparks.playOnAwake);
    EXPECT_EQ(sparks.startColor, Color(1, 0.5f, 0, 1));
    EXPECT_TRUE(sparks.emission.enabled);
    EXPECT_FLOAT_EQ(sparks.emission.rateOverTime, 50);
    EXPECT_FALSE(C<ParticleSystem>("Dust").emission.enabled);
    EXPECT_TRUE(C<ParticleSystem>("Smoke").isPlaying()) << "playOnAwake";
    EXPECT_FALSE(sparks.isPlaying());
}

TEST_F(ParticlesTest, EmittedCounts) {
    struct Case {
        const char* what;
        const char* system;
        // Gets the system and its engine after a fresh load, and ends where the counts are to be
        // taken.
        std::function<void(ParticleSystem&, Engine&)> run;
        std::uint64_t emitted;
        bool playing;
    };
    // Makes a run step that only lets n frames pass. It keeps n by value, since the step is called
    // long after frames has returned.
    auto frames = [](int n) { return [n](ParticleSystem&, Engine& e) { e.RunFrames(n); }; };
    // At 60 frames per second, a rate of 10 gives one particle in 6 frames. 33 frames make 5.5, so
    // 5 are counted and the half is kept for later frames; if fractions were dropped per frame,
    // the count would stay 0.
    const std::vector<Case> cases = {
        {"10 per second for 1 s", "Smoke", frames(60), 10, true},
        {"fractions carry over: 0.55 s at 10 per second", "Smoke", frames(33), 5, true},
        {"nothing before the first frame", "Smoke", frames(0), 0, true},
        {"playOnAwake off: no emission", "Sparks", frames(60), 0, false},
        {"Play: 50 per second for 0.5 s", "Sparks",
         [](ParticleSystem& p, Engine& e) {
             p.Play();
             e.RunFrames(30);
         },
         25, true},
        {"Emit counts at once on a stopped system", "Sparks",
         [](ParticleSystem& p, Engine&) {
             // Only the 7 counts: asking for 0 or a negative number adds nothing, and Emit does
             // not start the system.
             p.Emit(7);
             p.Emit(0);
             p.Emit(-3);
         },
         7, false},
        {"emission off: playing but emitting only what Emit asks", "Dust",
         [](ParticleSystem& p, Engine& e) {
             e.RunFrames(60);
             p.Emit(3);
         },
         3, true},
        {"emission switched on in code", "Dust",
         [](ParticleSystem& p, Engine& e) {
             p.emission.enabled = true;
             // 6 frames are 0.1 s, so the 10 expected particles mean a rate of 100 per second in
             // the scene data.
             e.RunFrames(6);
         },
         10, true},
        {"Stop ends the emission", "Smoke",
         [](ParticleSystem& p, Engine& e) {
             e.RunFrames(30);
             // Half a second at 10 per second gives 5. Stop ends the emission but keeps the count,
             // and the 30 frames after it add none.
             p.Stop();
             e.RunFrames(30);
         },
         5, false},
        {"time scale 0 holds the emission", "Smoke",
         [](ParticleSystem&, Engine& e) {
             // Emission runs on scaled time, so 60 frames at scale 0 add up to no time at all.
             Time::SetTimeScale(0);
             e.RunFrames(60);
         },
         0, true},
        {"an inactive object stops its system", "Smoke",
         [](ParticleSystem& p, Engine& e) {
             e.RunFrames(30);
             p.gameObject().SetActive(false);
             e.RunFrames(30);
         },
         5, false},
        {"reactivated with playOnAwake it plays again", "Smoke",
         [](ParticleSystem& p, Engine& e) {
             // Off and on again before the first frame: the count is that of one plain second,
             // with nothing lost or doubled.
             p.gameObject().SetActive(false);
             p.gameObject().SetActive(true);
             e.RunFrames(60);
         },
         10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine per case, so counts, switches and the time scale of the case before do not
        // carry over.
        Load("particles");
        ParticleSystem& p = C<ParticleSystem>(c.system);
        c.run(p, *e);
        EXPECT_EQ(p.emittedCount(), c.emitted);
        EXPECT_EQ(p.isPlaying(), c.playing);
    }
}

} // namespace
