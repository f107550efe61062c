/*
 * Registers the four component types and reports how the vehicles and riders look as JSON.
 * WriteState gives the stored choices, read from the settings keys, and then what the live
 * components show, so the two can be compared within one frame. Each component is reached through
 * its Instance, and its part of the object is left out while that is null.
 */
#include "customisation/CustomisationSetup.h"

#include <string>

#include "customisation/CustomisationKeys.h"
#include "customisation/Skins.h"
#include "customisation/customizationController.h"
#include "customisation/rotateSkins.h"
#include "customisation/skinsController.h"
#include "customisation/skinsControllerLevel.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"

namespace customisation {

void RegisterComponents() {
    engine::RegisterComponent<customizationController>();
    engine::RegisterComponent<skinsController>();
    engine::RegisterComponent<rotateSkins>();
    engine::RegisterComponent<skinsControllerLevel>();
}

namespace {

// The two pointers are checked apart, because a figure can lack either: without the skinned
// renderer the mesh is JSON null, without the renderer the materials are an empty array.
nlohmann::json Figure(const engine::SkinnedMeshRenderer* renderer,
                      const engine::SkinnedMeshRenderer* skinned) {
    nlohmann::json f;
    f["mesh"] = skinned != nullptr ? nlohmann::json(skinned->sharedMesh.name()) : nlohmann::json();
    nlohmann::json materials = nlohmann::json::array();
    if (renderer != nullptr) {
        for (const engine::Material& m : renderer->sharedMaterials()) {
            materials.push_back(m.name());
        }
    }
    f["materials"] = std::move(materials);
    return f;
}

// Null means there is no object, false that there is one and it is switched off.
nlohmann::json Shown(const engine::GameObject* object) {
    return object == nullptr ? nlohmann::json() : nlohmann::json(object->activeSelf());
}

} // namespace

void WriteState(engine::Engine& engine, nlohmann::json& state) {
    const engine::Settings& prefs = engine.settings();
    const int vehicle = prefs.GetInt("selectedCar", 0);
    nlohmann::json looks;
    // Outside 0..8 the paint and parts entries are left out; the skin is still written.
    if (vehicle >= 0 && vehicle < kVehicleCount) {
        looks["paint"] = ColourName(StoredColour(vehicle));
        nlohmann::json parts = nlohmann::json::object();
        for (const PartSetting& part : PartSettings()) {
            if (part.vehicle != vehicle) {
                continue;
            }
            // Rims have a style instead of being present or missing, so they get their own pair of
            // words below.
            const char* kind = part.kind == PartKind::Roof     ? "roof"
                               : part.kind == PartKind::Header ? "header"
                                                               : "rims";
            const bool on = StoredPartOn(part);
            parts[kind] = part.kind == PartKind::Rims ? (on ? "on" : "off")
                                                      : (on ? "fitted" : "removed");
        }
        looks["parts"] = std::move(parts);
    }
    // The index is in range because SkinInUse returns 0..19, with 0 when no key is stored.
    looks["skin"] = SkinTable()[static_cast<std::size_t>(SkinInUse())].name;
    if (const customizationController* c = customizationController::Instance.get()) {
        nlohmann::json model;
        model["paint"] = c->PaintMaterialOf(vehicle).name();
        model["rims"] = c->RimMaterialOf(vehicle).name();
        model["roof"] = Shown(c->RoofOf(vehicle));
        model["header"] = Shown(c->HeaderOf(vehicle));
        looks["model"] = std::move(model);
    }
    if (const skinsController* s = skinsController::Instance.get()) {
        nlohmann::json preview =
            Figure(s->player_Renderer.get(), s->player_SkinnedRenderer.get());
        // A negative value has no row in the table and is written as null.
        const int shown = s->previewSkin();
        preview["skin"] = shown >= 0 ? nlohmann::json(SkinTable()[static_cast<std::size_t>(shown)].name)
                                     : nlohmann::json();
        preview["browsed"] = prefs.GetInt("selectedSkin", 0);
        looks["preview"] = std::move(preview);
    }
    if (const skinsControllerLevel* l = skinsControllerLevel::Instance.get()) {
        nlohmann::json driver =
            Figure(l->DriverRenderer(l->carNumber), l->DriverSkinnedRenderer(l->carNumber));
        driver["vehicle"] = l->carNumber;
        looks["driver"] = std::move(driver);
    }
    state["looks"] = std::move(looks);
}

} // namespace customisation
