#pragma once
// Scene queries and the layer collision matrix (of the current engine's
// physics world).
//
// Every query takes a layer mask, tested against each collider's own layer
// (bit `layer` set: the collider takes part), and a trigger option. The
// default (UseGlobal) follows queriesHitTriggers(), which starts true:
// queries hit trigger volumes unless told to ignore them.
// Queries see colliders as placed by the last physics step, plus body poses
// written since; SyncTransforms() places everything at its transform now.
// Hits come nearest first; ties keep the order in which colliders joined.
#include <cstdint>
#include <limits>
#include <span>

#include "engine/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's body, or null when static
    // The body's transform when there is a body, else the collider's.
    Transform* transform = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

// How many results a buffered query wrote, and whether there were more than
// the buffer could take (the nearest are kept for rays).
struct QueryCount {
    int count = 0;
    bool bufferFull = false;
};

namespace Physics {

inline constexpr int kAllLayers = ~0;
inline constexpr int kIgnoreRaycastLayer = 2;
// Every layer but "Ignore Raycast" (2).
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

Vec3 gravity();

bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);

// A ray never hits a collider that contains its origin (nor a mesh's back faces).
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every hit along the ray, nearest first, into `results`.
QueryCount RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> results,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Sweeps a box (half extents, orientation) from `center` along `direction`
// for up to maxDistance; the first collider it would touch. Colliders the box
// overlaps at the start are not hits.
bool BoxCast(Vec3 center, Vec3 halfExtents, Vec3 direction, RaycastHit& hit,
             Quat orientation = Quat::identity(), float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Colliders touching or inside the volume, in the order they joined the world.
QueryCount OverlapSphere(Vec3 center, float radius, std::span<Collider*> results,
                         int layerMask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// A capsule between the centres of its two end spheres.
QueryCount OverlapCapsule(Vec3 point0, Vec3 point1, float radius, std::span<Collider*> results,
                          int layerMask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Same as collider.ClosestPoint(point).
Vec3 ClosestPoint(Vec3 point, const Collider& collider);

// ---- Layer collision matrix (32 x 32, symmetric; everything collides at first)
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
// Bit i set: layer i collides with `layer`.
int GetLayerCollisionMask(int layer);

// ---- Pairs of colliders that never touch each other
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
bool GetIgnoreCollision(const Collider& a, const Collider& b);

void SyncTransforms();

} // namespace Physics

// Registers the physics component types with the scene loader.
void RegisterPhysicsComponents();

} // namespace engine
