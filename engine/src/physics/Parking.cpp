// Sleeping bodies out of the simulation. Bullet keeps every pair of a
// sleeping body in its pair cache, its islands and its manifolds, and walks
// them each step; a parked body is taken out of Bullet's world and a static
// object with the same shape takes its place. Static objects make no pairs
// with each other (see PairAllowed), so a pile at rest on the ground costs
// nothing, while awake bodies, kinematic bodies, triggers and queries still
// meet it. It comes back awake when something reaches it.
#include <algorithm>

#include "WorldImpl.h"

namespace engine::physics_detail {

bool WorldImpl::MayPark(const BodyRecord& b) const {
    if (!b.inWorld || b.parked || b.owner->kinematic_ || !b.wheels.empty() ||
        b.compound->getNumChildShapes() == 0 ||
        b.body->getActivationState() != ISLAND_SLEEPING) {
        return false;
    }
    // Bullet's constraints need both bodies in its world.
    return std::none_of(joints.begin(), joints.end(), [&b](const std::unique_ptr<JointRecord>& j) {
        return j->a == &b || j->b == &b;
    });
}

void WorldImpl::ParkSleepingBodies() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!MayPark(b)) {
            continue;
        }
        btRigidBody& body = *b.body;
        world.removeRigidBody(&body);
        if (!b.parkedProxy) {
            b.parkedProxy = std::make_unique<btCollisionObject>();
            b.parkedProxy->setUserPointer(&b);
            b.parkedProxy->setUserIndex(kUserBody);
            b.parkedProxy->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        }
        btCollisionObject& proxy = *b.parkedProxy;
        proxy.setCollisionShape(b.compound.get());
        proxy.setFriction(body.getFriction());
        proxy.setRestitution(body.getRestitution());
        proxy.setWorldTransform(body.getWorldTransform());
        proxy.setInterpolationWorldTransform(body.getWorldTransform());
        proxy.forceActivationState(ISLAND_SLEEPING);
        b.parked = true; // the pair filter runs while it is added
        world.addCollisionObject(&proxy, btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        parkedBodies.push_back(&b);
    }
}

void WorldImpl::Unpark(BodyRecord& b) {
    if (!b.parked) {
        return;
    }
    world.removeCollisionObject(b.parkedProxy.get());
    b.parked = false;
    parkedBodies.erase(std::remove(parkedBodies.begin(), parkedBodies.end(), &b),
                       parkedBodies.end());
    btRigidBody& body = *b.body;
    world.addRigidBody(&body);
    ApplyGravity(b);
    body.activate(true);
}

void WorldImpl::UnparkWoken() {
    if (parkedBodies.empty()) {
        return;
    }
    unparkScratch.clear();
    for (BodyRecord* b : parkedBodies) {
        if (b->body->isActive()) {
            unparkScratch.push_back(b);
        }
    }
    for (BodyRecord* b : unparkScratch) {
        Unpark(*b);
    }
}

void WorldImpl::UnparkTouched() {
    if (parkedBodies.empty()) {
        return;
    }
    // An awake body (a kinematic one too) moving faster than it may sleep
    // whose bounds reach a parked one's. A body at rest beside a parked one
    // leans on it as on a static collider: waking the parked one would wake
    // its neighbours in turn, and a pile would never come to rest.
    auto parkedOf = [](const btCollisionObject* o) -> BodyRecord* {
        if (o->getUserIndex() != kUserBody) {
            return nullptr;
        }
        auto* b = static_cast<BodyRecord*>(o->getUserPointer());
        return b->parked && o == b->parkedProxy.get() ? b : nullptr;
    };
    auto movingBody = [](const btCollisionObject* o) {
        if (o->getUserIndex() != kUserBody || !o->isActive() ||
            static_cast<const BodyRecord*>(o->getUserPointer())->parked) {
            return false;
        }
        const btRigidBody* body = btRigidBody::upcast(o);
        const float lin = body->getLinearSleepingThreshold();
        const float ang = body->getAngularSleepingThreshold();
        return body->getLinearVelocity().length2() >= lin * lin ||
               body->getAngularVelocity().length2() >= ang * ang;
    };
    unparkScratch.clear();
    btOverlappingPairCache& cache = *world.getPairCache();
    const int n = cache.getNumOverlappingPairs();
    btBroadphasePair* all = cache.getOverlappingPairArrayPtr();
    for (int i = 0; i < n; ++i) {
        const auto* o0 = static_cast<const btCollisionObject*>(all[i].m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(all[i].m_pProxy1->m_clientObject);
        if (BodyRecord* b = parkedOf(o0); b != nullptr && movingBody(o1)) {
            unparkScratch.push_back(b);
        } else if (BodyRecord* b1 = parkedOf(o1); b1 != nullptr && movingBody(o0)) {
            unparkScratch.push_back(b1);
        }
    }
    for (BodyRecord* b : unparkScratch) {
        Unpark(*b); // twice is nothing
    }
}

} // namespace engine::physics_detail
