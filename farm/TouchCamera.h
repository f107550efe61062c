#pragma once
// The map view's camera control: while the view is open one finger drags the
// map and two fingers pinch its zoom (the orthographic size, kept within
// 100.1..300 from one pinch step to the next) and pan it by their midpoint.
// The camera never turns. Tracked fingers and the zoom stay as they were while
// the view is closed.
#include <array>
#include <optional>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/graphics/Looks.h"
#include "vehicles/FarmMachineHubs.h"

class TouchCamera : public engine::Component, public MapTouchCamera {
public:
    static constexpr const char* kTypeName = "TouchCamera";
    static void Describe(engine::Fields<TouchCamera>& f) {
        f.Field("target", &TouchCamera::target)
            .Field("mapPanel", &TouchCamera::mapPanel)
            .Method("UpdateCameraPos", &TouchCamera::UpdateCameraPos);
    }
    static inline engine::Ref<TouchCamera> Instance;

    static constexpr float kMinSize = 100.1f;
    static constexpr float kMaxSize = 300.0f;
    // Two fingers closer than this (pixels) give no zoom step.
    static constexpr float kMinPinchDistance = 1.0f;
    static constexpr engine::Vec3 kViewOffset{-52, 272, -58};

    std::array<std::optional<engine::Vec2>, 2> oldTouchPositions{};
    engine::Vec2 oldTouchVector{};
    float oldTouchDistance = 0;
    bool isMapMoveDisabled = false;
    engine::ObjectRef target;
    // The map view's own buttons (its close button), shown while it is open.
    engine::ObjectRef mapPanel;
    engine::Transform* transformCache = nullptr;
    engine::Ref<engine::Camera> cam;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    void UpdateCameraPos() override;

private:
    void Move(engine::Vec2 screen, float z = 0);
};
