#pragma once
// The market triggers: the player's vehicle (or the walking farmer) entering
// a crop buying station opens the crop market, entering the oil market opens
// the oil market. A vehicle built of several colliders opens it once.
#include "engine/Component.h"
#include "engine/Reflection.h"
#include "engine/physics/TriggerEntries.h"

class skupController : public engine::Component {
public:
    static constexpr const char* kTypeName = "skupController";
    static void Describe(engine::Fields<skupController>& f) {
        f.Method("Open_Skup", &skupController::Open_Skup);
    }
    void OnTriggerEnter(engine::Collider& other) override;
    void Open_Skup();

private:
    engine::TriggerEntries entries_;
};

class skupController_oil : public engine::Component {
public:
    static constexpr const char* kTypeName = "skupController_oil";
    static void Describe(engine::Fields<skupController_oil>& f) {
        f.Method("Open_Skup_Oil", &skupController_oil::Open_Skup_Oil);
    }
    void OnTriggerEnter(engine::Collider& other) override;
    void Open_Skup_Oil();

private:
    engine::TriggerEntries entries_;
};
