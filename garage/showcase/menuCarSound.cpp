/*
 * Simulates a revving engine by sweeping a revolution count between two limits and deriving the
 * pitch and volumes of three looping sources from it. Start delays Roar_On, which lets Update call
 * Step each frame until the sweeps are counted out.
 */
#include "garage/showcase/menuCarSound.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"

void menuCarSound::Describe(engine::Fields<menuCarSound>& f) {
    f.Field("Pitch", &menuCarSound::Pitch)
        .Field("PitchDelay", &menuCarSound::PitchDelay)
        .Field("accel", &menuCarSound::accel)
        .Field("minimum", &menuCarSound::minimum)
        .Field("maximum", &menuCarSound::maximum)
        .Field("shiftTime", &menuCarSound::shiftTime)
        .Field("motorRPM", &menuCarSound::motorRPM)
        .Field("carSounds", &menuCarSound::carSounds);
    f.Method("Roar_On", &menuCarSound::Roar_On).Method("Roar_Off", &menuCarSound::Roar_Off);
}

void menuCarSound::Start() {
    Invoke("Roar_On", kRoarDelaySeconds);
}

void menuCarSound::Update() {
    if (playRoar) {
        Step(engine::Time::deltaTime());
    }
}

namespace {

void Toward(engine::AudioSource* source, float target, float share) {
    if (source != nullptr) {
        source->volume += (target - source->volume) * share;
    }
}

} // namespace

void menuCarSound::Step(float dt) {
    // At 0.95 per second t passes 1 after about 1.05 s, which ends a sweep. Swapping the limits
    // makes the next sweep run the other way.
    t += dt * kSweepRate;
    motorRPM = minimum + (maximum - minimum) * std::clamp(t, 0.0f, 1.0f);
    if (t > 1 && countRoars <= kSweeps) {
        ++countRoars;
        std::swap(minimum, maximum);
        t = 0;
    }
    if (countRoars == kSweeps) {
        playRoar = false;
        countRoars = 1;
    }
    // With the default limits, 65 gives 150 / 5500 + 1, about 1.03, and 600 gives exactly 2.
    Pitch = std::clamp((motorRPM * 10 - 500) / 5500 + 1, 1.0f, 10.0f);
    engine::AudioSource* idle = carSounds.IdleEngine.get();
    engine::AudioSource* low = carSounds.LowEngine.get();
    engine::AudioSource* high = carSounds.HighEngine.get();
    if (Pitch == 1) {
        Toward(idle, 1, 0.1f);
        Toward(low, 0.5f, 0.1f);
        Toward(high, 0, 0.1f);
        return;
    }
    Toward(idle, 1.8f - Pitch, 0.1f);
    // PitchDelay holds the previous frame's pitch, so a rising pitch favours the high source and a
    // falling one blends low and high.
    if ((Pitch > PitchDelay || accel > 0) && shiftTime == 0) {
        Toward(low, 0, 0.2f);
        Toward(high, 1, 0.1f);
    } else {
        Toward(low, 0.3f, 0.1f);
        Toward(high, 0.5f, 0.2f);
    }
    if (low != nullptr) {
        low->pitch = Pitch;
    }
    if (high != nullptr) {
        high->pitch = Pitch;
    }
    PitchDelay = Pitch;
}
