/*
 * Blinks two flame objects with two repeating timers of equal period, the second offset by the
 * burst length. Start sets them up unless the stored key exists, and Cancel_Flames ends them.
 */
#include "garage/showcase/menuFlamesDodge.h"

#include "engine/Engine.h"
#include "garage/GarageUi.h"

using garage_ui::SetActive;

void menuFlamesDodge::Awake() {
    Instance = this;
}

void menuFlamesDodge::OnDestroy() {
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void menuFlamesDodge::Start() {
    if (engine::Prefs().HasKey("HoodEngine_Off")) {
        return;
    }
    startFlames = true;
    InvokeRepeating("Flames", 0, kPeriodSeconds);
    // Flames go on at 0, 5, 10 s and off at 2, 7, 12 s.
    InvokeRepeating("FlamesStop", kBurstSeconds, kPeriodSeconds);
}

void menuFlamesDodge::Flames() {
    SetActive(flame1, true);
    SetActive(flame2, true);
}

void menuFlamesDodge::FlamesStop() {
    SetActive(flame1, false);
    SetActive(flame2, false);
}

void menuFlamesDodge::Cancel_Flames() {
    FlamesStop();
    CancelInvoke();
}
