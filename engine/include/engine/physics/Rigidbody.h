#pragma once
// A rigid body. The colliders on its object and on child objects (down to the
// next body) make up its shape. Units: metres, kilograms, seconds; velocities
// in m/s and angular velocities in rad/s, both in world space.
//
// Poses: position() and rotation() are the pose of the object (the pivot);
// the centre of mass is an offset from it in the object's rotated frame.
// Writing position or rotation teleports the body at once (velocities kept);
// so does writing the object's transform between steps. A kinematic body
// follows its object's transform (also when a parent moves it) and pushes
// dynamic bodies away, but nothing moves it. Every write wakes the body.
//
// Drag is applied before each physics step as v <- v * max(0, 1 - drag * dt)
// (the same for angular drag), so large values (5, 10000) stop a body fast.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

namespace engine {

namespace physics_detail {
struct BodyRecord;
class WorldImpl;
} // namespace physics_detail

enum class ForceMode {
    Force,          // N, over the next step
    Impulse,        // N*s, at once
    VelocityChange, // m/s, at once, whatever the mass
    Acceleration,   // m/s^2, over the next step, whatever the mass
};

// Freeze flags for Rigidbody::SetConstraints; combine with |.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Kept for game code that asks for smoothed drawing; the headless engine
// draws nothing, so it has no effect on the simulation.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

class Rigidbody : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    static void Describe(Fields<Rigidbody>& f) {
        f.Field("mass", &Rigidbody::mass_)
            .Above(0)
            .Field("drag", &Rigidbody::drag_)
            .AtLeast(0)
            .Field("angularDrag", &Rigidbody::angularDrag_)
            .AtLeast(0)
            .Field("useGravity", &Rigidbody::useGravity_)
            .Field("isKinematic", &Rigidbody::kinematic_)
            .Field("constraints", &Rigidbody::constraints_);
    }

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- Settings
    float mass() const { return mass_; }
    void SetMass(float kg);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // Switchable at run time; the mass is kept for the way back.
    bool isKinematic() const { return kinematic_; }
    void SetIsKinematic(bool kinematic);
    int constraints() const { return constraints_; }
    void SetConstraints(int freezeFlags);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }

    // ---- Motion
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    // Velocity of the body at a world point.
    Vec3 GetPointVelocity(Vec3 worldPoint) const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    // A push away from `position`, falling off linearly to 0 at `radius`
    // (radius 0: full strength at any distance), applied at the centre of
    // mass; upwardsModifier lowers the apparent explosion point by that much.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // ---- Centre of mass (local: an offset from the pivot in the object's
    // rotated, unscaled frame). Until set, it is the volume-weighted centre of
    // the body's colliders. Setting an unchanged value costs nothing.
    Vec3 centerOfMass() const;
    void SetCenterOfMass(Vec3 local);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    // ---- Pose of the pivot
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    // Rotates about the pivot.
    void SetRotation(Quat world);
    // Kinematic bodies move there during the next step (pushing what is in
    // the way); dynamic bodies are teleported.
    void MovePosition(Vec3 world);
    void MoveRotation(Quat world);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

private:
    friend class physics_detail::WorldImpl;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    int constraints_ = kFreezeNone;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    // Velocities written before the body joined the world.
    Vec3 pendingVelocity_, pendingAngularVelocity_;
    physics_detail::BodyRecord* record_ = nullptr;
};

} // namespace engine
