/*
 * World owns a fresh engine and builds a scene on it in code, and Steps then runs frames of kStep
 * seconds, so tests measure time by counting steps. Log attaches a ContactLog to an object, whose
 * callbacks go through Note into a vector held by the test. Several logs may share one vector,
 * which then shows the order of calls across objects.
 */
#pragma once
// Small helpers for the physics tests: a fresh engine stepped one physics
// step per frame, bodies and colliders made in code, and a recorder of the
// contact and trigger calls.
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestEngine.h"

namespace physics_test {

// 50 steps make one simulated second. The distances and times expected by the tests are worked out
// from this value.
inline constexpr float kStep = 0.02f;

// Writes "<object>.<call>(<other object>)" for every contact and trigger call.
class ContactLog : public engine::Component {
public:
    // Not owned. While it is null, Note writes nothing, but the collision callbacks still fill
    // last.
    std::vector<std::string>* out = nullptr;
    engine::Vec3 lastRelativeVelocity;
    std::vector<engine::ContactPoint> lastContacts;
    engine::Collision last;

    void Note(const char* call, const engine::Collider& other) {
        if (out != nullptr) {
            out->push_back(gameObject().name() + "." + call + "(" + other.gameObject().name() +
                           ")");
        }
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        // Kept before the note is written, so a test can look at the details of the newest
        // collision call, whichever of the three kinds it was.
        last = c;
        Note("Enter", *c.collider);
    }
    void OnCollisionStay(const engine::Collision& c) override {
        last = c;
        Note("Stay", *c.collider);
    }
    void OnCollisionExit(const engine::Collision& c) override {
        last = c;
        Note("Exit", *c.collider);
    }
    void OnTriggerEnter(engine::Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other); }
};

struct World {
    std::unique_ptr<engine::Engine> engine = testing_support::MakeEngine();

    World() { engine->Frame(0); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Frame(kStep);
        }
    }

    engine::GameObject& Object(const std::string& name, engine::Vec3 pos,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject& o = engine->CreateObject(name);
        if (parent != nullptr) {
            o.SetParent(parent, false);
        }
        // Set after the parent, so that joining the parent cannot move the object away from pos.
        o.transform().SetPosition(pos);
        return o;
    }

    // A static box (no body).
    engine::GameObject& StaticBox(const std::string& name, engine::Vec3 pos, engine::Vec3 size,
                                  bool trigger = false) {
        engine::GameObject& o = Object(name, pos);
        auto& c = o.AddComponent<engine::BoxCollider>();
        c.SetSize(size);
        c.SetIsTrigger(trigger);
        return o;
    }

    // The centre is at -0.5 and the height is 1, so the top face lies at y = 0. A unit box rests
    // on it with its centre at 0.5.
    engine::GameObject& Ground() { return StaticBox("ground", {0, -0.5f, 0}, {200, 1, 200}); }

    engine::Rigidbody& BoxBody(const std::string& name, engine::Vec3 pos,
                               engine::Vec3 size = {1, 1, 1}, float mass = 1,
                               bool kinematic = false) {
        engine::GameObject& o = Object(name, pos);
        auto& rb = o.AddComponent<engine::Rigidbody>();
        // Mass and kinematic state are set before the collider is added, and no step runs in
        // between.
        rb.SetMass(mass);
        rb.SetIsKinematic(kinematic);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return rb;
    }

    ContactLog& Log(engine::GameObject& o, std::vector<std::string>& out) {
        auto& l = o.AddComponent<ContactLog>();
        l.out = &out;
        return l;
    }
};

} // namespace physics_test
