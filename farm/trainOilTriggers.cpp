/*
 * Moves the oil barrels between station, wagon and port as the barrel wagon passes, and sends the
 * ship out after an unload. Two static flags link the volumes: each sets its own flag when it acts
 * and clears the other's, which makes them take turns. The barrels are switched through trainCAM,
 * while the score and events go to the map hub; either may be absent without stopping the
 * exchange. Colliders that are not handled as the wagon go on to the first-visit dialog check.
 */
#include "farm/trainOilTriggers.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "farm/CarPath.h"
#include "farm/PlayerTrigger.h"
#include "farm/RideHubs.h"
#include "farm/RideSwitch.h"
#include "farm/mapManager.h"
#include "farm/trainCAM.h"

namespace {

bool IsBarrelWagon(engine::Collider& other) {
    return other.gameObject().CompareTag("train_barrel");
}

// The player's vehicle at a station sees the oil-train dialog once.
void FirstVisitDialog(bool& doOnce2, engine::Collider& other) {
    // The flag belongs to the calling volume, so station and port each show the dialog once. The
    // walking farmer does not use it up unless IsVehicle accepts his collider.
    if (doOnce2 || !farm_jobs::IsVehicle(other)) {
        return;
    }
    doOnce2 = true;
    rides::TrainDialog(&FarmTrainDialogs::ShowOil_Train_Dialog, "ShowOil_Train_Dialog");
}

} // namespace

void trainBarrelTrigger::Describe(engine::Fields<trainBarrelTrigger>& f) {
    f.Field("doOnce2", &trainBarrelTrigger::doOnce2);
}

// The flag is static and would otherwise keep its value from an earlier scene. Each volume clears
// only its own flag.
void trainBarrelTrigger::Awake() {
    doOnceBarrelTrigger = false;
}

void trainBarrelTrigger::OnTriggerEnter(engine::Collider& other) {
    // From a fresh start both flags are false. Loading makes them true here and false at the port,
    // so a second pass here does nothing until the port has unloaded and swapped them.
    if (IsBarrelWagon(other) && !doOnceBarrelTrigger) {
        rides::TrainDialog(&FarmTrainDialogs::ShowOil_TrainCollected_Dialog,
                           "ShowOil_TrainCollected_Dialog");
        if (trainCAM* train = trainCAM::Instance.get()) {
            train->Train_Barrels_Ground_Off();
            train->Train_Barrels_On();
        }
        // These two lines must stay together: without the second, the port would stay blocked
        // after its first unload.
        doOnceBarrelTrigger = true;
        trainEndStationTrigger::doOnceEndStationTrigger = false;
        if (mapManager* hub = mapManager::Instance.get()) {
            hub->Firebase_TrainOil_OilStation();
        }
        return;
    }
    FirstVisitDialog(doOnce2, other);
}

void trainEndStationTrigger::Describe(engine::Fields<trainEndStationTrigger>& f) {
    f.Field("doOnce2", &trainEndStationTrigger::doOnce2)
        .Field("_shipAudioS", &trainEndStationTrigger::_shipAudioS)
        .Field("_horn_ship", &trainEndStationTrigger::_horn_ship)
        .Field("_shipcarpath", &trainEndStationTrigger::_shipcarpath);
    f.Method("ShipHorn", &trainEndStationTrigger::ShipHorn)
        .Method("ShipStop", &trainEndStationTrigger::ShipStop);
}

// Clears all three static flags at once, including the station's, without needing either
// component.
void trainEndStationTrigger::ResetProcessState() {
    doOnceEndStationTrigger = false;
    firstDeliveryShip = false;
    trainBarrelTrigger::doOnceBarrelTrigger = false;
}

void trainEndStationTrigger::Awake() {
    doOnceEndStationTrigger = false;
    firstDeliveryShip = false;
}

void trainEndStationTrigger::OnTriggerEnter(engine::Collider& other) {
    if (IsBarrelWagon(other) && !doOnceEndStationTrigger) {
        mapManager* hub = mapManager::Instance.get();
        if (trainCAM* train = trainCAM::Instance.get()) {
            train->Train_Barrels_Ground_On();
            train->Train_Barrels_Off();
        }
        // The score is added inside the flag's guard, so several wagon colliders entering during
        // one unload score once.
        if (hub != nullptr) {
            hub->Train_OilScore();
        }
        doOnceEndStationTrigger = true;
        trainBarrelTrigger::doOnceBarrelTrigger = false;
        rides::TrainDialog(&FarmTrainDialogs::ShowOil_TrainEndStation_Dialog,
                           "ShowOil_TrainEndStation_Dialog");
        // The wait runs in a coroutine, so the rest of the unload finishes without waiting for the
        // ship.
        StartCoroutine(Ship());
        firstDeliveryShip = true;
        if (hub != nullptr) {
            hub->Firebase_TrainOil_EndStation();
        }
        return;
    }
    FirstVisitDialog(doOnce2, other);
}

engine::Task trainEndStationTrigger::Ship() {
    // A count rather than a flag, so departures whose waits overlap are all included.
    ++departuresWaiting_;
    co_await engine::WaitForSeconds(kShipDepartureDelay);
    --departuresWaiting_;
    ShipHorn();
    if (CarPath* ship = _shipcarpath.get()) {
        // The follower is enabled before it is told to start, as with the train.
        ship->SetEnabled(true);
        ship->ShipStart_CarPath();
    }
}

void trainEndStationTrigger::ShipHorn() {
    if (engine::AudioSource* s = _shipAudioS.get()) {
        s->PlayOneShot(_horn_ship);
    }
}

// The horn sounds even when no path is set.
void trainEndStationTrigger::ShipStop() {
    if (CarPath* ship = _shipcarpath.get()) {
        ship->ShipStop_CarPath();
    }
    ShipHorn();
}

// Only sounds the horn through the port; the ship's path is not touched.
void triggerStopShip::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("ship_horn")) {
        return;
    }
    if (trainEndStationTrigger* port = _trainEndScript.get()) {
        port->ShipHorn();
    }
}
