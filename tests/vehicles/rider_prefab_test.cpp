// The rider as each of the nine vehicle prefabs ships it: bound to its
// vehicle, seated on the main body with hands and feet on the IK points,
// and thrown off as a ragdoll by a race crash.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "VehicleRig.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "vehicles/BikeAnimation.h"
#include "vehicles/Vehicles.h"

using engine::AvatarIKGoal;
using engine::GameObject;
using engine::Vec3;

namespace vehicles {
// Test names and failure lines show the vehicle's word.
inline void PrintTo(const VehicleInfo& v, std::ostream* os) {
    *os << v.word;
}
} // namespace vehicles

namespace {

// Each TEST_P on this fixture runs once per entry of kVehicles. The fixture holds no state: each
// test builds its own rig from the prefab path, so one vehicle's crash cannot leak into the next
// vehicle's run.
class RiderPrefab : public ::testing::TestWithParam<vehicles::VehicleInfo> {
public:
    static std::string Prefab(const vehicles::VehicleInfo& v) {
        return std::string("vehicles/") + v.word;
    }
};

// Returns on the first pass of the loop, so a vehicle with several riders yields the first one
// found and a vehicle with none yields null. The true argument includes inactive objects, and
// callers must check for null before using the result.
BikeAnimation* RiderOf(const vehicle_test::Rig& r) {
    for (BikeAnimation* a : r.vc->gameObject().GetComponentsInChildren<BikeAnimation>(true)) {
        return a;
    }
    return nullptr;
}

} // namespace

TEST_P(RiderPrefab, CarriesItsRiderRagdollAndCrashTestPointBound) {
    // Opened before the rig is built, so that errors logged while the prefab loads are counted by
    // the check at the end of the test as well as those from the steps.
    engine::LogCapture log;
    vehicle_test::Rig r(Prefab(GetParam()));
    ASSERT_NE(r.vc, nullptr);
    r.vc->SetEnabled(false); // the test sets the speed
    BikeAnimation* rider = RiderOf(r);
    ASSERT_NE(rider, nullptr) << "no BikeAnimation in the prefab";
    GameObject& vehicle = r.vc->gameObject();
    EXPECT_EQ(rider->myBike.get(), &vehicle);
    EXPECT_EQ(rider->BikeScript.get(), r.vc);
    GameObject* player = rider->player.get();
    // References that are dereferenced further down use ASSERT, which ends the test here instead
    // of crashing on a null. Plain facts about the prefab use EXPECT, so one run can report
    // several of them.
    ASSERT_NE(player, nullptr);
    ASSERT_NE(rider->animator.get(), nullptr) << "the rider has an animator";
    EXPECT_TRUE(rider->ikActive);
    ASSERT_NE(rider->crashSound.get(), nullptr);
    EXPECT_TRUE(static_cast<bool>(rider->crashSound->clip)) << "the crash sound has a clip";
    EXPECT_NE(rider->myLayerMask, 0);

    // The ragdoll: bodies and colliders below the rider, off while seated.
    const auto bodies = player->GetComponentsInChildren<engine::Rigidbody>(true);
    const auto colliders = player->GetComponentsInChildren<engine::Collider>(true);
    // The loops below would pass without checking anything on empty lists, so a prefab without a
    // ragdoll has to fail here.
    ASSERT_FALSE(bodies.empty());
    ASSERT_FALSE(colliders.empty());
    for (const engine::Rigidbody* b : bodies) {
        EXPECT_TRUE(b->isKinematic());
    }
    for (const engine::Collider* c : colliders) {
        EXPECT_FALSE(c->enabled());
    }

    // The crash-test point ahead of the vehicle, facing its way.
    GameObject* point = rider->eventPoint.get();
    ASSERT_NE(point, nullptr);
    // Measured in the vehicle's own frame, where z points forward, so the check does not depend on
    // where the prefab stands or which way it faces.
    const Vec3 ahead = vehicle.transform().InverseTransformPoint(point->transform().position());
    EXPECT_GT(ahead.z, 2.5f) << "ahead of the vehicle";
    // For two unit vectors a dot product of 0.99 is an angle of about 8 degrees, so the point may
    // differ from the vehicle's heading only slightly.
    EXPECT_GT(engine::Dot(point->transform().forward(), vehicle.transform().forward()), 0.99f);

    // Seated on the main body, hands and feet on the IK points.
    r.Steps(3);
    EXPECT_TRUE(rider->updateStop) << "seated and armed";
    EXPECT_EQ(player->parent(), r.vc->carSetting.carMainBody.get());
    engine::Animator& anim = *rider->animator.get();
    // The table keeps references to the rider's IK points, not copies, so it is valid only while
    // the rig is alive.
    const struct {
        AvatarIKGoal goal;
        const engine::ObjectRef& point;
    } limbs[] = {{AvatarIKGoal::RightHand, rider->IKPoints.rightHand},
                 {AvatarIKGoal::LeftHand, rider->IKPoints.leftHand},
                 {AvatarIKGoal::RightFoot, rider->IKPoints.rightFoot},
                 {AvatarIKGoal::LeftFoot, rider->IKPoints.leftFoot}};
    for (const auto& limb : limbs) {
        ASSERT_NE(limb.point.get(), nullptr);
        EXPECT_EQ(anim.GetIKPositionWeight(limb.goal), 1.0f);
        EXPECT_EQ(anim.GetIKRotationWeight(limb.goal), 1.0f);
        // Two separate distances: the goal the animator was given must match the IK point almost
        // exactly, while the point itself only has to lie within 2 units of the rider.
        EXPECT_LT(engine::Distance(anim.GetIKPosition(limb.goal), limb.point->transform().position()), 1e-4);
        EXPECT_LT(engine::Distance(limb.point->transform().position(), player->transform().position()), 2)
            << "within reach of the seat";
    }
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u) << log.Dump();
}

TEST_P(RiderPrefab, ARaceCrashThrowsTheRiderOff) {
    vehicle_test::Rig r(Prefab(GetParam()),
                        [](engine::Engine& e) { e.settings().SetString("Race_Gameplay", "on"); });
    ASSERT_NE(r.vc, nullptr);
    r.vc->SetEnabled(false);
    BikeAnimation* rider = RiderOf(r);
    ASSERT_NE(rider, nullptr);
    // The rider must be seated and armed before the obstacle appears. Otherwise the false
    // updateStop checked later could simply mean that he never was.
    r.Steps(2);
    ASSERT_TRUE(rider->updateStop);
    GameObject* point = rider->eventPoint.get();
    ASSERT_NE(point, nullptr);
    GameObject& obstacle = r.e->CreateObject("Obstacle");
    obstacle.AddComponent<engine::BoxCollider>().SetSize({2, 2, 1});
    obstacle.transform().SetPosition(point->transform().position() +
                                     point->transform().forward() * 2.0f);
    // Well above 8, the highest speed at which the rider tests expect no crash. The controller is
    // disabled, so it does not overwrite this value during the steps.
    r.vc->speed = 30;
    r.Steps(2);
    EXPECT_TRUE(r.vc->crash);
    EXPECT_FALSE(rider->updateStop);
    GameObject* player = rider->player.get();
    EXPECT_EQ(player->parent(), nullptr) << "thrown into the world";
    for (const engine::Rigidbody* b : player->GetComponentsInChildren<engine::Rigidbody>(true)) {
        EXPECT_FALSE(b->isKinematic()) << "the ragdoll is on";
    }
    // Exactly one, although two steps run with the obstacle still in front of the vehicle.
    EXPECT_EQ(engine::AudioSystem::Of(*r.e).log().Count("RiderCrashSound", "vehicle_crash"), 1u);
}

// The vehicle's word becomes the suffix of the test name. GoogleTest accepts only unique suffixes
// made of letters, digits and underscores, so each word in kVehicles has to meet that too.
INSTANTIATE_TEST_SUITE_P(NineVehicles, RiderPrefab, ::testing::ValuesIn(vehicles::kVehicles),
                         [](const auto& info) { return std::string(info.param.word); });
