/*
 * Registers the pet and tutorial component types and reports on both. The report mixes two
 * sources: saved settings tell which pets are bought and how far the tutorial got, while live
 * scene objects tell what is on screen. The pets are written first and in any case, the tutorial
 * after them and only when the scene has one.
 */
#include "farm/FarmPetsAndTutorial.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/ui/SceneUi.h"
#include "farm/mapManager.h"
#include "farm/petPanelTrigger.h"
#include "farm/petRotation.h"
#include "farm/petSelector.h"
#include "farm/tutorialController.h"

namespace farm {

void RegisterPetAndTutorialComponents() {
    engine::RegisterComponent<petSelector>();
    engine::RegisterComponent<petPanelTrigger>();
    engine::RegisterComponent<petRotation>();
    engine::RegisterComponent<tutorialController>();
}

void WritePetAndTutorialState(engine::Engine& engine, nlohmann::json& farm) {
    const mapManager* hub = mapManager::Instance.get();
    const engine::Settings& prefs = engine.settings();
    nlohmann::json pets;
    pets["shopOpen"] = hub != nullptr && hub->isPetPanel;
    const petSelector* shop = petSelector::Instance.get();
    // 0 means no shop, as the pet numbers start at 1.
    pets["onDisplay"] = shop == nullptr ? 0 : shop->pet_number;
    nlohmann::json bought = nlohmann::json::array();
    nlohmann::json riding = nlohmann::json::array();
    for (int n = 1; n <= petSelector::kPetCount; ++n) {
        // Read from the settings, so purchases show even without a shop; the riding test below
        // needs the shop.
        if (prefs.HasKey(petSelector::UnlockedKey(n))) {
            bought.push_back(n);
        }
        if (shop != nullptr && engine::ui::IsActive(shop->RidingPet(n))) {
            riding.push_back(n);
        }
    }
    pets["bought"] = std::move(bought);
    pets["riding"] = std::move(riding);
    pets["lent"] = hub != nullptr && hub->pets_unlocked_by_offer;
    if (const petRotation* rig = petRotation::Instance.get()) {
        const engine::Vec3 p = rig->transform().position();
        pets["rig"] = {p.x, p.y, p.z};
    }
    farm["pets"] = std::move(pets);

    const auto all = engine.FindObjectsOfType<tutorialController>(true);
    if (all.empty()) {
        return;
    }
    const tutorialController& t = *all.front();
    nlohmann::json tutorial;
    const auto shown = [&t](std::size_t i) {
        // The bound check comes first because the dialog list may be shorter than the index asked
        // for.
        return i < t.dialogNmb.size() && engine::ui::IsActive(t.dialogNmb[i]);
    };
    // The intro is tested first and wins when the page parent is active too.
    tutorial["view"] = shown(tutorialController::kIntro) ? "intro"
                       : engine::ui::IsActive(t.dialogParent) ? "pages"
                                                              : "hidden";
    // Stored from 0, reported from 1: a missing key reads as 0 and gives page 1, a stored 11 gives
    // 12.
    tutorial["page"] = prefs.GetInt(tutorialController::kPageKey, 0) + 1;
    tutorial["done"] = prefs.HasKey(tutorialController::kDoneKey);
    tutorial["finger"] = prefs.HasKey(tutorialController::kFingerKey);
    tutorial["fingerShown"] = engine::ui::IsActive(t.pointFinger);
    farm["tutorial"] = std::move(tutorial);
}

} // namespace farm
