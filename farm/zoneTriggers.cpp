/*
 * Tells the player from other colliders and passes zone events on to the map hub. The three visit
 * zones share LogFirstVisit and differ in the hub method they hand it; the music zone swaps tracks
 * on entering and leaving. Without a hub nothing is logged or played.
 */
#include "farm/zoneTriggers.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "farm/mapManager.h"
#include "onfoot/OnFootState.h"

namespace zone_triggers {

bool IsPlayerVehicle(engine::Collider& other) {
    return other.gameObject().CompareTag("bike") ||
           engine::TriggerEntries::BodyOf(other).CompareTag("bike");
}

bool IsPlayer(engine::Collider& other) {
    return IsPlayerVehicle(other) || OnFootState::IsWalker(&other);
}

} // namespace zone_triggers

namespace {

template <class Zone> void LogFirstVisit(Zone& zone, engine::Collider& other,
                                         void (mapManager::*event)()) {
    // A walker or other collider returns before doOnce is set, so it does not use up the visit.
    if (zone.doOnce || !zone_triggers::IsPlayerVehicle(other)) {
        return;
    }
    // Set before the hub is looked up: without a hub the visit still counts.
    zone.doOnce = true;
    if (mapManager* hub = mapManager::Instance.get()) {
        (hub->*event)();
    }
}

} // namespace

void triggerCemetery::OnTriggerEnter(engine::Collider& other) {
    LogFirstVisit(*this, other, &mapManager::Firebase_Trigger_Cemetery);
}

void triggerCityEntrance::OnTriggerEnter(engine::Collider& other) {
    LogFirstVisit(*this, other, &mapManager::Firebase_Trigger_CityEntrance);
}

void triggerStudFarm::OnTriggerEnter(engine::Collider& other) {
    LogFirstVisit(*this, other, &mapManager::Firebase_Trigger_StudFarm);
}

void musicAsiaSwitch::OnTriggerEnter(engine::Collider& other) {
    if (!zone_triggers::IsPlayer(other) || !entries_.First(other)) {
        return;
    }
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Play_Asian_Music();
    }
}

void musicAsiaSwitch::OnTriggerExit(engine::Collider& other) {
    // Exits have their own record, separate from the one for entries.
    if (!zone_triggers::IsPlayer(other) || !exits_.First(other)) {
        return;
    }
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Play_Default_Music();
    }
}
