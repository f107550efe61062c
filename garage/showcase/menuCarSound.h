#pragma once
// The menu vehicle's engine: 2 s after the menu opens it revs four times
// (65 to 600 revolutions, back, up, back, each about 1.05 s), then the
// sources keep their last volume and pitch.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"


class menuCarSound : public engine::Component {
public:
    static constexpr const char* kTypeName = "menuCarSound";
    static void Describe(engine::Fields<menuCarSound>& f);

    // The three engine sources.
    struct CarSounds {
        static void Describe(engine::Fields<CarSounds>& f) {
            f.Field("IdleEngine", &CarSounds::IdleEngine)
                .Field("LowEngine", &CarSounds::LowEngine)
                .Field("HighEngine", &CarSounds::HighEngine);
        }
        engine::Ref<engine::AudioSource> IdleEngine;
        engine::Ref<engine::AudioSource> LowEngine;
        engine::Ref<engine::AudioSource> HighEngine;
    };

    static constexpr float kRoarDelaySeconds = 2;
    static constexpr float kSweepRate = 0.95f;
    static constexpr int kSweeps = 4;

    float Pitch = 0;
    float PitchDelay = 0;
    float accel = 0;
    float minimum = 65;
    float maximum = 600;
    float shiftTime = 0;
    float motorRPM = 65;
    float t = 0;
    bool playRoar = false;
    int countRoars = 0;
    CarSounds carSounds;

    void Start() override;
    void Update() override;

    void Roar_On() { playRoar = true; }
    void Roar_Off() { playRoar = false; }

    // One frame of the roar (`dt` seconds).
    void Step(float dt);
};
