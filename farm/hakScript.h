#pragma once
// The trigger at a tractor's hitch: a machine's hitch point (tagged "hak",
// named like its machine) backing into it hitches that machine to this
// tractor while the machine is free: "PLUG", "Trailer_3", "PRASA",
// "CYSTERNA", the first that applies.
#include "engine/Component.h"
#include "engine/Reflection.h"

class hakScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "hakScript";
    static void Describe(engine::Fields<hakScript>&) {}

    void OnTriggerEnter(engine::Collider& other) override;
};
