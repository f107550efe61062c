// The physics world: registration of bodies and colliders, keeping Bullet in
// step with the scene, and the fixed step.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

#include "WorldImpl.h"
#include "engine/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexMeshCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {

namespace physics_detail {

namespace {

// Bullet multiplies the two frictions of a contact; this gives 0.6 per pair.
constexpr float kFriction = 0.7745967f;

// Child shapes of compound bodies carry their collider record: layer and
// ignore rules are checked per pair of colliders.
bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ca = static_cast<const ColliderRecord*>(a->getUserPointer());
    const auto* cb = static_cast<const ColliderRecord*>(b->getUserPointer());
    // A shape without a collider record is let through, because there is no layer or ignore rule
    // to look up for it. Otherwise the world is taken from the record itself: Bullet's two
    // child-pair callbacks are process-wide globals, so one function has to serve several worlds.
    if (ca == nullptr || cb == nullptr) {
        return true;
    }
    return ca->world->CollidersMayTouch(*ca, *cb);
}

// Bullet's pair cache asks this filter when a pair is about to be added, not on each step. A pair
// accepted earlier therefore outlives a change of the rules until refreshBroadphaseProxy drops it,
// and the state PairAllowed reads must be set before an object is added to the world.
class OverlapFilter : public btOverlapFilterCallback {
public:
    explicit OverlapFilter(const WorldImpl& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world_.PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                  static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const WorldImpl& world_;
};

// Keeps the list in ascending serial order whatever the order in which items attach. The solids of
// a body become compound children in this order, so the child order follows registration and not
// the history of attaching and detaching. The list must already be sorted for lower_bound to work.
template <class R> void InsertBySerial(std::vector<R*>& list, R* item) {
    auto it = std::lower_bound(list.begin(), list.end(), item,
                               [](const R* a, const R* b) { return a->serial < b->serial; });
    list.insert(it, item);
}

template <class R> void EraseItem(std::vector<R*>& list, const R* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Bullet gives an object its broadphase handle when it is added to a world and clears it on
// removal, so the handle doubles as the membership flag. A null object counts as not in the world.
bool InWorld(const btCollisionObject* o) {
    return o != nullptr && o->getBroadphaseHandle() != nullptr;
}

ObjectId ParentIdOf(const GameObject& o) {
    const GameObject* p = o.parent();
    return p != nullptr ? p->id() : ObjectId{};
}

ObjectId RootIdOf(const GameObject& o) {
    const GameObject* r = &o;
    while (const GameObject* p = r->parent()) {
        r = p;
    }
    return r->id();
}

// A root object has depth 0, its child 1, its grandchild 2. Flush sorts bodies by this so that
// poses are written to parents before children.
int DepthOf(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.parent(); p != nullptr; p = p->parent()) {
        ++d;
    }
    return d;
}

// Pose of `o` relative to its ancestor `base`, composed from local values (so
// it does not drift while `base` moves).
Pose RelativePose(const GameObject& base, const GameObject& o) {
    if (&o == &base) {
        return {};
    }
    // Fixed storage for the path from the object up to the base, deepest object first. The loop
    // below replays it backwards, from the base's direct child down.
    const GameObject* chain[32];
    int n = 0;
    const GameObject* p = &o;
    while (p != nullptr && p != &base && n < 32) {
        chain[n++] = p;
        p = p->parent();
    }
    // Reached when the base is not among the ancestors, or lies more than 32 links up. The pose
    // then comes from the two world poses instead of the local values, which costs some rounding
    // but needs no chain.
    if (p != &base) {
        const Pose b = ObjectPose(base), w = ObjectPose(o);
        const Quat inv = b.rot.inverse();
        return {inv * (w.pos - b.pos), (inv * w.rot).normalized()};
    }
    // Walks down the chain, carrying the scale gathered so far. With no rotation, a base of scale
    // 2 and a child at local (1,0,0) give (2,0,0); if that child has scale 3, a grandchild at
    // local (0,1,0) is moved on by 6, to (2,6,0). The result is in world units, without the base's
    // position or rotation.
    Vec3 scale = base.transform().lossyScale();
    Vec3 pos{};
    Quat rot{};
    for (int i = n - 1; i >= 0; --i) {
        const Transform& t = chain[i]->transform();
        pos = pos + rot * Scale(scale, t.localPosition());
        rot = rot * t.localRotation();
        scale = Scale(scale, t.localScale());
    }
    return {pos, rot.normalized()};
}

// The offset is only rotated and not scaled here, because ComputeDims was given the scale already
// and returns dimensions in world units.
btTransform ShapeTransform(const Pose& objectPose, const ShapeDims& dims) {
    return MakeTransform(objectPose.pos + objectPose.rot * dims.offset, objectPose.rot);
}

} // namespace

// Packs the index into the upper half and the generation into the lower one: index 3, generation 2
// gives 3 * 2^32 + 2. A component that reuses an index with another generation gets another key,
// so it does not match ignore entries of the earlier one.
std::uint64_t KeyOf(ComponentId id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

Pose ObjectPose(const GameObject& o) {
    return {o.transform().position(), o.transform().rotation()};
}

// ---------------------------------------------------------------- world

WorldImpl::WorldImpl(Engine* e)
    : engine(e), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(btVector3(0, -kGravity, 0));
    // Bullet then refreshes the bounds of active objects only. Code that moves a static or
    // sleeping object has to call updateSingleAabb itself, or the broadphase goes on using the old
    // place.
    world.setForceUpdateAllAabbs(false);
    filter = std::make_unique<OverlapFilter>(*this);
    world.getPairCache()->setOverlapFilterCallback(filter.get());
    // These are globals of Bullet and not members of this world. Setting them again for a second
    // world changes nothing, as the function finds the world through the collider records.
    gCompoundChildShapePairCallback = &ChildShapesMayTouch;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
    layerMasks.fill(0xffffffffu);
    scratchQuery.setUserIndex(0);
    scratchTarget.setUserIndex(0);
}

// Constraints go first because they refer to the bodies, then the standalone colliders, then the
// bodies. The components may outlive the world, so each one's pointer back to its record is
// cleared before the records are freed. Game code is not called from here.
WorldImpl::~WorldImpl() {
    for (auto& j : joints) {
        if (j->constraint) {
            world.removeConstraint(j->constraint.get());
            j->constraint.reset();
        }
        if (j->owner != nullptr) {
            j->owner->record_ = nullptr;
        }
    }
    for (auto& c : colliders) {
        if (InWorld(c->object.get())) {
            world.removeCollisionObject(c->object.get());
        }
        if (c->owner != nullptr) {
            c->owner->record_ = nullptr;
        }
    }
    for (auto& b : bodies) {
        if (b->parked) {
            world.removeCollisionObject(b->parkedProxy.get());
        } else if (b->inWorld) {
            world.removeRigidBody(b->body.get());
        }
        if (b->owner != nullptr) {
            b->owner->record_ = nullptr;
        }
    }
    for (WheelCollider* w : wheels) {
        w->body_ = nullptr;
        w->world_ = nullptr;
        w->registered_ = false;
    }
}

// ---------------------------------------------------------------- registration

void WorldImpl::AddBody(Rigidbody& rb) {
    // Adding twice does nothing. The body is not put into Bullet's world here; that waits for the
    // flush, which first builds the compound from the colliders that attach to it.
    if (rb.record_ != nullptr) {
        return;
    }
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.world = this;
    b.owner = &rb;
    b.serial = nextSerial++;
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    // Mass 0 is only a starting value, replaced by ApplyMassProps further down. Damping stays at
    // zero because Step applies drag itself.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.compound.get());
    info.m_friction = kBodySurfaceFriction * rb.friction();
    info.m_restitution = 0;
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kUserBody);
    const GameObject& o = rb.gameObject();
    const Pose pivot = ObjectPose(o);
    b.body->setWorldTransform(MakeTransform(pivot.pos, pivot.rot));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.lastPose = pivot;
    b.lastPoseValid = true;
    b.parentId = ParentIdOf(o);
    b.depth = DepthOf(o);
    // A valid body at once (forces added before the first step count); the
    // shape and inertia follow at the next flush.
    ApplyMassProps(b);
    ApplyFactors(b);
    // RemoveBody stores the velocities in these pending fields, so a body that is removed and
    // registered again goes on at the speed it had. A kinematic body gets its motion from its
    // target or its object and skips this.
    if (!rb.kinematic_) {
        b.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
        b.body->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    }
    rb.record_ = &b;
    bodies.push_back(std::move(rec));
    // The new body may be an end that a joint has been waiting for, so each joint is looked at
    // again in the next flush.
    for (auto& j : joints) {
        j->dirty = true;
    }
    // Colliders at or below the object may now belong to it.
    for (auto& c : colliders) {
        const GameObject& co = c->owner->gameObject();
        if (&co == &o || co.IsChildOf(o)) {
            c->needsAttach = true;
        }
    }
    dirty = true;
    writeOrderDirty = true;
}

// Takes apart what refers to the record before the record is freed at the end: joints, compound
// children, solids, triggers and wheels. Colliders keep their own records and look for another
// body in the next flush, which may be one further up the hierarchy.
void WorldImpl::RemoveBody(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (b == nullptr) {
        return;
    }
    if (b->parked) {
        // What rested on it falls.
        Unpark(*b);
        btVector3 lo, hi;
        b->body->getAabb(lo, hi);
        WakeBodiesIn(lo, hi);
    }
    for (auto& j : joints) {
        if (j->a == b || j->b == b) {
            if (j->constraint) {
                world.removeConstraint(j->constraint.get());
                j->constraint.reset();
            }
            // Both ends are cleared even though only one is leaving, since a constraint needs two
            // bodies. The joint is resolved afresh when the flush passes it to JointChanged.
            j->a = j->b = nullptr;
            j->dirty = true;
        }
    }
    // Children are removed from the back because Bullet fills a gap with the last child, which
    // would change that child's index.
    while (b->compound->getNumChildShapes() > 0) {
        b->compound->removeChildShapeByIndex(b->compound->getNumChildShapes() - 1);
    }
    for (ColliderRecord* c : b->solids) {
        c->body = nullptr;
        c->childIndex = -1;
        c->needsAttach = true;
    }
    for (ColliderRecord* c : b->triggers) {
        c->needsAttach = true;
        c->needsShape = true; // re-added with the flags of its new owner
    }
    for (WheelCollider* w : b->wheels) {
        w->body_ = nullptr;
    }
    if (b->inWorld) {
        world.removeRigidBody(b->body.get());
        b->inWorld = false;
    }
    // Solids stay attached to nothing until the next flush; triggers keep
    // their Bullet object (re-flagged by the attach).
    b->solids.clear();
    // With body cleared, a trigger that finds no new body looks unchanged to the attach stage of
    // Flush and is passed over there. The needsShape flag set above is what still gets it
    // re-added, now as a static object and not a kinematic one.
    for (ColliderRecord* c : b->triggers) {
        c->body = nullptr;
    }
    b->triggers.clear();
    rb.pendingVelocity_ = FromBt(b->body->getLinearVelocity());
    rb.pendingAngularVelocity_ = FromBt(b->body->getAngularVelocity());
    rb.record_ = nullptr;
    // Frees the record, so b must not be used after this line.
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(),
                                [b](const std::unique_ptr<BodyRecord>& p) { return p.get() == b; }),
                 bodies.end());
    dirty = true;
    writeOrderDirty = true;
}

void WorldImpl::AddCollider(Collider& c) {
    if (c.record_ != nullptr) {
        return;
    }
    auto rec = std::make_unique<ColliderRecord>();
    rec->world = this;
    rec->owner = &c;
    rec->serial = nextSerial++;
    rec->key = {c.gameObject().id().index, rec->serial};
    rec->layer = c.gameObject().layer();
    rec->trigger = c.isTrigger_;
    c.record_ = rec.get();
    // Queues the collider for the next sync, which records its pose and checks its scale and layer
    // even if its object does not move after this. No Bullet object or shape exists until the
    // flush builds them.
    Touch(*rec);
    colliders.push_back(std::move(rec));
    dirty = true;
}

namespace {
// Empties the compound at once (so it never points at a shape about to go)
// and asks for a rebuild.
void ClearCompound(BodyRecord& b, bool rebuild = true) {
    b.world->Unpark(b); // no stand-in with a shape about to change
    while (b.compound->getNumChildShapes() > 0) {
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    }
    for (ColliderRecord* c : b.solids) {
        c->childIndex = -1;
    }
    // The flush passes false while it is itself rebuilding the body. Setting both flags there
    // would ask for another rebuild at each pass, and Flush would call itself without end.
    if (rebuild) {
        b.needsShape = true;
        b.world->dirty = true;
    }
}

// Works from the collider's present body and standalone values, so it has to run before a caller
// stores new ones. A standalone trigger only leaves its body's list, while a solid empties the
// whole compound, because the remaining children have to be numbered again.
void Detach(WorldImpl& w, ColliderRecord& c) {
    if (InWorld(c.object.get())) {
        w.world.removeCollisionObject(c.object.get());
    }
    if (c.body != nullptr) {
        if (c.standalone) {
            EraseItem(c.body->triggers, &c);
        } else {
            ClearCompound(*c.body);
            EraseItem(c.body->solids, &c);
        }
    }
    c.body = nullptr;
    c.childIndex = -1;
}
} // namespace

// Unregisters a collider and frees its record. The owner of its body is read first, because Detach
// clears the link and EndPairsOf still needs it. With notify false the contact pairs are dropped
// silently and no game code is called.
void WorldImpl::RemoveCollider(Collider& c, bool notify) {
    ColliderRecord* r = c.record_;
    if (r == nullptr) {
        return;
    }
    Rigidbody* body = r->body != nullptr ? r->body->owner : nullptr;
    Detach(*this, *r);
    // The touched list holds plain pointers, so a queued record has to leave it before it is
    // freed.
    if (r->queued) {
        EraseItem(touched, r);
    }
    c.record_ = nullptr;
    const std::uint64_t key = KeyOf(c.id());
    // remove_if keeps the order of what stays, which the binary search in PairIgnored depends on.
    ignoredPairs.erase(
        std::remove_if(ignoredPairs.begin(), ignoredPairs.end(),
                       [key](const auto& p) { return p.first == key || p.second == key; }),
        ignoredPairs.end());
    colliders.erase(
        std::remove_if(colliders.begin(), colliders.end(),
                       [r](const std::unique_ptr<ColliderRecord>& p) { return p.get() == r; }),
        colliders.end());
    dirty = true;
    // Last: the calls may enable or destroy things again.
    if (notify) {
        EndPairsOf(c, body);
    } else {
        const ComponentId id = c.id();
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                                   [id](const PairState& p) { return p.a == id || p.b == id; }),
                    pairs.end());
    }
}

// Only registers the wheel; its body is looked up by the next flush. The world keeps a plain
// pointer to the component, so RemoveWheel must be called before the component goes away.
void WorldImpl::AddWheel(WheelCollider& w) {
    if (w.registered_) {
        return;
    }
    w.registered_ = true;
    w.world_ = this;
    w.serial_ = nextSerial++;
    w.body_ = nullptr;
    wheels.push_back(&w);
    dirty = true;
}

void WorldImpl::RemoveWheel(WheelCollider& w) {
    if (!w.registered_) {
        return;
    }
    if (w.body_ != nullptr) {
        EraseItem(w.body_->wheels, &w);
        // A body with wheels is kept from sleeping. When the last wheel leaves, the rebuild sets
        // its activation state again and so lets it come to rest like other bodies.
        if (w.body_->wheels.empty()) {
            BodyNeedsRebuild(*w.body_);
        }
    }
    w.body_ = nullptr;
    w.world_ = nullptr;
    w.registered_ = false;
    w.grounded_ = false;
    EraseItem(wheels, &w);
}

void WorldImpl::ComponentDestroyed(Component& c) {
    // Safety net: the components unregister themselves in OnDestroy.
    if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
        RemoveBody(*rb);
    } else if (auto* col = dynamic_cast<Collider*>(&c)) {
        RemoveCollider(*col);
    } else if (auto* w = dynamic_cast<WheelCollider*>(&c)) {
        RemoveWheel(*w);
    } else if (auto* j = dynamic_cast<Joint*>(&c)) {
        RemoveJoint(*j);
    }
}

// ---------------------------------------------------------------- changes

void WorldImpl::ColliderChanged(ColliderRecord& c) {
    if (c.trigger != c.owner->isTrigger_) {
        c.needsAttach = true;
    }
    // The new shape is built in the flush, not here. A solid's compound is emptied at once,
    // though, because it points at the old shape, which the flush frees.
    c.needsShape = true;
    if (c.body != nullptr && !c.standalone) {
        ClearCompound(*c.body);
    }
    dirty = true;
}

void WorldImpl::BodyNeedsRebuild(BodyRecord& b) {
    b.needsShape = true;
    dirty = true;
}

// Sets mass, inertia and the kinematic flag from the component, and is called again whenever the
// compound has been rebuilt. A kinematic body gets mass 0, which Bullet treats as immovable by
// contacts. The mass of other bodies is kept at 1e-4 or more, so a zero or negative value from a
// scene cannot turn them static.
void WorldImpl::ApplyMassProps(BodyRecord& b) {
    btRigidBody& body = *b.body;
    const Rigidbody& rb = *b.owner;
    if (rb.kinematic_) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        const float mass = std::max(rb.mass_, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) {
            b.compound->calculateLocalInertia(mass, inertia);
        }
        // Each axis gets at least a hundredth of the mass as inertia: a mass of 10 gives a floor
        // of 0.1. Bullet takes an inertia of 0 as infinite, so a body with no child shapes yet
        // would otherwise not react to torque at all.
        const float floor = mass * 0.01f;
        inertia.setValue(std::max(inertia.x(), floor), std::max(inertia.y(), floor),
                         std::max(inertia.z(), floor));
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
    ApplyGravity(b);
}

void WorldImpl::ApplyFactors(BodyRecord& b) {
    // A frozen axis gets factor 0, so forces and impulses have no effect along it. With only
    // kFreezePositionY set, the linear factor is (1,0,1) and the angular one (1,1,1).
    const int c = b.owner->constraints_;
    b.body->setLinearFactor(btVector3((c & kFreezePositionX) ? 0.f : 1.f,
                                      (c & kFreezePositionY) ? 0.f : 1.f,
                                      (c & kFreezePositionZ) ? 0.f : 1.f));
    b.body->setAngularFactor(btVector3((c & kFreezeRotationX) ? 0.f : 1.f,
                                       (c & kFreezeRotationY) ? 0.f : 1.f,
                                       (c & kFreezeRotationZ) ? 0.f : 1.f));
}

void WorldImpl::ApplyGravity(BodyRecord& b) {
    // Bullet's world hands its own gravity to bodies that lack this flag, both when they are added
    // and when the world's gravity is set. That would overwrite the zero of a body whose
    // useGravity_ is off.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setGravity(b.owner->useGravity_ ? btVector3(0, -kGravity, 0) : btVector3(0, 0, 0));
}

// Moves the centre of mass while the object and its shapes stay where they are in the world. For a
// change from (0,0,0) to (0,0.5,0) the Bullet body moves up by 0.5 in its own axes and each child
// shape moves down by 0.5 inside the compound. An unchanged centre only updates the explicit flag,
// which tells Flush not to compute the centre from volumes.
void WorldImpl::SetCenterOfMass(BodyRecord& b, Vec3 com, bool isExplicit) {
    b.comExplicit = isExplicit;
    if (SameBits(com, b.com)) {
        return;
    }
    Unpark(b);
    // Must be read before b.com changes: PivotPose subtracts b.com from Bullet's position, and the
    // new value would give a wrong pivot.
    const Pose pivot = PivotPose(b);
    const btVector3 oldCom = b.body->getCenterOfMassPosition();
    const btVector3 delta = ToBt(com - b.com);
    b.com = com;
    // Step compares this counter with the revisions kept in each joint and renews the joint frames
    // when they differ, as those are relative to the centre of mass.
    ++b.comRevision;
    for (ColliderRecord* c : b.solids) {
        if (c->childIndex >= 0) {
            btTransform t = b.compound->getChildTransform(c->childIndex);
            t.setOrigin(t.getOrigin() - delta);
            b.compound->updateChildTransform(c->childIndex, t, false);
        }
    }
    b.compound->recalculateLocalAabb();
    btRigidBody& body = *b.body;
    const btTransform t = ComTransform(b, pivot);
    // The same motion seen at the new centre.
    const btVector3 v =
        body.getLinearVelocity() + body.getAngularVelocity().cross(t.getOrigin() - oldCom);
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    body.updateInertiaTensor();
    if (!b.owner->kinematic_) {
        body.setLinearVelocity(v);
    }
    if (b.inWorld) {
        world.updateSingleAabb(&body);
    }
}

// Only marks the records. The next flush refreshes their broadphase proxies, which drops the old
// pairs and has the filter asked again for each overlap.
void WorldImpl::RefilterAll() {
    for (auto& c : colliders) {
        c->needsRefresh = true;
    }
    for (auto& b : bodies) {
        b->needsRefresh = true;
    }
    dirty = true;
}

void WorldImpl::RefilterCollider(const Collider& c) {
    ColliderRecord* r = c.record_;
    if (r == nullptr) {
        return;
    }
    // Solids have no Bullet object of their own, so the proxy to refresh is the one of the body
    // they belong to.
    if (r->body != nullptr && !r->standalone) {
        r->body->needsRefresh = true;
    } else {
        r->needsRefresh = true;
    }
    dirty = true;
}

// ---------------------------------------------------------------- poses

Pose WorldImpl::PivotPose(const BodyRecord& b) const {
    // The inverse of ComTransform. Bullet's origin is the centre of mass, while the object's
    // origin is the pivot: with com (0,1,0), no rotation and a Bullet position of (5,3,0), the
    // pivot is (5,2,0).
    const btTransform& t = b.body->getWorldTransform();
    const Quat rot = FromBt(t.getRotation());
    return {FromBt(t.getOrigin()) - rot * b.com, rot};
}

btTransform WorldImpl::ComTransform(const BodyRecord& b, Pose pivot) const {
    return MakeTransform(pivot.pos + pivot.rot * b.com, pivot.rot);
}

// Takes the pose from Bullet where the collider has a place there: its own object, or its child
// slot in the body's compound. Between registration and flush, or while the compound is empty, it
// falls back to the object's current pose with the last computed dimensions.
btTransform WorldImpl::ShapeWorldTransform(const ColliderRecord& c) const {
    if (c.standalone && c.object) {
        return c.object->getWorldTransform();
    }
    if (c.body != nullptr && c.childIndex >= 0) {
        return c.body->body->getWorldTransform() *
               c.body->compound->getChildTransform(c.childIndex);
    }
    return ShapeTransform(ObjectPose(c.owner->gameObject()), c.dims);
}

// Moves a body to a new pivot without touching its velocities. The interpolation transform is set
// too, so Bullet does not see the jump as motion, and the body is woken because its old support
// may be gone.
void WorldImpl::TeleportBody(BodyRecord& b, Pose pivot, bool writeTransform) {
    Unpark(b);
    btRigidBody& body = *b.body;
    const btTransform t = ComTransform(b, pivot);
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    body.updateInertiaTensor();
    body.activate(true);
    if (b.inWorld) {
        world.updateSingleAabb(&body);
    }
    if (writeTransform) {
        Transform& tr = b.owner->transform();
        tr.SetPosition(pivot.pos);
        tr.SetRotation(pivot.rot);
        // Reads the pose back instead of keeping pivot: below a parent the round trip through
        // local values can change the last digits, and SyncTransforms would take the difference
        // for a write by game code.
        b.lastPose = ObjectPose(b.owner->gameObject());
    } else {
        b.lastPose = pivot;
    }
    b.lastPoseValid = true;
}

// ---------------------------------------------------------------- flush

BodyRecord* WorldImpl::FindBody(const GameObject& o) {
    // Searches upwards from the object itself, so the nearest body wins. Components that are
    // destroyed or not registered are passed over, and the search goes on above them.
    for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
        for (const auto& comp : p->components()) {
            if (comp->destroyed()) {
                continue;
            }
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
                if (rb->record_ != nullptr) {
                    return rb->record_;
                }
            }
        }
    }
    return nullptr;
}

// Applies the changes collected since the last flush, in stages that feed each other: attaching
// colliders marks shapes, new shapes mark bodies, and rebuilt bodies mark their triggers for
// refiltering. Wheels, joints and the write order come after that. The dirty flag is cleared
// first, so that a stage can set it again to get another pass.
void WorldImpl::Flush() {
    if (!dirty) {
        return;
    }
    dirty = false;

    // Colliders find their body.
    for (auto& cp : colliders) {
        ColliderRecord& c = *cp;
        if (!c.needsAttach) {
            continue;
        }
        c.needsAttach = false;
        const GameObject& o = c.owner->gameObject();
        c.parentId = ParentIdOf(o);
        c.rootId = RootIdOf(o);
        BodyRecord* nb = FindBody(o);
        const bool trigger = c.owner->isTrigger_;
        // A trigger has a Bullet object of its own even below a body, and so does a collider
        // without a body. Only solids below a body become children of its compound.
        const bool standalone = trigger || nb == nullptr;
        const bool excluded = c.owner->shape() == ColliderShape::Mesh && nb != nullptr;
        const bool placedBefore = c.standalone ? InWorld(c.object.get()) : c.body != nullptr;
        // When nothing about the attachment changed, the Bullet object and its pairs stay as they
        // are. A collider that has no place yet goes on regardless, even if the other values
        // happen to match.
        if (placedBefore && nb == c.body && standalone == c.standalone && trigger == c.trigger &&
            excluded == c.excluded) {
            continue;
        }
        Detach(*this, c);
        c.body = nb;
        c.trigger = trigger;
        c.standalone = standalone;
        if (excluded && !c.excluded) {
            Log::Warning("MeshCollider on '" + o.name() +
                         "': mesh colliders are static; left out below a Rigidbody");
        }
        c.excluded = excluded;
        c.needsShape = true;
        if (excluded) {
            // An excluded collider belongs to no body and keeps needsShape set. The shape stage
            // skips it for now and can build it once the body above it is gone.
            c.body = nullptr;
            continue;
        }
        if (nb != nullptr) {
            if (standalone) {
                InsertBySerial(nb->triggers, &c);
            } else {
                InsertBySerial(nb->solids, &c);
                ClearCompound(*nb);
            }
        }
    }

    // Shapes.
    for (auto& cp : colliders) {
        ColliderRecord& c = *cp;
        if (!c.needsShape || c.excluded) {
            continue;
        }
        c.needsShape = false;
        const GameObject& o = c.owner->gameObject();
        if (c.body != nullptr && !c.standalone) {
            ClearCompound(*c.body);
        }
        if (InWorld(c.object.get())) {
            world.removeCollisionObject(c.object.get());
        }
        c.scale = o.transform().lossyScale();
        c.dims = ComputeDims(*c.owner, c.scale);
        // The shape is freed before the mesh, because the triangle shape refers to the mesh data
        // without a copy. By now neither the compound nor the world uses the old shape.
        c.shape.reset();
        c.mesh.reset();
        switch (c.dims.kind) {
        case ColliderShape::Box: {
            const Vec3 h = c.dims.halfExtents;
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            const float smallest = std::min({h.x, h.y, h.z});
            // The margin is at most half the smallest half extent: half extents of 0.5 give 0.04,
            // while a plate with a half extent of 0.02 gets 0.01. A box keeps its outer size, with
            // the margin taken from the inside, so a thin one would have no core left under a
            // fixed 0.04.
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            c.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere:
            c.shape = std::make_unique<btSphereShape>(c.dims.radius);
            break;
        case ColliderShape::Capsule: {
            // Bullet measures a capsule's height between the centres of its two caps. With radius
            // 0.5 and halfHeight 0.5 this passes 1, and the whole capsule is 2 long.
            const float r = c.dims.radius, h = c.dims.halfHeight * 2;
            if (c.dims.axis == 0) {
                c.shape = std::make_unique<btCapsuleShapeX>(r, h);
            } else if (c.dims.axis == 2) {
                c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
            } else {
                c.shape = std::make_unique<btCapsuleShape>(r, h);
            }
            break;
        }
        case ColliderShape::Mesh: {
            std::vector<Vec3> verts;
            std::vector<int> tris;
            static_cast<const MeshCollider*>(c.owner)->ResolvedMesh(verts, tris);
            if (tris.empty()) {
                Log::Warning("MeshCollider on '" + o.name() + "': no triangles; left out");
                break;
            }
            c.mesh = std::make_unique<btTriangleMesh>(true, false);
            // Reads whole triangles only; with 8 indices the loop takes the first 6 and ignores
            // the last two. The scale goes into the vertices, so the shape itself needs no
            // scaling.
            for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
                c.mesh->addTriangle(ToBt(Scale(verts[tris[i]], c.scale)),
                                    ToBt(Scale(verts[tris[i + 1]], c.scale)),
                                    ToBt(Scale(verts[tris[i + 2]], c.scale)), false);
            }
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true, true);
            break;
        }
        case ColliderShape::ConvexMesh: {
            // Bullet grows a hull by its margin: keep that small.
            constexpr float kHullMargin = 0.01f;
            const auto& points = static_cast<const ConvexMeshCollider*>(c.owner)->ResolvedPoints();
            if (points.empty()) {
                Log::Warning("ConvexMeshCollider on '" + o.name() + "': no hull; left out");
                break;
            }
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& p : points) {
                // The points are centred on the scaled offset, and the shape's transform adds that
                // offset back. Passing false puts off the bounds to the single call after the
                // loop.
                hull->addPoint(ToBt(Scale(p, c.scale) - c.dims.offset), false);
            }
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            c.shape = std::move(hull);
            break;
        }
        }
        // Without a shape the collider stays out of Bullet. A standalone object was removed from
        // the world above, and a solid is skipped when the body's compound is put together.
        if (!c.shape) {
            continue;
        }
        // ChildShapesMayTouch and Resolve get from a compound's child back to its collider through
        // this pointer.
        c.shape->setUserPointer(&c);
        if (c.standalone) {
            if (!c.object) {
                c.object = std::make_unique<btCollisionObject>();
                c.object->setUserPointer(&c);
                c.object->setUserIndex(kUserCollider);
                c.object->setFriction(kFriction);
                c.object->setRestitution(0);
            }
            btCollisionObject& obj = *c.object;
            obj.setCollisionShape(c.shape.get());
            // A trigger reports overlaps but pushes nothing. One that belongs to a body is marked
            // kinematic and kept active, since it travels with the body's object; a collider
            // without a body is static and left asleep.
            int flags = c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
            flags |= c.body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT
                                       : btCollisionObject::CF_STATIC_OBJECT;
            obj.setCollisionFlags(flags);
            obj.forceActivationState(c.body != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            c.placed = ObjectPose(o);
            c.placedValid = true;
            obj.setWorldTransform(ShapeTransform(c.placed, c.dims));
            obj.setInterpolationWorldTransform(obj.getWorldTransform());
            world.addCollisionObject(&obj, btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
            c.needsRefresh = false;
        } else if (c.body != nullptr) {
            c.body->needsShape = true;
        }
    }

    // Bodies.
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.needsShape) {
            continue;
        }
        b.needsShape = false;
        b.needsRefresh = false;
        btRigidBody& body = *b.body;
        // Taken while b.com still has its old value, because the centre may be computed anew
        // below. The body is placed from this pivot at the end, so the object does not shift.
        const Pose pivot = PivotPose(b);
        const bool wasKinematic = b.kinematicInWorld;
        // Comes before the inWorld test: unparking puts the real body back into the world, and the
        // removal that follows then works the same for parked and ordinary bodies.
        Unpark(b);
        if (b.inWorld) {
            world.removeRigidBody(&body);
            b.inWorld = false;
        }
        ClearCompound(b, false);
        const GameObject& bo = b.owner->gameObject();
        // Shape poses relative to the pivot, and the automatic centre of mass.
        std::vector<btTransform> rel;
        rel.reserve(b.solids.size());
        Vec3 weighted{};
        float volume = 0;
        for (ColliderRecord* c : b.solids) {
            const Pose p = RelativePose(bo, c->owner->gameObject());
            c->placed = p;
            c->placedValid = true;
            const Vec3 centre = p.pos + p.rot * c->dims.offset;
            rel.push_back(MakeTransform(centre, p.rot));
            weighted += centre * c->dims.volume;
            volume += c->dims.volume;
        }
        if (!b.comExplicit) {
            // The average of the shape centres weighted by volume: a volume of 1 at (0,0,0) and
            // one of 3 at (4,0,0) give (3,0,0). Without any volume the centre falls on the pivot.
            const Vec3 com = volume > 0 ? weighted / volume : Vec3{};
            if (!SameBits(com, b.com)) {
                b.com = com;
                ++b.comRevision;
            }
        }
        int index = 0;
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRecord* c = b.solids[i];
            if (!c->shape || c->excluded) {
                continue;
            }
            btTransform t = rel[i];
            t.setOrigin(t.getOrigin() - ToBt(b.com));
            b.compound->addChildShape(t, c->shape.get());
            // Counts only the children that were added, so it matches Bullet's index even when a
            // solid without a shape was skipped. The arrays rel and solids keep sharing i.
            c->childIndex = index++;
        }
        ApplyMassProps(b);
        ApplyFactors(b);
        const btTransform t = ComTransform(b, pivot);
        body.setWorldTransform(t);
        body.setInterpolationWorldTransform(t);
        body.updateInertiaTensor();
        const bool kinematic = b.owner->kinematic_;
        // Bullet works out a velocity for kinematic bodies from their movement. Without the reset,
        // a body switched to dynamic would fly off at that speed.
        if (wasKinematic && !kinematic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        b.kinematicInWorld = kinematic; // the pair filter runs while it is added
        world.addRigidBody(&body);
        ApplyGravity(b);
        b.inWorld = true;
        if (kinematic || !b.wheels.empty()) {
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        // Trigger colliders of the body follow its kinematic state in filtering.
        for (ColliderRecord* c : b.triggers) {
            c->needsRefresh = true;
        }
    }

    // Filter changes drop the old pairs.
    for (auto& cp : colliders) {
        if (cp->needsRefresh) {
            cp->needsRefresh = false;
            if (InWorld(cp->object.get())) {
                world.refreshBroadphaseProxy(cp->object.get());
            }
        }
    }
    for (auto& bp : bodies) {
        if (bp->needsRefresh) {
            bp->needsRefresh = false;
            Unpark(*bp);
            if (bp->inWorld) {
                world.refreshBroadphaseProxy(bp->body.get());
            }
        }
    }

    // Wheels find their body.
    for (WheelCollider* w : wheels) {
        BodyRecord* nb = FindBody(w->gameObject());
        if (nb == w->body_) {
            continue;
        }
        // The body stage is already over at this point, so the rebuild asked for here happens in
        // the extra pass at the end of Flush.
        if (w->body_ != nullptr) {
            EraseItem(w->body_->wheels, w);
            if (w->body_->wheels.empty()) {
                BodyNeedsRebuild(*w->body_);
            }
        }
        w->body_ = nb;
        if (nb != nullptr) {
            auto it = std::lower_bound(nb->wheels.begin(), nb->wheels.end(), w,
                                       [](const WheelCollider* a, const WheelCollider* b) {
                                           return a->serial_ < b->serial_;
                                       });
            nb->wheels.insert(it, w);
            // Bodies with wheels never sleep.
            if (!nb->owner->kinematic_) {
                nb->body->forceActivationState(DISABLE_DEACTIVATION);
            }
        }
    }

    for (auto& j : joints) {
        if (j->dirty) {
            JointChanged(*j);
        }
    }

    if (writeOrderDirty) {
        writeOrderDirty = false;
        writeOrder.clear();
        for (auto& b : bodies) {
            b->depth = DepthOf(b->owner->gameObject());
            writeOrder.push_back(b.get());
        }
        // Writing a parent's transform also moves its children, so a child body written first
        // would end up displaced. Bodies of equal depth keep their registration order.
        std::stable_sort(
            writeOrder.begin(), writeOrder.end(),
            [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });
    }
    // ClearCompound and BodyNeedsRebuild may have set this during the pass. The repetition ends
    // because each stage clears a record's flag before it works on it, so the next pass finds only
    // what was marked later.
    if (dirty) {
        Flush(); // a stage above asked for more (a rebuilt compound)
    }
}

// ---------------------------------------------------------------- sync

void WorldImpl::Touch(ColliderRecord& c) {
    // The queued flag keeps a record from being listed twice when its object and several of its
    // ancestors all changed.
    if (!c.queued) {
        c.queued = true;
        touched.push_back(&c);
    }
}

// A change to an object also moves everything below it, so the whole subtree is visited, using an
// explicit stack instead of recursion. Colliders registered with a different world are left alone.
void WorldImpl::TouchTree(const GameObject& root) {
    treeScratch.clear();
    treeScratch.push_back(&root);
    while (!treeScratch.empty()) {
        const GameObject* o = treeScratch.back();
        treeScratch.pop_back();
        for (const auto& comp : o->components()) {
            if (auto* col = dynamic_cast<Collider*>(comp.get())) {
                if (col->record_ != nullptr && col->record_->world == this) {
                    Touch(*col->record_);
                }
            }
        }
        for (const ObjectId id : o->childIds()) {
            if (const GameObject* ch = engine->Get(id)) {
                treeScratch.push_back(ch);
            }
        }
    }
}

// Carries changes made to the scene into Bullet before a step. It works in three rounds: touched
// colliders are checked for changes of hierarchy, layer and scale and then flushed; standalone
// colliders are moved; bodies are moved last. The flush has to come between, as it decides which
// colliders are standalone and which belong to a body.
void WorldImpl::SyncTransforms() {
    // The objects that changed since the last sync name the colliders to look
    // at; the others (most static colliders) cost nothing here.
    if (engine == nullptr) {
        for (auto& cp : colliders) {
            Touch(*cp);
        }
    } else if (!engine->trackingTransformChanges()) {
        engine->TrackTransformChanges(true);
        for (auto& cp : colliders) {
            Touch(*cp);
        }
    } else {
        engine->TakeChangedObjects(changedScratch);
        for (const ObjectId id : changedScratch) {
            if (const GameObject* o = engine->Get(id)) {
                TouchTree(*o);
            }
        }
    }
    // Hierarchy, layer and scale changes first; the object poses are kept
    // for the placement below. Root objects take the short way.
    for (ColliderRecord* cp : touched) {
        ColliderRecord& c = *cp;
        const GameObject& o = c.owner->gameObject();
        const Transform& t = o.transform();
        const GameObject* parent = o.parent();
        Vec3 scale;
        if (parent == nullptr) {
            if (c.parentId.valid() || c.rootId != o.id()) {
                c.needsAttach = true;
                dirty = true;
            }
            scale = t.localScale();
            c.seen = {t.localPosition(), t.localRotation()};
        } else {
            // The root is compared as well as the parent, because moving an ancestor elsewhere
            // leaves the direct parent the same and yet may bring in a different body.
            if (parent->id() != c.parentId || RootIdOf(o) != c.rootId) {
                c.needsAttach = true;
                dirty = true;
            }
            scale = t.lossyScale();
            c.seen = {t.position(), t.rotation()};
        }
        if (c.body != nullptr) {
            c.body->touched = true;
        }
        const int layer = o.layer();
        if (layer != c.layer) {
            c.layer = layer;
            RefilterCollider(*c.owner);
        }
        // The stored scale is updated only when a shape is built, which does not happen for an
        // excluded collider. Without the first test such a collider could count as changed at each
        // touch.
        if (!c.excluded && !SameBits(scale, c.scale)) {
            ColliderChanged(c);
        }
    }
    for (auto& bp : bodies) {
        if (bp->parked && !bp->touched) {
            continue; // (its object changed no parent)
        }
        if (ParentIdOf(bp->owner->gameObject()) != bp->parentId) {
            bp->parentId = ParentIdOf(bp->owner->gameObject());
            writeOrderDirty = true;
            dirty = true;
        }
    }
    // Colliders built by this flush are placed at their object's current pose already, so the loop
    // below finds seen equal to placed and passes them by.
    Flush();

    // Static and trigger colliders follow their objects. (A call below may
    // not add to the list: the flush and the wakes run no game code.)
    for (ColliderRecord* cp : touched) {
        ColliderRecord& c = *cp;
        c.queued = false;
        if (!c.standalone || !InWorld(c.object.get())) {
            continue;
        }
        if (c.placedValid && c.seen == c.placed) {
            continue;
        }
        c.placed = c.seen;
        c.placedValid = true;
        // Has to run before the transform is set, because the search uses the object's present
        // bounds. The second call after the move finds the bodies at the new place.
        if (c.body == nullptr) {
            WakeBodiesAround(*c.object); // what rested on it where it was
        }
        c.object->setWorldTransform(ShapeTransform(c.placed, c.dims));
        world.updateSingleAabb(c.object.get());
        if (c.body == nullptr) {
            WakeBodiesAround(*c.object);
        }
    }
    touched.clear();

    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.inWorld) {
            continue;
        }
        // A parked body is still unless its objects changed.
        const bool touchedNow = b.touched;
        b.touched = false;
        if (b.parked && !touchedNow) {
            continue;
        }
        btRigidBody& body = *b.body;
        const GameObject& bo = b.owner->gameObject();
        // Colliders on child objects may move relative to the body.
        bool moved = false;
        for (ColliderRecord* c : b.solids) {
            const GameObject& co = c->owner->gameObject();
            // A collider on the body's own object cannot move relative to it, and one with index
            // -1 has no child in the compound to update.
            if (&co == &bo || c->childIndex < 0) {
                continue;
            }
            const Pose rel = RelativePose(bo, co);
            if (c->placedValid && rel == c->placed) {
                continue;
            }
            c->placed = rel;
            c->placedValid = true;
            btTransform t = MakeTransform(rel.pos + rel.rot * c->dims.offset, rel.rot);
            // Children are stored relative to the centre of mass, so it is subtracted here just as
            // in the flush.
            t.setOrigin(t.getOrigin() - ToBt(b.com));
            b.compound->updateChildTransform(c->childIndex, t, true);
            moved = true;
        }
        if (moved) {
            Unpark(b);
            world.updateSingleAabb(&body);
        }
        const Pose now = ObjectPose(bo);
        if (b.owner->kinematic_) {
            Pose target = now;
            if (b.hasTargetPos) {
                target.pos = b.targetPos;
            }
            if (b.hasTargetRot) {
                target.rot = b.targetRot;
            }
            const btTransform t = ComTransform(b, target);
            // Bullet derives a kinematic body's velocity from the step between its interpolation
            // transform and its world transform. A short move keeps the two apart, so that the
            // body pushes what it meets; a move longer than kKinematicJump sets both, and the
            // velocity comes out as zero. Squares are compared to save a root.
            const bool jump = (FromBt(t.getOrigin()) - FromBt(body.getWorldTransform().getOrigin()))
                                  .sqrMagnitude() > kKinematicJump * kKinematicJump;
            body.setWorldTransform(t);
            if (jump) {
                body.setInterpolationWorldTransform(t);
            }
        } else if (!b.lastPoseValid || !(now == b.lastPose)) {
            // Someone wrote the transform: teleport, velocities kept.
            TeleportBody(b, now, false);
        }
    }
}

namespace {
struct WakeAround : btBroadphaseAabbCallback {
    std::vector<BodyRecord*>* parked = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kUserBody) {
            auto* b = static_cast<BodyRecord*>(o->getUserPointer());
            if (b->parked) {
                parked->push_back(b); // not while the broadphase walks its tree
            } else {
                o->activate(true);
            }
        }
        return true;
    }
};
} // namespace

void WorldImpl::WakeBodiesAround(const btCollisionObject& moved) {
    // A moved static collider wakes the bodies it may now touch (sleeping
    // bodies would not see it otherwise).
    btVector3 lo, hi;
    moved.getCollisionShape()->getAabb(moved.getWorldTransform(), lo, hi);
    WakeBodiesIn(lo, hi);
}

// Unparking adds and removes broadphase proxies, so it waits until the query has returned. Unpark
// also activates the body, which means that parked and sleeping bodies both end up awake.
void WorldImpl::WakeBodiesIn(const btVector3& lo, const btVector3& hi) {
    std::vector<BodyRecord*> parked;
    WakeAround cb;
    cb.parked = &parked;
    broadphase.aabbTest(lo, hi, cb);
    for (BodyRecord* b : parked) {
        Unpark(*b);
    }
}

// ---------------------------------------------------------------- step

void WorldImpl::Step(float dt) {
    // One fixed step: scene to Bullet, drag and wheels, simulation, poses back to the scene,
    // contacts, and parking last. Contacts are delivered after the poses are written, so the game
    // code called from there sees objects where the step left them.
    ++steps;
    SyncTransforms();

    for (auto& jp : joints) {
        JointRecord& j = *jp;
        if (j.constraint && (j.a->comRevision != j.comRevA || j.b->comRevision != j.comRevB)) {
            UpdateJointFrames(j);
        }
    }

    // Drag, then the wheels.
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.inWorld || b.owner->kinematic_ || !b.body->isActive()) {
            continue;
        }
        // (Scene values bypass the setters: negative drag counts as none.)
        const float lin = std::clamp(1.0f - b.owner->drag_ * dt, 0.0f, 1.0f);
        // With an angular drag of 0.05 and a dt of 0.02, the spin is multiplied by 0.999. A drag
        // of 60 would give -0.2, which the clamp turns into 0, so strong drag stops a body and
        // does not reverse it.
        const float ang = std::clamp(1.0f - b.owner->angularDrag_ * dt, 0.0f, 1.0f);
        if (lin != 1.0f) {
            b.body->setLinearVelocity(b.body->getLinearVelocity() * lin);
        }
        if (ang != 1.0f) {
            b.body->setAngularVelocity(b.body->getAngularVelocity() * ang);
        }
    }
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (b.wheels.empty()) {
            continue;
        }
        int active = 0;
        for (WheelCollider* w : b.wheels) {
            if (!w->override_) {
                ++active;
            }
        }
        // Wheels with override_ set do not count towards the division. A mass of 1200 on four
        // wheels, one of them overridden, gives 400 and a share of 1/3. With no wheel left to
        // count, the values are 0 and 1, which avoids a division by zero.
        const float sprung = active > 0 ? b.owner->mass_ / static_cast<float>(active) : 0.0f;
        const float share = active > 0 ? 1.0f / static_cast<float>(active) : 1.0f;
        for (WheelCollider* w : b.wheels) {
            UpdateWheel(b, *w, dt, sprung, share);
        }
        ApplyWheelImpulses();
    }
    for (auto& bp : bodies) {
        // Saved after drag and wheels but before the simulation, where the solver replaces the
        // velocities with the ones after impact.
        bp->preStepVelocity = bp->body->getLinearVelocity();
    }

    // A parked body is not in Bullet's world, so anything that woke it before this point would
    // have no effect in this step unless it is put back now.
    UnparkWoken(); // forces, velocities, wheel pushes of this step
    // Zero substeps makes Bullet advance once by exactly dt, without gathering leftover time or
    // interpolating.
    world.stepSimulation(dt, 0, dt);

    // Poses back into the objects, parents first.
    for (BodyRecord* b : writeOrder) {
        if (!b->inWorld) {
            continue;
        }
        Transform& t = b->owner->transform();
        if (b->owner->kinematic_) {
            // Targets are written only now, when the body has made its move, and hold for a single
            // step. The next sync then finds the object already at its target.
            if (b->hasTargetPos || b->hasTargetRot) {
                if (b->hasTargetPos) {
                    t.SetPosition(b->targetPos);
                }
                if (b->hasTargetRot) {
                    t.SetRotation(b->targetRot);
                }
                b->hasTargetPos = b->hasTargetRot = false;
            }
            b->lastPose = ObjectPose(b->owner->gameObject());
            b->lastPoseValid = true;
            continue;
        }
        // A sleeping body has not moved, and neither has a parked one, whose real body keeps this
        // state. Skipping them leaves their objects untouched.
        if (b->body->getActivationState() == ISLAND_SLEEPING && b->lastPoseValid) {
            continue;
        }
        const Pose p = PivotPose(*b);
        t.SetPosition(p.pos);
        t.SetRotation(p.rot);
        // Read back from the object, so that the next sync does not take this write for one made
        // by game code and teleport the body.
        b->lastPose = ObjectPose(b->owner->gameObject());
        b->lastPoseValid = true;
    }

    CollectAndDeliverContacts();
    // (After the contacts: the calls of this step saw the stand-ins' points.)
    UnparkTouched();
    // Runs after the unparking: a body just taken back is active again, so MayPark turns it down
    // and it is not parked again in the same step.
    ParkSleepingBodies();
}

// ---------------------------------------------------------------- filtering

bool WorldImpl::PairIgnored(ComponentId a, ComponentId b) const {
    if (ignoredPairs.empty()) {
        return false;
    }
    std::uint64_t ka = KeyOf(a), kb = KeyOf(b);
    // A pair is stored once, with the smaller key first, so the two are swapped if needed and the
    // order of the arguments does not matter. The list must be sorted for the search below.
    if (kb < ka) {
        std::swap(ka, kb);
    }
    return std::binary_search(ignoredPairs.begin(), ignoredPairs.end(), std::make_pair(ka, kb));
}

bool WorldImpl::CollidersMayTouch(const ColliderRecord& a, const ColliderRecord& b) const {
    if (!LayersCollide(a.layer, b.layer)) {
        return false;
    }
    return !PairIgnored(a.owner->id(), b.owner->id());
}

// Decides whether two Bullet objects may form a pair at all. It rejects objects of an unknown
// kind, two objects of the same body, triggers when neither side has a body, and solid pairs in
// which neither side is dynamic, except a kinematic body against a parked one. Layer and ignore
// rules are settled here only between two standalone colliders.
bool WorldImpl::PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
    struct Side {
        const BodyRecord* body = nullptr;
        const ColliderRecord* collider = nullptr; // standalone objects
        bool trigger = false;
        bool dynamicBody = false; // a dynamic body's own compound
        bool parked = false;      // the stand-in of a parked body
        bool kinematicBody = false;
    };
    auto sideOf = [](const btCollisionObject* o, Side& s) {
        if (o->getUserIndex() == kUserBody) {
            s.body = static_cast<const BodyRecord*>(o->getUserPointer());
            s.parked = s.body->parked && o == s.body->parkedProxy.get();
            // Uses the state with which the body was last added to the world, not the component's
            // present flag, which may be ahead of Bullet until the next flush.
            s.kinematicBody = s.body->kinematicInWorld;
            s.dynamicBody = !s.body->kinematicInWorld && !s.parked;
            return true;
        }
        if (o->getUserIndex() == kUserCollider) {
            s.collider = static_cast<const ColliderRecord*>(o->getUserPointer());
            s.body = s.collider->body;
            s.trigger = s.collider->trigger;
            return true;
        }
        return false;
    };
    Side a, b;
    if (!sideOf(o0, a) || !sideOf(o1, b)) {
        return false;
    }
    // Covers a body against its own triggers and two triggers of one body, which would otherwise
    // overlap permanently. Two missing bodies do not count as the same one.
    if (a.body != nullptr && a.body == b.body) {
        return false;
    }

    if (a.trigger || b.trigger) {
        if (a.body == nullptr && b.body == nullptr) {
            return false;
        }
    } else if (!a.dynamicBody && !b.dynamicBody) {
        // Static, kinematic: no contact to report or solve. A kinematic body
        // still meets a parked one (it wakes it when their bounds touch).
        if (!(a.parked && b.kinematicBody) && !(b.parked && a.kinematicBody)) {
            return false;
        }
    }
    if (a.collider != nullptr && b.collider != nullptr) {
        return CollidersMayTouch(*a.collider, *b.collider);
    }
    return true; // compound children are checked pair by pair
}

ColliderRecord* WorldImpl::Resolve(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kUserCollider) {
        return static_cast<ColliderRecord*>(o->getUserPointer());
    }
    if (o->getUserIndex() == kUserBody) {
        const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
        if (childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) {
            return nullptr;
        }
        return static_cast<ColliderRecord*>(
            b->compound->getChildShape(childIndex)->getUserPointer());
    }
    return nullptr;
}

} // namespace physics_detail

// ---------------------------------------------------------------- system

PhysicsWorld::PhysicsWorld() {
    // The engine may be null here. SyncTransforms then has no change tracking to use and looks at
    // each collider every time.
    impl_ = std::make_unique<physics_detail::WorldImpl>(Engine::CurrentOrNull());
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::ComponentDestroyed(Component& component) {
    impl_->ComponentDestroyed(component);
}

std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

int PhysicsWorld::simulatedBodyCount() const {
    return static_cast<int>(
        std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                      [](const auto& b) { return b->inWorld && !b->parked; }));
}

} // namespace engine
