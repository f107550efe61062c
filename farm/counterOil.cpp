/*
 * Runs the oil field's countdown from the stored start time to the return of the barrels.
 * StartCounterOil begins a rest and ReadCounterOil continues a stored one; both lead to the same
 * repeating tick, which ends itself. The counter is reachable through its own Instance and through
 * FarmHubs.
 */
#include "farm/counterOil.h"

#include "engine/Engine.h"
#include "engine/time/WallClock.h"
#include "farm/mapManager.h"

void counterOil::Describe(engine::Fields<counterOil>& f) {
    f.Method("StartCounterOil", &counterOil::StartCounterOil)
        .Method("ReadCounterOil", &counterOil::ReadCounterOil)
        .Method("ClockUpdateOil", &counterOil::ClockUpdateOil);
}

void counterOil::Awake() {
    Instance = this;
    FarmHubs::oilCounter = this;
    // Must happen before Start, which reads startCOil to choose between the aura and the barrels.
    if (engine::Prefs().HasKey(kKey)) {
        ReadCounterOil();
    }
}

void counterOil::Start() {
    mapManager* hub = mapManager::Instance.get();
    if (hub == nullptr) {
        return;
    }
    if (startCOil) {
        hub->ActivateOilAura();
    } else {
        hub->ActivateOil();
    }
}

void counterOil::OnDestroy() {
    // Each reference is cleared only if it still points here, so a counter that registered later
    // keeps its place.
    if (Instance.get() == this) {
        Instance.reset();
    }
    if (FarmHubs::oilCounter.get() == this) {
        FarmHubs::oilCounter.reset();
    }
}

void counterOil::StartCounterOil() {
    wait_.Start(engine::Prefs(), engine::WallClock::UtcNow());
    startCOil = true;
    Show();
    // At most one repeat is added here, even when a rest is restarted early.
    if (!IsInvoking("ClockUpdateOil")) {
        InvokeRepeating("ClockUpdateOil", 0, kTickSeconds);
    }
}

void counterOil::ReadCounterOil() {
    startCOil = wait_.Resume(engine::Prefs(), engine::WallClock::UtcNow());
    if (startCOil) {
        Show();
        InvokeRepeating("ClockUpdateOil", 0, kTickSeconds);
    }
}

void counterOil::ClockUpdateOil() {
    if (!startCOil) {
        return;
    }
    const bool ended = wait_.Tick(engine::Prefs(), engine::WallClock::UtcNow());
    // Shown before the end is tested, so the final value also reaches the fields and the map.
    Show();
    if (!ended) {
        return;
    }
    startCOil = false;
    CancelInvoke("ClockUpdateOil");
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->TimerOilText();
        hub->ActivateOil();
        hub->DeActivateOilAura();
        hub->Firebase_OilTimer_End();
    }
}

void counterOil::Show() {
    livesTimerOil = wait_.text();
    xMinutesOil = wait_.minutes();
    xSecondsOil = wait_.seconds();
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->TimerOilText();
    }
}
