/*
 * Starts a repeating call to SoundStart, which plays the clip through the audio source.
 */
#pragma once
// The rooster on the farm: it crows 1 s after the scene starts and then
// every 8 s.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"

class roosterSound : public engine::Component {
public:
    static constexpr const char* kTypeName = "roosterSound";
    static void Describe(engine::Fields<roosterSound>& f) {
        f.Field("asorce", &roosterSound::asorce)
            .Field("roosters", &roosterSound::roosters)
            .Method("SoundStart", &roosterSound::SoundStart);
    }
    static constexpr float kFirstCall = 1;
    static constexpr float kCallPeriod = 8;

    engine::Ref<engine::AudioSource> asorce;
    engine::AudioClip roosters;

    // The text must match the name registered in Describe; crows fall at 1, 9, 17 s and so on.
    void Start() override { InvokeRepeating("SoundStart", kFirstCall, kCallPeriod); }
    void SoundStart() {
        // Without a source this crow is skipped, but the repeating call goes on.
        if (engine::AudioSource* a = asorce.get()) {
            a->PlayOneShot(roosters);
        }
    }
};
