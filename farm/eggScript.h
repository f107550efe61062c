#pragma once
// The eggs lying about the farm map. Each one touched by the vehicle or the
// walking farmer adds 1 to the stored egg total and disappears; every tenth
// egg within one scene load shows the egg dialog and starts the eggs' rest
// (counterEggs). triggerEggDialog shows the egg dialog on entry.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Reflection.h"
#include "engine/physics/TriggerEntries.h"

class eggScript : public engine::Component {
public:
    static constexpr const char* kTypeName = "eggScript";
    static void Describe(engine::Fields<eggScript>& f) {
        f.Method("Collected", &eggScript::Collected);
    }
    static constexpr int kEggsPerRound = 10;

    // Eggs collected since the scene started or since the last tenth.
    static inline int eggCount = 0;
    bool doOnce = false;
    // The egg total after this egg's pick-up.
    std::int32_t eggScore = 0;

    void Start() override { eggCount = 0; }
    void OnEnable() override { doOnce = false; }
    void OnTriggerEnter(engine::Collider& other) override;
    void Collected();

private:
    engine::TriggerEntries entries_;
};

class triggerEggDialog : public engine::Component {
public:
    static constexpr const char* kTypeName = "triggerEggDialog";
    static void Describe(engine::Fields<triggerEggDialog>&) {}
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::TriggerEntries entries_;
};
