#pragma once
// The fall-out zone: the player's vehicle or the walking farmer falling into
// it reloads the farm (the active scene, by its name). Anything else that
// falls in (grain, straw, bales, other cars) is left alone, and the reload
// is asked for once however many entries follow before it happens.
#include "engine/Component.h"
#include "engine/Reflection.h"

namespace engine {
class Collider;
}

class respawner : public engine::Component {
public:
    static constexpr const char* kTypeName = "respawner";
    static void Describe(engine::Fields<respawner>&) {}

    bool reloadRequested = false;

    void OnTriggerEnter(engine::Collider& other) override;
};
