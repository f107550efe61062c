#include "farm/FarmSetup.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "farm/childDestroyer.h"
#include "farm/farmStatusPanel.h"
#include "farm/headerController.h"
#include "farm/koszenieScript.h"
#include "farm/mapManager.h"
#include "farm/oilScript.h"
#include "farm/pickPrzyczepa.h"
#include "farm/pipeController.h"
#include "farm/plugTriger.h"
#include "farm/prasaController.h"
#include "farm/skupController.h"

namespace farm {

void RegisterComponents() {
    engine::RegisterComponent<mapManager>();
    engine::RegisterComponent<headerController>();
    engine::RegisterComponent<koszenieScript>();
    engine::RegisterComponent<pipeController>();
    engine::RegisterComponent<prasaController>();
    engine::RegisterComponent<pickPrzyczepa>();
    engine::RegisterComponent<plugTriger>();
    engine::RegisterComponent<skupController>();
    engine::RegisterComponent<skupController_oil>();
    engine::RegisterComponent<childDestroyer>();
    engine::RegisterComponent<farmStatusPanel>();
    engine::Engine::AddProcessStartHook("farm", [](engine::Engine&) {
        mapManager::ResetProcessState();
        headerController::ResetProcessState();
        pipeController::ResetProcessState();
        prasaController::ResetLoads();
        oilScript::oilScore = 0;
    });
}

void WriteState(engine::Engine& engine, nlohmann::json& state) {
    if (mapManager::Instance.get() == nullptr) {
        return;
    }
    const engine::Settings& prefs = engine.settings();
    nlohmann::json f;
    const int car = prefs.GetInt("selectedCar", 0);
    int tank = 0;
    for (const koszenieScript* k : engine.FindObjectsOfType<koszenieScript>(true)) {
        if (car == 1 && k->header_bizon.get() != nullptr) {
            tank = k->klosAmount;
        } else if (car == 3 && k->header_corn.get() != nullptr) {
            tank = k->klos_cornAmount;
        } else if (car == 8 && k->header_class.get() != nullptr) {
            tank = k->klos_classAmount;
        }
    }
    f["tank"] = tank;
    f["loads"] = {{"wheat", pipeController::ziarno_wheat_score},
                  {"corn", pipeController::ziarno_corn_score},
                  {"rice", pipeController::ziarno_rice_score},
                  {"hay", prasaController::ziarno_hay_score},
                  {"oil", oilScript::oilScore},
                  {"pours", pipeController::iterator_performance_counter}};
    f["totals"] = {{"SaveFarmScore", prefs.GetInt("SaveFarmScore", 0)},
                   {"SaveEggScore", prefs.GetInt("SaveEggScore", 0)},
                   {"SaveOilScore", prefs.GetInt("SaveOilScore", 0)}};
    state["farm"] = std::move(f);
}

} // namespace farm
