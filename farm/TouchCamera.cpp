/*
 * Drags and zooms the map camera by comparing finger positions with those of the previous frame.
 * oldTouchPositions doubles as the state: both empty for no finger, the first filled for a drag,
 * both filled for a pinch. A change in finger count spends one frame on recording positions, so
 * the view does not jump. Awake has to run before Move, which uses the cached transform.
 */
#include "farm/TouchCamera.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"

void TouchCamera::Awake() {
    Instance = this;
    transformCache = &transform();
}

void TouchCamera::Start() {
    cam = GetComponent<engine::Camera>();
}

void TouchCamera::OnEnable() {
    if (engine::GameObject* panel = mapPanel.get()) {
        panel->SetActive(true);
    }
}

void TouchCamera::OnDisable() {
    if (engine::GameObject* panel = mapPanel.get()) {
        panel->SetActive(false);
    }
}

void TouchCamera::OnDestroy() {
    // Only the registered camera clears the reference, so destroying another one leaves it intact.
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

void TouchCamera::UpdateCameraPos() {
    if (engine::GameObject* t = target.get()) {
        transform().SetPosition(t->transform().position() + kViewOffset);
    }
}

void TouchCamera::Move(engine::Vec2 screen, float z) {
    engine::Transform& t = *transformCache;
    // The shift is turned from the camera's axes into world axes, so a drag follows the screen.
    t.SetPosition(t.position() + t.TransformDirection({screen.x, screen.y, z}));
}

void TouchCamera::Update() {
    engine::Camera* c = cam.get();
    if (c == nullptr) {
        c = GetComponent<engine::Camera>();
        cam = c;
        if (c == nullptr) {
            return;
        }
    }
    const engine::Input& input = engine().input();
    const int count = input.touchCount();
    const float h = static_cast<float>(c->pixelHeight());
    const engine::Vec2 screen{static_cast<float>(c->pixelWidth()), h};
    if (count == 0) {
        oldTouchPositions = {std::nullopt, std::nullopt};
        return;
    }
    if (count == 1) {
        const engine::Vec2 p = input.GetTouch(0).position;
        if (oldTouchPositions[0] && !oldTouchPositions[1]) {
            // The orthographic size is half the view height, so size / h * 2 is world units per
            // pixel: at size 200 and height 1000, 10 pixels move 4 units. Old minus new moves the
            // camera against the finger.
            Move((*oldTouchPositions[0] - p) * (c->orthographicSize / h * 2));
            oldTouchPositions[0] = p;
        } else {
            oldTouchPositions = {p, std::nullopt};
        }
        return;
    }
    const engine::Vec2 p0 = input.GetTouch(0).position;
    const engine::Vec2 p1 = input.GetTouch(1).position;
    if (!oldTouchPositions[1]) {
        oldTouchPositions = {p0, p1};
        oldTouchVector = p0 - p1;
        oldTouchDistance = oldTouchVector.magnitude();
        return;
    }
    const float d = (p0 - p1).magnitude();
    float& s = c->orthographicSize;
    // Fingers on one spot give no distance to scale by: no zoom this step
    // (from or to such a distance), and it is not kept for the next.
    const bool usable = d >= kMinPinchDistance;
    const bool zoom = usable && oldTouchDistance >= kMinPinchDistance;
    if (zoom) {
        // Spreading the fingers from 100 to 125 pixels takes size 200 to 160.
        if (s >= kMinSize && s <= kMaxSize) {
            s = s * oldTouchDistance / d;
        } else if (s < kMinSize) {
            s = kMinSize;
        } else {
            s = kMaxSize;
        }
    }
    // The sum of both positions minus the screen size is twice the midpoint's offset from the
    // centre, hence s / h without the factor 2 used for a drag.
    const engine::Vec2 oldMid = *oldTouchPositions[0] + *oldTouchPositions[1] - screen;
    Move(oldMid * (s / h));
    Move((p0 + p1 - screen) * (-s / h));
    oldTouchPositions = {p0, p1};
    oldTouchVector = p0 - p1;
    if (usable) {
        oldTouchDistance = d;
    }
}
