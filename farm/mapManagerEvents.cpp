// The session parameters and the analytics events that farm features log
// through the hub. Every event is logged only when analytics is ready.
#include "engine/Engine.h"
#include "farm/mapManager.h"
#include "farm/petSelector.h"
#include "services/analytics/AnalyticsExtra.h"

// For events that carry no parameters of their own. Events with parameters call
// AnalyticsExtra::Log directly and hand it a callable that builds them.
void mapManager::Event(const std::string& name) {
    AnalyticsExtra::Log(name);
}

// Reports what changed since the session began, as differences from the an_ start values. Before
// an_started is set those values mean nothing, so the list comes back empty and callers must
// accept that.
sdk::AnalyticsParameters mapManager::SessionParameters() const {
    sdk::AnalyticsParameters p;
    if (!an_started) {
        return p;
    }
    const engine::Settings& prefs = engine::Prefs();
    // Measured on real time, not game time. The cast below drops the fraction, so 90.7 s is
    // reported as 90.
    const double seconds = engine::Engine::Current().time().realTime - an_sessionStart;
    p.emplace_back("session_sec", static_cast<std::int64_t>(seconds));
    // Both sides are widened to 64 bits before the subtraction, so the difference of two 32-bit
    // totals cannot overflow. A start of 1200 and a stored total of 1500 give 300.
    p.emplace_back("kgs_earned", static_cast<std::int64_t>(prefs.GetInt("SaveFarmScore", 0)) -
                                     static_cast<std::int64_t>(an_kgStart));
    // Eggs are also spent, on pets for instance, so this can be negative: 40 at the start and 15
    // now give -25.
    p.emplace_back("eggs_net", static_cast<std::int64_t>(prefs.GetInt("SaveEggScore", 0)) -
                                   static_cast<std::int64_t>(an_eggStart));
    p.emplace_back("oil_earned", static_cast<std::int64_t>(prefs.GetInt("SaveOilScore", 0)) -
                                     static_cast<std::int64_t>(an_oilStart));
    return p;
}

void mapManager::Firebase_Club() {
    Event("gamemode_farm_club");
}
void mapManager::Firebase_Skyscrapers() {
    Event("gamemode_farm_skyscraperBoom");
}
void mapManager::Firebase_Police() {
    Event("gamemode_farm_policechase");
}
void mapManager::Firebase_Police2() {
    Event("gamemode_farm_policechase2");
}
void mapManager::Firebase_Police3() {
    Event("gamemode_farm_policechase3");
}
void mapManager::Firebase_BuildExplo() {
    Event("gamemode_farm_buildexplo");
}
void mapManager::Firebase_Granny() {
    Event("gamemode_farm_granny");
}
// The number arrives as text and is appended as it is, without a separator: "3" gives
// "city_ramp3". The fire ring and trampoline events are built the same way.
void mapManager::Firebase_Wyskocznia_nmb(const std::string& nmb) {
    Event("city_ramp" + nmb);
}
void mapManager::Firebase_Firering(const std::string& nmb) {
    Event("city_firering" + nmb);
}
void mapManager::Firebase_Trampoline(const std::string& nmb) {
    Event("city_trampoline" + nmb);
}
void mapManager::Firebase_Animallover() {
    Event("badge_animal_lover");
}
void mapManager::Firebase_Train() {
    Event("gamemode_farm_train");
}
void mapManager::Firebase_Train_Off() {
    Event("gamemode_farm_train_off");
}
void mapManager::Firebase_Plane() {
    Event("gamemode_farm_plane");
}
void mapManager::Firebase_PlaneCrash() {
    Event("gamemode_farm_planeCrash");
}
void mapManager::Firebase_ShipEnter() {
    Event("ship_enter");
}
void mapManager::Firebase_TrainOil_OilStation() {
    Event("train_oilstation");
}
void mapManager::Firebase_TrainOil_EndStation() {
    // The total is read when the callable runs. It includes the train reward only if
    // Train_OilScore stored it before this call.
    AnalyticsExtra::Log("train_endstation", []() -> std::optional<sdk::AnalyticsParameters> {
        return AnalyticsExtra::Amount(kTrainOilReward, engine::Prefs().GetInt("SaveOilScore", 0));
    });
}
void mapManager::Firebase_Attached_Przyczepa() {
    Event("gamemode_farm_att_przyczepa");
}
void mapManager::Firebase_Attached_Prasa() {
    Event("gamemode_farm_att_prasa");
}
void mapManager::Firebase_Attached_Cysterna() {
    Event("gamemode_farm_att_cysterna");
}
void mapManager::Firebase_Attached_Plug() {
    Event("gamemode_farm_att_plug");
}
void mapManager::Firebase_Drop_Backhoe() {
    Event("gamemode_farm_drop_backhoe");
}
void mapManager::Firebase_TrailerHelper() {
    Event("gamemode_farm_trailerHelper");
}
void mapManager::Firebase_Trigger_CityEntrance() {
    Event("gamemode_farm_trigg_cityentrance");
}
void mapManager::Firebase_Trigger_StudFarm() {
    Event("gamemode_farm_trigg_studfarm");
}
void mapManager::Firebase_Trigger_Cemetery() {
    Event("gamemode_farm_trigg_cemetery");
}
void mapManager::Firebase_Asia_Seed() {
    Event("farm_rice_seed");
}
void mapManager::Firebase_PetPanel_Trigger() {
    Event("petPanel_trigger");
}
void mapManager::Firebase_Pet_Eggs(int n) {
    // Logged after the purchase was taken off the balance.
    const std::string name = "pet" + std::to_string(n) + "_unlocked_eggs";
    // Without a shop there is no price to look up, so the plain event goes out instead of one with
    // made-up amounts.
    if (petSelector::Instance.get() == nullptr) {
        Event(name);
        return;
    }
    // The callable captures only the number and looks the shop up again, so it holds no pointer to
    // a shop that may be gone. In that case the price falls back to 0.
    AnalyticsExtra::Log(name, [n]() -> std::optional<sdk::AnalyticsParameters> {
        const petSelector* shop = petSelector::Instance.get();
        const std::int64_t price = shop == nullptr ? 0 : shop->Price(n);
        const std::int64_t after = engine::Prefs().GetInt("SaveEggScore", 0);
        sdk::AnalyticsParameters p;
        p.emplace_back("item_id", "pet_" + std::to_string(n));
        p.emplace_back("method", std::string("eggs"));
        p.emplace_back("currency_type", std::string("eggs"));
        p.emplace_back("price", price);
        // The earlier balance is rebuilt from the price, because the settings already hold the
        // reduced one: a price of 50 with 30 left gives 80. Calling this before the deduction
        // would make both balances wrong.
        p.emplace_back("balance_before", price + after);
        p.emplace_back("balance_after", after);
        return p;
    });
}
// The number goes into the middle of the name, so 2 logs "pet2_active".
void mapManager::Firebase_Pet_Activated(int n) {
    Event("pet" + std::to_string(n) + "_active");
}
void mapManager::Firebase_Eggs_Collected() {
    // The amount is a fixed 10, not measured from the balance, so it has to be kept in step with
    // what a collection really adds.
    AnalyticsExtra::Log("eggs_collected", []() -> std::optional<sdk::AnalyticsParameters> {
        return AnalyticsExtra::Amount(10, engine::Prefs().GetInt("SaveEggScore", 0));
    });
}
void mapManager::Firebase_EggTimer_End() {
    Event("eggTimer_end");
}
void mapManager::Firebase_OilTimer_End() {
    Event("oilTimer_end");
}
void mapManager::Firebase_Anzu_Tag(const std::string& anzu_tag) {
    Event("anzu_" + anzu_tag);
}
