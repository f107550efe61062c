/*
 * Follows the first finger from press to release and turns its travel into a tap or a direction.
 * The direction is static, so all instances share it, and it lasts until a tap, another swipe or a
 * frame without touches replaces it.
 */
#include "farm/SwipeManager.h"

#include "engine/Engine.h"
#include "engine/Input.h"

const char* SwipeName(Swipe swipe) {
    switch (swipe) {
    case Swipe::Up: return "Up";
    case Swipe::Down: return "Down";
    case Swipe::Left: return "Left";
    case Swipe::Right: return "Right";
    case Swipe::UpLeft: return "UpLeft";
    case Swipe::UpRight: return "UpRight";
    case Swipe::None: break;
    }
    return "None";
}

void SwipeManager::DetectSwipe() {
    const engine::Input& input = engine().input();
    if (input.touchCount() == 0) {
        swipeDirection = Swipe::None;
        return;
    }
    const engine::TouchPoint t = input.GetTouch(0);
    if (t.phase == engine::TouchPhase::Began) {
        firstPressPos = t.position;
        itsTap = false;
    }
    if (t.phase != engine::TouchPhase::Ended) {
        return;
    }
    secondPressPos = t.position;
    currentSwipe = secondPressPos - firstPressPos;
    const float length = currentSwipe.magnitude();
    // Testing the length first also keeps a zero length away from the divisions below while
    // minSwipeLength is positive.
    if (length < minSwipeLength) {
        swipeDirection = Swipe::None;
        StopCharacter = true;
        itsTap = true;
        return;
    }
    const float x = currentSwipe.x / length;
    const float y = currentSwipe.y / length;
    // The band reaches about 20 degrees to each side of an axis. A swipe of (100, 280) has x =
    // 0.34 and counts as Up; (150, 250) has x = 0.51 and counts as UpRight.
    const bool nearX = x > -kAxisBand && x < kAxisBand;
    const bool nearY = y > -kAxisBand && y < kAxisBand;
    Swipe found = Swipe::None;
    if (y > 0 && nearX) {
        found = Swipe::Up;
    } else if (y < 0 && nearX) {
        found = Swipe::Down;
    } else if (x < 0 && nearY) {
        found = Swipe::Left;
    } else if (x > 0 && nearY) {
        found = Swipe::Right;
    } else if (y > 0 && x < 0) {
        found = Swipe::UpLeft;
    } else if (y > 0 && x > 0) {
        found = Swipe::UpRight;
    }
    // A downward diagonal matches no branch and leaves the previous direction and StopCharacter as
    // they were.
    if (found != Swipe::None) {
        swipeDirection = found;
        StopCharacter = false;
    }
}
