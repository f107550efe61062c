/*
 * Turns an emission rate into a running count of emitted particles. Awake registers the component
 * with the GraphicsSystem, whose EndFrame then calls Advance, while enabling and disabling start
 * and stop the emission.
 */
#include "engine/graphics/ParticleSystem.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/graphics/Graphics.h"

namespace engine {

void ParticleSystem::Awake() {
    GraphicsSystem::Of(engine()).Track(*this);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    Stop();
}

void ParticleSystem::Play() {
    // Calling Play again while playing keeps the fraction gathered so far.
    if (!rt_->playing) {
        rt_->playing = true;
        rt_->pending = 0;
    }
}

void ParticleSystem::Stop() {
    rt_->playing = false;
    rt_->pending = 0;
}

void ParticleSystem::Emit(int count) {
    if (count > 0) {
        rt_->emitted += static_cast<std::uint64_t>(count);
    }
}

void ParticleSystem::Advance(float dt) {
    if (!rt_->playing || !emission.enabled || !(emission.rateOverTime > 0) ||
        !std::isfinite(emission.rateOverTime) || !(dt > 0) || !std::isfinite(dt)) {
        return;
    }
    // A small tolerance keeps 10 per second for 60 frames of 1/60 s at 10.
    rt_->pending += static_cast<double>(emission.rateOverTime) * dt;
    // At 10 per second and dt 0.25, pending reaches 2.5: 2 are emitted and 0.5 carries over, so
    // the next step emits 3. The tolerance can leave pending slightly negative, which evens out
    // later.
    const double whole = std::floor(rt_->pending + 1e-6);
    if (whole > 0) {
        rt_->emitted += static_cast<std::uint64_t>(whole);
        rt_->pending -= whole;
    }
}

} // namespace engine
