#include "garage/MenuSetup.h"

#include "customisation/CustomisationSetup.h"
#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "garage/GameModeOrderManager.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "garage/panels/MenuPanels.h"
#include "startup/Startup.h"

namespace garage_menu {

void RegisterComponents() {
    startup::RegisterComponents();
    engine::RegisterComponent<garage>();
    engine::RegisterComponent<GameModeOrderManager>();
    customisation::RegisterComponents();
    menu_panels::RegisterComponents();
    engine::Engine::AddProcessStartHook("garage", [](engine::Engine&) {
        garage::ResetProcessState();
        GameModeOrderManager::ResetProcessState();
    });
}

namespace {

const char* Screen(const garage& hub) {
    using garage_ui::IsActive;
    if (IsActive(hub.loading)) {
        return "loading";
    }
    if (IsActive(hub.videoAdsPanel)) {
        return "videoAds";
    }
    if (IsActive(hub.cabrioOfferPanel)) {
        return "cabrioOffer";
    }
    if (IsActive(hub.skins_offer_Panel)) {
        return "skinsOffer";
    }
    if (IsActive(hub.skinsPanel)) {
        return "skins";
    }
    if (IsActive(hub.customizationPanel)) {
        return "customization";
    }
    if (IsActive(hub.locationPanel)) {
        return "location";
    }
    if (IsActive(hub.garageMenu)) {
        return "vehicles";
    }
    if (IsActive(garage::startPanel)) {
        return "start";
    }
    return "other";
}

} // namespace

void WriteState(engine::Engine& engine, nlohmann::json& state) {
    const garage* hub = garage::Instance.get();
    if (hub == nullptr) {
        return;
    }
    const engine::Settings& prefs = engine.settings();
    nlohmann::json g;
    g["screen"] = Screen(*hub);
    g["selectedCar"] = prefs.GetInt("selectedCar", 0);
    if (const Car* car = hub->CarAt(hub->selectedMoto)) {
        g["vehicle"] = car->carName;
        g["price"] = car->carPrice;
    }
    g["owned"] = hub->Owned(hub->selectedMoto);
    std::string mode;
    for (const char* key : {"Race_Gameplay", "Demolishion_Gameplay", "City_Gameplay"}) {
        if (prefs.HasKey(key)) {
            mode = key;
        }
    }
    g["mode"] = mode;
    g["demolitionLocked"] = garage::DemolitionLocked();
    g["farmUnlocked"] = prefs.HasKey("City_Unlocked");
    g["loadingScene"] = hub->pendingScene;
    state["garage"] = std::move(g);
}

} // namespace garage_menu
