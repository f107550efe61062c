/*
 * Registers the component types of the farm's machines and writes their condition into the `farm`
 * object. The writer reaches the four hitches and the bucket through the instance of their type,
 * and the paddy's crew by a search of the scene. An absent hitch still gets its key, with a null
 * value, while an absent crew or bucket leaves its key out.
 */
#include "farm/FarmMachines.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/Engine.h"
#include "farm/asianWorkers.h"
#include "farm/attachVehicle.h"
#include "farm/diggerController.h"
#include "farm/hakScript.h"
#include "farm/wateringController.h"

namespace farm {

void RegisterMachineComponents() {
    engine::RegisterComponent<attachVehicle>();
    engine::RegisterComponent<attachVehicle_cysterna>();
    engine::RegisterComponent<attachVehicle_plug>();
    engine::RegisterComponent<attachVehicle_przyczepa>();
    engine::RegisterComponent<hakScript>();
    engine::RegisterComponent<asianWorkersSetup>();
    engine::RegisterComponent<asianWorkerController>();
    engine::RegisterComponent<triggerRiceField>();
    engine::RegisterComponent<wateringController>();
    engine::RegisterComponent<wateringFieldTrigger>();
    engine::RegisterComponent<diggerController>();
    engine::RegisterComponent<diggerToucher>();
}

namespace {

nlohmann::json HitchState(const attachVehicleBase* hitch) {
    if (hitch == nullptr) {
        return nullptr;
    }
    const engine::GameObject* tractor = hitch->touchedObject.get();
    const engine::Vec3 at = hitch->transform().position();
    // Rounds to two decimals: 12.3456 becomes 1234.56, then 1235, then 12.35.
    auto round2 = [](float v) { return std::round(v * 100) / 100; };
    // touchedObject alone does not prove a connection, so the tractor is named only while hitched.
    // `coupled` is asked separately because the joint can outlast the hitched flag.
    return {{"hitched", hitch->isConnected},
            {"position", {round2(at.x), round2(at.y), round2(at.z)}},
            {"tractor", hitch->isConnected && tractor != nullptr ? tractor->name() : ""},
            {"coupled", hitch->isConnectedBody()}};
}

} // namespace

void WriteMachineState(engine::Engine& engine, nlohmann::json& farmState) {
    nlohmann::json m;
    m["baler"] = HitchState(attachVehicle::Instance.get());
    m["trailer"] = HitchState(attachVehicle_przyczepa::Instance.get());
    m["tank"] = HitchState(attachVehicle_cysterna::Instance.get());
    m["plough"] = HitchState(attachVehicle_plug::Instance.get());
    farmState["machines"] = std::move(m);

    // One crew is reported, the first found. A crew without a field object gives fieldY 0, the
    // same as a field at height 0.
    const auto crews = engine.FindObjectsOfType<asianWorkersSetup>(true);
    if (!crews.empty()) {
        const asianWorkersSetup& crew = *crews.front();
        const engine::GameObject* field = crew.riceField.get();
        farmState["paddy"] = {{"workers", crew.workersGone},
                              {"growing", crew.growingStarted},
                              {"ready", crew.riceReady},
                              {"fieldY", field != nullptr ? field->transform().position().y : 0}};
    }
    if (const diggerToucher* bucket = diggerToucher::Instance.get()) {
        const engine::GameObject* held = bucket->touchedObject.get();
        // The held object can be gone while the bucket still counts as holding. Then `holding` is
        // false and the name empty, yet `paused` is false too, as it tests the bucket's own flag.
        farmState["bucket"] = {{"holding", bucket->holding() && held != nullptr},
                               {"object", bucket->holding() && held != nullptr ? held->name() : ""},
                               {"paused", bucket->isTouched && !bucket->holding()}};
    }
}

} // namespace farm
