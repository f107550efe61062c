/*
 * Turns a player's trigger entry into one counted egg. The stored total is raised first, then the
 * static count shared by the eggs, which Collected() checks for a full round. Hub, counter and
 * dialogs are optional: a missing one is skipped and the counting goes on.
 */
#include "farm/eggScript.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Saturating.h"
#include "engine/physics/Collider.h"
#include "farm/FarmJobDialogs.h"
#include "farm/PlayerTrigger.h"
#include "farm/counterEggs.h"
#include "farm/mapManager.h"

void eggScript::OnTriggerEnter(engine::Collider& other) {
    if (doOnce || !farm_jobs::IsPlayer(other) || !entries_.First(other)) {
        return;
    }
    engine::Settings& prefs = engine::Prefs();
    eggScore = engine::SaturatingAdd(prefs.GetInt("SaveEggScore", 0), 1);
    prefs.SetInt("SaveEggScore", eggScore);
    mapManager* hub = mapManager::Instance.get();
    if (hub != nullptr) {
        hub->Audio_Egg();
    }
    // Keeps a second entry from counting the same egg again; OnEnable clears it when the egg is
    // switched back on.
    doOnce = true;
    ++eggCount;
    Collected();
    gameObject().SetActive(false);
}

void eggScript::Collected() {
    // Picks 1 to 9 end here; the tenth resets the count, so the next egg is 1 again.
    if (eggCount != kEggsPerRound) {
        return;
    }
    eggCount = 0;
    if (counterEggs* counter = counterEggs::Instance.get()) {
        counter->StartCounterEggs();
    }
    if (FarmJobDialogs* d = FarmJobDialogs::Instance.get()) {
        d->ShowEgg_Dialog();
        d->Eggs_collected();
    }
    mapManager* hub = mapManager::Instance.get();
    if (hub != nullptr) {
        hub->ActivateEggAura();
        hub->Firebase_Eggs_Collected();
        hub->SetFirebase_Egg_Score();
    }
}

void triggerEggDialog::OnTriggerEnter(engine::Collider& other) {
    if (!farm_jobs::IsPlayer(other) || !entries_.First(other)) {
        return;
    }
    if (FarmJobDialogs* d = FarmJobDialogs::Instance.get()) {
        d->ShowEgg_Dialog();
    }
    farm_jobs::ReleaseVehicle();
}
