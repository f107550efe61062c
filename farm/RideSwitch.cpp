/*
 * Reads the weather from the settings and passes dialog and banner requests to the registered
 * owner, if there is one.
 */
#include "farm/RideSwitch.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "farm/RideHubs.h"
#include "farm/mapManager.h"

namespace rides {

bool NightOrRain() {
    const engine::Settings& prefs = engine::Prefs();
    // The presence of a key counts, not its value.
    return prefs.HasKey("Weather_Night") || prefs.HasKey("Weather_Rain");
}

void TrainDialog(void (FarmTrainDialogs::*show)(), std::string_view name) {
    // The member pointer lets one null check serve every dialog.
    if (FarmTrainDialogs* d = RideHubs::dialogs.get()) {
        (d->*show)();
    } else {
        engine::Log::Info("rides: no dialog owner for " + std::string(name));
    }
}

void HideBanner() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Hide_Admob_Banner();
    }
}

} // namespace rides
