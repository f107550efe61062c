/*
 * Start activates one object at once and launches a coroutine that activates the other after its
 * wait; each reference is resolved just before use, and an empty one skips its step.
 */
#include "vehicles/engineSoundStart.h"

#include "engine/Engine.h"
#include "engine/audio/Audio.h"

void engineSoundStart::Start() {
    if (engine::GameObject* s = startupSound.get()) {
        s->SetActive(true);
        // Only this first activation may start the start-up sound.
        if (auto* audio = s->GetComponent<engine::AudioSource>()) {
            audio->playOnAwake = false;
        }
    }
    StartCoroutine(EngineOn());
}

engine::Task engineSoundStart::EngineOn() {
    co_await engine::WaitForSeconds(0.5);
    if (engine::GameObject* o = engine_sounds.get()) {
        o->SetActive(true);
    }
}
