// The farm's map view: one finger drags the map, two pinch its zoom within
// its limits, the pinch hint shows once, and swipes are told apart from taps.
#include <gtest/gtest.h>

#include <cmath>

#include "FarmFixture.h"
#include "engine/Input.h"
#include "engine/graphics/Looks.h"
#include "farm/SwipeManager.h"
#include "farm/TouchCamera.h"
#include "farm/pinchMap.h"

using farm_test::FarmFixture;

namespace {

// Builds a camera by hand and feeds it touches, so no map is loaded. Touches are queued and take
// effect in the next Step, which is why the tests follow each change of the fingers with a frame
// before they look at the camera.
class MapView : public FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        // The direction is static and would carry over from one test to the next, so it is cleared
        // both before and after.
        SwipeManager::swipeDirection = Swipe::None;
    }
    void TearDown() override {
        SwipeManager::swipeDirection = Swipe::None;
        FarmFixture::TearDown();
    }
    // The object is made inactive so that the camera has its projection and size before
    // TouchCamera starts on it. It is then switched on and runs one frame without touches.
    TouchCamera& MakeMap(float size) {
        engine::GameObject& o = Object("MapCamera", nullptr, false);
        cam = &o.AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = size;
        TouchCamera& touch = o.AddComponent<TouchCamera>();
        o.SetActive(true);
        Step();
        return touch;
    }
    void Step() { e->Frame(0.02f); }
    void Down(int finger, engine::Vec2 p) { e->input().QueueTouchDown(finger, p); }
    void MoveTo(int finger, engine::Vec2 p) { e->input().QueueTouchMove(finger, p); }
    void Up(int finger) { e->input().QueueTouchUp(finger); }
    engine::Vec3 Position() { return cam->transform().position(); }
    float H() { return static_cast<float>(cam->pixelHeight()); }
    engine::Camera* cam = nullptr;
};

void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

// The view is twice the orthographic size high, so one pixel is worth 2 * size / H units. At size
// 150, half the screen height is 150 units and a quarter is 75. The camera moves against the
// finger, so the map seems to stick to it.
TEST_F(MapView, AOneFingerDragOfHalfTheScreenHeightMovesTheCameraBySize) {
    MakeMap(150);
    const engine::Vec3 start = Position();
    Down(0, {600, 300});
    Step(); // the first frame only records the finger
    ExpectNear(Position(), start);
    MoveTo(0, {600, 300 + H() / 2});
    Step();
    ExpectNear(Position(), start + engine::Vec3{0, -150, 0});
    // The finger is now moved sideways only. The camera gains 75 in x and keeps its -150 in y, so
    // each step counts from the last position and not from where the drag began.
    MoveTo(0, {600 - H() / 4, 300 + H() / 2});
    Step();
    ExpectNear(Position(), start + engine::Vec3{75, -150, 0});
    EXPECT_FLOAT_EQ(cam->orthographicSize, 150);
}

// afterStep is the size right after the pinch, and afterNext the size one frame later, when the
// limits have been applied.
struct PinchCase {
    const char* name;
    float size;
    float fromGap, toGap; // the fingers' distance before and after the pinch step
    float afterStep, afterNext;
};

class MapPinch : public MapView, public testing::WithParamInterface<PinchCase> {};

TEST_P(MapPinch, AScaledSizePassesALimitForOneStepAndIsSetBackOnTheNext) {
    const PinchCase& c = GetParam();
    MakeMap(c.size);
    const engine::Vec3 start = Position();
    Down(0, {960 - c.fromGap / 2, 500});
    Down(1, {960 + c.fromGap / 2, 500});
    Step(); // both recorded
    EXPECT_FLOAT_EQ(cam->orthographicSize, c.size);
    MoveTo(0, {960 - c.toGap / 2, 500});
    MoveTo(1, {960 + c.toGap / 2, 500});
    Step();
    EXPECT_NEAR(cam->orthographicSize, c.afterStep, 1e-3);
    // Moving one finger by a single pixel gives another frame with two fingers, in which the
    // limits take effect. It widens the gap by 1, which is why the in-range case ends at 200 * 300
    // / 301.
    MoveTo(0, {960 - c.toGap / 2 - 1, 500});
    Step();
    EXPECT_NEAR(cam->orthographicSize, c.afterNext, 1e-3);
    EXPECT_NEAR(Position().y, start.y, 1e-3) << "a pinch about a still midpoint pans only by it";
}

// The new size is size * fromGap / toGap: 150 * 400 / 300 = 200, 300 * 400 / 200 = 600 and 100.1 *
// 200 / 400 = 50.05. The last two pass the limits and return to 300 and 100.1 on the next frame.
INSTANTIATE_TEST_SUITE_P(
    Limits, MapPinch,
    testing::Values(PinchCase{"zoomOutInRange", 150, 400, 300, 200, 200 * 300 / 301.0f},
                    PinchCase{"pinchInFromTheMaximum", 300, 400, 200, 600, 300},
                    PinchCase{"spreadFromTheMinimum", 100.1f, 200, 400, 50.05f, 100.1f}),
    [](const testing::TestParamInfo<PinchCase>& info) { return info.param.name; });

// With both fingers on one spot the distance is zero and the size ratio has no value, so a step
// that starts or ends at zero must leave the size alone.
TEST_F(MapView, FingersOnOneSpotGiveNoZoomStepAndTheNextSpreadStartsFromThere) {
    MakeMap(150);
    Down(0, {700, 500});
    Down(1, {700, 500});
    Step();
    MoveTo(0, {800, 500});
    MoveTo(1, {800, 500});
    Step(); // still together: no zoom, the pan follows the midpoint
    EXPECT_FLOAT_EQ(cam->orthographicSize, 150);
    EXPECT_TRUE(std::isfinite(Position().x));
    // The midpoint moved 100 pixels to the right, and at 2 * 150 / H units per pixel this is 200 *
    // 150 / H to the left.
    EXPECT_NEAR(Position().x, -200 * 150 / H(), 1e-3);
    MoveTo(1, {900, 500});
    Step(); // apart again: the distance is taken, no zoom from zero
    EXPECT_FLOAT_EQ(cam->orthographicSize, 150);
    MoveTo(1, {1000, 500});
    Step(); // 100 -> 200 pixels: half the size
    EXPECT_NEAR(cam->orthographicSize, 75, 1e-3);
}

// Going from two fingers to one must not make the map jump, because the last midpoint and the
// remaining finger are in different places.
TEST_F(MapView, LiftingOneOfTwoFingersStartsANewDragFromTheNextFrame) {
    MakeMap(150);
    Down(0, {700, 500});
    Down(1, {900, 500});
    Step();
    Up(1);
    Step(); // the lifted finger is still seen in this frame
    const engine::Vec3 before = Position();
    MoveTo(0, {700, 600});
    Step(); // the first one-finger frame records the position
    ExpectNear(Position(), before);
    MoveTo(0, {700, 700});
    Step();
    // Only the second move of 100 pixels counts, giving 100 * 2 * 150 / H downwards; the first one
    // was used to record the finger.
    ExpectNear(Position(), before + engine::Vec3{0, -100 * 150 / H() * 2, 0});
}

TEST_F(MapView, TheViewIsPutAboveItsTargetAndItsPanelShowsWhileOpen) {
    TouchCamera& touch = MakeMap(150);
    engine::GameObject& target = Object("DrivingCamera");
    target.transform().SetPosition({10, 0, 20});
    touch.target = target;
    engine::GameObject& panel = Object("MapPanel", nullptr, false);
    touch.mapPanel = panel;
    // The component was already enabled when the panel was assigned, so it is switched off and on
    // again to run its opening step with the panel in place.
    touch.SetEnabled(false);
    touch.SetEnabled(true);
    EXPECT_TRUE(panel.activeSelf());
    touch.UpdateCameraPos();
    // From a target at (10, 0, 20) the camera lands at an offset of (-52, 272, -58).
    ExpectNear(Position(), {-42, 272, -38});
    touch.SetEnabled(false);
    EXPECT_FALSE(panel.activeSelf());
    // Closed, it does not follow the fingers.
    Down(0, {100, 100});
    Step();
    MoveTo(0, {100, 500});
    Step();
    ExpectNear(Position(), {-42, 272, -38});
}

TEST_F(MapView, ThePinchHintIsStoredAtOnceAndHiddenAfterTwoSeconds) {
    engine::GameObject& hint = Object("PinchHint", nullptr, false);
    engine::GameObject& o = Object("pinchMap");
    pinchMap& pinch = o.AddComponent<pinchMap>();
    pinch.pinchObject = hint;
    Step();
    EXPECT_EQ(FarmMachineHubs::pinch.get(), static_cast<MapPinchHint*>(&pinch));
    pinch.Pinch_Show();
    // The mark is stored as soon as the hint appears, not when it goes away, so leaving the map
    // early still counts as having seen it.
    EXPECT_EQ(settings().GetString("Pinch_Done", ""), "pido");
    EXPECT_TRUE(hint.activeSelf());
    // 98 frames are 1.96 s, just short of the two seconds; four more make 2.04 s, just past them.
    for (int i = 0; i < 98; ++i) {
        Step();
    }
    EXPECT_TRUE(hint.activeSelf());
    for (int i = 0; i < 4; ++i) {
        Step();
    }
    EXPECT_FALSE(hint.activeSelf());
}

class Swipes : public MapView {
public:
    SwipeManager& Make() {
        SwipeManager& s = Object("SwipeManager").AddComponent<SwipeManager>();
        Step();
        return s;
    }
    // One whole swipe in three frames: down, moved, lifted. The result is read straight after the
    // last one, since a frame without touches sets the direction back to None.
    void Fling(engine::Vec2 from, engine::Vec2 by) {
        Down(0, from);
        Step();
        MoveTo(0, from + by);
        Step();
        Up(0);
        Step();
    }
};

TEST_F(Swipes, AShortSwipeIsATapAndALongOneHasADirection) {
    SwipeManager& s = Make();
    // 150 pixels are too short for a swipe and count as a tap, which also stops the character. The
    // next one is about 306 pixels long, and its 60 pixels sideways still leave it within the band
    // for Up.
    Fling({500, 500}, {150, 0});
    EXPECT_EQ(SwipeManager::swipeDirection, Swipe::None);
    EXPECT_TRUE(s.StopCharacter);
    EXPECT_TRUE(s.itsTap);
    Fling({500, 500}, {60, 300});
    EXPECT_EQ(SwipeManager::swipeDirection, Swipe::Up);
    EXPECT_FALSE(s.StopCharacter);
    EXPECT_FALSE(s.itsTap);
    Step(); // no touch
    EXPECT_EQ(SwipeManager::swipeDirection, Swipe::None);
}

TEST_F(Swipes, EachDirectionByItsBand) {
    struct Row {
        const char* name;
        engine::Vec2 by;
        Swipe expected;
    };
    // The straight rows lean up to 50 pixels off their axis and still count as straight, while
    // equal parts on both axes give a diagonal. Only the upward diagonals are listed, as the
    // downward ones have no direction.
    const Row rows[] = {{"down", {0, -300}, Swipe::Down},   {"left", {-300, 50}, Swipe::Left},
                        {"right", {300, -50}, Swipe::Right}, {"upLeft", {-250, 250}, Swipe::UpLeft},
                        {"upRight", {250, 250}, Swipe::UpRight}};
    Make();
    for (const Row& r : rows) {
        Fling({900, 500}, r.by);
        EXPECT_EQ(SwipeManager::swipeDirection, r.expected) << r.name;
    }
}

TEST_F(Swipes, ADiagonalSwipeDownChangesNothing) {
    SwipeManager& s = Make();
    Down(0, {500, 500});
    Step();
    MoveTo(0, {800, 500});
    Step();
    Up(0);
    Step();
    ASSERT_EQ(SwipeManager::swipeDirection, Swipe::Right);
    // The second swipe begins in the very next frame, with no touch-free frame between that would
    // clear the direction. Right can therefore still be seen afterwards, which shows that the
    // swipe down and left set nothing.
    Down(0, {500, 500});
    Step();
    MoveTo(0, {250, 250});
    Step();
    Up(0);
    Step();
    EXPECT_EQ(SwipeManager::swipeDirection, Swipe::Right);
    EXPECT_FALSE(s.StopCharacter);
}

} // namespace
