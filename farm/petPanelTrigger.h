#pragma once
// The pet shop's volume on the farm map: the vehicle or the walking farmer
// driving (or walking) in opens the pet panel with the shop camera at pet 1.
#include "engine/Component.h"
#include "engine/Reflection.h"
#include "engine/physics/TriggerEntries.h"

class petPanelTrigger : public engine::Component {
public:
    static constexpr const char* kTypeName = "petPanelTrigger";
    static void Describe(engine::Fields<petPanelTrigger>&) {}
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::TriggerEntries entries_;
};
