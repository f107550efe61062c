#pragma once
// Swipe detection on the first finger: a release at least `minSwipeLength`
// pixels from where it went down is a swipe in one of six directions; a
// shorter one is a tap.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

enum class Swipe { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, UpLeft = 5, UpRight = 6 };
const char* SwipeName(Swipe swipe);

class SwipeManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "SwipeManager";
    static void Describe(engine::Fields<SwipeManager>& f) {
        f.Field("minSwipeLength", &SwipeManager::minSwipeLength);
    }
    // Half the width of the band around an axis that still counts as that axis.
    static constexpr float kAxisBand = 0.35f;

    float minSwipeLength = 200;
    engine::Vec2 firstPressPos{};
    engine::Vec2 secondPressPos{};
    engine::Vec2 currentSwipe{};
    static inline Swipe swipeDirection = Swipe::None;
    bool StopCharacter = false;
    bool itsTap = false;

    void Update() override { DetectSwipe(); }
    void DetectSwipe();
};
