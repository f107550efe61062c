/*
 * Maps each vehicle's paint colour and fitted parts to string keys in the engine's settings, and
 * reads and writes them there. Two fixed tables supply the spellings, and a vehicle is known
 * throughout by its row number in the first. The choice lies in which key exists: the readers test
 * only for presence and ignore the marker text stored as the value. The writers therefore set the
 * chosen key and delete its rivals, and a change to any key spelling would cut off choices already
 * saved. No state is kept here beyond the constant tables.
 */
#include "customisation/CustomisationKeys.h"

#include <cctype>

#include "engine/Engine.h"
#include "engine/Settings.h"

namespace customisation {

// The row number is the vehicle index that the colour functions take and that starts each row of
// PartSettings, so rows must not be reordered. The table is built on the first call and lives
// until the program ends, so callers may keep the reference.
const std::array<VehicleKeyNames, kVehicleCount>& VehicleNames() {
    // The words in a row are not interchangeable: rows 0, 1 and 5 use a different second word.
    // ColourKey picks between two of the fields, and the character at the end closes the paint
    // markers.
    static const std::array<VehicleKeyNames, kVehicleCount> kNames{{
        {"Ursus", "Hummer", "Ursus", '1'},
        {"Bizon", "Dodge", "Bizon", '0'},
        {"Pickup", "Pickup", "Pickup", '0'},
        {"CornHarv", "CornHarv", "CornHarv", '0'},
        {"Backhoe", "Backhoe", "Backhoe", '0'},
        {"JD", "Shelby", "JD", '2'},
        {"Modern", "Modern", "Modern", '0'},
        {"Cabrio", "Cabrio", "Cabrio", '0'},
        {"Class", "Class", "Class", '0'},
    }};
    return kNames;
}

// One row for each part that can be switched, starting with its vehicle index and kind. Vehicles
// differ in what they offer: 2 and 7 have only rims, and a header exists only for 1, 3 and 8. The
// rows are not sorted by vehicle, so look them up by content and not by position.
const std::array<PartSetting, kPartSettingCount>& PartSettings() {
    using K = PartKind;
    // The strings are written out in full because they follow no single pattern: the rims of
    // vehicle 5 use both GoldRims_JD_On and JD_GoldRims_On. Some markers are shared, such as
    // goldrimsShelbyon for vehicles 2, 5, 6 and 7, so a marker cannot tell which vehicle it
    // belongs to. A row too few would still compile and leave an empty entry at the end.
    static const std::array<PartSetting, kPartSettingCount> kParts{{
        {1, K::Roof, "Bizon_Roof_On", "Bizonroofon", "Bizon_Roof_Off", "Bizonroofoff",
         "Bizon_Roof_Start", "Bizon_Roof_On", "Bizon_Roof_Off", "Bizon_Roof_On", "Bizon_Roof_Off",
         "button_roof_on", "button_roof_off"},
        {1, K::Header, "Bizon_Header_On", "Bizon_Headeron", "Bizon_Header_Off", "Bizon_Headeroff",
         "Bizon_Header_Start", "Bizon_Header_On", "Bizon_Header_Off", "Bizon_Header_On",
         "Bizon_Header_Off", "button_hoodengine_on", "button_hoodengine_off"},
        {1, K::Rims, "Bizon_BlackRims_On", "Bizon_BlackRimson", "Bizon_BlackRims_Off",
         "Bizon_BlackRimsoff", "Bizon_BlackRims_Start", "Bizon_BlackRims_On", "Bizon_BlackRims_Off",
         "Bizon_BlackRims_On", "Bizon_BlackRims_Off", "button_goldrims_on", "button_goldrims_off"},
        {0, K::Roof, "Ursus_Roof_On", "Ursus_Roofon", "Ursus_Roof_Off", "Ursus_Roofoff",
         "Ursus_Roof_Start", "Ursus_Roof_On", "Ursus_Roof_Off", "Ursus_Roof_On", "Ursus_Roof_Off",
         "button_bumpers_on", "button_bumpers_off"},
        {0, K::Rims, "Ursus_BlackRims_On", "Ursus_BlackRimson", "Ursus_BlackRims_Off",
         "Ursus_BlackRimsoff", "Ursus_BlackRims_Start", "Ursus_BlackRims_On", "Ursus_BlackRims_Off",
         "Ursus_BlackRims_On", "Ursus_BlackRims_Off", "button_goldrims_Hummer_on",
         "button_goldrims_Hummer_off"},
        {5, K::Roof, "JD_Roof_On", "JD_Roofon", "JD_Roof_Off", "Stripesoff", "JD_Roof_Start",
         "JD_Roof_On", "JD_Roof_Off", "JD_Roof_On", "JD_Roof_Off", "button_stripes_on",
         "button_stripes_off"},
        {5, K::Rims, "GoldRims_JD_On", "goldrimsShelbyon", "GoldRims_JD_Off", "goldrimsShelbyoff",
         "JD_GoldRims_Start", "JD_GoldRims_On", "JD_GoldRims_Off", "GoldRims_JD_On",
         "GoldRims_JD_Off", "button_goldrims_Shelby_on", "button_goldrims_Shelby_off"},
        {3, K::Roof, "CornHarv_Roof_On", "CornHarvroofon", "CornHarv_Roof_Off", "CornHarvroofoff",
         "CornHarv_Roof_Start", "CornHarv_Roof_On", "CornHarv_Roof_Off", "CornHarv_Roof_On",
         "CornHarv_Roof_Off", "button_CornHarv_roof_on", "button_CornHarv_roof_off"},
        {3, K::Header, "CornHarv_Header_On", "CornHarv_Headeron", "CornHarv_Header_Off",
         "CornHarv_Headeroff", "CornHarv_Header_Start", "CornHarv_Header_On", "CornHarv_Header_Off",
         "CornHarv_Header_On", "CornHarv_Header_Off", "button_CornHarv_header_on",
         "button_CornHarv_header_off"},
        {3, K::Rims, "CornHarv_BlackRims_On", "CornHarv_BlackRimson", "CornHarv_BlackRims_Off",
         "CornHarv_BlackRimsoff", "CornHarv_BlackRims_Start", "CornHarv_BlackRims_On",
         "CornHarv_BlackRims_Off", "CornHarv_BlackRims_On", "CornHarv_BlackRims_Off",
         "button_blackrims_on", "button_blackrims_off"},
        {4, K::Roof, "Backhoe_Roof_On", "CornHarvroofon", "Backhoe_Roof_Off", "CornHarvroofoff",
         "Backhoe_Roof_Start", "Backhoe_Roof_On", "Backhoe_Roof_Off", "Backhoe_Roof_On",
         "Backhoe_Roof_Off", "button_Backhoe_roof_on", "button_Backhoe_roof_off"},
        {4, K::Rims, "BlackRims_Backhoe_On", "Backhoe_BlackRimson", "BlackRims_Backhoe_Off",
         "Backhoe_BlackRimsoff", "Backhoe_GoldRims_Start", "Backhoe_BlackRims_On",
         "Backhoe_BlackRims_Off", "Backhoe_BlackRims_On", "Backhoe_BlackRims_Off",
         "button_Backhoe_blackrims_on", "button_Backhoe_blackrims_off"},
        {2, K::Rims, "GoldRims_Pickup_On", "goldrimsShelbyon", "GoldRims_Pickup_Off",
         "goldrimsShelbyoff", "Pickup_GoldRims_Start", "Pickup_GoldRims_On", "Pickup_GoldRims_Off",
         "GoldRims_Pickup_On", "GoldRims_Pickup_Off", "button_goldrims_Pickup_on",
         "button_goldrims_Pickup_off"},
        {6, K::Roof, "Modern_Roof_On", "Modernroofon", "Modern_Roof_Off", "CornHarvroofoff",
         "Modern_Roof_Start", "Modern_Roof_On", "Modern_Roof_Off", "Modern_Roof_On",
         "Modern_Roof_Off", "button_Modern_roof_on", "button_Modern_roof_off"},
        {6, K::Rims, "GoldRims_Modern_On", "goldrimsShelbyon", "GoldRims_Modern_Off",
         "goldrimsShelbyoff", "Modern_GoldRims_Start", "Modern_GoldRims_On", "Modern_GoldRims_Off",
         "GoldRims_Modern_On", "GoldRims_Modern_Off", "button_goldrims_Modern_on",
         "button_goldrims_Modern_off"},
        {7, K::Rims, "GoldRims_Cabrio_On", "goldrimsShelbyon", "GoldRims_Cabrio_Off",
         "goldrimsShelbyoff", "Cabrio_GoldRims_Start", "Cabrio_GoldRims_On", "Cabrio_GoldRims_Off",
         "GoldRims_Cabrio_On", "GoldRims_Cabrio_Off", "button_goldrims_Cabrio_on",
         "button_goldrims_Cabrio_off"},
        {8, K::Roof, "Class_Roof_On", "Classroofon", "Class_Roof_Off", "Classroofoff",
         "Class_Roof_Start", "Class_Roof_On", "Class_Roof_Off", "Class_Roof_On", "Class_Roof_Off",
         "button_Class_roof_on", "button_Class_roof_off"},
        {8, K::Header, "Class_Header_On", "Class_Headeron", "Class_Header_Off", "Class_Headeroff",
         "Class_Header_Start", "Class_Header_On", "Class_Header_Off", "Class_Header_On",
         "Class_Header_Off", "button_Class_header_on", "button_Class_header_off"},
        {8, K::Rims, "Class_BlackRims_On", "Class_BlackRimson", "Class_BlackRims_Off",
         "Class_BlackRimsoff", "Class_BlackRims_Start", "Class_BlackRims_On", "Class_BlackRims_Off",
         "Class_BlackRims_On", "Class_BlackRims_Off", "button_Class_blackrims_on",
         "button_Class_blackrims_off"},
    }};
    return kParts;
}

// The names stand in the order of the Colour values, which index the array directly, so the two
// must change together. The index is not checked: the argument must be a real colour below
// kColourCount. The names also become part of the stored keys.
const char* ColourName(Colour colour) {
    static const char* const kNames[kColourCount] = {"Green",    "Red",       "Yellow",
                                                     "Pink",     "Dark",      "DarkBlue",
                                                     "LightBlue", "White",    "Original"};
    return kNames[static_cast<int>(colour)];
}

// Used for the marker text, where DarkBlue becomes darkblue.
std::string ColourLowerName(Colour colour) {
    std::string name = ColourName(colour);
    for (char& c : name) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, and plain char may be signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// The inverse of ColourName, by linear search. The match is exact, so "red" is not found. On
// failure the result is false and out keeps its old value.
bool ColourFromName(const std::string& name, Colour& out) {
    for (int i = 0; i < kColourCount; ++i) {
        if (name == ColourName(static_cast<Colour>(i))) {
            out = static_cast<Colour>(i);
            return true;
        }
    }
    return false;
}

// Joins the colour's name and the vehicle's word into the key. A vehicle outside the table throws
// std::out_of_range; a negative one does too, since the cast turns it into a huge index.
std::string ColourKey(int vehicle, Colour colour) {
    const VehicleKeyNames& names = VehicleNames().at(static_cast<std::size_t>(vehicle));
    std::string key = "Color_";
    key += ColourName(colour);
    key += '_';
    // The unpainted state is filed under a different field from the paints, so both words of a
    // vehicle can occur among its keys.
    key += colour == Colour::Original ? names.factoryName : names.colourName;
    return key;
}

// Gives the text stored as the value under ColourKey. A paint joins its lower-case name and the
// vehicle's character: LightBlue on vehicle 5 gives colorlightblue2. The row is fetched first, so
// a bad vehicle index throws for Original as well.
std::string ColourMarker(int vehicle, Colour colour) {
    const VehicleKeyNames& names = VehicleNames().at(static_cast<std::size_t>(vehicle));
    // Original does not follow the paint pattern: vehicles 0 and 5 have their own texts and the
    // rest share one.
    if (colour == Colour::Original) {
        if (vehicle == 0) {
            return "colororign1";
        }
        if (vehicle == 5) {
            return "Color_Original_JD2";
        }
        return "colororig0";
    }
    return "color" + ColourLowerName(colour) + names.markerChar;
}

// Returns the first paint whose key exists, in the order of the Colour values, so with both Red
// and Pink present Red wins. The key for Original is never looked at: having no paint key is what
// means Original, which also covers a vehicle with nothing stored.
Colour StoredColour(int vehicle) {
    const engine::Settings& prefs = engine::Prefs();
    // Relies on the paints having the lowest Colour values, with Original outside this range.
    for (int c = 0; c < kPaintColourCount; ++c) {
        if (prefs.HasKey(ColourKey(vehicle, static_cast<Colour>(c)))) {
            return static_cast<Colour>(c);
        }
    }
    return Colour::Original;
}

// Leaves the given colour as the vehicle's only colour key. Storing the same colour again just
// rewrites its value.
void StoreColour(int vehicle, Colour colour) {
    engine::Settings& prefs = engine::Prefs();
    // Written before the others are deleted, so there is no moment without a colour key, which
    // StoredColour would read as Original.
    prefs.SetString(ColourKey(vehicle, colour), ColourMarker(vehicle, colour));
    // Runs over all colours and not just the paints, so that choosing a paint also removes the key
    // for Original. Most of these keys will usually not exist.
    for (int c = 0; c < kColourCount; ++c) {
        if (static_cast<Colour>(c) != colour) {
            prefs.DeleteKey(ColourKey(vehicle, static_cast<Colour>(c)));
        }
    }
}

// Keeps the on and off keys exclusive: the one for the new state is written first, then its
// opposite is deleted. Repeating a call with the same state changes nothing further.
void StorePart(const PartSetting& part, bool on) {
    engine::Settings& prefs = engine::Prefs();
    if (on) {
        prefs.SetString(part.onKey, part.onMarker);
        prefs.DeleteKey(part.offKey);
    } else {
        prefs.SetString(part.offKey, part.offMarker);
        prefs.DeleteKey(part.onKey);
    }
}

// Answers from the presence of a single key, whose meaning depends on the part. Where
// readsOnState() is true, a missing key means off; otherwise the key marks the off state and a
// missing one means on. With nothing stored, the two kinds of part thus give opposite defaults.
bool StoredPartOn(const PartSetting& part) {
    const bool present = engine::Prefs().HasKey(part.readKey());
    return part.readsOnState() ? present : !present;
}

} // namespace customisation
