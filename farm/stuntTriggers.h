#pragma once
// Fire rings and ramps: the player's vehicle passing through a fire ring
// plays the ring's sound and logs the ring's stunt event, a ramp logs its
// own; both on every pass (a vehicle's colliders coming in one after the
// other are one pass), numbered by the object's name (any other name logs
// nothing).
#include <string_view>

#include "engine/Component.h"
#include "engine/Reflection.h"
#include "engine/physics/TriggerOccupants.h"

namespace engine {
class Collider;
}

namespace stunts {
// `base` is stunt 1, `base` followed by 2..`last` the others; 0 for any
// other name.
int NumberByName(std::string_view name, std::string_view base, int last);
} // namespace stunts

class triggerFireRing : public engine::Component {
public:
    static constexpr const char* kTypeName = "triggerFireRing";
    static void Describe(engine::Fields<triggerFireRing>&) {}
    static constexpr int kRings = 10; // "Fire_Ring", "Fire_Ring2".."Fire_Ring10"

    int passes = 0; // this scene load (what the farm's state shows)

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override { inside_.Exit(other); }
    static int StuntNumber(std::string_view name) {
        return stunts::NumberByName(name, "Fire_Ring", kRings);
    }

private:
    engine::TriggerOccupants inside_; // a pass: the vehicle's first collider in
};

class trigger_ramp : public engine::Component {
public:
    static constexpr const char* kTypeName = "trigger_ramp";
    static void Describe(engine::Fields<trigger_ramp>& f) {
        f.Field("doOnce", &trigger_ramp::doOnce);
    }
    static constexpr int kRamps = 6; // "collider_firebase".."collider_firebase6"

    bool doOnce = false; // (not used: a ramp counts every pass)
    int passes = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override { inside_.Exit(other); }
    static int StuntNumber(std::string_view name) {
        return stunts::NumberByName(name, "collider_firebase", kRamps);
    }

private:
    engine::TriggerOccupants inside_; // a pass: the vehicle's first collider in
};
