// Joints: the hitch coupling and the ragdoll bone joint.
#include <algorithm>
#include <cmath>

#include "WorldImpl.h"
#include "engine/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HitchJoint.h"

namespace engine {

namespace physics_detail {

namespace {

btTransform PoseTransform(const Pose& p) {
    return MakeTransform(p.pos, p.rot);
}

// Frame of a character joint: x along the twist axis, y toward the swing axis.
btQuaternion CharacterBasis(const CharacterJoint& j) {
    Vec3 x = j.axis().normalized();
    // A unit vector has squared length 1, so a value under 0.5 means the axis gave no usable
    // direction.
    if (x.sqrMagnitude() < 0.5f) {
        x = Vec3::right();
    }
    // Removes the part of the swing axis that lies along x, leaving a right angle. With x =
    // (1,0,0), a swing axis of (1,1,0) becomes (0,1,0).
    Vec3 y = j.swingAxis() - x * Dot(j.swingAxis(), x);
    if (y.sqrMagnitude() < 1e-6f) {
        // The swing axis was zero or parallel to x, so a world axis stands in. Up is used only
        // while x is not close to vertical, which keeps the remainder well away from zero length
        // before it is normalized.
        y = std::fabs(x.y) < 0.9f ? Vec3::up() - x * x.y : Vec3::forward() - x * x.z;
    }
    y = y.normalized();
    const Vec3 z = Cross(x, y);
    // Bullet takes the matrix row by row, so x, y and z end up as its columns and the rotation
    // maps the joint's axes into the body's frame.
    const btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion q;
    m.getRotation(q);
    return q;
}

// The joint kind decides both casts, so it must agree with the constraint type that JointChanged
// creates for that kind.
void ApplyLimits(const Joint& owner, btTypedConstraint& c) {
    if (owner.kind() == JointKind::Hitch) {
        const auto& h = static_cast<const HitchJoint&>(owner);
        auto& g = static_cast<btGeneric6DofSpring2Constraint&>(c);
        g.setLinearLowerLimit(btVector3(0, 0, 0));
        g.setLinearUpperLimit(btVector3(0, 0, 0));
        btVector3 lo, hi;
        for (int axis = 0; axis < 3; ++axis) {
            // Bullet treats a lower limit above the upper one as a free axis, and equal limits as
            // a locked one.
            float l = 1, u = -1; // free
            if (h.angularMotion(axis) == JointMotion::Locked) {
                l = u = 0;
            } else if (h.angularMotion(axis) == JointMotion::Limited) {
                float lim = std::fabs(h.angularLimit(axis));
                if (axis == 1) {
                    // The middle angle of an XYZ rotation order breaks down at 90 degrees, so it
                    // is held just short: a limit of 120 becomes 89, about 1.553 radians.
                    lim = std::min(lim, 89.0f);
                }
                l = -lim * kDeg2Rad;
                u = lim * kDeg2Rad;
            }
            lo[axis] = l;
            hi[axis] = u;
        }
        g.setAngularLowerLimit(lo);
        g.setAngularUpperLimit(hi);
    } else {
        const auto& cj = static_cast<const CharacterJoint&>(owner);
        auto& ct = static_cast<btConeTwistConstraint&>(c);
        // The cone twist constraint takes a single twist span for both directions, so the wider
        // limit is used: -20 and 70 give 70 each way.
        const float twist = std::max(std::fabs(cj.lowTwistLimit()), std::fabs(cj.highTwistLimit()));
        // No limit goes below one degree, so 0 or a negative swing becomes 1.
        ct.setLimit(std::max(cj.swing1Limit(), 1.0f) * kDeg2Rad,
                    std::max(cj.swing2Limit(), 1.0f) * kDeg2Rad, std::max(twist, 1.0f) * kDeg2Rad);
    }
}

// The stored frames are relative to each body's pivot, while Bullet measures from the centre of
// mass. With the centre at (0,1,0), an anchor at (0,1.5,0) becomes (0,0.5,0).
void ComFrames(const JointRecord& j, btTransform& a, btTransform& b) {
    a = btTransform(btQuaternion::getIdentity(), -ToBt(j.a->com)) * j.frameA;
    b = btTransform(btQuaternion::getIdentity(), -ToBt(j.b->com)) * j.frameB;
}

} // namespace

// Creates only the record and marks the world dirty; the constraint is built by JointChanged. A
// joint that already has a record is left alone.
void WorldImpl::AddJoint(Joint& j) {
    if (j.record_ != nullptr) {
        return;
    }
    auto rec = std::make_unique<JointRecord>();
    rec->world = this;
    rec->owner = &j;
    rec->serial = nextSerial++;
    j.record_ = rec.get();
    joints.push_back(std::move(rec));
    dirty = true;
}

// Does nothing without a record, so disabling, destroying and the destructor may each call it in
// turn. The constraint has to leave the Bullet world before erasing the record frees it.
void WorldImpl::RemoveJoint(Joint& j) {
    JointRecord* r = j.record_;
    if (r == nullptr) {
        return;
    }
    if (r->constraint) {
        world.removeConstraint(r->constraint.get());
    }
    j.record_ = nullptr;
    joints.erase(
        std::remove_if(joints.begin(), joints.end(),
                       [r](const std::unique_ptr<JointRecord>& p) { return p.get() == r; }),
        joints.end());
}

void WorldImpl::JointChanged(JointRecord& j) {
    j.dirty = false;
    Joint& owner = *j.owner;
    Rigidbody* own = owner.GetComponent<Rigidbody>();
    Rigidbody* other = owner.connectedBody_.get();
    BodyRecord* a = own != nullptr ? own->record_ : nullptr;
    BodyRecord* b = other != nullptr ? other->record_ : nullptr;
    // With the same two bodies only the limits are updated, so the rest pose measured at
    // connection is kept.
    if (j.constraint && a == j.a && b == j.b) {
        ApplyLimits(owner, *j.constraint);
        return;
    }
    if (j.constraint) {
        world.removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    j.a = j.b = nullptr;
    // Warned once per record, since this runs again on each change.
    if (own == nullptr && !j.warned) {
        j.warned = true;
        Log::Warning(std::string(owner.type().name) + " on '" + owner.gameObject().name() +
                     "': needs a Rigidbody on the same object; not connected");
    }
    // The joint stays unconnected without two different bodies that both have records. Clearing a
    // and b above lets a later change try again.
    if (a == nullptr || b == nullptr || a == b) {
        return;
    }
    j.a = a;
    j.b = b;
    Unpark(*a);
    Unpark(*b);
    // The rest pose is the relative pose of the two bodies now.
    const Pose pa = PivotPose(*a), pb = PivotPose(*b);
    const Vec3 anchorWorld = owner.transform().TransformPoint(owner.anchor_);
    const Vec3 anchorInA = pa.rot.inverse() * (anchorWorld - pa.pos);
    const btQuaternion basis = owner.kind() == JointKind::Character
                                   ? CharacterBasis(static_cast<const CharacterJoint&>(owner))
                                   : btQuaternion::getIdentity();
    // The anchor is kept relative to the pivot, so the frame stays right when the centre of mass
    // moves.
    j.frameA = btTransform(basis, ToBt(anchorInA));
    // Chosen so that both frames meet at the same place in the world now, which starts the joint
    // without a pull. With a at x = 0, b at x = 2 and the anchor at x = 1, frame A is at 1 and
    // frame B at -1.
    j.frameB = PoseTransform(pb).inverse() * PoseTransform(pa) * j.frameA;
    btTransform fa, fb;
    ComFrames(j, fa, fb);
    if (owner.kind() == JointKind::Hitch) {
        j.constraint =
            std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, *b->body, fa, fb, RO_XYZ);
    } else {
        j.constraint = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, fa, fb);
    }
    ApplyLimits(owner, *j.constraint);
    j.comRevA = a->comRevision;
    j.comRevB = b->comRevision;
    // The second argument turns off collision between the two joined bodies.
    world.addConstraint(j.constraint.get(), true);
    // Old contacts between the two would otherwise stay in their manifolds.
    for (BodyRecord* r : {a, b}) {
        if (r->inWorld) {
            world.refreshBroadphaseProxy(r->body.get());
        }
        r->body->activate(true);
    }
}

// Shifts the frames for new centres of mass without measuring the rest pose again. The constraint
// and both bodies must exist. Noting the revisions records which centres the frames now match.
void WorldImpl::UpdateJointFrames(JointRecord& j) {
    btTransform fa, fb;
    ComFrames(j, fa, fb);
    if (j.owner->kind() == JointKind::Hitch) {
        static_cast<btGeneric6DofSpring2Constraint&>(*j.constraint).setFrames(fa, fb);
    } else {
        static_cast<btConeTwistConstraint&>(*j.constraint).setFrames(fa, fb);
    }
    j.comRevA = j.a->comRevision;
    j.comRevB = j.b->comRevision;
}

} // namespace physics_detail

using namespace physics_detail;

// ---------------------------------------------------------------- components

Joint::Joint(const Joint& other)
    : Component(other), connectedBody_(other.connectedBody_), anchor_(other.anchor_) {}

Joint::~Joint() {
    if (record_ != nullptr) {
        record_->world->RemoveJoint(*this);
    }
}

void Joint::OnEnable() {
    WorldImpl::Of(engine()).AddJoint(*this);
}

void Joint::OnDisable() {
    if (record_ != nullptr) {
        record_->world->RemoveJoint(*this);
    }
}

void Joint::OnDestroy() {
    if (record_ != nullptr) {
        record_->world->RemoveJoint(*this);
    }
}

// Only marks the change. The rest pose is measured when JointChanged runs, not at this call.
void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = Ref<Rigidbody>(body);
    if (record_ != nullptr) {
        record_->dirty = true;
        record_->world->dirty = true;
    }
}

// Read when JointChanged builds a constraint; one already built keeps the anchor it was made with.
void Joint::SetAnchor(Vec3 local) {
    anchor_ = local;
}

// Pending changes are applied first, or a joint just enabled would report the old state. The
// record is tested again after the flush instead of relying on the first test.
bool Joint::connected() const {
    if (record_ == nullptr) {
        return false;
    }
    record_->world->Flush();
    return record_ != nullptr && record_->constraint != nullptr;
}

void Joint::SettingsChanged() {
    if (record_ != nullptr) {
        record_->dirty = true;
        record_->world->dirty = true;
    }
}

namespace {
// Out-of-range axes go to the nearest valid one: -1 becomes 0 and 7 becomes 2.
int Axis(int a) {
    return std::clamp(a, 0, 2);
}
} // namespace

JointMotion HitchJoint::angularMotion(int axis) const {
    const int a = Axis(axis);
    return a == 0 ? motionX_ : (a == 1 ? motionY_ : motionZ_);
}

void HitchJoint::SetAngularMotion(int axis, JointMotion motion) {
    const int a = Axis(axis);
    (a == 0 ? motionX_ : (a == 1 ? motionY_ : motionZ_)) = motion;
    SettingsChanged();
}

float HitchJoint::angularLimit(int axis) const {
    const int a = Axis(axis);
    return a == 0 ? limitX_ : (a == 1 ? limitY_ : limitZ_);
}

// Kept as given, so the getter returns the same number. ApplyLimits drops the sign and caps the
// middle axis when it hands the limit to Bullet.
void HitchJoint::SetAngularLimit(int axis, float degrees) {
    const int a = Axis(axis);
    (a == 0 ? limitX_ : (a == 1 ? limitY_ : limitZ_)) = degrees;
    SettingsChanged();
}

void CharacterJoint::SetAxis(Vec3 a) {
    axis_ = a;
    SettingsChanged();
}

void CharacterJoint::SetSwingAxis(Vec3 a) {
    swingAxis_ = a;
    SettingsChanged();
}

void CharacterJoint::SetTwistLimits(float low, float high) {
    lowTwistLimit_ = low;
    highTwistLimit_ = high;
    SettingsChanged();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
    swing1Limit_ = swing1;
    swing2Limit_ = swing2;
    SettingsChanged();
}

} // namespace engine
