/*
 * Turns colliders that enter the oil field's volumes into dialogs, a trailer flag and a single
 * load. checkerTrailerOil and triggerOilBarrels meet only through oilScript: the first reports the
 * trailer there, the second reads isTrailerConnected, so the trailer must have reached the checker
 * before the barrels can load.
 */
#include "farm/oilTriggers.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "farm/FarmJobDialogs.h"
#include "farm/PlayerTrigger.h"
#include "farm/mapManager.h"
#include "farm/oilScript.h"

namespace {

void TrailerDialog() {
    if (FarmJobDialogs* d = FarmJobDialogs::Instance.get()) {
        d->ShowOil_Trailer_Dialog();
    } else {
        engine::Log::Info("triggerOilBarrels: bring a trailer to load the barrels");
    }
    farm_jobs::ReleaseVehicle();
}

} // namespace

void triggerOilDialog::OnTriggerEnter(engine::Collider& other) {
    // The player test runs first, so other colliders never reach entries_.
    if (!farm_jobs::IsPlayer(other) || !entries_.First(other)) {
        return;
    }
    if (FarmJobDialogs* d = FarmJobDialogs::Instance.get()) {
        d->ShowOil_Dialog();
    }
    farm_jobs::ReleaseVehicle();
}

void checkerTrailerOil::OnTriggerEnter(engine::Collider& other) {
    oilScript* oil = oilScript::Instance.get();
    if (oil == nullptr) {
        return;
    }
    if (other.gameObject().CompareTag("przyczepatrigger")) {
        oil->Trailer_Connected();
    } else if (farm_jobs::IsVehicle(other)) {
        oil->Trailer_Disconnected();
    }
}

void triggerOilBarrels::OnTriggerEnter(engine::Collider& other) {
    const bool vehicle = farm_jobs::IsVehicle(other);
    if ((!vehicle && !farm_jobs::IsFarmer(other)) || !entries_.First(other)) {
        return;
    }
    oilScript* oil = oilScript::Instance.get();
    if (oil == nullptr) {
        return;
    }
    if (!oil->isTrailerConnected) {
        TrailerDialog();
        return;
    }
    // With a trailer there, a walking farmer passes every test above and nothing happens.
    if (vehicle && !doOnce) {
        doOnce = true;
        Load();
    }
}

// Uses oilScript unchecked, so a caller must first make sure Instance is set, as OnTriggerEnter
// does.
void triggerOilBarrels::Load() {
    oilScript* oil = oilScript::Instance.get();
    oil->oilScore_Update();
    oil->Barrels_Ground_Off();
    oil->Barrels_Przyczepa_On();
    mapManager* hub = mapManager::Instance.get();
    if (hub != nullptr) {
        hub->Audio_OilBarrels();
        hub->DeActivateOilArrows();
    }
    if (FarmJobDialogs* d = FarmJobDialogs::Instance.get()) {
        d->ShowOil_Market_Dialog();
    }
    oil->Oil_Pouring_Off();
    farm_jobs::ReleaseVehicle();
    engine::Log::Info("triggerOilBarrels: " + std::to_string(oilScript::oilScore) +
                      " barrels on the trailer");
    // Comes last because it switches off the object this code runs on; OnEnable clears doOnce when
    // it is activated again.
    gameObject().SetActive(false);
}
