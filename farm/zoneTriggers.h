#pragma once
// The zones of the farm map: the cemetery, the city entrance and the stud
// farm log their first visit by the player's vehicle (once per scene load;
// the walking farmer is not counted); the Asian quarter switches the music
// while the vehicle or the walking farmer is inside it.
#include "engine/Component.h"
#include "engine/Reflection.h"
#include "engine/physics/TriggerEntries.h"

namespace engine {
class Collider;
}

namespace zone_triggers {
// The player's vehicle (tag "bike" on the collider or its body).
bool IsPlayerVehicle(engine::Collider& other);
// The vehicle or the walking farmer.
bool IsPlayer(engine::Collider& other);
} // namespace zone_triggers

class triggerCemetery : public engine::Component {
public:
    static constexpr const char* kTypeName = "triggerCemetery";
    static void Describe(engine::Fields<triggerCemetery>& f) {
        f.Field("doOnce", &triggerCemetery::doOnce);
    }
    bool doOnce = false;
    void OnTriggerEnter(engine::Collider& other) override;
};

class triggerCityEntrance : public engine::Component {
public:
    static constexpr const char* kTypeName = "triggerCityEntrance";
    static void Describe(engine::Fields<triggerCityEntrance>& f) {
        f.Field("doOnce", &triggerCityEntrance::doOnce);
    }
    bool doOnce = false;
    void OnTriggerEnter(engine::Collider& other) override;
};

class triggerStudFarm : public engine::Component {
public:
    static constexpr const char* kTypeName = "triggerStudFarm";
    static void Describe(engine::Fields<triggerStudFarm>& f) {
        f.Field("doOnce", &triggerStudFarm::doOnce);
    }
    bool doOnce = false;
    void OnTriggerEnter(engine::Collider& other) override;
};

class musicAsiaSwitch : public engine::Component {
public:
    static constexpr const char* kTypeName = "musicAsiaSwitch";
    static void Describe(engine::Fields<musicAsiaSwitch>&) {}
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::TriggerEntries entries_;
    engine::TriggerEntries exits_;
};
