/*
 * Two trigger components share one rule and differ only in the tags they pass: the one they yield
 * to and the one they remove.
 */
#include "road/objectsOverlapDestroy.h"

#include <string_view>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"

namespace {

void Apply(engine::Component& self, engine::Collider& other, std::string_view giveWayTo,
           std::string_view remove) {
    engine::GameObject& o = other.gameObject();
    // Skipping objects already being destroyed keeps one overlap from removing both sides when
    // each reacts to the other.
    if (o.name() == "road" || o.CompareTag("bike") || o.destroying() || self.gameObject().destroying()) {
        return;
    }
    if (o.CompareTag(giveWayTo)) {
        engine::Destroy(&self.gameObject());
    } else if (o.CompareTag(remove)) {
        engine::Destroy(&o);
    }
}
} // namespace

void objectsOverlapDestroy::OnTriggerEnter(engine::Collider& other) {
    Apply(*this, other, "bridge", "tram");
}

void trainOverlap::OnTriggerEnter(engine::Collider& other) {
    Apply(*this, other, "tram", "police");
}
