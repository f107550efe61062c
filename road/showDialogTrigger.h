#pragma once
// The road's hint triggers: a trigger volume on a road piece that gives its
// hint once, when the player's vehicle (tag "bike") enters it.
//   showDialog_SlowDown      "slow down", only at a speed of 50 or more
//   showDialog_SlowDownCows  "slow down, cows", only at a speed of 50 or more
//   showDialog_JumpBonus     the jump bonus, at any speed (the hub itself
//                            declines a slow jump; the trigger is spent)
// A slow pass does not spend a slow-down trigger: the next fast pass through
// the same trigger gives the hint.
#include "engine/Component.h"
#include "engine/Reflection.h"

namespace engine {
class Collider;
}

class showDialogTrigger : public engine::Component {
public:
    static constexpr float kMinSpeed = 50;

    // The hint has been given by this trigger.
    bool showOnce = false;

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    // Whether the hint needs the minimum speed.
    virtual bool NeedsSpeed() const = 0;
    // Gives the hint (the road hub's call).
    virtual void Give() = 0;
};

class showDialog_SlowDown : public showDialogTrigger {
public:
    static constexpr const char* kTypeName = "showDialog_SlowDown";
    static void Describe(engine::Fields<showDialog_SlowDown>&) {}

protected:
    bool NeedsSpeed() const override { return true; }
    void Give() override;
};

class showDialog_SlowDownCows : public showDialogTrigger {
public:
    static constexpr const char* kTypeName = "showDialog_SlowDownCows";
    static void Describe(engine::Fields<showDialog_SlowDownCows>&) {}

protected:
    bool NeedsSpeed() const override { return true; }
    void Give() override;
};

class showDialog_JumpBonus : public showDialogTrigger {
public:
    static constexpr const char* kTypeName = "showDialog_JumpBonus";
    static void Describe(engine::Fields<showDialog_JumpBonus>&) {}

protected:
    bool NeedsSpeed() const override { return false; }
    void Give() override;
};
