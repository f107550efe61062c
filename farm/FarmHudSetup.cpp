/*
 * Registers the farm HUD's component types and reports as JSON what the HUD shows at the moment.
 * The report is built anew on each call from the live HUD and carousel instances, and no state is
 * kept here. WriteHudState picks the parts whose owner exists; the local functions fill them,
 * mostly by asking whether a scene object is active.
 */
#include "farm/FarmHudSetup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/ui/Image.h"
#include "farm/FarmUi.h"
#include "farm/arrowsController.h"
#include "farm/buttonLooks.h"
#include "farm/carSelector.h"
#include "farm/featuresGUIController.h"
#include "farm/mapManager.h"

namespace farm {

void RegisterHudComponents() {
    engine::RegisterComponent<featuresGUIController>();
    engine::RegisterComponent<arrowsController>();
    engine::RegisterComponent<buttonLooks>();
    engine::RegisterComponent<carSelector>();
}

namespace {

void AddIfShown(nlohmann::json& list, const engine::ObjectRef& o) {
    if (farm_ui::IsActive(o)) {
        list.push_back(o->name());
    }
}

nlohmann::json FunctionButtons(const featuresGUIController& hud) {
    // Created as an array so that with nothing shown the output is [] and not null.
    nlohmann::json visible = nlohmann::json::array();
    for (const engine::ObjectRef* b :
         {&hud.header_button, &hud.header_button_closed, &hud.pipe_button, &hud.pipe_button_closed,
          &hud.horn_button, &hud.detach_button, &hud.backhoeSlider, &hud.backhoeRelease_button}) {
        AddIfShown(visible, *b);
    }
    nlohmann::json hints = nlohmann::json::array();
    for (const engine::ObjectRef* h :
         {&hud.harvest_tut_UI, &hud.wheatWarning_UI, &hud.cornWarning_UI, &hud.riceWarning_UI,
          &hud.waterField_UI, &hud.seedRice_UI, &hud.readyRice_UI, &hud.sellCrops_UI,
          &hud.sellHay_UI, &hud.animalLover_UI, &hud.AnimalLover_Badge_UI}) {
        AddIfShown(hints, *h);
    }
    nlohmann::json out;
    out["visible"] = std::move(visible);
    const engine::GameObject* pipe = hud.pipe_button.get();
    // A missing pipe button, or one without an Image, leaves this null; the picture is then "" and
    // the alpha 1.
    const auto* image = pipe == nullptr ? nullptr : pipe->GetComponent<engine::ui::Image>();
    out["pipePicture"] = image == nullptr ? std::string() : image->sprite;
    out["pipeAlpha"] = image == nullptr ? 1.0f : image->alpha();
    out["blinking"] = hud.invokeOnce;
    out["tankFull"] = farm_ui::IsActive(hud.tankFull_UI);
    out["hints"] = std::move(hints);
    return out;
}

nlohmann::json Carousel(const carSelector& cars) {
    nlohmann::json out;
    const mapManager* hub = mapManager::Instance.get();
    // The panel belongs to the hub, not to the carousel, so without a hub the carousel counts as
    // closed.
    out["open"] = hub != nullptr && farm_ui::IsActive(hub->selectCarPanel);
    out["carNumber"] = cars.car_number;
    const engine::ui::Text* name = cars.car_name.get();
    out["name"] = name == nullptr ? std::string() : std::string(name->text);
    out["select"] = farm_ui::IsActive(cars.selectButton);
    out["locked"] = farm_ui::IsActive(cars.lockedButton);
    out["left"] = farm_ui::IsActive(cars.leftButton);
    out["right"] = farm_ui::IsActive(cars.rightButton);
    nlohmann::json icons = nlohmann::json::array();
    for (const auto& [ico, crop] :
         {std::pair{&cars.icoWheat, "wheat"}, std::pair{&cars.icoCorn, "corn"},
          std::pair{&cars.icoRice, "rice"}}) {
        if (farm_ui::IsActive(*ico)) {
            icons.push_back(crop);
        }
    }
    out["icons"] = std::move(icons);
    // The scan does not stop at the first hit, so the highest active index wins: with cameras 2
    // and 5 on, preview is 5. Empty entries are passed over.
    int preview = -1;
    for (std::size_t j = 0; j < cars.cam_car.size(); ++j) {
        const engine::GameObject* cam = cars.cam_car[j].get();
        if (cam != nullptr && cam->activeSelf()) {
            preview = static_cast<int>(j);
        }
    }
    out["preview"] = preview;
    nlohmann::json trials = nlohmann::json::array();
    // Indices below kFirstTrialIndex are not asked, and kVehicleCount itself is excluded.
    for (int index = carSelector::kFirstTrialIndex; index < carSelector::kVehicleCount; ++index) {
        if (cars.HasTrial(index)) {
            trials.push_back(index);
        }
    }
    out["trials"] = std::move(trials);
    return out;
}

} // namespace

void WriteHudState(engine::Engine&, nlohmann::json& farm) {
    // Without a HUD the key is left out rather than written as null, so a reader has to test for
    // it.
    if (const featuresGUIController* hud = featuresGUIController::Instance.get()) {
        farm["functionButtons"] = FunctionButtons(*hud);
    }
    if (const carSelector* cars = carSelector::Instance.get()) {
        farm["carousel"] = Carousel(*cars);
    }
}

} // namespace farm
