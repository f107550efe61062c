// A trigger volume's record of the walking farmer, on a physics world: leaves
// are accepted only after an accepted enter.
#include <gtest/gtest.h>

#include "FarmerRig.h"
#include "onfoot/WalkerPresence.h"

namespace {

// A volume that counts the farmer's comings and goings as a farm volume would.
class CountingVolume : public engine::Component {
public:
    WalkerPresence presence;
    int entered = 0, left = 0;
    void OnTriggerEnter(engine::Collider& other) override { entered += presence.Enter(&other); }
    void OnTriggerExit(engine::Collider& other) override { left += presence.Exit(&other); }
};

} // namespace

TEST(WalkerPresence, PutDownInsideDuringTheGraceLeavesWithoutAReaction) {
    onfoot_test::FarmerRig rig;
    engine::GameObject& box = rig.Box("garage", {0, 1, 0}, {4, 2, 4});
    box.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto& volume = box.AddComponent<CountingVolume>();
    OnFootState::BeginExitGrace(); // put down inside the volume
    rig.Settle();
    EXPECT_FALSE(OnFootState::GraceActive());
    EXPECT_EQ(volume.entered, 0) << "the enter came during the grace";
    rig.move->Touch({0, 1});
    rig.Steps(30);
    EXPECT_GT(rig.Feet().z, 3);
    EXPECT_EQ(volume.left, 0) << "no leave without an accepted enter";
    EXPECT_EQ(volume.presence.count(), 0);

    // Walking back in and out now counts both, once each.
    rig.move->Touch({0, -1});
    rig.Steps(30);
    EXPECT_EQ(volume.entered, 1);
    EXPECT_EQ(volume.presence.count(), 1);
    // He gets into a vehicle inside the volume: his collider goes, so does he.
    rig.farmer->SetActive(false);
    rig.Steps(1);
    EXPECT_EQ(volume.left, 1);
    EXPECT_EQ(volume.presence.count(), 0);
}

TEST(WalkerPresence, IgnoresOthersAndRepeats) {
    onfoot_test::FarmerRig rig;
    WalkerPresence p;
    auto* capsule = rig.farmer->GetComponent<engine::CapsuleCollider>();
    engine::GameObject& cow = rig.Box("cow", {5, 1, 5}, {1, 1, 1});
    auto* cowCollider = cow.GetComponent<engine::BoxCollider>();
    EXPECT_FALSE(p.Enter(cowCollider));
    EXPECT_FALSE(p.Exit(cowCollider));
    EXPECT_FALSE(p.Exit(nullptr));
    EXPECT_TRUE(p.Enter(capsule));
    EXPECT_FALSE(p.Enter(capsule)) << "already inside";
    EXPECT_TRUE(p.Exit(capsule));
    EXPECT_FALSE(p.Exit(capsule)) << "never below zero";
    OnFootState::EndWalk();
    EXPECT_FALSE(p.Enter(capsule)) << "nobody walks";
}
