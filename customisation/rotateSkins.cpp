/*
 * Turns its object a little on every Update, by the pointer's movement since the last frame or by
 * a fixed idle step.
 */
#include "customisation/rotateSkins.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Transform.h"

void rotateSkins::Update() {
    const engine::Input& input = engine::Engine::Current().input();
    const engine::Vec2 pointer = input.pointerPosition();
    const engine::Vec3 position{pointer.x, pointer.y, 0};
    // A press restarts the reference, so movement made before the touch is not counted.
    if (input.pointerDown()) {
        mouseReference = position;
    }
    if (input.pointerHeld()) {
        mouseOffset = position - mouseReference;
        rotation.y = -(mouseOffset.x + mouseOffset.y) * sensitivity;
        transform().Rotate(rotation);
        mouseReference = position;
    } else {
        transform().Rotate({0, sensitivity, 0});
    }
}
