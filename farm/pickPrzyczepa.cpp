/*
 * Toggles the farmhand between his seat and the trailer each time a trailer trigger's entry is
 * accepted. isPicked chooses the direction, and isHelperActive is what HelperActive reports to
 * other code.
 */
#include "farm/pickPrzyczepa.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "farm/FarmUi.h"
#include "farm/mapManager.h"
#include "vehicles/VehicleControl.h"

void pickPrzyczepa::Describe(engine::Fields<pickPrzyczepa>& f) {
    f.Field("ludzikPrzyczepa", &pickPrzyczepa::ludzikPrzyczepa)
        .Field("ludzikSiedzacy", &pickPrzyczepa::ludzikSiedzacy)
        .Field("dialog_Helper", &pickPrzyczepa::dialog_Helper);
    f.Method("Show_Dialog_Helper", &pickPrzyczepa::Show_Dialog_Helper);
}

void pickPrzyczepa::OnTriggerEnter(engine::Collider& other) {
    // The tag is tested first, so other colliders are never passed to entries_.
    if (!other.gameObject().CompareTag("przyczepatrigger") || !entries_.First(other)) {
        return;
    }
    if (!isPicked) {
        // The two figures are switched together, so one shows while the other is hidden.
        farm_ui::SetActive(ludzikPrzyczepa, true);
        farm_ui::SetActive(ludzikSiedzacy, false);
        isPicked = true;
        Show_Dialog_Helper();
        isHelperActive = true;
        if (mapManager* hub = mapManager::Instance.get()) {
            hub->Audio_PickBuddy();
        }
    } else {
        farm_ui::SetActive(ludzikPrzyczepa, false);
        farm_ui::SetActive(ludzikSiedzacy, true);
        isPicked = false;
        isHelperActive = false;
    }
}

void pickPrzyczepa::Show_Dialog_Helper() {
    // doOnce limits this to one run per component, while the stored key limits the dialog across
    // sessions; the hub call below therefore still happens when the dialog was shown in an earlier
    // session.
    if (doOnce) {
        return;
    }
    doOnce = true;
    mapManager* hub = mapManager::Instance.get();
    if (hub != nullptr) {
        hub->Firebase_TrailerHelper();
    }
    engine::Settings& prefs = engine::Prefs();
    if (prefs.HasKey(kDialogKey)) {
        return;
    }
    farm_ui::SetActive(dialog_Helper, true);
    if (hub != nullptr) {
        hub->Hide_Admob_Banner();
    }
    // Stored as soon as the dialog opens, not when it is closed.
    prefs.SetString(kDialogKey, kDialogValue);
    if (VehicleControl* v = VehicleControl::Instance.get()) {
        v->StopPointEventsWhenCrash();
    }
}
