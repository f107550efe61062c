/*
 * Runs the eggs' countdown: JobWait keeps the time, a repeating call ticks it, and Show copies its
 * text and numbers into the public fields before the map reads them. startCEggs tells whether a
 * rest is running and decides between the aura and the eggs.
 */
#include "farm/counterEggs.h"

#include "engine/Engine.h"
#include "engine/time/WallClock.h"
#include "farm/mapManager.h"

void counterEggs::Describe(engine::Fields<counterEggs>& f) {
    f.Method("StartCounterEggs", &counterEggs::StartCounterEggs)
        .Method("ReadCounterEggs", &counterEggs::ReadCounterEggs)
        .Method("ClockUpdateEggs", &counterEggs::ClockUpdateEggs);
}

void counterEggs::Awake() {
    Instance = this;
    // Resuming here settles startCEggs before Start chooses what the map shows.
    if (engine::Prefs().HasKey(kKey)) {
        ReadCounterEggs();
    }
}

void counterEggs::Start() {
    mapManager* hub = mapManager::Instance.get();
    if (hub == nullptr) {
        return;
    }
    if (startCEggs) {
        hub->ActivateEggAura();
    } else {
        hub->ActivateEggs();
    }
}

void counterEggs::OnDestroy() {
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void counterEggs::StartCounterEggs() {
    wait_.Start(engine::Prefs(), engine::WallClock::UtcNow());
    startCEggs = true;
    Show();
    // A restart during a running countdown keeps the existing repeat instead of adding a second
    // one.
    if (!IsInvoking("ClockUpdateEggs")) {
        InvokeRepeating("ClockUpdateEggs", 0, kTickSeconds);
    }
}

void counterEggs::ReadCounterEggs() {
    // False means no rest is left to run, so no tick is scheduled and Start lays out the eggs.
    startCEggs = wait_.Resume(engine::Prefs(), engine::WallClock::UtcNow());
    if (startCEggs) {
        Show();
        InvokeRepeating("ClockUpdateEggs", 0, kTickSeconds);
    }
}

void counterEggs::ClockUpdateEggs() {
    if (!startCEggs) {
        return;
    }
    const bool ended = wait_.Tick(engine::Prefs(), engine::WallClock::UtcNow());
    Show();
    if (!ended) {
        return;
    }
    // Cleared before the map is called, so the map finds the rest already over.
    startCEggs = false;
    CancelInvoke("ClockUpdateEggs");
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->TimerEggsText();
        hub->ActivateEggs();
        hub->DeActivateEggAura();
        hub->Firebase_EggTimer_End();
    }
}

void counterEggs::Show() {
    livesTimerEggs = wait_.text();
    xMinutesEggs = wait_.minutes();
    xSecondsEggs = wait_.seconds();
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->TimerEggsText();
    }
}
