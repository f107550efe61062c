// The path follower's movement: constant-speed legs with the speed of the
// node each leg starts from, corners within a step, stop waits, the end of a
// movement and repeated rounds, and paths it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/PathFollower.h"

using engine::PathFollower;
using engine::PathNode;
using engine::Vec3;

namespace {

// An L-shaped path: 10 m along +x, then 10 m along +z.
std::vector<PathNode> LPath(float speed) {
    return {{{0, 0, 0}, speed}, {{10, 0, 0}, speed}, {{10, 0, 10}, speed}};
}

void RunFor(PathFollower& p, float seconds, float dt = 0.02f) {
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) {
        p.Advance(dt);
    }
}

void ExpectAt(const PathFollower& p, Vec3 at) {
    EXPECT_NEAR(p.position().x, at.x, 1e-3f);
    EXPECT_NEAR(p.position().y, at.y, 1e-3f);
    EXPECT_NEAR(p.position().z, at.z, 1e-3f);
}

struct MoveCase {
    std::string name;
    std::vector<PathNode> nodes;
    bool repeat;
    float seconds;
    Vec3 expected;
    bool stillMoving;
    int rounds;
};

class PathFollowerMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PathFollowerMoves, EndsWhereSpeedsStopsAndRepeatsTakeIt) {
    const MoveCase& c = GetParam();
    PathFollower p;
    ASSERT_TRUE(p.Begin(c.nodes, c.repeat));
    RunFor(p, c.seconds);
    ExpectAt(p, c.expected);
    EXPECT_EQ(p.moving(), c.stillMoving);
    EXPECT_EQ(p.rounds(), c.rounds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathFollowerMoves,
    ::testing::Values(
        MoveCase{"ConstantSpeedCoversSpeedTimesTime", LPath(5), false, 1.0f, {5, 0, 0}, true, 0},
        // 1.5 s at 10 m/s: 10 m to the corner, 5 m on along the second leg.
        MoveCase{"TurnsTheCornerWithinAStep", LPath(10), false, 1.5f, {10, 0, 5}, true, 0},
        // The second leg goes at the speed of the node it starts from (2 m/s):
        // 1 s for the first 10 m, then 2 s at 2 m/s.
        MoveCase{"EachLegAtTheSpeedOfItsFirstNode",
                 {{{0, 0, 0}, 10}, {{10, 0, 0}, 2}, {{10, 0, 10}, 50}}, false, 3.0f, {10, 0, 4},
                 true, 0},
        MoveCase{"StopsAtTheLastNodeWithoutRepeat", LPath(10), false, 5.0f, {10, 0, 10}, false, 0},
        // 20 m a round at 10 m/s: 2.5 s is half a leg into the second round.
        MoveCase{"RepeatBeginsAgainAtTheFirstNode", LPath(10), true, 2.5f, {5, 0, 0}, true, 1},
        // A stop of 1 s at the corner: 1 s there, 1 s waiting, 0.5 s on.
        MoveCase{"WaitsAtAStopPointForItsStopTime",
                 {{{0, 0, 0}, 10}, {{10, 0, 0}, 10, true, 1.0f}, {{10, 0, 10}, 10}}, false, 2.5f,
                 {10, 0, 5}, true, 0},
        MoveCase{"AStopPointWithoutStopTimeDoesNotWait",
                 {{{0, 0, 0}, 10}, {{10, 0, 0}, 10, true, 0}, {{10, 0, 10}, 10}}, false, 1.5f,
                 {10, 0, 5}, true, 0},
        // The first node is where a movement begins: no wait there.
        MoveCase{"NoWaitAtTheFirstNode",
                 {{{0, 0, 0}, 10, true, 5.0f}, {{10, 0, 0}, 10}}, false, 0.5f, {5, 0, 0}, true, 0},
        // Repeating with a stop at the last node: it waits there, then begins again.
        MoveCase{"RepeatWaitsAtALastStopFirst",
                 {{{0, 0, 0}, 10}, {{10, 0, 0}, 10, true, 2.0f}}, true, 2.5f, {10, 0, 0}, true, 0},
        MoveCase{"RepeatAfterTheLastStopsWait",
                 {{{0, 0, 0}, 10}, {{10, 0, 0}, 10, true, 2.0f}}, true, 3.5f, {5, 0, 0}, true, 1},
        MoveCase{"ANodeSpeedOfZeroStandsStill",
                 {{{0, 0, 0}, 10}, {{10, 0, 0}, 0}, {{10, 0, 10}, 10}}, false, 4.0f, {10, 0, 0},
                 true, 0},
        MoveCase{"ANodeSpeedNotANumberStandsStill",
                 {{{0, 0, 0}, std::numeric_limits<float>::quiet_NaN()}, {{10, 0, 0}, 10}}, false,
                 1.0f, {0, 0, 0}, true, 0}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(PathFollowerTest, RefusesPathsItCannotFollow) {
    struct Case {
        const char* what;
        std::vector<PathNode> nodes;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {"no nodes", {}},
        {"one node", {{{1, 2, 3}, 10}}},
        {"a node position not finite", {{{0, 0, 0}, 10}, {{inf, 0, 0}, 10}}},
        // A repeating round of no length would take no time at all.
        {"a path of no length", {{{3, 0, 3}, 10}, {{3, 0, 3}, 10}, {{3, 0, 3}, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathFollower p;
        EXPECT_FALSE(p.Begin(c.nodes, true));
        EXPECT_FALSE(p.moving());
        p.Advance(1.0f);
        EXPECT_FALSE(p.moving());
    }
}

TEST(PathFollowerTest, SpeedChangesApplyFromTheNextStepAndStopHoldsThePlace) {
    PathFollower p;
    ASSERT_TRUE(p.Begin(LPath(0.01f), false));
    RunFor(p, 1.0f);
    EXPECT_NEAR(p.position().x, 0.01f, 1e-4f); // creeping, practically standing
    p.SetNodeSpeed(0, 9);
    RunFor(p, 0.5f);
    EXPECT_NEAR(p.position().x, 4.51f, 1e-3f);
    p.Stop();
    RunFor(p, 1.0f);
    EXPECT_FALSE(p.moving());
    EXPECT_NEAR(p.position().x, 4.51f, 1e-3f);
    // A new movement begins at the first node again.
    ASSERT_TRUE(p.Begin(LPath(10), false));
    ExpectAt(p, {0, 0, 0});
    EXPECT_EQ(p.leg(), 0u);
}

TEST(PathFollowerTest, DirectionIsTheLegUnderWay) {
    PathFollower p;
    ASSERT_TRUE(p.Begin(LPath(10), false));
    EXPECT_NEAR(p.direction().x, 1, 1e-5f);
    RunFor(p, 1.2f);
    EXPECT_EQ(p.leg(), 1u);
    EXPECT_NEAR(p.direction().z, 1, 1e-5f);
    EXPECT_NEAR(p.direction().x, 0, 1e-5f);
}

TEST(PathFollowerTest, StepSizeDoesNotChangeWhereItGets) {
    const std::vector<PathNode> nodes = {{{0, 0, 0}, 7}, {{3, 0, 4}, 3, true, 0.7f},
                                         {{3, 0, 14}, 11}, {{-5, 0, 14}, 7}};
    PathFollower fine;
    PathFollower coarse;
    ASSERT_TRUE(fine.Begin(nodes, true));
    ASSERT_TRUE(coarse.Begin(nodes, true));
    RunFor(fine, 6.0f, 0.01f);
    RunFor(coarse, 6.0f, 0.1f);
    ExpectAt(coarse, fine.position());
    EXPECT_EQ(coarse.rounds(), fine.rounds());
}

} // namespace
