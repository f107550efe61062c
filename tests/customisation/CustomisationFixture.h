#pragma once
// The real menu scene with its display models, customisation component and
// skin chooser, and helpers to read what the models show.
#include <map>
#include <string>
#include <vector>

#include "customisation/customizationController.h"
#include "customisation/skinsController.h"
#include "engine/graphics/Renderer.h"
#include "garage/GarageFixture.h"

namespace customisation_test {

inline const char* const kVehicles[9] = {"Ursus",  "Bizon", "Pickup", "CornHarv", "Backhoe",
                                         "JD",     "Modern", "Cabrio", "Class"};

class CustomisationFixture : public garage_test::GarageFixture {
public:
    // A new run of the app on the same store: the process statics start
    // afresh and the menu loads again.
    void Restart() {
        e->RunProcessStartHooks();
        LoadMenu();
        RunFor(0.1);
    }
    customizationController& Controller() {
        customizationController* c = customizationController::Instance.get();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    skinsController& Chooser() {
        skinsController* c = skinsController::Instance.get();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    engine::Renderer* RendererOf(const std::string& object) {
        engine::GameObject* o = Object(object);
        EXPECT_NE(o, nullptr) << object;
        return o == nullptr ? nullptr : o->GetComponent<engine::Renderer>();
    }
    std::vector<std::string> Materials(const std::string& object) {
        std::vector<std::string> out;
        if (engine::Renderer* r = RendererOf(object)) {
            for (const engine::Material& m : r->sharedMaterials()) {
                out.push_back(m.name());
            }
        }
        return out;
    }
    std::string Slot(const std::string& object, std::size_t slot) {
        const std::vector<std::string> list = Materials(object);
        return slot < list.size() ? list[slot] : "<no slot>";
    }
    // Every renderer of the display models with its materials.
    std::map<std::string, std::vector<std::string>> Snapshot() {
        std::map<std::string, std::vector<std::string>> out;
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->GetComponent<engine::MeshRenderer>() != nullptr) {
                out[o->name()] = Materials(o->name());
            }
        }
        return out;
    }
    // The part objects of the display models: shown or not.
    std::map<std::string, bool> PartsShown() {
        std::map<std::string, bool> out;
        for (const char* name : {"Bizon_Roof", "Bizon_Header", "Ursus_Roof", "JD_Roof",
                                 "CornHarv_Roof", "CornHarv_Header", "Backhoe_Roof", "Modern_Roof",
                                 "Class_Roof", "Class_Header"}) {
            engine::GameObject* o = Object(name);
            out[name] = o != nullptr && o->activeSelf();
        }
        return out;
    }
    void Select(int vehicle) { settings().SetInt("selectedCar", vehicle); }
};

} // namespace customisation_test
