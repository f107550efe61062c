/*
 * Rebuilds three lines of figures on each LateUpdate and hands them to Show(), which writes only
 * real changes. The tank line depends on the stored vehicle number, the loads come from static
 * scores of the pipe and the press, and the farm total from the settings. Nothing is cached here,
 * so a new vehicle or score appears on the next pass.
 */
#include "farm/farmStatusPanel.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "farm/koszenieScript.h"
#include "farm/pipeController.h"
#include "farm/prasaController.h"

void farmStatusPanel::Describe(engine::Fields<farmStatusPanel>& f) {
    f.Field("tank_txt", &farmStatusPanel::tank_txt)
        .Field("loads_txt", &farmStatusPanel::loads_txt)
        .Field("totals_txt", &farmStatusPanel::totals_txt)
        .Field("koszenie_bizon", &farmStatusPanel::koszenie_bizon)
        .Field("koszenie_corn", &farmStatusPanel::koszenie_corn)
        .Field("koszenie_class", &farmStatusPanel::koszenie_class);
}

namespace {

void Show(const engine::ObjectRef& object, const std::string& value) {
    if (engine::GameObject* o = object.get()) {
        // A missing object or Text is skipped; comparing first avoids rewriting the same string
        // every frame.
        if (auto* text = o->GetComponent<engine::ui::Text>(); text != nullptr && text->text != value) {
            text->text = value;
        }
    }
}

} // namespace

void farmStatusPanel::LateUpdate() {
    const int car = engine::Prefs().GetInt("selectedCar", 0);
    // Vehicles 1, 3 and 8 have a tank; other numbers, or an unassigned harvester, give null and an
    // empty tank line.
    const koszenieScript* k = car == 1   ? koszenie_bizon.get()
                              : car == 3 ? koszenie_corn.get()
                              : car == 8 ? koszenie_class.get()
                                         : nullptr;
    if (k != nullptr) {
        // The last branch can only be vehicle 8, because k is null for other numbers.
        const int amount = car == 1 ? k->klosAmount : car == 3 ? k->klos_cornAmount : k->klos_classAmount;
        Show(tank_txt, "TANK " + std::to_string(amount) + "/" +
                           std::to_string(koszenieScript::kTankFull));
    } else {
        Show(tank_txt, "");
    }
    Show(loads_txt, "WHEAT " + std::to_string(pipeController::ziarno_wheat_score) + " KG  CORN " +
                        std::to_string(pipeController::ziarno_corn_score) + " KG  RICE " +
                        std::to_string(pipeController::ziarno_rice_score) + " KG  HAY " +
                        std::to_string(prasaController::ziarno_hay_score) + " KG");
    Show(totals_txt, "FARM " + std::to_string(engine::Prefs().GetInt("SaveFarmScore", 0)) + " KG");
}
