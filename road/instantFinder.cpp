/*
 * Registers itself as the road's finder, then passes each rebase request to one set of live
 * objects. Each call covers a single type, so a complete shift needs all of them.
 */
#include "road/instantFinder.h"

#include "road/MoveObject.h"
#include "road/destroyBuildings.h"
#include "road/destroyBuildingsAlpha.h"
#include "road/moveBariera.h"

void instantFinder::Awake() {
    Instance = this;
    VehicleHubs::roadFinder = this;
}

void instantFinder::OnDestroy() {
    if (Instance.get() == this) {
        Instance = nullptr;
    }
    // Tested apart from Instance, since another finder may have replaced either reference.
    if (VehicleHubs::roadFinder.get() == this) {
        VehicleHubs::roadFinder = nullptr;
    }
}

// A rebase only moves objects; it creates and destroys none, so the live
// sets can be walked in place.
void instantFinder::StartFind() {
    // Buildings join this set in OnEnable and leave in OnDisable, so disabled ones are not
    // shifted.
    for (destroyBuildings* b : destroyBuildings::Members()) {
        b->ResetPos_FloatingPrecision();
    }
}

void instantFinder::StartFind_Cars() {
    for (MoveObject* m : MoveObject::Members()) {
        m->ResetPos_FloatingPrecision_Cars();
    }
}

void instantFinder::StartFind_Buildings_Alpha() {
    // Fading buildings have their own set, which StartFind does not reach.
    for (destroyBuildingsAlpha* b : destroyBuildingsAlpha::Members()) {
        b->ResetPos_FloatingPrecision();
    }
}

void instantFinder::StartFind_Bariery() {
    for (moveBariera* b : moveBariera::Members()) {
        b->ResetPos_FloatingPrecision_Bariera();
    }
}
