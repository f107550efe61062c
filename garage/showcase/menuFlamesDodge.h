/*
 * Declares the component that toggles two flame objects on a timer, with its scene bindings,
 * timings and static handle.
 */
#pragma once
// The exhaust flames of the menu's vehicle: they burst every 5 s for 2 s,
// unless "HoodEngine_Off" is stored.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class menuFlamesDodge : public engine::Component {
public:
    static constexpr const char* kTypeName = "menuFlamesDodge";
    static void Describe(engine::Fields<menuFlamesDodge>& f) {
        f.Field("flame1", &menuFlamesDodge::flame1).Field("flame2", &menuFlamesDodge::flame2);
        f.Method("Flames", &menuFlamesDodge::Flames)
            .Method("FlamesStop", &menuFlamesDodge::FlamesStop)
            .Method("Cancel_Flames", &menuFlamesDodge::Cancel_Flames);
    }

    static constexpr float kPeriodSeconds = 5;
    // Must stay below kPeriodSeconds, since the off timer starts this much after the on timer; 2
    // of 5 leaves 3 s without flames.
    static constexpr float kBurstSeconds = 2;

    static inline engine::Ref<menuFlamesDodge> Instance;

    engine::ObjectRef flame1;
    engine::ObjectRef flame2;
    // Set once Start has scheduled the bursts; Cancel_Flames doesn't reset it.
    bool startFlames = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Flames();
    void FlamesStop();
    void Cancel_Flames();
};
