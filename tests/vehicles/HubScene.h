/*
 * Constructing the fixture registers the component types, clears the static hub handles, writes
 * the settings and loads the scene, in that order. The handles outlive an engine, so they are
 * cleared before each load. The accessors look their object up again on every call and need a
 * scene that has loaded. A test moves time on by running frames of fixed length, which keeps its
 * waits repeatable.
 */
#pragma once
// The vehicle test ground (assets/scenes/VehicleTest.json) loaded in a fresh
// engine: nine vehicles, the driving hub, the activation and release
// components and the driving buttons. Settings keys are written before the
// scene loads; `farm` makes the hub take the farm's branches (the scene
// itself is a road strip).
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "VehicleRig.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "onfoot/OnFootState.h"
#include "support/TestEngine.h"
#include "vehicles/AddCarSimulator.h"
#include "vehicles/FarmMachineHubs.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/Vehicles.h"
#include "vehicles/stopTouchEvents.h"

namespace vehicle_test {

// Joins the pieces (no `"literal" + std::string` chains).
inline std::string Cat(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) {
        out += p;
    }
    return out;
}

// ResetHubs covers the four handles the single-vehicle rig needs; the full scene also uses the
// road, farm and machine hubs below. The walk state is static too, so a walk left open by an
// earlier test is ended here.
inline void ResetAllHubs() {
    ResetHubs();
    VehicleHubs::roadRun.reset();
    VehicleHubs::roadFinder.reset();
    VehicleHubs::roadSpawner.reset();
    VehicleHubs::roadFollower.reset();
    VehicleHubs::groundScroll.reset();
    VehicleHubs::farmAirTime.reset();
    FarmMachineHubs::header.reset();
    FarmMachineHubs::pipe.reset();
    FarmMachineHubs::digger.reset();
    FarmMachineHubs::baler.reset();
    FarmMachineHubs::trailer.reset();
    FarmMachineHubs::tank.reset();
    FarmMachineHubs::plough.reset();
    FarmMachineHubs::functionButtons.reset();
    FarmMachineHubs::map.reset();
    FarmMachineHubs::pinch.reset();
    OnFootState::EndWalk();
}

struct HubScene {
    std::unique_ptr<engine::Engine> e;
    // Not owned: it points into the scene held by e, and stays null when the load fails.
    VehicleCamera* cam = nullptr;

    explicit HubScene(const std::function<void(engine::Settings&)>& keys = {}) {
        testing_support::RegisterTestComponents();
        ResetAllHubs();
        e = testing_support::MakeEngine();
        if (keys) {
            keys(e->settings());
        }
        // A constructor cannot use the ASSERT macros, so the failure is recorded and the
        // constructor returns; the test body still runs afterwards.
        if (!e->LoadSceneNow("VehicleTest")) {
            ADD_FAILURE() << "VehicleTest did not load";
            return;
        }
        cam = VehicleCamera::Instance.get();
        if (cam == nullptr) {
            ADD_FAILURE() << "no driving hub";
        }
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            e->Frame(kStep);
        }
    }
    // Adding 0.5 rounds to the nearest frame: 0.25 s is 12.5 steps and becomes 13 frames, where
    // plain truncation would give 12.
    void Seconds(double s) { Frames(static_cast<int>(s / kStep + 0.5)); }

    // The index is the row in kVehicles, the same number that the selectedCar key holds.
    engine::GameObject& Vehicle(int index) const {
        return *e->Find(vehicles::kVehicles[static_cast<std::size_t>(index)].sceneObject);
    }
    VehicleControl& Control(int index) const {
        return *Vehicle(index).GetComponent<VehicleControl>();
    }
    engine::Rigidbody& Body(int index) const {
        return *Vehicle(index).GetComponent<engine::Rigidbody>();
    }
    engine::ui::Button& Button(const std::string& name) const {
        return *e->Find(name)->GetComponent<engine::ui::Button>();
    }
    // Keys that are not set are left out, so comparing the list checks both which keys exist and
    // what they hold, in order of their number.
    std::vector<std::string> ViewKeys() const {
        std::vector<std::string> keys;
        for (int n = 0; n < 5; ++n) {
            std::string k = "Switch_";
            k += std::to_string(n);
            if (e->settings().HasKey(k)) {
                std::string entry = k;
                entry += "=";
                entry += e->settings().GetString(k);
                keys.push_back(entry);
            }
        }
        return keys;
    }
};

} // namespace vehicle_test
