/*
 * Gives the panels null-tolerant shortcuts to the hub, the back key and analytics, so a scene
 * lacking the hub or the back key turns these calls into no-ops.
 */
#include "garage/panels/MenuPanel.h"

#include "garage/garage.h"
#include "navigation/returnButton.h"
#include "services/analytics/AnalyticsExtra.h"

namespace menu_panel {

garage* Hub() {
    return garage::Instance.get();
}

void PlayPlop() {
    if (garage* hub = Hub()) {
        hub->PlayOnce(hub->sound_plop);
    }
}

void Declare(void (returnButton::*setter)()) {
    if (returnButton* backKey = returnButton::Instance.get()) {
        (backKey->*setter)();
    }
}

void Event(const char* name) {
    AnalyticsExtra::Log(name);
}

} // namespace menu_panel
