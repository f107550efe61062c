/*
 * Handles what enters the spray and the field's trigger. The spray works on the crop object it
 * meets, and the tag it leaves there decides how the next contact treats that crop.
 */
#include "farm/wateringController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "farm/FarmJobHints.h"
#include "farm/attachVehicle.h"

void wateringController::Describe(engine::Fields<wateringController>& f) {
    f.Field("_meshrenderer", &wateringController::_meshrenderer);
}

void wateringController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& crop = other.gameObject();
    if (crop.CompareTag("koszenie") || crop.CompareTag("koszenie_corn")) {
        engine::Transform& tr = crop.transform();
        const engine::Vec3 s = tr.localScale();
        tr.SetLocalScale({s.x, kGrownHeight, s.z});
    }
    // Tested after the height step, so a stalk retagged here keeps its height until the spray
    // enters it again.
    if (crop.CompareTag("klos_siew")) {
        if (engine::MeshRenderer* r = crop.GetComponent<engine::MeshRenderer>()) {
            _meshrenderer = r;
            r->SetEnabled(true);
        }
        crop.SetTag("koszenie");
    }
}

void wateringFieldTrigger::Describe(engine::Fields<wateringFieldTrigger>& f) {
    f.Field("showOnce", &wateringFieldTrigger::showOnce);
}

void wateringFieldTrigger::OnTriggerEnter(engine::Collider&) {
    // With the tank hitched showOnce stays unset, so the hint is still available for a later entry
    // without it.
    if (showOnce || attachVehicle_cysterna::cysternaConnected) {
        return;
    }
    showOnce = true;
    if (FarmJobHints* hints = FarmJobHints::Instance.get()) {
        hints->WaterField();
    } else {
        engine::Log::Info("wateringFieldTrigger: bring the water tank to water the field");
    }
}
