#pragma once
// Internals of the physics world (Bullet lives only below this line).
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform MakeTransform(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

// Exact comparisons for change detection.
inline bool SameBits(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}
inline bool SameBits(Quat a, Quat b) {
    return std::memcmp(&a, &b, sizeof(Quat)) == 0;
}

struct Pose {
    Vec3 pos;
    Quat rot;
    bool operator==(const Pose& o) const { return SameBits(pos, o.pos) && SameBits(rot, o.rot); }
};

// What the user index of a Bullet object says its user pointer is.
enum : int { kUserBody = 1, kUserCollider = 2 };

inline constexpr float kGravity = 9.81f;
// The surface friction of a body with friction factor 1 (Bullet multiplies the
// two sides of a contact: 0.6 against a static collider).
inline constexpr float kBodySurfaceFriction = 0.7745967f;
// Manifold points up to this far apart count as touching.
inline constexpr float kContactSlop = 0.01f;
// A kinematic body that jumps further than this in one step is teleported
// (no push on what it passes).
inline constexpr float kKinematicJump = 10.0f;
// Far ends for rays and sweeps of unbounded length.
inline constexpr float kMaxQueryDistance = 100000.0f;

struct BodyRecord;

// Scaled shape dimensions, in the shape's own frame.
struct ShapeDims {
    ColliderShape kind = ColliderShape::Box;
    Vec3 halfExtents;     // box
    float radius = 0;     // sphere, capsule
    float halfHeight = 0; // capsule: half the distance between the cap centres
    int axis = 1;         // capsule
    Vec3 offset;          // shape centre in the object's rotated frame (scaled)
    float volume = 0;
};

// Sort key of a collider in event delivery: its object's id, then join order.
struct ColliderKey {
    std::uint32_t object = 0;
    std::uint64_t serial = 0;
    auto operator<=>(const ColliderKey&) const = default;
};

struct ColliderRecord {
    WorldImpl* world = nullptr;
    Collider* owner = nullptr;
    std::uint64_t serial = 0;
    ColliderKey key;
    BodyRecord* body = nullptr;           // owning body (null: static)
    std::unique_ptr<btTriangleMesh> mesh; // before the shape that uses it
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // static and trigger colliders
    ShapeDims dims;
    bool trigger = false;
    int layer = 0;
    bool standalone = false; // own Bullet object (else a child of the body's compound)
    bool excluded = false;   // not in the world (mesh on a body, empty mesh)
    bool needsAttach = true;
    bool needsShape = true;
    bool needsRefresh = false;
    ObjectId parentId, rootId;
    Vec3 scale{1, 1, 1};
    Pose placed; // standalone: object pose; child: pose relative to the pivot
    Pose seen;   // the object's pose at the start of this step
    bool placedValid = false;
    int childIndex = -1;
    bool queued = false; // in WorldImpl::touched
};

struct BodyRecord {
    WorldImpl* world = nullptr;
    Rigidbody* owner = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> solids;   // compound children, in join order
    std::vector<ColliderRecord*> triggers; // trigger colliders of this body
    std::vector<WheelCollider*> wheels;    // in join order
    bool needsShape = true;
    bool needsRefresh = false;
    bool inWorld = false;
    bool kinematicInWorld = false;
    // Asleep and out of the simulation: the body is not in Bullet's world,
    // `parkedProxy` (a static object with the same shape) stands in for it,
    // so awake bodies and queries still meet it (see WorldImpl::Park).
    bool parked = false;
    std::unique_ptr<btCollisionObject> parkedProxy;
    bool touched = false; // one of its colliders' objects changed (this sync)
    Vec3 com;
    bool comExplicit = false;
    std::uint32_t comRevision = 0;
    Pose lastPose; // the object's pose as last written or seen
    bool lastPoseValid = false;
    ObjectId parentId;
    int depth = 0;
    btVector3 preStepVelocity{0, 0, 0};
    bool hasTargetPos = false, hasTargetRot = false;
    Vec3 targetPos;
    Quat targetRot;
};

struct JointRecord {
    WorldImpl* world = nullptr;
    Joint* owner = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    btTransform frameA; // relative to each pivot
    btTransform frameB;
    std::uint32_t comRevA = 0, comRevB = 0;
    bool dirty = true;
    bool warned = false;
};

// A touching point found in the step's manifolds, a < b.
struct RawContact {
    ColliderKey ka, kb;
    ComponentId a, b;
    bool trigger = false;
    btVector3 point;
    btVector3 normal; // surface normal of b, pointing at a
    float separation = 0;
    bool asleep = false; // neither side moves (sleeping bodies, static colliders)
    const ColliderRecord* ra = nullptr; // of a, b
    const ColliderRecord* rb = nullptr;
};

enum class ContactPhase { Enter, Stay, Exit };

struct ContactEvent {
    ContactPhase phase;
    bool trigger;
    ComponentId a, b;
    std::uint32_t first = 0, count = 0; // points in rawContacts
    ColliderKey ka, kb;
    // For an exit: which sides were sent the enter (only they hear the end).
    bool enteredA = true, enteredB = true;
};

// A pair of colliders in contact or overlapping, as of the last step.
struct PairState {
    ColliderKey ka, kb; // ka < kb
    ComponentId a, b;
    bool trigger = false;
    // The sides the enter was sent to. A call that takes its own collider out
    // of the world (deactivating its object in its enter call) ends the pair
    // before the other side heard the enter: that side hears no end either.
    bool enteredA = false, enteredB = false;
    // The two colliders' records (a pair goes when either collider leaves).
    const ColliderRecord* ra = nullptr;
    const ColliderRecord* rb = nullptr;
    auto Order() const { return std::tie(ka, kb); }
};

class WorldImpl {
public:
    explicit WorldImpl(Engine* engine);
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    static WorldImpl& Of(Engine& e) {
        WorldImpl& w = e.GetOrAddSystem<PhysicsWorld>().impl();
        w.engine = &e;
        return w;
    }

    // ---- Registration (from the components' lifecycle)
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    // `notify`: send the ends of its contacts (not from a destructor).
    void RemoveCollider(Collider& c, bool notify = true);
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void ComponentDestroyed(Component& c);

    // ---- Changes
    void ColliderChanged(ColliderRecord& c); // shape or trigger flag
    void BodyNeedsRebuild(BodyRecord& b);
    void ApplyMassProps(BodyRecord& b);
    void ApplyFactors(BodyRecord& b);
    void ApplyGravity(BodyRecord& b);
    void SetCenterOfMass(BodyRecord& b, Vec3 com, bool isExplicit);
    void JointChanged(JointRecord& j);      // (re)connects
    void UpdateJointFrames(JointRecord& j); // after a centre of mass moved
    void RefilterAll();
    void RefilterCollider(const Collider& c);

    // The registered body an object's colliders belong to (itself or above).
    static BodyRecord* FindBody(const GameObject& o);
    // Makes the Bullet state match the registered components.
    void Flush();
    // Places everything at its transform now (queries call this lazily).
    // Only colliders whose objects (or an object above them) changed since
    // the last sync are looked at.
    void SyncTransforms();
    void Touch(ColliderRecord& c);
    // Queues the colliders at and below `o`.
    void TouchTree(const GameObject& o);

    void Step(float dt);
    void WakeBodiesAround(const btCollisionObject& moved);
    void WakeBodiesIn(const btVector3& lo, const btVector3& hi);

    // ---- Sleeping bodies out of the simulation (Parking.cpp)
    // A sleeping body leaves Bullet's world until something reaches it, so a
    // resting pile costs a step nothing: its pairs among themselves and with
    // static colliders are neither tested nor walked. Its contacts and
    // trigger overlaps are kept as they were (no stay calls, as for any
    // sleeping body).
    bool MayPark(const BodyRecord& b) const;
    void ParkSleepingBodies();
    // Back into the simulation, awake. Every change to a body (a pose or
    // shape written, a force, a velocity, a joint) calls this first.
    void Unpark(BodyRecord& b);
    // Parked bodies someone woke (a force, a velocity, WakeUp) go back.
    void UnparkWoken();
    // Parked bodies an awake body's bounds reach go back.
    void UnparkTouched();

    // ---- Pose helpers
    Pose PivotPose(const BodyRecord& b) const;
    void TeleportBody(BodyRecord& b, Pose pivot, bool writeTransform);
    btTransform ComTransform(const BodyRecord& b, Pose pivot) const;
    btTransform ShapeWorldTransform(const ColliderRecord& c) const;

    // ---- Filtering
    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    bool CollidersMayTouch(const ColliderRecord& a, const ColliderRecord& b) const;
    bool LayersCollide(int a, int b) const { return (layerMasks[a & 31] >> (b & 31)) & 1u; }
    bool PairIgnored(ComponentId a, ComponentId b) const;
    ColliderRecord* Resolve(const btCollisionObject* o, int childIndex) const;

    // ---- Queries (Queries.cpp)
    bool ColliderPassesQuery(const ColliderRecord& c, int layerMask,
                             QueryTriggerInteraction triggers) const;
    void CollectAabb(const btVector3& lo, const btVector3& hi,
                     std::vector<ColliderRecord*>& out) const;
    void CollectRay(const btVector3& from, const btVector3& to,
                    std::vector<ColliderRecord*>& out) const;
    // Distance along the unit direction to the collider's surface; false when
    // missed, beyond maxDistance, or the origin is inside.
    bool RayCollider(const ColliderRecord& c, Vec3 origin, Vec3 dir, float maxDistance,
                     float& distance, Vec3& normal) const;
    bool ShapesOverlap(const btCollisionShape* query, const btTransform& queryTransform,
                       const ColliderRecord& c);
    void FillHit(const ColliderRecord& c, Vec3 point, Vec3 normal, float distance,
                 RaycastHit& hit) const;

    // ---- Wheels (WheelStep.cpp)
    // Works out the wheel's impulses into wheelImpulses (the bodies are left
    // as they are, so every wheel sees the same state). A wheel stopping a
    // slip works against `share` of the body (its wheels push together, and
    // so do not overshoot).
    void UpdateWheel(BodyRecord& b, WheelCollider& w, float dt, float sprungMass, float share);
    void ApplyWheelImpulses();
    bool WheelRay(const BodyRecord& b, int wheelLayer, Vec3 from, Vec3 dir, float length,
                  float& distance, Vec3& normal, ColliderRecord*& hit) const;

    // ---- Contacts (Contacts.cpp)
    void CollectAndDeliverContacts();
    // Ends every pair of a collider leaving the world (its body as it was).
    void EndPairsOf(Collider& gone, Rigidbody* goneBody);
    PairState* FindPair(ColliderKey ka, ColliderKey kb);
    // A pair of the last step kept without points (see Parking.cpp).
    bool RestsParked(const PairState& p) const;
    Collider* LiveCollider(ComponentId id) const;
    void Deliver(ContactPhase phase, bool trigger, Collider& self, Rigidbody* selfBody,
                 Collider& other, Rigidbody* otherBody, const RawContact* points,
                 std::uint32_t count, bool selfIsB);

    Engine* engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    mutable btDbvtBroadphase broadphase; // its queries are not const
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<WheelCollider*> wheels;
    struct WheelImpulse {
        btRigidBody* body;
        btVector3 impulse;
        btVector3 point; // world
    };
    std::vector<WheelImpulse> wheelImpulses;
    std::vector<ColliderRecord*> touched; // to look at in the next sync
    std::vector<ObjectId> changedScratch;
    std::vector<const GameObject*> treeScratch;
    std::vector<BodyRecord*> writeOrder; // parents first
    std::vector<BodyRecord*> parkedBodies;
    std::vector<BodyRecord*> unparkScratch;
    bool writeOrderDirty = true;

    std::array<std::uint32_t, 32> layerMasks{};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ignoredPairs; // sorted
    bool queriesHitTriggers = true;
    bool dirty = true;
    std::uint64_t nextSerial = 1;
    std::uint64_t steps = 0;

    std::vector<PairState> pairs; // sorted by Order()
    std::vector<PairState> nextPairs;
    std::vector<RawContact> rawContacts;
    std::vector<ContactEvent> events;
    // One set per nesting level of calls (a call may end contacts in turn).
    std::vector<std::unique_ptr<Collision>> collisionPool;
    std::vector<std::vector<ComponentId>> receiverPool;
    int deliveryDepth = 0;

    // Scratch objects for pair tests in queries.
    mutable btCollisionObject scratchQuery;
    mutable btCollisionObject scratchTarget;
    mutable std::vector<ColliderRecord*> scratchCandidates;
};

std::uint64_t KeyOf(ComponentId id);
// Bullet shape and dimensions of a collider at a world scale.
ShapeDims ComputeDims(const Collider& c, Vec3 scale);
// The object's pose (position, rotation) and its world scale.
Pose ObjectPose(const GameObject& o);

} // namespace engine::physics_detail
