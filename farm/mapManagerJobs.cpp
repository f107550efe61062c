// The farm hub's part of the oil and egg jobs: laying the barrels and eggs
// out, the auras and arrows that lead to them, the countdown texts.
#include "engine/GameObject.h"
#include "farm/FarmUi.h"
#include "farm/counterEggs.h"
#include "farm/counterOil.h"
#include "farm/mapManager.h"
#include "farm/oilScript.h"

// auraOil and OilArrows, which the functions below also switch, are not in this list.
void mapManager::DescribeJobs(engine::Fields<mapManager>& f) {
    f.Field("TimerOil", &mapManager::TimerOil)
        .Field("auraEgg", &mapManager::auraEgg)
        .Field("eggsArrows", &mapManager::eggsArrows)
        .Field("TimerEggs", &mapManager::TimerEggs)
        .Field("eggs", &mapManager::eggs);
    f.Method("ActivateOil", &mapManager::ActivateOil)
        .Method("ActivateOilAura", &mapManager::ActivateOilAura)
        .Method("DeActivateOilAura", &mapManager::DeActivateOilAura)
        .Method("DeActivateOilArrows", &mapManager::DeActivateOilArrows)
        .Method("TimerOilText", &mapManager::TimerOilText)
        .Method("ActivateEggs", &mapManager::ActivateEggs)
        .Method("ActivateEggAura", &mapManager::ActivateEggAura)
        .Method("DeActivateEggAura", &mapManager::DeActivateEggAura)
        .Method("TimerEggsText", &mapManager::TimerEggsText);
}

// Sets the oil field up for a new job: barrels, pouring oil and the dialog trigger. The arrows
// come on even when no oilScript exists.
void mapManager::ActivateOil() {
    if (oilScript* oil = oilScript::Instance.get()) {
        oil->Barrels_Ground_On();
        oil->Oil_Pouring_On();
        oil->Trigger_Main_Collider();
    }
    farm_ui::SetActive(OilArrows, true);
}

// The aura and the arrows take turns, so showing one hides the other.
void mapManager::ActivateOilAura() {
    farm_ui::SetActive(auraOil, true);
    farm_ui::SetActive(OilArrows, false);
}

// The arrows stay off here, unlike in the egg version; ActivateOil is what turns them on.
void mapManager::DeActivateOilAura() {
    farm_ui::SetActive(auraOil, false);
}

void mapManager::DeActivateOilArrows() {
    farm_ui::SetActive(OilArrows, false);
}

// Copies the counter's text as it stands now, so it has to be called again after each change.
// Without a counter the old text stays.
void mapManager::TimerOilText() {
    if (counterOil* c = counterOil::Instance.get()) {
        farm_ui::SetText(TimerOil, c->livesTimerOil);
    }
}

void mapManager::ActivateEggs() {
    // The whole list is switched on, so eggs that were hidden one by one come back together.
    for (const engine::ObjectRef& egg : eggs) {
        farm_ui::SetActive(egg, true);
    }
}

void mapManager::ActivateEggAura() {
    farm_ui::SetActive(auraEgg, true);
    farm_ui::SetActive(eggsArrows, false);
}

// Hiding the egg aura brings the arrows back in the same step, so no separate call is needed.
void mapManager::DeActivateEggAura() {
    farm_ui::SetActive(auraEgg, false);
    farm_ui::SetActive(eggsArrows, true);
}

void mapManager::TimerEggsText() {
    if (counterEggs* c = counterEggs::Instance.get()) {
        farm_ui::SetText(TimerEggs, c->livesTimerEggs);
    }
}
