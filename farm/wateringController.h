#pragma once
// Watering. The hitched water tank's spray (`wateringController`) grows the
// standing wheat and corn it passes to full height and turns sown stalks
// into harvestable wheat. The field's trigger (`wateringFieldTrigger`) tells
// the player once per visit to bring the water tank, unless it is hitched.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Renderer.h"

class wateringController : public engine::Component {
public:
    static constexpr const char* kTypeName = "wateringController";
    static void Describe(engine::Fields<wateringController>& f);

    // A watered crop's height scale.
    static constexpr float kGrownHeight = 5;

    engine::Ref<engine::Renderer> _meshrenderer;

    void OnTriggerEnter(engine::Collider& other) override;
};

class wateringFieldTrigger : public engine::Component {
public:
    static constexpr const char* kTypeName = "wateringFieldTrigger";
    static void Describe(engine::Fields<wateringFieldTrigger>& f);

    bool showOnce = false;

    void OnTriggerEnter(engine::Collider& other) override;
};
