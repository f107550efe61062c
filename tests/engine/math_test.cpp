// Moving and turning toward a target by a bounded step, as the animals and
// path followers do each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Math.h"

using namespace engine;

TEST(MathTest, MoveTowardsStepsInAStraightLineAndNeverPassesTheTarget) {
    struct Case {
        const char* what;
        Vec3 from, to;
        float step;
        Vec3 expected;
    };
    const std::vector<Case> cases = {
        {"a step short of the target", {0, 0, 0}, {10, 0, 0}, 4, {4, 0, 0}},
        {"along a diagonal", {1, 1, 1}, {4, 5, 1}, 2.5f, {2.5f, 3, 1}},
        {"the last step stops on the target", {0, 0, 9}, {0, 0, 10}, 4, {0, 0, 10}},
        {"a step of exactly the distance", {0, 3, 0}, {0, 0, 4}, 5, {0, 0, 4}},
        {"already there", {2, 2, 2}, {2, 2, 2}, 1, {2, 2, 2}},
        {"a zero step stays", {0, 0, 0}, {1, 0, 0}, 0, {0, 0, 0}},
        {"a negative step backs away", {0, 0, 0}, {1, 0, 0}, -2, {-2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 got = MoveTowards(c.from, c.to, c.step);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
    }
}

// A cow turns toward its food point at 65 degrees per second.
TEST(MathTest, RotateTowardsTurnsByAtMostTheStep) {
    struct Case {
        const char* what;
        Quat from, to;
        float step;
        float expectedYaw;      // of the result, degrees 0..360
        float expectedLeftover; // angle still to turn
    };
    const Quat north = Quat::identity();
    const Quat east = Quat::Euler(0, 90, 0);
    const Quat west = Quat::Euler(0, 270, 0);
    // West is 270 by yaw but only 90 to the left of north, so 30 degrees that way reads as 330
    // with 60 left over.
    const std::vector<Case> cases = {
        {"one frame of a 65 degree per second turn", north, east, 65.0f / 60, 65.0f / 60,
         90 - 65.0f / 60},
        {"a second of turning", north, east, 65, 65, 25},
        {"the last step stops on the target", Quat::Euler(0, 80, 0), east, 65, 90, 0},
        {"the short way round", north, west, 30, 330, 60},
        {"already facing it", east, east, 10, 90, 0},
        {"a zero step stays", north, east, 0, 0, 90},
        {"a negative step stays", north, east, -5, 0, 90},
        {"a step that is not a number stays", north, east, std::nanf(""), 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Quat got = RotateTowards(c.from, c.to, c.step);
        // A yaw of 0 can read back as just under 360. The small shift carries it over the wrap
        // before comparing, and the tolerance is wide enough to absorb the shift.
        EXPECT_NEAR(Mathf::WrapAngle360(got.eulerAngles().y + 1e-3f), c.expectedYaw, 2e-3f);
        EXPECT_NEAR(Angle(got, c.to), c.expectedLeftover, 2e-2f);
        // The two parts add up to the whole angle only while the result lies on the shortest arc;
        // a detour would make the sum larger.
        EXPECT_NEAR(Angle(got, c.from) + Angle(got, c.to), Angle(c.from, c.to), 2e-2f)
            << "on the arc between the two";
    }
    // Turning in place about a tilted axis: a whole turn, one step at a time.
    const Quat target = Quat::LookRotation({1, 1, -1});
    Quat q = north;
    int steps = 0;
    // Two rotations are at most 180 degrees apart, so 18 steps are enough. The cap turns a turn
    // that stalls into a failed check instead of an endless loop.
    while (!(q == target) && steps < 100) {
        q = RotateTowards(q, target, 10);
        ++steps;
    }
    EXPECT_TRUE(q == target) << "ends exactly on the target";
    // Rounded up because the shorter last step counts as one too.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(Angle(north, target) / 10)));
}
