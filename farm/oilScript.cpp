/*
 * Switches the oil field's scene objects on and off and counts the barrels on the trailer. On
 * waking it publishes itself twice: as Instance for the farm hub, and as FarmHubs::oilTrailer for
 * the oil market, which hides the trailer's barrels after a sale. The count is static and is read
 * and cleared directly by the market. Showing barrels and counting them are separate calls, so a
 * caller has to keep them in step.
 */
#include "farm/oilScript.h"

#include "engine/Saturating.h"
#include "farm/FarmUi.h"

void oilScript::Describe(engine::Fields<oilScript>& f) {
    f.Field("barrels_ground", &oilScript::barrels_ground)
        .Field("barrels_przyczepa", &oilScript::barrels_przyczepa)
        .Field("oil_pour", &oilScript::oil_pour)
        .Field("trigger_barrelsDialog", &oilScript::trigger_barrelsDialog);
    f.Method("Barrels_Ground_On", &oilScript::Barrels_Ground_On)
        .Method("Barrels_Ground_Off", &oilScript::Barrels_Ground_Off)
        .Method("Barrels_Przyczepa_On", &oilScript::Barrels_Przyczepa_On)
        .Method("Barrels_Przyczepa_Off", &oilScript::Barrels_Przyczepa_Off)
        .Method("Oil_Pouring_On", &oilScript::Oil_Pouring_On)
        .Method("Oil_Pouring_Off", &oilScript::Oil_Pouring_Off)
        .Method("Trigger_Main_Collider", &oilScript::Trigger_Main_Collider)
        .Method("Trailer_Connected", &oilScript::Trailer_Connected)
        .Method("Trailer_Disconnected", &oilScript::Trailer_Disconnected);
}

void oilScript::Awake() {
    Instance = this;
    FarmHubs::oilTrailer = this;
}

void oilScript::Start() {
    // The count is static and outlives the component, so without this a load from an earlier scene
    // would carry over.
    oilScore = 0;
}

void oilScript::OnDestroy() {
    // Cleared only while it still points here: if another oilScript has already woken and taken
    // the place, its registration must survive.
    if (Instance.get() == this) {
        Instance.reset();
    }
    if (FarmHubs::oilTrailer.get() == this) {
        FarmHubs::oilTrailer.reset();
    }
}

void oilScript::Barrels_Ground_On() {
    farm_ui::SetActive(barrels_ground, true);
}
void oilScript::Barrels_Ground_Off() {
    farm_ui::SetActive(barrels_ground, false);
}
void oilScript::Barrels_Przyczepa_On() {
    farm_ui::SetActive(barrels_przyczepa, true);
}
void oilScript::Barrels_Przyczepa_Off() {
    farm_ui::SetActive(barrels_przyczepa, false);
}
void oilScript::Oil_Pouring_On() {
    farm_ui::SetActive(oil_pour, true);
}
void oilScript::Oil_Pouring_Off() {
    farm_ui::SetActive(oil_pour, false);
}
void oilScript::Trigger_Main_Collider() {
    farm_ui::SetActive(trigger_barrelsDialog, true);
}
void oilScript::Trailer_Connected() {
    isTrailerConnected = true;
}
void oilScript::Trailer_Disconnected() {
    isTrailerConnected = false;
}
// Adds one load, so two calls take 0 to 20, and stops at the 32-bit limit instead of wrapping.
void oilScript::oilScore_Update() {
    oilScore = engine::SaturatingAdd(oilScore, kBarrelsPerLoad);
}
