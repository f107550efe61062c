#pragma once
// The physics world of an engine: an EngineSystem created on first use by the
// first body, collider, wheel or joint that wakes (or by a query). Each fixed
// step, right after the FixedUpdate pass, it:
//   1. places colliders, pushes kinematic poses and teleports bodies whose
//      transforms were written,
//   2. applies drag, then the wheels' suspension and tyre forces,
//   3. runs exactly one simulation step of dt (forces then cleared),
//   4. copies dynamic poses back into the objects (parents first),
//   5. delivers contact calls, then trigger calls (sorted by object id),
//   6. takes bodies that fell asleep out of the simulation: a static stand-in
//      with the body's shape keeps its place for awake bodies and queries,
//      and its contacts and trigger overlaps stay as they were. It comes
//      back, awake, when an awake or kinematic body's bounds reach it, a
//      static collider around it moves, a body it rests on goes, or the game
//      changes it (pose, shape, mass, force, velocity, joint, WakeUp).
// Gravity is (0, -9.81, 0). One thread; the same inputs give the same poses.
#include <cstdint>
#include <memory>

#include "engine/Engine.h"

namespace engine {

namespace physics_detail {
class WorldImpl;
}

class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;
    void ComponentDestroyed(Component& component) override;

    // Steps taken so far.
    std::uint64_t stepCount() const;
    // Bodies in the simulation now (asleep ones that left it not counted).
    int simulatedBodyCount() const;

    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

} // namespace engine
