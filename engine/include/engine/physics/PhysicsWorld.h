#pragma once
// The physics world of an engine: an EngineSystem created on first use by the
// first body, collider, wheel or joint that wakes (or by a query). Each fixed
// step, right after the FixedUpdate pass, it:
//   1. places colliders, pushes kinematic poses and teleports bodies whose
//      transforms were written,
//   2. applies drag, then the wheels' suspension and tyre forces,
//   3. runs exactly one simulation step of dt (forces then cleared),
//   4. copies dynamic poses back into the objects (parents first),
//   5. delivers contact calls, then trigger calls (sorted by object id).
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

    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

} // namespace engine
