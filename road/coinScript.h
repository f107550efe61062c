#pragma once
// A coin at the road edge: it spins about the world's vertical axis, and the
// first time the player's vehicle enters its trigger volume it pays the coin
// bonus through the road hub and disappears. Only a collider on an object
// tagged "bike" collects it (the player's vehicles tag each collider object);
// traffic, animals and the rider's own body do not. A vehicle with several
// colliders entering in the same step is paid once.
#include "engine/Reflection.h"
#include "engine/physics/Collider.h"

class coinScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "coinScript";
    static void Describe(engine::Fields<coinScript>& /*f*/) {}

    static constexpr float kSpinDegreesPerSecond = 75;

    bool doOnce = false;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The collider is part of the player's vehicle: its object carries the
    // tag "bike".
    static bool IsPlayerVehicle(const engine::Collider& collider);
};
