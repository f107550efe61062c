#include "farm/plugTriger.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "farm/FarmUi.h"
#include "farm/attachVehicle.h"

void plugTriger::Describe(engine::Fields<plugTriger>& f) {
    f.Field("explo_particle", &plugTriger::explo_particle)
        .Field("_asource_plug", &plugTriger::_asource_plug)
        .Field("explo", &plugTriger::explo);
}

void plugTriger::OnTriggerEnter(engine::Collider& other) {
    // A plough on a hitch works only while a tractor pulls it.
    if (const attachVehicle_plug* hitch = gameObject().GetComponentInParent<attachVehicle_plug>();
        hitch != nullptr && !hitch->isConnected) {
        return;
    }
    engine::GameObject& object = other.gameObject();
    touchedObject = object;
    if (object.CompareTag("koszenie")) {
        engine::Engine::Current().Destroy(&object);
        return;
    }
    if (object.CompareTag("Street") && object.layer() != kProtectedLayer) {
        // Out of reach at once, so a second collider of it bursts nothing more.
        object.SetTag("Untagged");
        farm_ui::SetActive(explo_particle, false);
        farm_ui::SetActive(explo_particle, true);
        farm_ui::PlayOnce(_asource_plug, explo);
        engine::Engine::Current().Destroy(&object, kStreetRemoveDelay);
    }
}
