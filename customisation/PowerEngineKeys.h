#pragma once
// The stored switches of the power engine: once it is unlocked
// ("PowerEngine_Unlocked"), each of three toggle pairs keeps one key of the
// pair (On or Off) and deletes the other; with neither, the power engine is
// off. The driving component reads only the pickup's and the Cabrio's On
// keys (vehicles/VehicleControl.cpp); the third pair is stored but read by
// nothing. Stored data: keys and markers never change.
#include <array>

namespace customisation {

inline constexpr const char* kPowerEngineUnlockedKey = "PowerEngine_Unlocked";
inline constexpr const char* kPowerEngineUnlockedValue = "peunl";

enum class PowerEngineSwitch { Dodge, Hummer, Shelby };

struct PowerEngineKeys {
    PowerEngineSwitch which;
    int vehicle; // the vehicle index it is shown for; -1 for none
    const char* onKey;
    const char* onMarker;
    const char* offKey;
    const char* offMarker;
};

const std::array<PowerEngineKeys, 3>& PowerEngineSwitches();
const PowerEngineKeys& PowerEngineKeysOf(PowerEngineSwitch which);

// Stores the pair's key of `on` and deletes the other.
void StorePowerEngine(PowerEngineSwitch which, bool on);
// The pair's On key is stored.
bool PowerEngineOn(PowerEngineSwitch which);

} // namespace customisation
