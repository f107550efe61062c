#pragma once
// The collapsing skyscraper: started by its barrel, it sinks from -4 to -120
// in 2.5 s with its dust and sound, and then the component's object goes.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"

class collapseSkyscrapers : public engine::Component {
public:
    static constexpr const char* kTypeName = "collapseSkyscrapers";
    static void Describe(engine::Fields<collapseSkyscrapers>& f) {
        f.Field("skyscraper1", &collapseSkyscrapers::skyscraper1)
            .Field("particle1", &collapseSkyscrapers::particle1)
            .Field("asorc", &collapseSkyscrapers::asorc)
            .Method("StartCollapse", &collapseSkyscrapers::StartCollapse);
    }
    static inline engine::Ref<collapseSkyscrapers> Instance;
    static constexpr float kRate = 0.4f; // of the whole collapse per second
    static constexpr float kTop = -4;
    static constexpr float kDrop = -116;

    engine::ObjectRef skyscraper1;
    engine::ObjectRef particle1;
    engine::Ref<engine::AudioSource> asorc;
    float t = 0;
    bool destroySkyscrapers = false;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance.get() == this) {
            Instance = nullptr;
        }
    }
    void Update() override;
    void StartCollapse();
};
