#pragma once
// The map view's pinch hint: shown for 2 s the first time the map opens
// ("Pinch_Done" is stored when it starts, so it never shows again).
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "vehicles/FarmMachineHubs.h"

class pinchMap : public engine::Component, public MapPinchHint {
public:
    static constexpr const char* kTypeName = "pinchMap";
    static void Describe(engine::Fields<pinchMap>& f) {
        f.Field("pinchObject", &pinchMap::pinchObject).Method("Pinch_Show", &pinchMap::Pinch_Show);
    }
    static inline engine::Ref<pinchMap> Instance;
    static constexpr const char* kPinchDoneKey = "Pinch_Done";
    static constexpr const char* kPinchDoneValue = "pido";
    static constexpr float kShowSeconds = 2;

    engine::ObjectRef pinchObject;

    void Awake() override;
    void OnDestroy() override;
    void Pinch_Show() override;

private:
    engine::Task PinchShow();
};
