// Scene queries and the layer matrix (the Physics facade).
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "WorldImpl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/ConvexMeshCollider.h"
#include "engine/physics/HitchJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace physics_detail {

namespace {

// Broadphase callback shared by the ray and box searches. Bullet calls process for proxies whose
// bounding boxes match, so what lands in out is only a list of candidates; each still needs an
// exact shape test.
struct Collector : btBroadphaseRayCallback {
    const WorldImpl& world;
    std::vector<ColliderRecord*>& out;
    Collector(const WorldImpl& w, std::vector<ColliderRecord*>& o) : world(w), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kUserCollider) {
            out.push_back(static_cast<ColliderRecord*>(obj->getUserPointer()));
        } else if (obj->getUserIndex() == kUserBody) {
            const auto* b = static_cast<const BodyRecord*>(obj->getUserPointer());
            // One proxy stands for the whole body, so its solids with a childIndex of zero or more
            // are all offered, even those far from the query. The exact tests that follow weed
            // them out.
            for (ColliderRecord* c : b->solids) {
                if (c->childIndex >= 0) {
                    out.push_back(c);
                }
            }
        }
        return true;
    }
};

// Broadphase traversal order depends on the state of its tree, so candidates are put in serial
// order. This decides which collider wins a tie and which ones fit into a short result buffer.
void SortBySerial(std::vector<ColliderRecord*>& v) {
    std::sort(v.begin(), v.end(), [](const ColliderRecord* a, const ColliderRecord* b) {
        return a->serial < b->serial;
    });
}

// First entry of a ray into a sphere at c (origin outside it); -1 when missed.
float RaySphere(Vec3 o, Vec3 d, Vec3 c, float r) {
    // Needs d of unit length, so the quadratic is t*t + 2*b*t + q = 0. With o = (0,0,-5), d =
    // (0,0,1), c at zero and r = 1: b = -5, q = 24, disc = 1, and t = 5 - 1 = 4.
    const Vec3 m = o - c;
    const float b = Dot(m, d);
    const float q = Dot(m, m) - r * r;
    const float disc = b * b - q;
    if (disc < 0) {
        return -1;
    }
    // The smaller root is the entry point. It is negative when the sphere lies behind the origin,
    // which counts as a miss.
    const float t = -b - std::sqrt(disc);
    return t >= 0 ? t : -1;
}

// Keeps the nearest triangle hit. Back faces are filtered out, so a ray that meets a triangle from
// behind passes through it.
struct TriangleRay : btTriangleRaycastCallback {
    float best = 1;
    btVector3 normal{0, 1, 0};
    bool hit = false;
    TriangleRay(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int) override {
        if (fraction < best) {
            best = fraction;
            normal = n;
            hit = true;
        }
        // Bullet stores the returned value as its new hit fraction, so triangles farther along the
        // ray are rejected before they reach this method.
        return fraction;
    }
};

struct OverlapCheck : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // The contact test can also report points that are still apart, with a positive distance.
        // Only zero or less counts, so shapes that just touch do overlap.
        if (cp.getDistance() <= 0) {
            touching = true;
        }
        return 0;
    }
};

struct SweepResult : btCollisionWorld::ConvexResultCallback {
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // The closest fraction starts at 1 in the base class, so a hit at the very end of the
        // sweep is still accepted.
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            // A normal given in the hit object's frame is rotated into world space, so normal is
            // in world space either way.
            normal = normalInWorld ? r.m_hitNormalLocal
                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                         r.m_hitNormalLocal;
            point = r.m_hitPointLocal;
            hit = true;
        }
        return r.m_hitFraction;
    }
};

} // namespace

void WorldImpl::CollectRay(const btVector3& from, const btVector3& to,
                           std::vector<ColliderRecord*>& out) const {
    // Bullet's tree-based ray test reads the inverse direction, signs and maximum length from the
    // callback, so they must be filled in before rayTest. Hits are appended to out and the whole
    // vector is then sorted, so callers pass an empty one.
    Collector cb(*this, out);
    btVector3 dir = to - from;
    const float len = dir.length();
    if (len > 0) {
        dir /= len;
    }
    for (int i = 0; i < 3; ++i) {
        // A zero component would divide by zero, so a huge value takes its place. Direction
        // (0,0,-2) normalizes to (0,0,-1) and gives the inverse (large, large, -1) with signs 0,
        // 0, 1.
        cb.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    // As dir is normalized, this is the length of the ray, or 0 when both ends coincide.
    cb.m_lambda_max = dir.dot(to - from);
    broadphase.rayTest(from, to, cb);
    SortBySerial(out);
}

void WorldImpl::CollectAabb(const btVector3& lo, const btVector3& hi,
                            std::vector<ColliderRecord*>& out) const {
    Collector cb(*this, out);
    broadphase.aabbTest(lo, hi, cb);
    SortBySerial(out);
}

bool WorldImpl::ColliderPassesQuery(const ColliderRecord& c, int layerMask,
                                    QueryTriggerInteraction triggers) const {
    // Each bit of layerMask admits one layer: mask 5 (binary 101) passes layers 0 and 2. The
    // unsigned cast keeps bit 31 from smearing on the shift. Rejecting a missing shape here lets
    // the exact tests dereference c.shape, so this check must come first.
    if (!c.shape || ((static_cast<std::uint32_t>(layerMask) >> (c.layer & 31)) & 1u) == 0) {
        return false;
    }
    if (c.trigger) {
        return triggers == QueryTriggerInteraction::Collide ||
               (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    return true;
}

// Works in the shape's own frame, where boxes are axis aligned and shapes are centred on zero.
// Only rotation and translation are undone, so distances along the ray equal world distances as
// long as dir has unit length. The outputs are written only when the result is true.
bool WorldImpl::RayCollider(const ColliderRecord& c, Vec3 origin, Vec3 dir, float maxDistance,
                            float& distance, Vec3& normal) const {
    const btTransform t = ShapeWorldTransform(c);
    const Vec3 o = FromBt(t.invXform(ToBt(origin)));
    const Vec3 d = FromBt(t.getBasis().transpose() * ToBt(dir));
    float hitT = -1;
    Vec3 n;
    switch (c.dims.kind) {
    case ColliderShape::Box: {
        const Vec3 h = c.dims.halfExtents;
        const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ha[3] = {h.x, h.y, h.z};
        if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z) {
            return false; // starts inside
        }
        // Slab test: find where the ray enters and leaves each pair of faces, then keep the latest
        // entry and the earliest exit. For half extents 1, origin (-3,0.5,0) and direction
        // (1,0,0), x gives entry 2 and exit 4 while y and z set no limit, so the hit is at 2 with
        // normal (-1,0,0).
        float tmin = -kMaxQueryDistance, tmax = kMaxQueryDistance;
        int axis = -1;
        float sign = 0;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to this pair of faces would divide by almost zero. It either runs
            // outside them and misses, or stays between them and adds no limit.
            if (std::fabs(da[i]) < 1e-12f) {
                if (std::fabs(oa[i]) > ha[i]) {
                    return false;
                }
                continue;
            }
            float t1 = (-ha[i] - oa[i]) / da[i], t2 = (ha[i] - oa[i]) / da[i];
            float s = -1; // entering through the -h face
            // A ray travelling in the negative direction meets the +h face first. Swapping keeps
            // t1 as the entry, and the normal's sign flips with it.
            if (t1 > t2) {
                std::swap(t1, t2);
                s = 1;
            }
            // The last slab entered decides the face that is hit. The strict comparison means a
            // ray through an exact edge keeps the lower axis.
            if (t1 > tmin) {
                tmin = t1;
                axis = i;
                sign = s;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) {
                return false;
            }
        }
        // A negative entry means the box lies behind the origin.
        if (axis < 0 || tmin < 0) {
            return false;
        }
        hitT = tmin;
        n = {axis == 0 ? sign : 0.f, axis == 1 ? sign : 0.f, axis == 2 ? sign : 0.f};
        break;
    }
    case ColliderShape::Sphere: {
        // RaySphere expects an origin outside the sphere, so inside or on the surface is a miss
        // here.
        if (o.sqrMagnitude() <= c.dims.radius * c.dims.radius) {
            return false;
        }
        hitT = RaySphere(o, d, {}, c.dims.radius);
        if (hitT >= 0) {
            n = (o + d * hitT).normalized();
        }
        break;
    }
    case ColliderShape::Capsule: {
        const Vec3 a =
            c.dims.axis == 0 ? Vec3::right() : (c.dims.axis == 2 ? Vec3::forward() : Vec3::up());
        const float hh = c.dims.halfHeight, r = c.dims.radius;
        // Closest point to the origin on the capsule's core segment. An origin within the radius
        // of it is inside, which is a miss as for the other primitives.
        const float along = Mathf::Clamp(Dot(o, a), -hh, hh);
        if ((o - a * along).sqrMagnitude() <= r * r) {
            return false;
        }
        // The side of the cylinder between the caps.
        const Vec3 op = o - a * Dot(o, a), dp = d - a * Dot(d, a);
        // Removing the axial parts reduces the side to a circle test. With axis y, hh = 1, r =
        // 0.5, origin (-3,0,0) and direction (1,0,0): A = 1, B = -3, C = 8.75, disc = 0.25, so tc
        // = 2.5. A near zero means the ray runs along the axis and can only meet the caps.
        const float A = Dot(dp, dp), B = Dot(op, dp), C = Dot(op, op) - r * r;
        if (A > 1e-12f) {
            const float disc = B * B - A * C;
            if (disc >= 0) {
                const float tc = (-B - std::sqrt(disc)) / A;
                const float y = Dot(o + d * tc, a);
                // The quadratic describes an endless cylinder, so a hit beyond the cap centres is
                // dropped and left to the spheres.
                if (tc >= 0 && std::fabs(y) <= hh) {
                    hitT = tc;
                    const Vec3 q = o + d * tc;
                    n = (q - a * y).normalized();
                }
            }
        }
        // Whole spheres can be tested although half of each is buried in the cylinder: a ray from
        // outside reaches the capsule's real surface before any buried part, so the smaller
        // distance wins.
        for (float end : {-hh, hh}) {
            const float ts = RaySphere(o, d, a * end, r);
            if (ts >= 0 && (hitT < 0 || ts < hitT)) {
                hitT = ts;
                n = (o + d * ts - a * end).normalized();
            }
        }
        break;
    }
    case ColliderShape::Mesh: {
        // The cap keeps the end point finite even for an infinite maxDistance. Bullet reports hits
        // as fractions of this length, which is why they are multiplied by len afterwards.
        const float len = std::min(maxDistance, kMaxQueryDistance);
        const btVector3 from = ToBt(o), to = ToBt(o + d * len);
        TriangleRay cb(from, to);
        static_cast<btBvhTriangleMeshShape&>(*c.shape).performRaycast(&cb, from, to);
        if (cb.hit) {
            hitT = cb.best * len;
            n = FromBt(cb.normal).normalized();
        }
        break;
    }
    case ColliderShape::ConvexMesh: {
        const float len = std::min(maxDistance, kMaxQueryDistance);
        const btVector3 from = ToBt(o), to = ToBt(o + d * len);
        btTransform identity;
        identity.setIdentity();
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        // The ray is already in local space, so the target sits at the identity transform. The
        // scratch object belongs to the world, so this const method still writes shared state and
        // must not run concurrently with another query on the same world.
        scratchTarget.setCollisionShape(c.shape.get());
        scratchTarget.setWorldTransform(identity);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to),
                                        &scratchTarget, c.shape.get(), identity, cb);
        // A hit at the very start: the origin is inside.
        if (cb.hasHit() && cb.m_closestHitFraction > 0) {
            hitT = cb.m_closestHitFraction * len;
            n = FromBt(cb.m_hitNormalWorld).normalized();
        }
        break;
    }
    }
    // Shared exit for every shape: hitT is still -1 if nothing was hit.
    if (hitT < 0 || hitT > maxDistance) {
        return false;
    }
    distance = hitT;
    normal = FromBt(t.getBasis() * ToBt(n));
    return true;
}

// Exact test of one collider against a query shape. Both scratch objects are shared by the world,
// so calls must not be nested or run in parallel.
bool WorldImpl::ShapesOverlap(const btCollisionShape* query, const btTransform& queryTransform,
                              const ColliderRecord& c) {
    scratchQuery.setCollisionShape(const_cast<btCollisionShape*>(query));
    scratchQuery.setWorldTransform(queryTransform);
    btCollisionObject* target = nullptr;
    // A standalone collider is tested through its own object. Otherwise the scratch target stands
    // in with just this collider's shape and pose, so the body's other solids cannot produce the
    // contact.
    if (c.standalone && c.object) {
        target = c.object.get();
    } else {
        scratchTarget.setCollisionShape(c.shape.get());
        scratchTarget.setWorldTransform(ShapeWorldTransform(c));
        target = &scratchTarget;
    }
    OverlapCheck cb;
    world.contactPairTest(&scratchQuery, target, cb);
    // The query shape is often a local variable of the caller, so the scratch objects must not
    // keep pointing at it after the return.
    scratchQuery.setCollisionShape(nullptr);
    scratchTarget.setCollisionShape(nullptr);
    return cb.touching;
}

void WorldImpl::FillHit(const ColliderRecord& c, Vec3 point, Vec3 normal, float distance,
                        RaycastHit& hit) const {
    hit.collider = c.owner;
    hit.rigidbody = c.body != nullptr ? c.body->owner : nullptr;
    // A hit on a body's collider reports the transform of the rigidbody, not that of the collider;
    // without a rigidbody the collider's own transform is used.
    hit.transform = hit.rigidbody != nullptr ? &hit.rigidbody->transform() : &c.owner->transform();
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
}

namespace {

// The cast and overlap queries get the world here, so Flush runs before they collect candidates.
// Settings functions go to WorldImpl::Of directly and do not flush.
WorldImpl& World() {
    WorldImpl& w = WorldImpl::Of(Engine::Current());
    w.Flush();
    return w;
}

struct RayHitEntry {
    float distance;
    std::uint64_t serial;
    RaycastHit hit;
};

// All hits along a ray, nearest first.
void RayHits(WorldImpl& w, Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers, std::vector<RayHitEntry>& out) {
    out.clear();
    const Vec3 dir = direction.normalized();
    // The negated comparison also rejects a NaN distance, along with zero and negative ones.
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) {
        return;
    }
    const float len = std::min(maxDistance, kMaxQueryDistance);
    std::vector<ColliderRecord*> candidates;
    w.CollectRay(ToBt(origin), ToBt(origin + dir * len), candidates);
    for (ColliderRecord* c : candidates) {
        if (!w.ColliderPassesQuery(*c, layerMask, triggers)) {
            continue;
        }
        float d;
        Vec3 n;
        if (w.RayCollider(*c, origin, dir, len, d, n)) {
            RayHitEntry e{d, c->serial, {}};
            w.FillHit(*c, origin + dir * d, n, d, e.hit);
            out.push_back(e);
        }
    }
    // Candidates arrive in serial order and the stable sort keeps that order for equal distances.
    // Two colliders both hit at 4.0 therefore come back lowest serial first.
    std::stable_sort(out.begin(), out.end(), [](const RayHitEntry& a, const RayHitEntry& b) {
        return a.distance < b.distance;
    });
}

QueryCount Overlaps(WorldImpl& w, const btCollisionShape& shape, const btTransform& t,
                    std::span<Collider*> results, int layerMask, QueryTriggerInteraction triggers) {
    btVector3 lo, hi;
    shape.getAabb(t, lo, hi);
    std::vector<ColliderRecord*> candidates;
    w.CollectAabb(lo, hi, candidates);
    QueryCount qc;
    for (ColliderRecord* c : candidates) {
        if (!w.ColliderPassesQuery(*c, layerMask, triggers) || !w.ShapesOverlap(&shape, t, *c)) {
            continue;
        }
        // bufferFull is set only when a further overlap is found with no slot left. With 4 slots,
        // 4 overlaps leave it false, while a fifth sets it and ends the search. The results kept
        // are those with the lowest serials, not the nearest.
        if (qc.count < static_cast<int>(results.size())) {
            results[qc.count++] = c->owner;
        } else {
            qc.bufferFull = true;
            break;
        }
    }
    return qc;
}

} // namespace

} // namespace physics_detail

using namespace physics_detail;

namespace Physics {

Vec3 gravity() {
    return {0, -kGravity, 0};
}

bool queriesHitTriggers() {
    return WorldImpl::Of(Engine::Current()).queriesHitTriggers;
}

// Affects only queries that pass UseGlobal; the other trigger modes override it.
void SetQueriesHitTriggers(bool hit) {
    WorldImpl::Of(Engine::Current()).queriesHitTriggers = hit;
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
    std::vector<RayHitEntry> hits;
    RayHits(World(), origin, direction, maxDistance, layerMask, triggers, hits);
    if (hits.empty()) {
        return false;
    }
    // Taking the front of the sorted list gives the same collider that RaycastAll would place
    // first. On a miss, hit is left untouched.
    hit = hits.front().hit;
    return true;
}

QueryCount RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> results, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RayHitEntry> hits;
    RayHits(World(), origin, direction, maxDistance, layerMask, triggers, hits);
    QueryCount qc;
    // The list is sorted by distance, so a short buffer keeps the nearest hits: 5 hits into 3
    // slots returns the first three and sets bufferFull.
    qc.count = static_cast<int>(std::min(hits.size(), results.size()));
    qc.bufferFull = hits.size() > results.size();
    for (int i = 0; i < qc.count; ++i) {
        results[i] = hits[i].hit;
    }
    return qc;
}

bool BoxCast(Vec3 center, Vec3 halfExtents, Vec3 direction, RaycastHit& hit, Quat orientation,
             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    WorldImpl& w = World();
    const Vec3 dir = direction.normalized();
    // Unlike the ray queries, a distance of zero gets past this check; negative and NaN distances
    // do not.
    if (dir.sqrMagnitude() == 0 || !(maxDistance >= 0)) {
        return false;
    }
    const float len = std::min(maxDistance, kMaxQueryDistance);
    // Negative extents are mirrored and flat ones get a minimum thickness, so the box always has
    // volume.
    const Vec3 h{std::max(std::fabs(halfExtents.x), 1e-4f),
                 std::max(std::fabs(halfExtents.y), 1e-4f),
                 std::max(std::fabs(halfExtents.z), 1e-4f)};
    btBoxShape box(ToBt(h));
    // The margin must stay smaller than the box itself. A smallest half extent of 0.02 gives 0.01,
    // while 0.08 or more gives 0.04.
    box.setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
    const btTransform from = MakeTransform(center, orientation.normalized());
    const btTransform to = MakeTransform(center + dir * len, orientation.normalized());
    btVector3 lo0, hi0, lo1, hi1;
    box.getAabb(from, lo0, hi0);
    box.getAabb(to, lo1, hi1);
    // The box does not turn during the sweep, so the union of its start and end bounds covers
    // everything it passes through.
    lo0.setMin(lo1);
    hi0.setMax(hi1);
    std::vector<ColliderRecord*> candidates;
    w.CollectAabb(lo0, hi0, candidates);
    bool found = false;
    float best = 0;
    for (ColliderRecord* c : candidates) {
        if (!w.ColliderPassesQuery(*c, layerMask, triggers) || w.ShapesOverlap(&box, from, *c)) {
            continue; // overlapping at the start: not a hit
        }
        SweepResult r;
        // The object is only the owner of the hit; the sweep itself runs against this collider's
        // shape and transform, passed separately, so each solid of a body is tested on its own.
        btCollisionObject* obj = c->standalone ? c->object.get() : c->body->body.get();
        btCollisionWorld::objectQuerySingle(&box, from, to, obj, c->shape.get(),
                                            w.ShapeWorldTransform(*c), r, 0);
        if (!r.hit) {
            continue;
        }
        const float d = r.m_closestHitFraction * len;
        // An equal distance does not replace the current best, so ties go to the lowest serial.
        if (d > maxDistance || (found && d >= best)) {
            continue;
        }
        found = true;
        best = d;
        Vec3 n = FromBt(r.normal).normalized();
        // The reported normal must oppose the sweep. For direction (1,0,0), a normal of
        // (0.6,0.8,0) has dot product 0.6 and is turned into (-0.6,-0.8,0).
        if (Dot(n, dir) > 0) {
            n = -n;
        }
        w.FillHit(*c, FromBt(r.point), n, d, hit);
    }
    return found;
}

QueryCount OverlapSphere(Vec3 center, float radius, std::span<Collider*> results, int layerMask,
                         QueryTriggerInteraction triggers) {
    WorldImpl& w = World();
    btSphereShape sphere(std::max(radius, 1e-4f));
    return Overlaps(w, sphere, MakeTransform(center, Quat::identity()), results, layerMask,
                    triggers);
}

QueryCount OverlapCapsule(Vec3 point0, Vec3 point1, float radius, std::span<Collider*> results,
                          int layerMask, QueryTriggerInteraction triggers) {
    WorldImpl& w = World();
    const Vec3 axis = point1 - point0;
    const float len = axis.magnitude();
    const Vec3 mid = (point0 + point1) * 0.5f;
    const float r = std::max(radius, 1e-4f);
    // Points this close give no usable axis to normalize, so the capsule becomes a sphere at their
    // midpoint.
    if (len < 1e-5f) {
        btSphereShape sphere(r);
        return Overlaps(w, sphere, MakeTransform(mid, Quat::identity()), results, layerMask,
                        triggers);
    }
    // Bullet's height is the distance between the two cap centres, which is what point0 and point1
    // are. Points (0,0,0) and (0,0,2) with radius 0.5 give height 2 and a total length of 3,
    // centred at (0,0,1).
    btCapsuleShape capsule(r, len);
    // Bullet's capsule lies along its local y axis, so it is turned from there onto the segment.
    const btQuaternion q = shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / len));
    return Overlaps(w, capsule, btTransform(q, ToBt(mid)), results, layerMask, triggers);
}

Vec3 ClosestPoint(Vec3 point, const Collider& collider) {
    return collider.ClosestPoint(point);
}

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    WorldImpl& w = WorldImpl::Of(Engine::Current());
    // Out-of-range layers are clamped rather than rejected, so layer 40 acts on layer 31.
    const int a = std::clamp(layerA, 0, 31), b = std::clamp(layerB, 0, 31);
    const std::uint32_t before = w.layerMasks[a];
    if (ignore) {
        // Both rows change together to keep the matrix symmetric: ignoring 2 and 5 clears bit 5 in
        // row 2 and bit 2 in row 5.
        w.layerMasks[a] &= ~(1u << b);
        w.layerMasks[b] &= ~(1u << a);
    } else {
        w.layerMasks[a] |= 1u << b;
        w.layerMasks[b] |= 1u << a;
    }
    // Because of that symmetry, comparing one row is enough to detect a change, and a call that
    // changes nothing skips refiltering all colliders.
    if (w.layerMasks[a] != before) {
        w.RefilterAll();
    }
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
    const WorldImpl& w = WorldImpl::Of(Engine::Current());
    return !w.LayersCollide(std::clamp(layerA, 0, 31), std::clamp(layerB, 0, 31));
}

int GetLayerCollisionMask(int layer) {
    // A set bit means the layers collide. With bit 31 set the returned int is negative, so test it
    // by bits and not by its size.
    return static_cast<int>(WorldImpl::Of(Engine::Current()).layerMasks[std::clamp(layer, 0, 31)]);
}

void IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    WorldImpl& w = WorldImpl::Of(Engine::Current());
    std::uint64_t ka = KeyOf(a.id()), kb = KeyOf(b.id());
    // The smaller key goes first, so a pair has one entry whichever way round the arguments come:
    // keys 9 and 4 are stored as (4, 9).
    if (kb < ka) {
        std::swap(ka, kb);
    }
    const auto key = std::make_pair(ka, kb);
    // ignoredPairs must stay sorted for this search. The position found serves as the lookup
    // result, the insertion point and the element to erase.
    auto it = std::lower_bound(w.ignoredPairs.begin(), w.ignoredPairs.end(), key);
    const bool present = it != w.ignoredPairs.end() && *it == key;
    // Ignoring a pair twice or restoring one that was not ignored ends here, which prevents
    // duplicates and an erase at an invalid position.
    if (ignore == present) {
        return;
    }
    if (ignore) {
        w.ignoredPairs.insert(it, key);
    } else {
        w.ignoredPairs.erase(it);
    }
    // The list must be updated before the refilter calls, so that they run against the new state
    // of the pair.
    w.RefilterCollider(a);
    w.RefilterCollider(b);
}

bool GetIgnoreCollision(const Collider& a, const Collider& b) {
    return WorldImpl::Of(Engine::Current()).PairIgnored(a.id(), b.id());
}

void SyncTransforms() {
    WorldImpl::Of(Engine::Current()).SyncTransforms();
}

} // namespace Physics

void RegisterPhysicsComponents() {
    RegisterComponent<Rigidbody>();
    RegisterComponent<BoxCollider>();
    RegisterComponent<SphereCollider>();
    RegisterComponent<CapsuleCollider>();
    RegisterComponent<MeshCollider>();
    RegisterComponent<ConvexMeshCollider>();
    RegisterComponent<WheelCollider>();
    RegisterComponent<HitchJoint>();
    RegisterComponent<CharacterJoint>();
}

} // namespace engine
