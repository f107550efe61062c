// The farm's path follower component: the node table (speeds from the
// node records or one speed for all, stop points, repeat, rotation), its
// start on the first frame or the first enabling, and the ride controls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/Engine.h"
#include "farm/CarPath.h"

using farm_test::FarmFixture;

namespace {

class CarPathTest : public FarmFixture {
public:
    // A follower on "Mover" over nodes at the given x positions along +x (z
    // = 0), each node with a NodeScript and a NodesProperties entry.
    CarPath& MakePath(const std::vector<float>& xs, float speed, bool active = true) {
        engine::GameObject& parent = Object("Nodes");
        for (std::size_t i = 0; i < xs.size(); ++i) {
            engine::GameObject& n = Object("Node" + std::to_string(i), &parent);
            n.transform().SetPosition({xs[i], 0, 0});
            nodes.push_back(&n.AddComponent<NodeScript>());
        }
        mover = &Object("Mover", nullptr, false);
        CarPath& path = mover->AddComponent<CarPath>();
        for (NodeScript* n : nodes) {
            path.Nodes.emplace_back(n->gameObject());
            path.NodesProperties.push_back({engine::ObjectRef(n->gameObject()), speed});
        }
        mover->SetActive(active);
        return path;
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            e->Frame(0.02f);
        }
    }
    float X() const { return mover->transform().position().x; }

    std::vector<NodeScript*> nodes;
    engine::GameObject* mover = nullptr;
};

// One row of the node table: what each node says, and where the follower is
// after a number of physics steps.
struct NodeRow {
    float x;
    float speed;
    bool stop = false;
    float stopTime = 0;
};
struct TableCase {
    std::string name;
    std::vector<NodeRow> rows;
    bool repeat;
    bool singleSpeed;
    float single;
    int steps;
    float expectedX;
    bool moving;
};

class CarPathTable : public CarPathTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(CarPathTable, MovesByTheNodeTable) {
    const TableCase& c = GetParam();
    std::vector<float> xs;
    for (const NodeRow& r : c.rows) {
        xs.push_back(r.x);
    }
    CarPath& path = MakePath(xs, 0, false);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        path.NodesProperties[i].Speed = c.rows[i].speed;
        nodes[i]->StopPoint = c.rows[i].stop;
        nodes[i]->StopTime = c.rows[i].stopTime;
    }
    path.Repeat = c.repeat;
    path.SingleSpeedForAllNodes = c.singleSpeed;
    path.SingleSpeed = c.single;
    mover->SetActive(true);
    // The first frame starts it (and its first physics step already moves it).
    Step(c.steps);
    EXPECT_NEAR(X(), c.expectedX, 1e-2f);
    EXPECT_EQ(path.moving(), c.moving);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CarPathTable,
    ::testing::Values(
        // 50 steps of 0.02 s: one second.
        TableCase{"EachNodeRecordSetsItsLegsSpeed", {{0, 10}, {10, 2}, {30, 2}}, false, false, 0,
                  100, 12, true},
        TableCase{"OneSpeedForAllNodesOverridesTheRecords", {{0, 10}, {10, 2}, {30, 2}}, false,
                  true, 5, 100, 10, true},
        TableCase{"WaitsAtAStopPoint", {{0, 10}, {10, 10, true, 1.0f}, {30, 10}}, false, false, 0,
                  100, 10, true},
        TableCase{"GoesOnAfterTheStopTime", {{0, 10}, {10, 10, true, 1.0f}, {30, 10}}, false,
                  false, 0, 125, 15, true},
        TableCase{"EndsAtTheLastNode", {{0, 10}, {10, 10}}, false, false, 0, 100, 10, false},
        TableCase{"RepeatStartsAgain", {{0, 10}, {10, 10}}, true, false, 0, 75, 5, true}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

TEST_F(CarPathTest, FewerThanTwoNodesOnlyLog) {
    for (const std::vector<float>& xs : {std::vector<float>{}, std::vector<float>{5}}) {
        SCOPED_TRACE(xs.size());
        log.Clear();
        nodes.clear();
        CarPath& path = MakePath(xs, 10);
        mover->transform().SetPosition({1, 2, 3});
        Step(20);
        EXPECT_FALSE(path.moving());
        EXPECT_EQ(mover->transform().position(), (engine::Vec3{1, 2, 3}));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "it does not move")) << log.Dump();
    }
}

TEST_F(CarPathTest, NodesFromTheNodeParentWhenNoneAreListed) {
    CarPath& path = MakePath({0, 10, 20}, 10, false);
    path.Nodes.clear();
    path.NodeParent = *nodes[0]->gameObject().parent();
    mover->SetActive(true);
    Step(75);
    EXPECT_NEAR(X(), 15, 1e-2f);
}

TEST_F(CarPathTest, ReverseDirectionsFollowsTheNodesBackwards) {
    CarPath& path = MakePath({0, 10, 20}, 10, false);
    path.ReverseDirections = true;
    mover->SetActive(true);
    Step(1);
    EXPECT_NEAR(X(), 19.8f, 1e-3f);
}

TEST_F(CarPathTest, TurnsTowardsItsWayByStepTimesRotationSpeed) {
    CarPath& path = MakePath({0, 100}, 1, false);
    path.RotationSpeed = 5; // 0.02 s x 5: a tenth of the way each step
    mover->transform().SetRotation(engine::Quat::identity()); // facing +z, the path goes +x
    mover->SetActive(true);
    const engine::Quat look = engine::Quat::LookRotation({1, 0, 0});
    Step(1);
    EXPECT_NEAR(engine::Angle(mover->transform().rotation(), look), 81, 0.5f);
    Step(1);
    EXPECT_NEAR(engine::Angle(mover->transform().rotation(), look), 72.9f, 0.5f);
    Step(100);
    EXPECT_LT(engine::Angle(mover->transform().rotation(), look), 0.5f);
}

TEST_F(CarPathTest, ADisabledFollowerWaitsAndItsFirstEnablingStartsIt) {
    CarPath& path = MakePath({0, 100}, 10, false);
    path.SetEnabled(false);
    mover->SetActive(true);
    mover->transform().SetPosition({50, 0, 0});
    Step(50);
    EXPECT_FALSE(path.moving());
    EXPECT_NEAR(X(), 50, 1e-4f);
    path.SetEnabled(true);
    Step(50);
    EXPECT_TRUE(path.moving());
    EXPECT_NEAR(X(), 10, 1e-2f); // from the first node
    path.SetEnabled(false);
    Step(50);
    EXPECT_NEAR(X(), 10, 1e-2f);
    path.SetEnabled(true);
    Step(50);
    EXPECT_NEAR(X(), 20, 1e-2f); // goes on, no new movement
}

// The speed controls change the speed on paths with one speed for all nodes.
struct ControlCase {
    std::string name;
    void (CarPath::*control)();
    bool singleSpeed;
    float expectedSpeed;
};

class CarPathControls : public CarPathTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(CarPathControls, SetTheNodeSpeeds) {
    const ControlCase& c = GetParam();
    CarPath& path = MakePath({0, 1000, 2000}, 4);
    path.SingleSpeedForAllNodes = c.singleSpeed;
    path.SingleSpeed = 4;
    Step(1);
    (path.*c.control)();
    for (const NodeScript* n : nodes) {
        EXPECT_FLOAT_EQ(n->Speed, c.expectedSpeed);
    }
    const float before = X();
    Step(50);
    EXPECT_NEAR(X() - before, c.expectedSpeed, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CarPathControls,
    ::testing::Values(
        ControlCase{"TrainStartRuns15", &CarPath::TrainStart_CarPath, true, 15},
        ControlCase{"TrainStopCreeps", &CarPath::TrainStop_CarPath, true, 0.01f},
        ControlCase{"ShipStartRuns9", &CarPath::ShipStart_CarPath, true, 9},
        ControlCase{"ShipStopCreeps", &CarPath::ShipStop_CarPath, true, 0.01f},
        ControlCase{"PlaneStartReappliesTheRecords", &CarPath::PlaneStart_CarPath, false, 4},
        ControlCase{"TrainStartKeepsTheRecordsWithoutOneSpeed", &CarPath::TrainStart_CarPath,
                    false, 4},
        ControlCase{"ShipStopKeepsTheRecordsWithoutOneSpeed", &CarPath::ShipStop_CarPath, false,
                    4}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return info.param.name; });

TEST_F(CarPathTest, StopCarPathLeavesTheObjectWhereItIs) {
    CarPath& path = MakePath({0, 100}, 10);
    Step(50);
    path.StopCarPath();
    Step(50);
    EXPECT_FALSE(path.moving());
    EXPECT_NEAR(X(), 10, 1e-2f);
}

TEST_F(CarPathTest, AShipStartWhileMovingOnlySetsTheSpeed) {
    CarPath& path = MakePath({0, 1000}, 4);
    path.SingleSpeedForAllNodes = true;
    Step(50);
    const float at = X();
    path.ShipStart_CarPath();
    Step(50);
    EXPECT_NEAR(X(), at + 9, 1e-2f); // on from where it was, at 9
    path.StopCarPath();
    path.ShipStart_CarPath(); // stopped: a new movement from the first node
    Step(50);
    EXPECT_NEAR(X(), 9, 1e-2f);
}

TEST_F(CarPathTest, PlaneStopRemovesTheFollowerAndLaterControlsAreHarmless) {
    CarPath& path = MakePath({0, 100}, 10);
    engine::Ref<CarPath> ref(&path);
    Step(10);
    path.PlaneStop_CarPath();
    path.PlaneStop_CarPath(); // twice in the same frame: one removal
    path.PlaneStart_CarPath();
    Step(1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(mover->GetComponent<CarPath>(), nullptr);
    const float at = X();
    Step(50);
    EXPECT_FLOAT_EQ(X(), at);
}

} // namespace
