#pragma once
// Overlap fix-ups between road pieces: when an object not named "road"
// enters the piece's trigger volume, `objectsOverlapDestroy` gives way to a
// "bridge" (its own object goes) and removes a "tram"; `trainOverlap` gives
// way to a "tram" and removes a "police" piece. The player's vehicle
// ("bike") is never touched.
#include "engine/Reflection.h"

class objectsOverlapDestroy : public engine::Component {
public:
    static constexpr const char* kTypeName = "objectsOverlapDestroy";
    static void Describe(engine::Fields<objectsOverlapDestroy>& /*f*/) {}
    void OnTriggerEnter(engine::Collider& other) override;
};

class trainOverlap : public engine::Component {
public:
    static constexpr const char* kTypeName = "trainOverlap";
    static void Describe(engine::Fields<trainOverlap>& /*f*/) {}
    void OnTriggerEnter(engine::Collider& other) override;
};
