#pragma once
// A short-lived effect: its object goes 1 second after it starts.
#include "engine/Reflection.h"

class deleteParticles : public engine::Component {
public:
    static constexpr const char* kTypeName = "deleteParticles";
    static void Describe(engine::Fields<deleteParticles>& /*f*/) {}

    static constexpr float kLifetime = 1;

    void Start() override;
};
