/*
 * Keeps the power engine's three On/Off choices as pairs of settings keys, looked up in one fixed
 * table.
 */
#include "customisation/PowerEngineKeys.h"

#include "engine/Engine.h"

namespace customisation {

const std::array<PowerEngineKeys, 3>& PowerEngineSwitches() {
    // Rows follow the enum, since PowerEngineKeysOf uses its value as the index: Shelby is 2, the
    // third row.
    static const std::array<PowerEngineKeys, 3> k{{
        {PowerEngineSwitch::Dodge, -1, "PE_Dodge_On", "pedodgeon", "PE_Dodge_Off", "pedodgeoff"},
        {PowerEngineSwitch::Hummer, 2, "PE_Hummer_On", "peHummeron", "PE_Hummer_Off",
         "peHummeroff"},
        {PowerEngineSwitch::Shelby, 7, "PE_Shelby_On", "peShelbyon", "PE_Shelby_Off",
         "peShelbyoff"},
    }};
    return k;
}

const PowerEngineKeys& PowerEngineKeysOf(PowerEngineSwitch which) {
    return PowerEngineSwitches()[static_cast<std::size_t>(which)];
}

void StorePowerEngine(PowerEngineSwitch which, bool on) {
    const PowerEngineKeys& k = PowerEngineKeysOf(which);
    engine::Settings& prefs = engine::Prefs();
    if (on) {
        // Writing before deleting leaves no moment without a key of the pair.
        prefs.SetString(k.onKey, k.onMarker);
        prefs.DeleteKey(k.offKey);
    } else {
        prefs.SetString(k.offKey, k.offMarker);
        prefs.DeleteKey(k.onKey);
    }
}

bool PowerEngineOn(PowerEngineSwitch which) {
    // The Off key is not consulted here.
    return engine::Prefs().HasKey(PowerEngineKeysOf(which).onKey);
}

} // namespace customisation
