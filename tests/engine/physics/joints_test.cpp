// The hitch coupling and the ragdoll bone joints.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HitchJoint.h"

using namespace engine;
using namespace physics_test;

namespace {

// A tractor (pushed along +z) and a trailer whose hitch point touches its back.
struct Hitch {
    World w;
    Rigidbody* tractor;
    Rigidbody* trailer;
    HitchJoint* joint;
    std::vector<std::string> log;

    Hitch() {
        w.Ground();
        // The tractor is 3 long, so its back is at z = -1.5. The trailer's front is at -3.4 + 1.5
        // = -1.9, which leaves a gap of 0.4 for the tow bar.
        tractor = &w.BoxBody("tractor", {0, 0.6f, 0}, {2, 1, 3}, 3000);
        trailer = &w.BoxBody("trailer", {0, 0.6f, -3.4f}, {2, 1, 3}, 1000);
        // The tow bar reaches into the tractor: the two overlap where they meet.
        GameObject& bar = w.Object("bar", {0, 0, 0}, &trailer->gameObject());
        // The bar covers 1.5 to 2.1 on the trailer, which is -1.9 to -1.3 in the world: it reaches
        // 0.2 into the tractor.
        bar.transform().SetLocalPosition({0, 0, 1.8f});
        bar.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.6f});
        joint = &trailer->gameObject().AddComponent<HitchJoint>();
        // -3.4 + 1.9 = -1.5, the tractor's back face. The joint has no partner yet; each test
        // connects it when it needs to.
        joint->SetAnchor({0, 0, 1.9f});
        w.Log(tractor->gameObject(), log);
        // Both bodies start 0.1 above the ground and land here. The tractor's log also picks up
        // its contact with the bar.
        w.Steps(20);
    }
    Vec3 AnchorOnTrailer() const { return trailer->transform().TransformPoint(joint->anchor()); }
    Vec3 AnchorOnTractor() const { return tractor->transform().TransformPoint({0, 0, -1.5f}); }
    void Pull(int steps) {
        for (int i = 0; i < steps; ++i) {
            // Applied anew before each step. On the 4000 of mass of the coupled pair it gives 12.5
            // of acceleration before friction.
            tractor->AddForce({0, 0, 50000}); // beats the sliding friction of both
            w.Steps(1);
        }
    }
};

bool Touches(const std::vector<std::string>& log, const std::string& other) {
    for (const auto& l : log) {
        // Looks for the name in brackets, the other side of a call. Stay calls count as well, so a
        // contact that began before the log was cleared is still found.
        if (l.find("(" + other + ")") != std::string::npos &&
            l.find(".Exit(") == std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(HitchJoint, KeepsTheRelativePoseAndTheBodiesApart) {
    Hitch h;
    EXPECT_FALSE(h.joint->connected());
    EXPECT_TRUE(Touches(h.log, "bar")) << "the tow bar touches before the coupling";
    h.joint->SetConnectedBody(h.tractor);
    h.w.Steps(1);
    ASSERT_TRUE(h.joint->connected());
    EXPECT_EQ(h.joint->connectedBody(), h.tractor);
    // The overlapping bar may have shifted the bodies before the coupling, so the offset need not
    // be zero. The joint has to keep the offset it found, and the later checks compare with this
    // value.
    const Vec3 gap = h.AnchorOnTractor() - h.AnchorOnTrailer();
    // Cleared only after the coupling has taken effect in a step, so contacts from before it do
    // not count.
    h.log.clear();
    h.Pull(150);
    EXPECT_GT(h.tractor->position().z, 3.0f);
    // Both offsets are in world axes. They can be compared because the pull is straight along z
    // and the machines keep their heading.
    EXPECT_NEAR(Distance(h.AnchorOnTractor() - h.AnchorOnTrailer(), gap), 0, 0.05f)
        << "the trailer follows at the same hitch point";
    EXPECT_FALSE(Touches(h.log, "trailer")) << "coupled bodies do not collide";
    EXPECT_FALSE(Touches(h.log, "bar"));
}

TEST(HitchJoint, ClearingTheConnectionFreesTheMachine) {
    Hitch h;
    h.joint->SetConnectedBody(h.tractor);
    h.Pull(50);
    h.joint->SetConnectedBody(nullptr);
    h.w.Steps(1);
    EXPECT_FALSE(h.joint->connected());
    EXPECT_EQ(h.joint->connectedBody(), nullptr);
    h.Pull(100);
    // The centres started 3.4 apart, so more than 4 means the trailer no longer follows.
    EXPECT_GT(h.tractor->position().z - h.trailer->position().z, 4.0f) << "left behind";
    EXPECT_LT(h.trailer->velocity().z, 0.1f) << "it slid to a stop";
    EXPECT_GT(h.tractor->velocity().z, 5.0f);
}

TEST(HitchJoint, SurvivesTheMachinesKinematicSwitch) {
    // Parked machines are kinematic; hitching makes them dynamic, detaching kinematic again.
    Hitch h;
    // Connected while kinematic and switched to dynamic afterwards: the joint must survive the
    // change of body type without being connected again.
    h.trailer->SetIsKinematic(true);
    h.joint->SetConnectedBody(h.tractor);
    h.w.Steps(5);
    ASSERT_TRUE(h.joint->connected());
    h.trailer->SetIsKinematic(false);
    h.w.Steps(1);
    EXPECT_TRUE(h.joint->connected());
    const Vec3 gap = h.AnchorOnTractor() - h.AnchorOnTrailer();
    h.Pull(100);
    EXPECT_NEAR(Distance(h.AnchorOnTractor() - h.AnchorOnTrailer(), gap), 0, 0.05f);
    // The tractor's centre of mass moving (the driving code sets it) keeps the hitch point.
    h.tractor->SetCenterOfMass({0, -0.3f, 0.5f});
    h.Pull(50);
    EXPECT_NEAR(Distance(h.AnchorOnTractor() - h.AnchorOnTrailer(), gap), 0, 0.05f);
}

TEST(HitchJoint, LockedAxesHoldTheHeading) {
    // The free case is the control. It shows that the same kick does turn the trailer, so the
    // small angle in the locked case is due to the joint.
    for (JointMotion m : {JointMotion::Free, JointMotion::Locked}) {
        SCOPED_TRACE(static_cast<int>(m));
        Hitch h;
        // Index 1 is the vertical axis, the one the torque below acts about. It is set before the
        // bodies are connected.
        h.joint->SetAngularMotion(1, m);
        h.joint->SetConnectedBody(h.tractor);
        h.w.Steps(1);
        h.trailer->AddTorque({0, 20000, 0}, ForceMode::Impulse);
        h.w.Steps(10);
        const float yaw = Angle(h.trailer->rotation(), h.tractor->rotation());
        if (m == JointMotion::Locked) {
            EXPECT_LT(yaw, 2.0f);
        } else {
            EXPECT_GT(yaw, 5.0f);
        }
    }
}

TEST(CharacterJoint, RagdollBonesStayTogether) {
    World w;
    w.Ground();
    // Torso, upper arm and forearm, held kinematic at first (animated).
    Rigidbody& torso = w.BoxBody("torso", {0, 3, 0}, {0.4f, 0.6f, 0.2f}, 30, true);
    Rigidbody& upper = w.BoxBody("upper", {0.45f, 3.2f, 0}, {0.5f, 0.12f, 0.12f}, 3, true);
    Rigidbody& fore = w.BoxBody("fore", {0.95f, 3.2f, 0}, {0.5f, 0.1f, 0.1f}, 2, true);
    auto& shoulder = upper.gameObject().AddComponent<CharacterJoint>();
    // The upper arm's end is at 0.45 - 0.25 = 0.2 and y = 3.2, which is the point (0.2, 0.2, 0) on
    // the torso. The gap check below uses that point.
    shoulder.SetAnchor({-0.25f, 0, 0});
    shoulder.SetConnectedBody(&torso);
    auto& elbow = fore.gameObject().AddComponent<CharacterJoint>();
    // 0.95 - 0.25 = 0.7 is also the far end of the upper arm, 0.45 + 0.25, so the elbow starts
    // with no gap.
    elbow.SetAnchor({-0.25f, 0, 0});
    elbow.SetConnectedBody(&upper);
    elbow.SetSwingLimits(60, 20);
    w.Steps(10);
    EXPECT_NEAR(upper.position().y, 3.2f, 1e-5f) << "kinematic bones hold their pose";
    // The rider is thrown: every bone dynamic.
    for (Rigidbody* rb : {&torso, &upper, &fore}) {
        rb->SetIsKinematic(false);
    }
    torso.SetVelocity({0, 0, 4});
    // World distance between the joint's anchor on one bone and the matching point on the other;
    // zero while the joint holds perfectly.
    auto gap = [](Rigidbody& a, CharacterJoint& j, Rigidbody& b, Vec3 onB) {
        return Distance(a.transform().TransformPoint(j.anchor()),
                        b.transform().TransformPoint(onB));
    };
    float worst = 0;
    for (int i = 0; i < 150; ++i) {
        w.Steps(1);
        // The largest gap of the whole fall is kept, so a joint that stretches for a moment at the
        // impact fails too.
        worst = std::max(worst, gap(upper, shoulder, torso, {0.2f, 0.2f, 0}));
        worst = std::max(worst, gap(fore, elbow, upper, {0.25f, 0, 0}));
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_LT(torso.position().y, 0.5f) << "fell to the ground";
    EXPECT_TRUE(shoulder.connected());
    // And back to kinematic bones: they hold wherever they are.
    for (Rigidbody* rb : {&torso, &upper, &fore}) {
        rb->SetIsKinematic(true);
    }
    const Vec3 p = fore.position();
    w.Steps(10);
    // Exact equality, as nothing may move a kinematic bone: neither gravity, nor the joints, nor
    // speed left over from the fall.
    EXPECT_EQ(fore.position(), p);
}
