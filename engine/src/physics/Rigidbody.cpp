// The Rigidbody component: settings, motion, forces and poses.
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "WorldImpl.h"

namespace engine {

using namespace physics_detail;

// Only the settings are copied. The record and the pending velocities are left out, so a copy
// never shares the source's Bullet body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), mass_(other.mass_), drag_(other.drag_), angularDrag_(other.angularDrag_),
      friction_(other.friction_), useGravity_(other.useGravity_), kinematic_(other.kinematic_),
      constraints_(other.constraints_), interpolation_(other.interpolation_) {}

Rigidbody::~Rigidbody() {
    if (record_ != nullptr) {
        record_->world->RemoveBody(*this);
    }
}

void Rigidbody::OnEnable() {
    WorldImpl::Of(engine()).AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (record_ != nullptr) {
        record_->world->RemoveBody(*this);
    }
}

void Rigidbody::OnDestroy() {
    if (record_ != nullptr) {
        record_->world->RemoveBody(*this);
    }
}

// ---------------------------------------------------------------- settings

void Rigidbody::SetMass(float kg) {
    // Bullet reads a mass of zero as a static body, so zero and negative values are lifted to a
    // tiny positive mass.
    mass_ = std::max(kg, 1e-7f);
    // A kinematic body only stores the new mass here; nothing is passed to Bullet for it.
    if (record_ != nullptr && !kinematic_) {
        record_->world->ApplyMassProps(*record_);
        record_->body->activate(true);
    }
}

void Rigidbody::SetDrag(float drag) {
    // With the zero first, a NaN also ends as 0, because std::max keeps its first argument when
    // the comparison fails.
    drag_ = std::max(0.0f, drag);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
}

void Rigidbody::SetFriction(float factor) {
    friction_ = std::max(0.0f, factor);
    if (record_ != nullptr) {
        // Bullet multiplies the friction of both sides. A factor of 0.5 gives about 0.387 here,
        // and against a surface of 0.7745967 the contact gets 0.3.
        record_->body->setFriction(kBodySurfaceFriction * friction_);
        // A sleeping body would not react to the new friction until something else woke it.
        record_->body->activate(true);
    }
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (record_ != nullptr) {
        record_->world->ApplyGravity(*record_);
        record_->body->activate(true);
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Setting the same value again must not cost a rebuild or drop a pending move target.
    if (kinematic == kinematic_) {
        return;
    }
    kinematic_ = kinematic;
    if (record_ != nullptr) {
        // Targets are stored only while kinematic. Clearing both here keeps an old one from
        // surviving into a later kinematic spell.
        record_->hasTargetPos = record_->hasTargetRot = false;
        record_->world->BodyNeedsRebuild(*record_);
        record_->world->Flush(); // writes right after the switch see the new state
    }
}

void Rigidbody::SetConstraints(int freezeFlags) {
    // Bits outside kFreezeAll are dropped, so constraints_ holds nothing but known freeze flags.
    constraints_ = freezeFlags & kFreezeAll;
    if (record_ != nullptr) {
        record_->world->ApplyFactors(*record_);
        record_->body->activate(true);
    }
}

// ---------------------------------------------------------------- motion

Vec3 Rigidbody::velocity() const {
    return record_ != nullptr ? FromBt(record_->body->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    // This test comes before the kinematic one, so an unregistered body keeps the value even if it
    // is marked kinematic, and velocity() reads it back.
    if (record_ == nullptr) {
        pendingVelocity_ = v;
        return;
    }
    if (kinematic_) {
        return;
    }
    record_->body->setLinearVelocity(ToBt(v));
    record_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return record_ != nullptr ? FromBt(record_->body->getAngularVelocity())
                              : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (record_ == nullptr) {
        pendingAngularVelocity_ = w;
        return;
    }
    if (kinematic_) {
        return;
    }
    record_->body->setAngularVelocity(ToBt(w));
    record_->body->activate(true);
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    if (record_ == nullptr) {
        // Without a Bullet body there is no centre of mass to turn about, so the pending spin is
        // left out.
        return pendingVelocity_;
    }
    const btRigidBody& b = *record_->body;
    // Despite its name, the Bullet call takes an offset from the centre of mass in world axes and
    // returns v + w x offset. A spin of (0, 2, 0) at offset (3, 0, 0) adds (0, 0, -6).
    return FromBt(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

// Force and Acceleration are summed up by Bullet and act over the step; Impulse and VelocityChange
// alter the velocity at once. With a mass of 2 and a vector of length 10, Impulse adds 5 m/s and
// VelocityChange adds 10 m/s. Calls on an unregistered or kinematic body are dropped.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (record_ == nullptr || kinematic_) {
        return;
    }
    btRigidBody& b = *record_->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        b.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        b.applyCentralForce(f * mass_);
        break;
    case ForceMode::Impulse:
        b.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // setLinearVelocity does not apply the linear factor as the force and impulse calls do, so
        // it is multiplied in here. Otherwise this mode would move a body along its frozen axes.
        b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
        break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (record_ == nullptr || kinematic_) {
        return;
    }
    btRigidBody& b = *record_->body;
    // Bullet expects the lever arm from the centre of mass. A plain world point would give a
    // torque that grows with the distance from the world origin.
    const btVector3 rel = ToBt(worldPoint) - b.getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        b.applyForce(f, rel);
        break;
    case ForceMode::Acceleration:
        b.applyForce(f * mass_, rel);
        break;
    case ForceMode::Impulse:
        b.applyImpulse(f, rel);
        break;
    case ForceMode::VelocityChange:
        // Bullet divides the impulse by the mass again, so the linear velocity changes by f, while
        // the lever arm still adds spin.
        b.applyImpulse(f * mass_, rel);
        break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (record_ == nullptr || kinematic_) {
        return;
    }
    btRigidBody& b = *record_->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        b.applyTorque(t);
        break;
    case ForceMode::Acceleration: {
        // Torque = world inertia * angular acceleration.
        const btMatrix3x3& r = b.getWorldTransform().getBasis();
        // The inertia is diagonal only in the body's own frame, so the vector is turned into it
        // (the transpose of a rotation is its inverse), scaled per axis and turned back.
        // Unrotated, with inertia (1, 2, 3), an acceleration of (0, 5, 0) becomes a torque of (0,
        // 10, 0).
        const btVector3 local = r.transpose() * t;
        const btVector3 inertia = b.getLocalInertia();
        b.applyTorque(r * (local * inertia));
        break;
    }
    case ForceMode::Impulse:
        b.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        // As with the linear case, the factor must be applied by hand to keep frozen rotation axes
        // still.
        b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
        break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeTorque(Vec3 localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

// The push acts at the centre of mass, so it adds no spin.
void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (record_ == nullptr || kinematic_) {
        return;
    }
    const Vec3 com = worldCenterOfMass();
    const float distance = Distance(com, position);
    if (radius > 0 && distance > radius) {
        return;
    }
    // The strength falls off linearly to zero at the radius: force 100, radius 10 and distance 4
    // give 60. A radius of zero or less means full strength at every distance, and also avoids the
    // division.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Lowering the origin tilts the push upwards, while the falloff keeps the true distance. For a
    // body 3 away at the same height, a modifier of 3 gives a push at 45 degrees.
    const Vec3 from = position - Vec3::up() * upwardsModifier;
    const Vec3 dir = (com - from).normalized();
    AddForce(dir * (force * falloff), mode);
}

// ---------------------------------------------------------------- centre of mass

Vec3 Rigidbody::centerOfMass() const {
    if (record_ == nullptr) {
        return {};
    }
    // Earlier changes may still wait for a rebuild, as after ResetCenterOfMass(), so they are
    // carried out before the centre is read.
    record_->world->Flush();
    return record_ != nullptr ? record_->com : Vec3{};
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
    if (record_ == nullptr) {
        return;
    }
    // An equal value is skipped only if the centre is already explicit. Setting the value that was
    // computed automatically must still pin it.
    if (record_->comExplicit && SameBits(local, record_->com)) {
        return;
    }
    record_->world->SetCenterOfMass(*record_, local, true);
}

void Rigidbody::ResetCenterOfMass() {
    if (record_ == nullptr || !record_->comExplicit) {
        return;
    }
    record_->comExplicit = false;
    // The rebuild is only requested here; the automatic centre returns with the next Flush().
    record_->world->BodyNeedsRebuild(*record_);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (record_ == nullptr) {
        return transform().position();
    }
    record_->world->Flush();
    return FromBt(record_->body->getCenterOfMassPosition());
}

// ---------------------------------------------------------------- pose

Vec3 Rigidbody::position() const {
    // This is the pose of the object's origin, not of the centre of mass, which is what Bullet's
    // own body transform describes.
    return record_ != nullptr ? record_->world->PivotPose(*record_).pos : transform().position();
}

void Rigidbody::SetPosition(Vec3 world) {
    if (record_ == nullptr) {
        transform().SetPosition(world);
        return;
    }
    // A position target still pending would pull the body away from its new place. A pending
    // rotation target is left alone.
    record_->hasTargetPos = false;
    const Pose now = record_->world->PivotPose(*record_);
    record_->world->TeleportBody(*record_, {world, now.rot}, true);
}

Quat Rigidbody::rotation() const {
    return record_ != nullptr ? record_->world->PivotPose(*record_).rot : transform().rotation();
}

void Rigidbody::SetRotation(Quat world) {
    if (record_ == nullptr) {
        transform().SetRotation(world);
        return;
    }
    record_->hasTargetRot = false;
    const Pose now = record_->world->PivotPose(*record_);
    // Scripts may pass a quaternion that is not of unit length, and a rotation needs one.
    record_->world->TeleportBody(*record_, {now.pos, world.normalized()}, true);
}

void Rigidbody::MovePosition(Vec3 world) {
    // A kinematic body only notes the target, and a later call replaces one not yet used. Other
    // bodies are teleported at once.
    if (record_ != nullptr && kinematic_) {
        record_->hasTargetPos = true;
        record_->targetPos = world;
        return;
    }
    SetPosition(world);
}

void Rigidbody::MoveRotation(Quat world) {
    if (record_ != nullptr && kinematic_) {
        record_->hasTargetRot = true;
        record_->targetRot = world.normalized();
        return;
    }
    SetRotation(world);
}

void Rigidbody::Sleep() {
    if (record_ == nullptr || kinematic_) {
        return;
    }
    btRigidBody& b = *record_->body;
    // Bullet ignores setActivationState in this state, so going on would stop the body without
    // putting it to sleep.
    if (b.getActivationState() == DISABLE_DEACTIVATION) {
        return; // bodies with wheels never sleep
    }
    // Cleared so that the body does not resume its old motion when it wakes.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (record_ != nullptr) {
        record_->body->activate(true);
    }
}

bool Rigidbody::IsSleeping() const {
    // A body that Bullet merely wants to put to sleep still counts as awake, and so does an
    // unregistered one.
    return record_ != nullptr && record_->body->getActivationState() == ISLAND_SLEEPING;
}

} // namespace engine
