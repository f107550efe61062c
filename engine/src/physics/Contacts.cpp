// Contact and trigger calls: the pairs touching after a step, compared with
// those of the step before, delivered in a stable order (by object id, then
// by the order the colliders joined).
#include <algorithm>

#include "WorldImpl.h"
#include "engine/Guard.h"

namespace engine::physics_detail {

// Looks the collider up by id each time instead of trusting a pointer, because a contact call may
// destroy it or take it out of the world. Null means that the id finds nothing or some other kind
// of component, or that the collider has no physics record or is destroyed.
Collider* WorldImpl::LiveCollider(ComponentId id) const {
    Component* c = engine != nullptr ? engine->Get(id) : nullptr;
    auto* col = c != nullptr ? dynamic_cast<Collider*>(c) : nullptr;
    if (col == nullptr || col->record_ == nullptr || col->destroyed()) {
        return nullptr;
    }
    return col;
}

// Runs in three stages: gather the touching points into rawContacts, merge the sorted result with
// the pairs of the last step to make events, then deliver those events. No call goes out before
// the merge is complete and the new pair list is in place, so a call that removes a collider works
// on a finished list.
void WorldImpl::CollectAndDeliverContacts() {
    rawContacts.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        // A pair at rest keeps touching as it did: one point per collider
        // pair is enough to keep it, and it gets no stay call (a pile of
        // sleeping bodies then costs next to nothing).
        const bool asleep = !o0->isActive() && !o1->isActive();
        // Starts below -1, the index Bullet gives for no child, so the first point is not mistaken
        // for a repeat.
        int keptIndex0 = -2, keptIndex1 = -2; // the child pair of the last point kept
        const ColliderRecord* lastA = nullptr;
        const ColliderRecord* lastB = nullptr;
        for (int i = 0; i < man->getNumContacts(); ++i) {
            const btManifoldPoint& pt = man->getContactPoint(i);
            const float d = pt.getDistance();
            // A positive distance is a gap. Manifolds can hold points that are slightly apart, and
            // those within the slop still count as touching.
            if (d > kContactSlop) {
                continue;
            }
            // Tested before Resolve so that a sleeping pile skips the lookup for repeated child
            // pairs. The later test on the records catches different child indices that lead to
            // the same two colliders.
            if (asleep && pt.m_index0 == keptIndex0 && pt.m_index1 == keptIndex1) {
                continue;
            }
            ColliderRecord* c0 = Resolve(o0, pt.m_index0);
            ColliderRecord* c1 = Resolve(o1, pt.m_index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1) {
                continue;
            }
            const bool trigger = c0->trigger || c1->trigger;
            // Triggers get no slop: a gap of any size is no overlap, while a distance of exactly 0
            // still counts.
            if (trigger && d > 0) {
                continue;
            }
            if (asleep && c0 == lastA && c1 == lastB) {
                continue;
            }
            lastA = c0;
            lastB = c1;
            keptIndex0 = pt.m_index0;
            keptIndex1 = pt.m_index1;
            RawContact rc;
            rc.asleep = asleep;
            rc.trigger = trigger;
            rc.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            rc.separation = d;
            // Bullet's normal is on body 1, pointing at body 0.
            if (c0->key < c1->key) {
                // The smaller key always becomes side a, so a pair has the same identity whichever
                // body Bullet lists first: keys (5, 2) and (2, 5) both become (2, 5). The normal
                // then points from b toward a, which Deliver relies on.
                rc.ka = c0->key;
                rc.kb = c1->key;
                rc.a = c0->owner->id();
                rc.b = c1->owner->id();
                rc.normal = pt.m_normalWorldOnB;
                rc.ra = c0;
                rc.rb = c1;
            } else {
                rc.ka = c1->key;
                rc.kb = c0->key;
                rc.a = c1->owner->id();
                rc.b = c0->owner->id();
                // Side a is body 1 here, so the normal is flipped to keep pointing toward a.
                rc.normal = -pt.m_normalWorldOnB;
                rc.ra = c1;
                rc.rb = c0;
            }
            rawContacts.push_back(rc);
        }
    }
    // Sorting puts all points of a pair next to each other, even from several manifolds, and in
    // the same order as the pair list, which the merge below needs. Being stable, it keeps the
    // points of one pair in the order they were gathered.
    std::stable_sort(rawContacts.begin(), rawContacts.end(),
                     [](const RawContact& x, const RawContact& y) {
                         return std::tie(x.ka, x.kb) < std::tie(y.ka, y.kb);
                     });

    // Group into pairs and compare with the last step.
    nextPairs.clear();
    events.clear();
    std::size_t prev = 0;
    // Walks the old pairs that sort before the given one. The merge has passed them without a
    // match, so they no longer have points and end here, unless they rest on a parked body. A null
    // argument drains the rest of the list.
    auto emitExitsBefore = [&](const PairState* upTo) {
        while (prev < pairs.size() && (upTo == nullptr || pairs[prev].Order() < upTo->Order())) {
            const PairState& p = pairs[prev++];
            if (RestsParked(p)) {
                nextPairs.push_back(p); // in order: it sorts before `upTo`
                continue;
            }
            events.push_back({ContactPhase::Exit, p.trigger, p.a, p.b, 0, 0, p.ka, p.kb, p.enteredA,
                              p.enteredB});
        }
    };
    // Each turn handles one run of equal keys, from i up to but not including j. With the pairs
    // (1,2), (1,2), (1,3) the runs are 0 to 2 and 2 to 3, so the first event gets first 0 and
    // count 2.
    for (std::size_t i = 0; i < rawContacts.size();) {
        std::size_t j = i + 1;
        while (j < rawContacts.size() && rawContacts[j].ka == rawContacts[i].ka &&
               rawContacts[j].kb == rawContacts[i].kb) {
            ++j;
        }
        const RawContact& r = rawContacts[i];
        PairState ps{r.ka, r.kb, r.a, r.b, r.trigger};
        ps.ra = r.ra;
        ps.rb = r.rb;
        emitExitsBefore(&ps);
        ContactPhase phase = ContactPhase::Enter;
        // Everything smaller has just been consumed, so the old pair at prev is either this one or
        // a later one, and one comparison settles whether the pair is new.
        if (prev < pairs.size() && pairs[prev].Order() == ps.Order()) {
            const PairState& old = pairs[prev++];
            if (old.trigger == ps.trigger) {
                phase = ContactPhase::Stay;
                // Carried over so that a later exit reaches just the sides that were told of the
                // enter.
                ps.enteredA = old.enteredA;
                ps.enteredB = old.enteredB;
            } else { // a collider turned into a trigger or back
                // The old kind ends and the new kind begins in the same step. The phase stays
                // Enter and the entered marks are not copied, so both sides are told afresh.
                events.push_back({ContactPhase::Exit, old.trigger, old.a, old.b, 0, 0, old.ka,
                                  old.kb, old.enteredA, old.enteredB});
            }
        }
        // A continuing pair is silent only if all its points come from sleeping manifolds; one
        // awake point is enough for a stay call with the whole run. The pair is stored either way,
        // or the next step would take it for a new one.
        bool resting = phase == ContactPhase::Stay;
        for (std::size_t k = i; resting && k < j; ++k) {
            resting = rawContacts[k].asleep;
        }
        if (!resting) {
            events.push_back({phase, r.trigger, r.a, r.b, static_cast<std::uint32_t>(i),
                              static_cast<std::uint32_t>(j - i), r.ka, r.kb});
        }
        nextPairs.push_back(ps);
        i = j;
    }
    // Old pairs that sort after the last touching pair have not been visited yet. With no contacts
    // at all, this handles the entire old list.
    emitExitsBefore(nullptr);
    // Swapped before the first call because FindPair and EndPairsOf work on the current list while
    // calls are running.
    pairs.swap(nextPairs);

    // Contacts first, then triggers.
    for (int pass = 0; pass < 2; ++pass) {
        const bool triggers = pass == 1;
        for (std::size_t e = 0; e < events.size(); ++e) {
            const ContactEvent ev = events[e];
            if (ev.trigger != triggers) {
                continue;
            }
            Collider* a = LiveCollider(ev.a);
            Collider* b = LiveCollider(ev.b);
            if (a == nullptr || b == nullptr) {
                continue; // left the world during an earlier call (its end was sent then)
            }
            const RawContact* pts = ev.count > 0 ? &rawContacts[ev.first] : nullptr;
            // An enter marks its side before the call, which may end the pair.
            const bool enter = ev.phase == ContactPhase::Enter;
            if (enter) {
                // Searched for again around each call, since a call may erase pairs and so move or
                // remove the entry. No pointer into the list is held across Deliver.
                PairState* p = FindPair(ev.ka, ev.kb);
                if (p == nullptr) {
                    continue; // ended by an earlier call
                }
                p->enteredA = true;
            }
            // An exit goes only to a side that had its enter. If a's enter call takes b out of the
            // world, EndPairsOf finds enteredA set and enteredB clear, so a gets an exit and b
            // hears nothing.
            if (ev.phase != ContactPhase::Exit || ev.enteredA) {
                Deliver(ev.phase, ev.trigger, *a, a->attachedRigidbody(), *b,
                        b->attachedRigidbody(), pts, ev.count, false);
            }
            // The call to the first side may have removed either collider, so the old pointers
            // must not be used again.
            a = LiveCollider(ev.a);
            b = LiveCollider(ev.b);
            if (a == nullptr || b == nullptr) {
                continue;
            }
            if (enter) {
                PairState* p = FindPair(ev.ka, ev.kb);
                if (p == nullptr) {
                    continue; // ended by the first side's call: no enter, no end
                }
                p->enteredB = true;
            }
            if (ev.phase != ContactPhase::Exit || ev.enteredB) {
                Deliver(ev.phase, ev.trigger, *b, b->attachedRigidbody(), *a,
                        a->attachedRigidbody(), pts, ev.count, true);
            }
        }
    }
}

// Tells the merge whether a pair without points should be kept instead of ended. At least one side
// must be a parked solid, and neither side may be able to move.
bool WorldImpl::RestsParked(const PairState& p) const {
    // A parked body's pairs are not tested: one with nothing awake on either
    // side touches as it did when the body went to sleep. (A pair's records
    // live as long as it: a collider that leaves the world ends its pairs.)
    if (parkedBodies.empty() || p.ra == nullptr || p.rb == nullptr) {
        return false;
    }
    // Standalone records do not count as parked solids, even when they belong to a body that is
    // parked.
    auto parkedSolid = [](const ColliderRecord& r) {
        return !r.standalone && r.body != nullptr && r.body->parked;
    };
    auto still = [](const ColliderRecord& r) {
        if (r.standalone) {
            return r.body == nullptr; // static (a body's triggers are always awake)
        }
        return r.body != nullptr && (r.body->parked || !r.body->body->isActive());
    };
    // A parked crate on a static floor passes: the crate is parked and both sides are still. The
    // same crate against an awake body fails, and the pair ends.
    return (parkedSolid(*p.ra) || parkedSolid(*p.rb)) && still(*p.ra) && still(*p.rb);
}

// Ends each pair of a collider that is leaving and sends the exits at once instead of waiting for
// the next step. The body is passed in by the caller rather than read from the collider.
void WorldImpl::EndPairsOf(Collider& gone, Rigidbody* goneBody) {
    const ComponentId id = gone.id();
    std::vector<PairState> ended;
    for (const PairState& p : pairs) {
        if (p.a == id || p.b == id) {
            ended.push_back(p);
        }
    }
    if (ended.empty()) {
        return;
    }
    // Erased before any call, while the calls work from the copy. A call that removes another
    // collider can re-enter here without disturbing the loop or ending the same pair twice. The
    // remaining pairs keep their order, which FindPair needs.
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [id](const PairState& p) { return p.a == id || p.b == id; }),
                pairs.end());
    for (const PairState& p : ended) {
        const bool goneIsA = p.a == id;
        const ComponentId otherId = goneIsA ? p.b : p.a;
        const bool otherEntered = goneIsA ? p.enteredB : p.enteredA;
        const bool goneEntered = goneIsA ? p.enteredA : p.enteredB;
        Collider* other = LiveCollider(otherId);
        if (other == nullptr) {
            continue;
        }
        if (otherEntered) {
            Deliver(ContactPhase::Exit, p.trigger, *other, other->attachedRigidbody(), gone,
                    goneBody, nullptr, 0, false);
        }
        // The other side's call may have destroyed either collider. A destroyed one gets no exit
        // call itself, though the other side has already been told.
        other = LiveCollider(otherId);
        if (other == nullptr || gone.destroyed() || !goneEntered) {
            continue;
        }
        Deliver(ContactPhase::Exit, p.trigger, gone, goneBody, *other, other->attachedRigidbody(),
                nullptr, 0, false);
    }
}

// A binary search, so the pairs must stay sorted by key and ka must be the smaller key. The
// pointer returned is good only until the list next changes.
PairState* WorldImpl::FindPair(ColliderKey ka, ColliderKey kb) {
    const auto key = std::tie(ka, kb);
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const PairState& p, const auto& k) { return p.Order() < k; });
    return it != pairs.end() && it->Order() == key ? &*it : nullptr;
}

// Tells one side of a pair. The receivers are gathered as ids first and looked up one by one, so
// components added or removed by a call do not upset the walk over the object's components.
void WorldImpl::Deliver(ContactPhase phase, bool trigger, Collider& self, Rigidbody* selfBody,
                        Collider& other, Rigidbody* otherBody, const RawContact* points,
                        std::uint32_t count, bool selfIsB) {
    // A call can remove a collider and so lead back here through EndPairsOf. Each nesting level
    // uses its own buffers, or the inner delivery would overwrite the outer one's. The guard
    // lowers the depth on every way out, including the early return.
    const int depth = deliveryDepth++;
    struct DepthGuard {
        int& d;
        ~DepthGuard() { --d; }
    } guard{deliveryDepth};
    if (static_cast<int>(receiverPool.size()) <= depth) {
        receiverPool.resize(depth + 1);
        collisionPool.resize(depth + 1);
    }
    // Receivers: the collider's object, then its body's object.
    std::vector<ComponentId>& receivers = receiverPool[depth];
    receivers.clear();
    auto collect = [&receivers](GameObject& o) {
        if (o.destroying()) {
            return;
        }
        for (const auto& comp : o.components()) {
            if (!comp->destroyed()) {
                receivers.push_back(comp->id());
            }
        }
    };
    collect(self.gameObject());
    // A body on the collider's own object adds nothing, otherwise its components would be called
    // twice.
    if (selfBody != nullptr && &selfBody->gameObject() != &self.gameObject()) {
        collect(selfBody->gameObject());
    }
    if (receivers.empty()) {
        return;
    }

    Collision* col = nullptr;
    if (!trigger) {
        // Made once per depth and then reused, so its contents last only until the next delivery
        // at that depth. A receiver must copy what it wants to keep.
        if (!collisionPool[depth]) {
            collisionPool[depth] = std::make_unique<Collision>();
        }
        col = collisionPool[depth].get();
        col->collider = &other;
        col->gameObject = &other.gameObject();
        col->root = other.gameObject().root();
        col->transform = &col->root->transform();
        col->rigidbody = otherBody;
        // The velocities come from before the step, because the solver has already changed the
        // current ones. A side without a body counts as standing still: a body moving at 3 along x
        // into a wall sees a relative velocity of -3.
        const Vec3 vSelf = selfBody != nullptr && selfBody->record_ != nullptr
                               ? FromBt(selfBody->record_->preStepVelocity)
                               : Vec3{};
        const Vec3 vOther = otherBody != nullptr && otherBody->record_ != nullptr
                                ? FromBt(otherBody->record_->preStepVelocity)
                                : Vec3{};
        col->relativeVelocity = vOther - vSelf;
        col->contacts.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            const RawContact& rc = points[i];
            const Vec3 n = FromBt(rc.normal);
            // Stored normals point toward side a. They are negated when the receiver is side b, so
            // a receiver always sees the normal pointing toward itself.
            col->contacts.push_back(
                {FromBt(rc.point), selfIsB ? -n : n, rc.separation, &self, &other});
        }
    }

    for (const ComponentId& rid : receivers) {
        Component* c = engine->Get(rid);
        // An earlier receiver may have destroyed this one or its object since the list was
        // gathered.
        if (c == nullptr || c->destroyed() || c->gameObject().destroying()) {
            continue;
        }
        switch (phase) {
        case ContactPhase::Enter:
            if (trigger) {
                Guard("OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
            } else {
                Guard("OnCollisionEnter", [&] { c->OnCollisionEnter(*col); });
            }
            break;
        case ContactPhase::Stay:
            if (trigger) {
                Guard("OnTriggerStay", [&] { c->OnTriggerStay(other); });
            } else {
                Guard("OnCollisionStay", [&] { c->OnCollisionStay(*col); });
            }
            break;
        case ContactPhase::Exit:
            if (trigger) {
                Guard("OnTriggerExit", [&] { c->OnTriggerExit(other); });
            } else {
                Guard("OnCollisionExit", [&] { c->OnCollisionExit(*col); });
            }
            break;
        }
    }
}

} // namespace engine::physics_detail
