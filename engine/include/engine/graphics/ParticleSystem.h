#pragma once
// A particle system without particles to draw: it counts what it emits.
//
// Scene data: "playOnAwake": true, "startColor": [r, g, b, a],
//             "emission": {"enabled": true, "rateOverTime": 10}
// While playing and with emission enabled it emits rateOverTime particles per
// second of game time (scaled; fractions carry over from frame to frame), in
// the graphics system's end of frame. Emit(n) emits n at once, playing or not.
// It plays when it becomes enabled and active with playOnAwake set, and stops
// when it stops being enabled and active.
#include <cstdint>

#include "engine/Component.h"
#include "engine/FieldCodecs.h"
#include "engine/Math.h"
#include "engine/graphics/Assets.h"

namespace engine {

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10; // particles per second; 0 or less emits none
    static void Describe(Fields<ParticleEmission>& f) {
        f.Field("enabled", &ParticleEmission::enabled)
            .Field("rateOverTime", &ParticleEmission::rateOverTime);
    }
};

class ParticleSystem : public Component {
public:
    static constexpr const char* kTypeName = "ParticleSystem";
    static void Describe(Fields<ParticleSystem>& f) {
        f.Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("emission", &ParticleSystem::emission);
    }

    bool playOnAwake = true;
    Color startColor{1, 1, 1, 1};
    ParticleEmission emission;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts emitting (a system already playing goes on).
    void Play();
    void Stop();
    bool isPlaying() const { return rt_->playing; }
    // Emits `count` particles now; a count of 0 or less does nothing.
    void Emit(int count);
    // Every particle emitted since the component was created.
    std::uint64_t emittedCount() const { return rt_->emitted; }

    void Advance(float dt);

private:
    struct Runtime {
        bool playing = false;
        double pending = 0; // fraction of a particle carried to the next frame
        std::uint64_t emitted = 0;
    };
    ResetOnCopy<Runtime> rt_;
};

} // namespace engine
