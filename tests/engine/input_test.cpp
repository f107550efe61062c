/*
 * Checks how queued input events become the state that game code reads during a frame. The tests
 * queue key, tilt, pointer and touch changes, run a frame to apply them, then compare held states,
 * edges, positions and deltas with expected values. One engine serves a whole test and keeps its
 * state between frames, so in the key-edge, pointer and touch tables each row starts where the row
 * before it ended, and moving a row changes what the later ones mean.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "engine/Log.h"
#include "engine/ui/UiSnapshot.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {
// Reads the driving axes and buttons the way the vehicle code does: in every
// physics step.
class AxisReader : public Component {
public:
    std::vector<Vec2> axes; // (Horizontal, Vertical) per physics step
    // Grows together with axes, so the same index in both lists means the same physics step.
    std::vector<bool> jump;
    void FixedUpdate() override {
        const Input& in = engine().input();
        axes.push_back({in.GetAxis("Horizontal"), in.GetAxis("Vertical")});
        jump.push_back(in.GetButton("Jump"));
    }
};

class InputTest : public ::testing::Test {
public:
    // Runs one frame up front, so a test starts from an engine past its first frame and its own
    // first Frame call applies what it queued.
    void SetUp() override {
        e = testing_support::MakeEngine();
        e->Frame();
    }
    Input& in() { return e->input(); }
    // Queues the same change for several keys; a frame must run before it can be read. ASSERT_TRUE
    // returns from this helper only, so a refused name fails the test but the caller carries on.
    void Keys(const std::vector<std::string>& keys, bool down) {
        for (const auto& k : keys) {
            ASSERT_TRUE(in().QueueKey(k, down)) << k;
        }
    }
    std::unique_ptr<Engine> e;
};
} // namespace

TEST_F(InputTest, AxesComeFromArrowAndLetterKeysAndOppositesCancel) {
    struct Case {
        std::vector<std::string> held;
        float horizontal, vertical;
    };
    // The expected values follow one rule: a side counts once however many of its keys are held,
    // and the axis is the positive side minus the negative one. Right and D give 1 - 0 = 1, Left
    // and D give 1 - 1 = 0.
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{"Right"}, 1, 0},
        {{"D"}, 1, 0},
        {{"Left"}, -1, 0},
        {{"a"}, -1, 0}, // names are case-insensitive
        {{"Up"}, 0, 1},
        {{"W"}, 0, 1},
        {{"Down"}, 0, -1},
        {{"S"}, 0, -1},
        {{"Left", "Right"}, 0, 0},
        {{"A", "D"}, 0, 0},
        {{"Left", "D"}, 0, 0},
        {{"W", "Down"}, 0, 0},
        {{"Right", "D"}, 1, 0}, // both keys of one side still give 1
        {{"Right", "Up"}, 1, 1},
        {{"A", "S"}, -1, -1},
        {{"Space", "Shift", "Q"}, 0, 0}, // other keys move no axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.held));
        Keys(c.held, true);
        e->Frame();
        // Compared exactly, because the axis has its full value one frame after the press, with no
        // ramp. One axis is read with GetAxis and the other with GetAxisRaw, which holds both
        // getters to that.
        EXPECT_EQ(in().GetAxis("Horizontal"), c.horizontal);
        EXPECT_EQ(in().GetAxisRaw("Vertical"), c.vertical);
        // Releasing the keys and running another frame keeps the cases independent, since they
        // share the engine. It also shows that an axis drops to 0 at once.
        Keys(c.held, false);
        e->Frame();
        EXPECT_EQ(in().GetAxis("Horizontal"), 0);
        EXPECT_EQ(in().GetAxis("Vertical"), 0);
    }
}

TEST_F(InputTest, PhysicsStepsReadTheAxesAtOnceWithoutSmoothing) {
    auto& reader = e->CreateObject("Reader").AddComponent<AxisReader>();
    e->Frame(); // Start
    Keys({"Up", "Space"}, true);
    EXPECT_EQ(in().GetAxis("Vertical"), 0) << "queued changes wait for the next frame";
    e->Frame(0.06f); // three physics steps
    // Queued after the long frame, so its three steps of 0.02 s still see the keys held. The
    // single step of the next frame is the first to see them up.
    Keys({"Up", "Space"}, false);
    e->Frame(0.02f);
    ASSERT_GE(reader.axes.size(), 4u);
    const std::size_t n = reader.axes.size();
    // Counts from the end because earlier frames may have added steps too. With n = 6, entries 2,
    // 3 and 4 are the held steps and entry 5 is the one after the release.
    for (std::size_t i = n - 4; i < n - 1; ++i) {
        EXPECT_EQ(reader.axes[i], (Vec2{0, 1})) << "step " << i;
        EXPECT_TRUE(reader.jump[i]);
    }
    EXPECT_EQ(reader.axes.back(), (Vec2{0, 0}));
    EXPECT_FALSE(reader.jump.back());
}

TEST_F(InputTest, KeyDownAndUpLastOneFrame) {
    struct Frame {
        const char* change; // "down", "up", "tap" (down and up in one frame) or ""
        bool held, down, up;
    };
    // The third row presses a key that is already held and the sixth releases one that is already
    // up; neither gives an edge. A tap ends with held false but reports both edges in the same
    // frame, so code that polls only GetKey misses it.
    const std::vector<Frame> frames = {
        {"down", true, true, false}, {"", true, false, false},  {"down", true, false, false},
        {"up", false, false, true},  {"", false, false, false}, {"up", false, false, false},
        {"tap", false, true, true},  {"", false, false, false},
    };
    int i = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "frame " << i++ << " " << f.change);
        const std::string change = f.change;
        if (change == "down" || change == "tap") {
            in().QueueKey("space", true);
        }
        if (change == "up" || change == "tap") {
            // Spelled differently from the press above on purpose of the check: both spellings
            // must reach the same key, or it would stay held.
            in().QueueKey("Space", false);
        }
        e->Frame();
        EXPECT_EQ(in().GetKey("Space"), f.held);
        EXPECT_EQ(in().GetKeyDown("Space"), f.down);
        EXPECT_EQ(in().GetKeyUp("Space"), f.up);
        EXPECT_EQ(in().GetButton("Jump"), f.held);
        EXPECT_EQ(in().GetButtonDown("Jump"), f.down);
        EXPECT_EQ(in().GetButtonUp("Jump"), f.up);
    }
}

TEST_F(InputTest, TheBackKeyIsReleasedOncePerRelease) {
    int releases = 0;
    // Reads BackReleased once after each frame, so releases counts the frames that reported a
    // release. A report lasting two frames would be counted twice and break the totals.
    auto frame = [&] {
        e->Frame();
        releases += in().BackReleased() ? 1 : 0;
    };
    in().QueueKey("Escape", true);
    for (int i = 0; i < 5; ++i) {
        frame(); // held for several frames
    }
    EXPECT_EQ(releases, 0);
    in().QueueKey("Escape", false);
    in().QueueKey("Escape", false); // a second release of a key that is up is nothing
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(releases, 1);
    // Pressed and released within one frame (the terminal's `back`).
    in().QueueKey("Escape", true);
    // The two frames that follow would expose a release reported twice: the total has to go from 1
    // to 2, not to 3.
    in().QueueKey("Escape", false);
    frame();
    frame();
    EXPECT_EQ(releases, 2);
}

TEST_F(InputTest, ShiftAndUnknownNames) {
    // Known names come back in one canonical spelling whatever their letter case, and unknown ones
    // as an empty string. QueueKey refuses an unknown name by returning false.
    EXPECT_EQ(Input::NormalizeKey("SHIFT"), "Shift");
    EXPECT_EQ(Input::NormalizeKey("escape"), "Escape");
    EXPECT_EQ(Input::NormalizeKey("q"), "Q");
    EXPECT_EQ(Input::NormalizeKey("Banana"), "");
    EXPECT_EQ(Input::NormalizeKey("1"), "");
    EXPECT_FALSE(in().QueueKey("LeftAlt", true));

    in().QueueKey("Shift", true);
    e->Frame();
    EXPECT_TRUE(in().GetKey("Shift"));

    // Has to exist before the first unknown read, since only that read logs. Unknown names read as
    // 0 or false, so a caller goes on with neutral input.
    LogCapture log;
    EXPECT_EQ(in().GetAxis("Steering"), 0);
    EXPECT_EQ(in().GetAxis("Steering"), 0);
    EXPECT_FALSE(in().GetButton("Fire1"));
    EXPECT_EQ(log.Count("unknown axis 'Steering'"), 1u) << "logged once per name: " << log.Dump();
    EXPECT_EQ(log.Count("unknown button 'Fire1'"), 1u) << log.Dump();
}

TEST_F(InputTest, TiltChangesAtTheNextFrame) {
    EXPECT_EQ(in().acceleration(), (Vec3{0, 0, -1})) << "a phone lying flat";
    in().QueueAcceleration({0.5f, 0, -0.8f});
    // Replaces the queued reading instead of adding to it; a sum would give 0.75 for x.
    in().QueueAcceleration({0.25f, 0.1f, -0.9f}); // the latest wins
    EXPECT_EQ(in().acceleration(), (Vec3{0, 0, -1}));
    e->Frame();
    EXPECT_EQ(in().acceleration(), (Vec3{0.25f, 0.1f, -0.9f}));
}

TEST_F(InputTest, PointerPositionAndDragDelta) {
    // Events queued for one frame and what the pointer must report after it. The position outlives
    // a lift, while the delta covers that frame alone.
    struct Step {
        const char* what;
        std::function<void(Input&)> change;
        bool held, down, up;
        Vec2 position, delta;
    };
    const std::vector<Step> steps = {
        {"drag while up is ignored",
         [](Input& i) {
             i.QueuePointerDrag({5, 5});
         },
         false,
         false,
         false,
         {0, 0},
         {0, 0}},
        {"touch",
         [](Input& i) {
             i.QueuePointerDown({100, 200});
         },
         true,
         true,
         false,
         {100, 200},
         {0, 0}},
        {"still", [](Input&) {}, true, false, false, {100, 200}, {0, 0}},
        {"two drags in one frame add up",
         [](Input& i) {
             // Both drags are relative and accumulate: x is 100 + 5 + 5 = 110 and y is 200 - 3 - 3
             // = 194.
             i.QueuePointerDrag({5, -3});
             i.QueuePointerDrag({5, -3});
         },
         true,
         false,
         false,
         {110, 194},
         {10, -6}},
        {"still again", [](Input&) {}, true, false, false, {110, 194}, {0, 0}},
        {"a second touch moves the held pointer",
         [](Input& i) {
             // The pointer is already down, so there is no second down edge. The jump counts as
             // movement: (0, 0) - (110, 194) gives the negative delta.
             i.QueuePointerDown({0, 0});
         },
         true,
         false,
         false,
         {0, 0},
         {-110, -194}},
        {"drag and lift",
         [](Input& i) {
             // The drag is applied before the lift, so the pointer comes to rest at (1, 2) and
             // keeps that position in the next row.
             i.QueuePointerDrag({1, 2});
             i.QueuePointerUp();
         },
         false,
         false,
         true,
         {1, 2},
         {1, 2}},
        {"lifted", [](Input& i) { i.QueuePointerUp(); }, false, false, false, {1, 2}, {0, 0}},
        {"touch and drag in one frame",
         [](Input& i) {
             // The delta is measured from the new touch point, not from the old rest position (1,
             // 2): 50 - 4 = 46 and 50 + 4 = 54, a movement of (-4, 4).
             i.QueuePointerDown({50, 50});
             i.QueuePointerDrag({-4, 4});
         },
         true,
         true,
         false,
         {46, 54},
         {-4, 4}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(in());
        e->Frame();
        EXPECT_EQ(in().pointerHeld(), s.held);
        EXPECT_EQ(in().pointerDown(), s.down);
        EXPECT_EQ(in().pointerUp(), s.up);
        EXPECT_EQ(in().pointerPosition(), s.position);
        EXPECT_EQ(in().pointerDelta(), s.delta);
    }
}

namespace {
// "id:phase@x,y" per touch of the frame, in touch order.
std::string Touches(const Input& in) {
    // One string lets a single comparison cover ids, phases, positions and order. It stays empty
    // when the frame has no touches.
    std::string out;
    for (const TouchPoint& t : in.touches()) {
        if (!out.empty()) {
            out += " ";
        }
        out += std::to_string(t.fingerId) + ":" + TouchPhaseName(t.phase) + "@" +
               ui::FormatUiNumber(t.position.x) + "," + ui::FormatUiNumber(t.position.y);
    }
    return out;
}
} // namespace

// The map view pans with one finger and pinches with two; a swipe is judged
// from where touch 0 began and where it ended.
TEST_F(InputTest, TouchesHaveIdsPhasesAndTheOrderTheyWentDown) {
    struct Step {
        const char* what;
        std::function<void(Input&)> change;
        const char* touches;
    };
    const std::vector<Step> steps = {
        {"no finger", [](Input&) {}, ""},
        {"finger 3 touches", [](Input& i) { i.QueueTouchDown(3, {100, 100}); },
         "3:Began@100,100"},
        {"it rests", [](Input&) {}, "3:Stationary@100,100"},
        {"a second finger (id 1) comes after it",
         [](Input& i) {
             // Finger 3 stays first although 1 is the lower id, because the list is ordered by
             // when fingers went down. An index is therefore not a finger id.
             i.QueueTouchDown(1, {300, 200});
             i.QueueTouchMove(3, {90, 110});
         },
         "3:Moved@90,110 1:Began@300,200"},
        {"a move to where it is is no move",
         [](Input& i) {
             i.QueueTouchMove(3, {90, 110});
             i.QueueTouchMove(1, {310, 200});
         },
         "3:Stationary@90,110 1:Moved@310,200"},
        {"the first finger lifts", [](Input& i) { i.QueueTouchUp(3); },
         "3:Ended@90,110 1:Stationary@310,200"},
        {"the lifted finger is gone", [](Input&) {}, "1:Stationary@310,200"},
        {"moving or lifting a finger that is up does nothing",
         [](Input& i) {
             i.QueueTouchMove(3, {0, 0});
             i.QueueTouchUp(7);
         },
         "1:Stationary@310,200"},
        {"a tap within one frame: down now", [](Input& i) {
             // These four changes need three frames. The move folds into the beginning, so the
             // first shows Began at (55, 60); the lift waits for the second, and the new touch of
             // the same finger for the third. No phase gets lost.
             i.QueueTouchDown(2, {50, 60});
             i.QueueTouchMove(2, {55, 60});
             i.QueueTouchUp(2);
             i.QueueTouchDown(2, {0, 0});
         },
         "1:Stationary@310,200 2:Began@55,60"},
        {"... it ends in the next frame", [](Input&) {}, "1:Stationary@310,200 2:Ended@55,60"},
        {"... and the touch after it begins one frame later", [](Input&) {},
         "1:Stationary@310,200 2:Began@0,0"},
        {"lifting both", [](Input& i) {
             i.QueueTouchUp(1);
             i.QueueTouchUp(2);
         },
         "1:Ended@310,200 2:Ended@0,0"},
        {"none left", [](Input&) {}, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(in());
        e->Frame();
        EXPECT_EQ(Touches(in()), s.touches);
        // A touch that ended in this frame is still in the list and still counted; it disappears
        // one frame later.
        EXPECT_EQ(in().touchCount(), static_cast<int>(in().touches().size()));
    }
}

TEST_F(InputTest, ATouchesDeltaIsItsMovementDuringTheFrame) {
    in().QueueTouchDown(5, {10, 10});
    in().QueueTouchMove(5, {14, 13});
    e->Frame();
    EXPECT_EQ(in().GetTouch(0).deltaPosition, (Vec2{4, 3})) << "from where it went down";
    // Only the ends of the frame matter: from (14, 13) to (24, 10) is (10, -3), and the stop at
    // (20, 20) leaves no trace.
    in().QueueTouchMove(5, {20, 20});
    in().QueueTouchMove(5, {24, 10});
    e->Frame();
    EXPECT_EQ(in().GetTouch(0).deltaPosition, (Vec2{10, -3})) << "from the start of the frame";
    e->Frame();
    EXPECT_EQ(in().GetTouch(0).deltaPosition, (Vec2{0, 0}));

    // Coordinates that are NaN or infinite are refused with false. Finger 6 never goes down and
    // finger 5 stays where it was.
    EXPECT_FALSE(in().QueueTouchDown(6, {std::nanf(""), 0}));
    EXPECT_FALSE(in().QueueTouchMove(5, {0, INFINITY}));
    e->Frame();
    EXPECT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().GetTouch(0).position, (Vec2{24, 10}));

    LogCapture log;
    // One touch is down, so index 1 is past the end. The result is a placeholder with finger -1
    // and phase Ended, and one error is logged.
    const TouchPoint none = in().GetTouch(1);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_EQ(none.phase, TouchPhase::Ended);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u) << log.Dump();
}

// The primary pointer (the terminal's touch / drag / lift) is finger 0.
TEST_F(InputTest, ThePointerIsFingerZero) {
    in().QueuePointerDown({100, 200});
    in().QueueTouchDown(1, {400, 400});
    e->Frame();
    EXPECT_EQ(Touches(in()), "0:Began@100,200 1:Began@400,400");
    EXPECT_TRUE(in().pointerDown());
    in().QueuePointerDrag({5, -3});
    in().QueueTouchUp(1);
    e->Frame();
    EXPECT_EQ(Touches(in()), "0:Moved@105,197 1:Ended@400,400");
    EXPECT_EQ(in().pointerPosition(), (Vec2{105, 197})) << "the other finger does not move it";
    EXPECT_TRUE(in().pointerHeld());
    // Moving the pointer's finger through the touch call moves the pointer too: (0, 0) - (105,
    // 197) is the delta checked below.
    in().QueueTouchMove(Input::kPointerFinger, {0, 0});
    e->Frame();
    EXPECT_EQ(in().pointerDelta(), (Vec2{-105, -197}));
    in().QueueTouchUp(Input::kPointerFinger);
    e->Frame();
    EXPECT_TRUE(in().pointerUp());
    EXPECT_FALSE(in().pointerHeld());
    EXPECT_EQ(Touches(in()), "0:Ended@0,0");

    // A press and release in one frame: down in it, up in the next.
    in().QueuePointerDown({7, 7});
    // The lift is held back one frame, so the pointer reads as held in the first. A key tapped
    // within one frame behaves differently: it reports both edges at once and is never seen held.
    in().QueuePointerUp();
    e->Frame();
    EXPECT_TRUE(in().pointerDown());
    EXPECT_TRUE(in().pointerHeld());
    EXPECT_FALSE(in().pointerUp());
    e->Frame();
    EXPECT_TRUE(in().pointerUp());
    EXPECT_FALSE(in().pointerHeld());
    EXPECT_EQ(in().pointerPosition(), (Vec2{7, 7}));
}
