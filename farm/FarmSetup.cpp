/*
 * Ties the farm's parts together at two points: the registration of component types, with a reset
 * at process start, and the farm's share of the state output. Both handle the core jobs here and
 * hand the rest to the setup functions of other farm parts. The state is gathered in a local
 * object, which the helpers extend in turn and which is moved into `state` at the end. Its figures
 * come from saved settings, statics and live components.
 */
#include "farm/FarmSetup.h"

#include "farm/FarmPetsAndTutorial.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "farm/FarmHudSetup.h"
#include "farm/FarmMachines.h"
#include "farm/childDestroyer.h"
#include "farm/counterEggs.h"
#include "farm/counterOil.h"
#include "farm/eggScript.h"
#include "farm/farmDialogClose.h"
#include "farm/farmStatusPanel.h"
#include "farm/headerController.h"
#include "farm/koszenieScript.h"
#include "farm/mapManager.h"
#include "farm/oilScript.h"
#include "farm/oilTriggers.h"
#include "farm/pickPrzyczepa.h"
#include "farm/pipeController.h"
#include "farm/plugTriger.h"
#include "farm/prasaController.h"
#include "farm/skupController.h"
#include "farm/StationAndGiftSetup.h"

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
    engine::RegisterComponent<oilScript>();
    engine::RegisterComponent<counterOil>();
    engine::RegisterComponent<counterEggs>();
    engine::RegisterComponent<triggerOilDialog>();
    engine::RegisterComponent<checkerTrailerOil>();
    engine::RegisterComponent<triggerOilBarrels>();
    engine::RegisterComponent<eggScript>();
    engine::RegisterComponent<triggerEggDialog>();
    engine::RegisterComponent<farmStatusPanel>();
    RegisterStationAndGiftComponents();
    RegisterHudComponents();
    engine::RegisterComponent<farmDialogClose>();
    RegisterMachineComponents();
    RegisterPetAndTutorialComponents();
    // The counts cleared here are statics and outlive the scene objects, so the reset hangs on
    // process start and not on a component.
    engine::Engine::AddProcessStartHook("farm", [](engine::Engine&) {
        mapManager::ResetProcessState();
        headerController::ResetProcessState();
        pipeController::ResetProcessState();
        prasaController::ResetLoads();
        oilScript::oilScore = 0;
        eggScript::eggCount = 0;
    });
}

void WriteState(engine::Engine& engine, nlohmann::json& state) {
    // Without the hub `state` gets no `farm` key at all. The egg loop below also relies on this
    // test, as it uses the instance unchecked.
    if (mapManager::Instance.get() == nullptr) {
        return;
    }
    const engine::Settings& prefs = engine.settings();
    nlohmann::json f;
    const int car = prefs.GetInt("selectedCar", 0);
    int tank = 0;
    // The tank reported is that of the selected vehicle: car 1 pairs with header_bizon, 3 with
    // header_corn, 8 with header_class. With car 3, a script without header_corn is passed over
    // and one with it gives its klos_cornAmount. Another car leaves 0, and of several matches the
    // last wins.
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
    // These totals are read from the settings, unlike the loads above, which are statics; a key
    // not stored yet reads as 0.
    f["totals"] = {{"SaveFarmScore", prefs.GetInt("SaveFarmScore", 0)},
                   {"SaveEggScore", prefs.GetInt("SaveEggScore", 0)},
                   {"SaveOilScore", prefs.GetInt("SaveOilScore", 0)}};
    nlohmann::json jobs;
    int eggsOut = 0;
    for (const engine::ObjectRef& egg : mapManager::Instance->eggs) {
        const engine::GameObject* o = egg.get();
        // Counts the eggs that are still active; an empty handle or a hidden egg adds 0.
        eggsOut += (o != nullptr && o->activeSelf()) ? 1 : 0;
    }
    jobs["eggsOnMap"] = eggsOut;
    jobs["eggsThisRound"] = eggScript::eggCount;
    const counterEggs* eggsWait = counterEggs::Instance.get();
    // The timer text is passed on only while the wait runs, so "" means that no wait is under way.
    jobs["eggsWait"] =
        (eggsWait != nullptr && eggsWait->startCEggs) ? eggsWait->livesTimerEggs : "";
    const oilScript* oil = oilScript::Instance.get();
    jobs["barrelsOnGround"] =
        oil != nullptr && oil->barrels_ground.get() != nullptr && oil->barrels_ground->activeSelf();
    jobs["trailerAtBarrels"] = oil != nullptr && oil->isTrailerConnected;
    const counterOil* oilWait = counterOil::Instance.get();
    jobs["oilWait"] = (oilWait != nullptr && oilWait->startCOil) ? oilWait->livesTimerOil : "";
    f["jobs"] = std::move(jobs);
    // The helpers write into f, so they have to run before it is moved into `state`.
    WriteStationAndGiftState(engine, f);
    WriteHudState(engine, f);
    WriteMachineState(engine, f);
    WritePetAndTutorialState(engine, f);
    state["farm"] = std::move(f);
}

} // namespace farm
