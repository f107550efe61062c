#pragma once
// The engine start: the start-up sound plays once, and the running engine
// sounds come on half a second later.
#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class engineSoundStart : public engine::Component {
public:
    static constexpr const char* kTypeName = "engineSoundStart";
    static void Describe(engine::Fields<engineSoundStart>& f) {
        f.Field("engine_sounds", &engineSoundStart::engine_sounds)
            .Field("startupSound", &engineSoundStart::startupSound);
    }

    engine::ObjectRef engine_sounds; // the running engine sounds
    engine::ObjectRef startupSound;  // holds the start-up sound

    void Start() override;

private:
    engine::Task EngineOn();
};
