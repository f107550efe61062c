#pragma once
// Which vehicle the walking farmer has in reach: the nearest within 3.5 m of
// his chest becomes the target, and stays it out to 4 m unless another comes
// at least 0.75 m nearer. Distances are measured to the vehicle's body
// colliders (gathered once per walk), or to its root when it has none. A
// vehicle whose root is not active in the scene is out of reach.
#include <array>
#include <limits>
#include <vector>

#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/physics/Collider.h"
#include "onfoot/VehicleLocks.h"

// What the walking HUD offers for the vehicle in reach.
enum class VehicleButton { None = 0, Enter = 1, Locked = 2 };

class VehicleProximity {
public:
    static constexpr float AcquireRange = 3.5f;
    static constexpr float KeepRange = 4.0f;
    static constexpr float SwitchMargin = 0.75f;
    static constexpr float OutOfRange = std::numeric_limits<float>::max();

    explicit VehicleProximity(const VehicleLocks& locks) : locks_(locks) {}

    // A walk away from `exitedIndex` begins: the vehicles of the farm's
    // activation component (none without it) are gathered.
    void Begin(int exitedIndex);
    // The same with the vehicles given: a root (or null) and a driver figure
    // (or null) per index.
    void Begin(int exitedIndex, const std::array<engine::GameObject*, 9>& roots,
               const std::array<engine::GameObject*, 9>& drivers);

    // Chooses the target for a chest point and says what to offer.
    VehicleButton Poll(engine::Vec3 chest);
    // Distance from the point to the vehicle, when at most `limit`; else
    // OutOfRange.
    float Distance(int index, engine::Vec3 point, float limit) const;
    bool IsInReach(int index, engine::Vec3 chest) const {
        return Distance(index, chest, KeepRange) <= KeepRange;
    }
    bool CanEnter(int index) const { return index == exited_ || locks_.IsEnterable(index); }
    int Target() const { return target_; }
    int exited() const { return exited_; }

    // The colliders measured exactly; the others by their bounds.
    static bool SupportsClosestPoint(const engine::Collider& collider);
    // Every collider under the vehicle (inactive objects searched) that is
    // not a trigger, is enabled, sits on an object active in the scene and is
    // not part of the driver figure.
    static std::vector<engine::Ref<engine::Collider>>
    CollectBodyColliders(const engine::GameObject& vehicle, const engine::GameObject* driver);

private:
    const VehicleLocks& locks_;
    std::array<std::vector<engine::Ref<engine::Collider>>, 9> bodies_;
    std::array<engine::ObjectRef, 9> roots_;
    int exited_ = -1;
    int target_ = -1;
};
