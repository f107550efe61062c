#pragma once
// The stored keys of a vehicle's paint and parts, with the markers stored
// under them. Every key is a presence flag: the marker is written with it and
// never read back. This table is stored data: a key or marker never changes.
#include <array>
#include <string>

namespace customisation {

inline constexpr int kVehicleCount = 9;

// Per vehicle index: its names inside the keys.
struct VehicleKeyNames {
    const char* partName;    // in part keys ("Bizon")
    const char* colourName;  // in colour keys ("Dodge")
    const char* factoryName; // in the factory-colour key ("Bizon")
    char markerChar;         // last character of the colour markers
};
const std::array<VehicleKeyNames, kVehicleCount>& VehicleNames();

enum class PartKind { Roof, Header, Rims };

// One part setting: a pair of keys, one of which is written by the panel
// while the other is deleted. Roofs and headers read their Off key (present:
// removed), rims their On key (present: the On rim style).
struct PartSetting {
    int vehicle;
    PartKind kind;
    const char* onKey;
    const char* onMarker;
    const char* offKey;
    const char* offMarker;
    const char* restoreName; // the restore routine of the controller
    const char* setterOn;    // the controller's setters
    const char* setterOff;
    const char* handlerOn;   // the garage panel's handlers
    const char* handlerOff;
    const char* buttonOn;    // the panel's button pair
    const char* buttonOff;

    // The key whose presence is read.
    const char* readKey() const { return kind == PartKind::Rims ? onKey : offKey; }
    // Read key present: removed / On style.
    bool readsOnState() const { return kind == PartKind::Rims; }
};
inline constexpr int kPartSettingCount = 19;
// In restore order.
const std::array<PartSetting, kPartSettingCount>& PartSettings();

// The nine colours in their fixed order; Original is the factory colour.
enum class Colour { Green, Red, Yellow, Pink, Dark, DarkBlue, LightBlue, White, Original };
inline constexpr int kColourCount = 9;
inline constexpr int kPaintColourCount = 8; // Green .. White
const char* ColourName(Colour colour);       // "DarkBlue"
std::string ColourLowerName(Colour colour);  // "darkblue"
// By name ("DarkBlue"); false for an unknown name.
bool ColourFromName(const std::string& name, Colour& out);

// "Color_Green_Dodge", "Color_Original_Bizon".
std::string ColourKey(int vehicle, Colour colour);
// "colorgreen0", "colororig0", "colororign1", "Color_Original_JD2".
std::string ColourMarker(int vehicle, Colour colour);

// The colour a vehicle shows by its stored keys: the first present of its
// eight colour keys in colour order, else the factory colour.
Colour StoredColour(int vehicle);
// Stores the vehicle's key for `colour` with its marker, then deletes its
// eight other colour keys in colour order.
void StoreColour(int vehicle, Colour colour);

// The panel's write of a part: stores the key of the new state with its
// marker, then deletes the other key of the pair.
void StorePart(const PartSetting& part, bool on);
// The state the stored keys give: true = fitted (roof, header) / On style
// (rims).
bool StoredPartOn(const PartSetting& part);

} // namespace customisation
