// The walk test ground loaded in-process: the on-foot holder's link to the
// farm's vehicles, the proximity it polls and the exit pose beside a real
// vehicle prefab.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "onfoot/ExitPoseSearch.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleEnterExit.h"
#include "support/TestEngine.h"

TEST(WalkTestGround, ExitPoseBesideTheUrsusAndTheVehicleInReach) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    ASSERT_TRUE(
        e->LoadSceneNow((testing_support::AssetDir() / "tests/onfoot/walk_test.json").string()));
    e->RunFrames(30);
    VehicleEnterExit* holder = VehicleEnterExit::Instance.get();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(OnFootState::IsWalking());
    EXPECT_EQ(holder->vehicleIndex(), 0);
    EXPECT_EQ(holder->PollTarget(), VehicleButton::None) << "12 m away";

    ExitPoseSearch search;
    ASSERT_TRUE(holder->PrepareExitPose(0, search));
    EXPECT_FALSE(holder->PrepareExitPose(9, search));
    ASSERT_TRUE(holder->PrepareExitPose(0, search));
    EXPECT_FALSE(search.wheels.empty());
    EXPECT_FALSE(search.bodyColliders.empty());
    engine::Vec3 pos;
    engine::Quat rot;
    search.FindExitPose(pos, rot);
    const engine::Bounds b = search.VehicleBounds();
    const engine::GameObject* ursus = search.vehicle.get();
    ASSERT_NE(ursus, nullptr);
    const engine::Vec3 at = ursus->transform().position();
    // Facing -x, the Ursus has its left towards -z: he stands 0.9 beyond its
    // bounds there, at the seat's height (above the ground), facing its way.
    EXPECT_NEAR(pos.x, at.x, 0.05f);
    EXPECT_NEAR(pos.z, b.min().z - 0.9f, 0.05f);
    EXPECT_NEAR(pos.y, at.y, 0.05f);
    EXPECT_NEAR(engine::Angle(rot, engine::Quat::Euler(0, 270, 0)), 0, 1.0f);
    EXPECT_TRUE(search.IsCapsuleFree(pos));

    // Put there, the farmer has the Ursus in reach, and it may be entered.
    holder->farmer.get()->GetComponent<engine::Rigidbody>()->SetPosition(pos);
    EXPECT_EQ(holder->PollTarget(), VehicleButton::Enter);
    EXPECT_EQ(holder->proximity().Target(), 0);
    EXPECT_EQ(holder->LockedTargetInReach(), -1);

    // Beside the pickup, whose unlock key is not stored: locked.
    holder->farmer.get()->GetComponent<engine::Rigidbody>()->SetPosition({2.5f, 0, -18});
    EXPECT_EQ(holder->PollTarget(), VehicleButton::Locked);
    EXPECT_EQ(holder->LockedTargetInReach(), 2);
    holder->GrantFarmTrial(2);
    EXPECT_EQ(holder->PollTarget(), VehicleButton::Enter);
    EXPECT_EQ(holder->LockedTargetInReach(), -1);
    OnFootState::EndWalk();
}
