/*
 * Registers the menu's component types with the engine and builds a JSON picture of the menu's
 * current state. WriteState is the entry point: it takes the live hub from garage::Instance, fills
 * the "garage" section with the help of Screen, then hands the same hub and settings to
 * WriteRewardsState for the "rewards" section. The values come partly from stored settings and
 * partly from live components and their statics, so a section can mix saved and current data.
 */
#include "garage/MenuSetup.h"

#include "customisation/CustomisationSetup.h"
#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "garage/DailyReward.h"
#include "garage/GameModeOrderManager.h"
#include "garage/countdownTimerAds.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "garage/panels/MenuPanels.h"
#include "startup/Startup.h"

namespace garage_menu {

void RegisterComponents() {
    startup::RegisterComponents();
    engine::RegisterComponent<garage>();
    engine::RegisterComponent<GameModeOrderManager>();
    engine::RegisterComponent<countdownTimerAds>();
    engine::RegisterComponent<DailyReward>();
    customisation::RegisterComponents();
    menu_panels::RegisterComponents();
    // Static members belong to the classes and not to an Engine object, so without these resets
    // they would keep what an earlier start in the same program left in them.
    engine::Engine::AddProcessStartHook("garage", [](engine::Engine&) {
        garage::ResetProcessState();
        GameModeOrderManager::ResetProcessState();
        countdownTimerAds::ResetProcessState();
        DailyReward::ResetProcessState();
    });
}

namespace {

// Several panels can be active at once, so the order of the tests is the priority and the first
// match wins. With the trial offer open over the vehicle screen, both testOfferPanel and
// garageMenu are active and the answer is "trialOffer". A new panel that covers another one must
// be tested before it.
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
    if (IsActive(hub.testOfferPanel)) {
        return "trialOffer";
    }
    // This panel belongs to DailyReward, not to the hub. When that component is absent the test
    // fails and the search goes on.
    if (const DailyReward* daily = DailyReward::Instance.get();
        daily != nullptr && IsActive(daily->dailyRewardPanel)) {
        return "dailyReward";
    }
    if (IsActive(hub.powerEnginePanel)) {
        return "powerEngine";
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

// What the player sees of the menu's rewards: the daily ladder, the
// countdowns and the trial offer.
void WriteRewardsState(const engine::Settings& prefs, const garage& hub, nlohmann::json& state) {
    using garage_ui::IsActive;
    nlohmann::json r;
    r["farmScore"] = prefs.GetInt("SaveFarmScore", 0);
    // Without a DailyReward component the "daily" key is left out, so a reader must not count on
    // it.
    if (const DailyReward* daily = DailyReward::Instance.get()) {
        nlohmann::json d;
        d["on"] = prefs.HasKey(DailyReward::kOnKey);
        d["day"] = DailyReward::Day();
        d["due"] = daily->ClaimDue();
        d["countdown"] = daily->CountdownText();
        d["panel"] = IsActive(daily->dailyRewardPanel);
        d["claimable"] = IsActive(daily->claimButton);
        d["claiming"] = daily->claiming;
        d["lastPaidKg"] = daily->lastPaidKg;
        d["lastPaidVehicle"] = daily->lastPaidVehicle;
        r["daily"] = std::move(d);
    }
    nlohmann::json pe;
    pe["ready"] = prefs.HasKey(countdownTimerAds::kFinished24h);
    pe["unlocked"] = prefs.HasKey(customisation::kPowerEngineUnlockedKey);
    // This is the text from the last tick of countdownTimerAds. It is empty after a process reset
    // until the first tick has run.
    pe["countdown"] = garage::livesTimerAds;
    pe["pickup"] = customisation::PowerEngineOn(customisation::PowerEngineSwitch::Hummer);
    pe["cabrio"] = customisation::PowerEngineOn(customisation::PowerEngineSwitch::Shelby);
    pe["panel"] = IsActive(hub.powerEnginePanel);
    r["powerEngine"] = std::move(pe);
    nlohmann::json m;
    m["ready"] = prefs.HasKey(countdownTimerAds::kFinished48h);
    m["countdown"] = garage::livesTimerAds_48h;
    r["modernTimer"] = std::move(m);
    nlohmann::json t;
    t["panel"] = IsActive(hub.testOfferPanel);
    t["offered"] = hub.generated_string;
    t["completedToday"] = prefs.GetInt("TEST_OFFER_DAILY_ADS_COMPLETED", 0);
    // The start key is deleted when the window ends, so its presence alone means that the window
    // is open.
    t["windowOpen"] = prefs.HasKey(countdownTimerAds::kStartTestOffers);
    r["trialOffer"] = std::move(t);
    state["rewards"] = std::move(r);
}

} // namespace

void WriteState(engine::Engine& engine, nlohmann::json& state) {
    const garage* hub = garage::Instance.get();
    // With no hub, state is left untouched: neither "garage" nor "rewards" is added.
    if (hub == nullptr) {
        return;
    }
    const engine::Settings& prefs = engine.settings();
    nlohmann::json g;
    g["screen"] = Screen(*hub);
    g["selectedCar"] = prefs.GetInt("selectedCar", 0);
    // The name and price follow the hub's selectedMoto, while "selectedCar" above is the stored
    // index. For an index outside the list both keys are left out, and "owned" below is false.
    if (const Car* car = hub->CarAt(hub->selectedMoto)) {
        g["vehicle"] = car->carName;
        g["price"] = car->carPrice;
    }
    g["owned"] = hub->Owned(hub->selectedMoto);
    std::string mode;
    // The loop does not stop at the first hit, so the last stored key wins: with Race_Gameplay and
    // City_Gameplay both present, mode is "City_Gameplay". With none it stays empty.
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
    WriteRewardsState(prefs, *hub, state);
}

} // namespace garage_menu
