#pragma once
// One animal of the pickup's load: when it lands on the grass or against a
// road barrier it is counted as lost, once, and removed.
#include "engine/Reflection.h"
#include "engine/physics/Collision.h"

class animalDestroy : public engine::Component {
public:
    static constexpr const char* kTypeName = "animalDestroy";
    static void Describe(engine::Fields<animalDestroy>& /*f*/) {}

    bool doOnce = false;

    void OnCollisionEnter(const engine::Collision& collision) override;
};
