#pragma once
// The guide arrows' trigger volume that greets a new player on the farm:
// the first time the player's vehicle drives through it (while
// "Arrows_Done" is absent) it raises the harvest hint, stores
// "Arrows_Done" and has the hub take the arrows away for good. The walking
// farmer does not trigger it.
#include "engine/Component.h"
#include "engine/Reflection.h"

class arrowsController : public engine::Component {
public:
    static constexpr const char* kTypeName = "arrowsController";
    static void Describe(engine::Fields<arrowsController>&) {}
    static constexpr const char* kDoneKey = "Arrows_Done";
    static constexpr const char* kDoneValue = "arrd";

    void OnTriggerEnter(engine::Collider& other) override;
};
