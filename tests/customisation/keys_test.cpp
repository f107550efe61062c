// The stored keys of paint and parts, character for character: saved games
// depend on them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "customisation/CustomisationKeys.h"
#include "support/TestEngine.h"

using namespace customisation;

namespace {

// Compares the code's keys and markers with literal golden tables, then checks what storing writes
// and what reading makes of it. The part test walks PartSettings beside kGoldenParts, so both must
// keep the same order; the colour test does the same by vehicle and colour number. The tables are
// written out because a table derived from the code would follow a changed key unnoticed. The
// storing and reading functions take no settings argument, so SetUp builds the engine before each
// test, and prefs looks at the settings they use.
class KeysTest : public ::testing::Test {
public:
    void SetUp() override { e = testing_support::MakeEngine(); }
    // A reference into the engine, valid only while e holds it.
    engine::Settings& prefs() { return e->settings(); }
    std::unique_ptr<engine::Engine> e;
};

// A part has two keys, one for each state. Reading goes by the presence of readKey alone; otherKey
// is written for the opposite state, and storing either deletes its twin. Markers may repeat
// between parts: CornHarv_Roof_Off, Backhoe_Roof_Off and Modern_Roof_Off all hold CornHarvroofoff,
// so only the key tells them apart.
struct GoldenPart {
    const char* readKey;
    const char* readMarker;
    const char* otherKey;
    const char* otherMarker;
};

// In restore order.
const GoldenPart kGoldenParts[kPartSettingCount] = {
    {"Bizon_Roof_Off", "Bizonroofoff", "Bizon_Roof_On", "Bizonroofon"},
    {"Bizon_Header_Off", "Bizon_Headeroff", "Bizon_Header_On", "Bizon_Headeron"},
    {"Bizon_BlackRims_On", "Bizon_BlackRimson", "Bizon_BlackRims_Off", "Bizon_BlackRimsoff"},
    {"Ursus_Roof_Off", "Ursus_Roofoff", "Ursus_Roof_On", "Ursus_Roofon"},
    {"Ursus_BlackRims_On", "Ursus_BlackRimson", "Ursus_BlackRims_Off", "Ursus_BlackRimsoff"},
    {"JD_Roof_Off", "Stripesoff", "JD_Roof_On", "JD_Roofon"},
    {"GoldRims_JD_On", "goldrimsShelbyon", "GoldRims_JD_Off", "goldrimsShelbyoff"},
    {"CornHarv_Roof_Off", "CornHarvroofoff", "CornHarv_Roof_On", "CornHarvroofon"},
    {"CornHarv_Header_Off", "CornHarv_Headeroff", "CornHarv_Header_On", "CornHarv_Headeron"},
    {"CornHarv_BlackRims_On", "CornHarv_BlackRimson", "CornHarv_BlackRims_Off",
     "CornHarv_BlackRimsoff"},
    {"Backhoe_Roof_Off", "CornHarvroofoff", "Backhoe_Roof_On", "CornHarvroofon"},
    {"BlackRims_Backhoe_On", "Backhoe_BlackRimson", "BlackRims_Backhoe_Off", "Backhoe_BlackRimsoff"},
    {"GoldRims_Pickup_On", "goldrimsShelbyon", "GoldRims_Pickup_Off", "goldrimsShelbyoff"},
    {"Modern_Roof_Off", "CornHarvroofoff", "Modern_Roof_On", "Modernroofon"},
    {"GoldRims_Modern_On", "goldrimsShelbyon", "GoldRims_Modern_Off", "goldrimsShelbyoff"},
    {"GoldRims_Cabrio_On", "goldrimsShelbyon", "GoldRims_Cabrio_Off", "goldrimsShelbyoff"},
    {"Class_Roof_Off", "Classroofoff", "Class_Roof_On", "Classroofon"},
    {"Class_Header_Off", "Class_Headeroff", "Class_Header_On", "Class_Headeron"},
    {"Class_BlackRims_On", "Class_BlackRimson", "Class_BlackRims_Off", "Class_BlackRimsoff"},
};

// Per vehicle index, the nine colour keys with their markers in colour order.
const char* const kGoldenColours[kVehicleCount][kColourCount][2] = {
    {{"Color_Green_Hummer", "colorgreen1"}, {"Color_Red_Hummer", "colorred1"},
     {"Color_Yellow_Hummer", "coloryellow1"}, {"Color_Pink_Hummer", "colorpink1"},
     {"Color_Dark_Hummer", "colordark1"}, {"Color_DarkBlue_Hummer", "colordarkblue1"},
     {"Color_LightBlue_Hummer", "colorlightblue1"}, {"Color_White_Hummer", "colorwhite1"},
     {"Color_Original_Ursus", "colororign1"}},
    {{"Color_Green_Dodge", "colorgreen0"}, {"Color_Red_Dodge", "colorred0"},
     {"Color_Yellow_Dodge", "coloryellow0"}, {"Color_Pink_Dodge", "colorpink0"},
     {"Color_Dark_Dodge", "colordark0"}, {"Color_DarkBlue_Dodge", "colordarkblue0"},
     {"Color_LightBlue_Dodge", "colorlightblue0"}, {"Color_White_Dodge", "colorwhite0"},
     {"Color_Original_Bizon", "colororig0"}},
    {{"Color_Green_Pickup", "colorgreen0"}, {"Color_Red_Pickup", "colorred0"},
     {"Color_Yellow_Pickup", "coloryellow0"}, {"Color_Pink_Pickup", "colorpink0"},
     {"Color_Dark_Pickup", "colordark0"}, {"Color_DarkBlue_Pickup", "colordarkblue0"},
     {"Color_LightBlue_Pickup", "colorlightblue0"}, {"Color_White_Pickup", "colorwhite0"},
     {"Color_Original_Pickup", "colororig0"}},
    {{"Color_Green_CornHarv", "colorgreen0"}, {"Color_Red_CornHarv", "colorred0"},
     {"Color_Yellow_CornHarv", "coloryellow0"}, {"Color_Pink_CornHarv", "colorpink0"},
     {"Color_Dark_CornHarv", "colordark0"}, {"Color_DarkBlue_CornHarv", "colordarkblue0"},
     {"Color_LightBlue_CornHarv", "colorlightblue0"}, {"Color_White_CornHarv", "colorwhite0"},
     {"Color_Original_CornHarv", "colororig0"}},
    {{"Color_Green_Backhoe", "colorgreen0"}, {"Color_Red_Backhoe", "colorred0"},
     {"Color_Yellow_Backhoe", "coloryellow0"}, {"Color_Pink_Backhoe", "colorpink0"},
     {"Color_Dark_Backhoe", "colordark0"}, {"Color_DarkBlue_Backhoe", "colordarkblue0"},
     {"Color_LightBlue_Backhoe", "colorlightblue0"}, {"Color_White_Backhoe", "colorwhite0"},
     {"Color_Original_Backhoe", "colororig0"}},
    {{"Color_Green_Shelby", "colorgreen2"}, {"Color_Red_Shelby", "colorred2"},
     {"Color_Yellow_Shelby", "coloryellow2"}, {"Color_Pink_Shelby", "colorpink2"},
     {"Color_Dark_Shelby", "colordark2"}, {"Color_DarkBlue_Shelby", "colordarkblue2"},
     {"Color_LightBlue_Shelby", "colorlightblue2"}, {"Color_White_Shelby", "colorwhite2"},
     {"Color_Original_JD", "Color_Original_JD2"}},
    {{"Color_Green_Modern", "colorgreen0"}, {"Color_Red_Modern", "colorred0"},
     {"Color_Yellow_Modern", "coloryellow0"}, {"Color_Pink_Modern", "colorpink0"},
     {"Color_Dark_Modern", "colordark0"}, {"Color_DarkBlue_Modern", "colordarkblue0"},
     {"Color_LightBlue_Modern", "colorlightblue0"}, {"Color_White_Modern", "colorwhite0"},
     {"Color_Original_Modern", "colororig0"}},
    {{"Color_Green_Cabrio", "colorgreen0"}, {"Color_Red_Cabrio", "colorred0"},
     {"Color_Yellow_Cabrio", "coloryellow0"}, {"Color_Pink_Cabrio", "colorpink0"},
     {"Color_Dark_Cabrio", "colordark0"}, {"Color_DarkBlue_Cabrio", "colordarkblue0"},
     {"Color_LightBlue_Cabrio", "colorlightblue0"}, {"Color_White_Cabrio", "colorwhite0"},
     {"Color_Original_Cabrio", "colororig0"}},
    {{"Color_Green_Class", "colorgreen0"}, {"Color_Red_Class", "colorred0"},
     {"Color_Yellow_Class", "coloryellow0"}, {"Color_Pink_Class", "colorpink0"},
     {"Color_Dark_Class", "colordark0"}, {"Color_DarkBlue_Class", "colordarkblue0"},
     {"Color_LightBlue_Class", "colorlightblue0"}, {"Color_White_Class", "colorwhite0"},
     {"Color_Original_Class", "colororig0"}},
};

TEST_F(KeysTest, PartKeysAndMarkersAreTheStoredOnes) {
    const auto& parts = PartSettings();
    for (int i = 0; i < kPartSettingCount; ++i) {
        const PartSetting& part = parts[static_cast<std::size_t>(i)];
        const GoldenPart& golden = kGoldenParts[i];
        SCOPED_TRACE(golden.readKey);
        EXPECT_STREQ(part.readKey(), golden.readKey);
        // Rims are read through their On key and the other parts through their Off key, so a
        // missing key means fitted for a roof but the Off style for rims.
        const bool readIsOn = part.kind == PartKind::Rims;
        EXPECT_STREQ(readIsOn ? part.onMarker : part.offMarker, golden.readMarker);
        EXPECT_STREQ(readIsOn ? part.offKey : part.onKey, golden.otherKey);
        EXPECT_STREQ(readIsOn ? part.offMarker : part.onMarker, golden.otherMarker);
        // Writing each state stores exactly the golden key and marker.
        prefs().DeleteAll();
        // Passing readIsOn writes the read key in either case: for the Bizon's rims true stores
        // Bizon_BlackRims_On, for its roof false stores Bizon_Roof_Off.
        StorePart(part, readIsOn);
        EXPECT_EQ(prefs().GetString(golden.readKey, "<absent>"), golden.readMarker);
        EXPECT_EQ(prefs().Count(), 1u);
        // There is no DeleteAll before this call, so the read key is still stored and StorePart
        // itself has to remove it; the count of 1 confirms that.
        StorePart(part, !readIsOn);
        EXPECT_EQ(prefs().GetString(golden.otherKey, "<absent>"), golden.otherMarker);
        EXPECT_FALSE(prefs().HasKey(golden.readKey)) << "the twin is deleted";
        EXPECT_EQ(prefs().Count(), 1u);
    }
}

TEST_F(KeysTest, ColourKeysAndMarkersAreTheStoredOnes) {
    std::set<std::string> all;
    for (int v = 0; v < kVehicleCount; ++v) {
        for (int c = 0; c < kColourCount; ++c) {
            // Casting the column number relies on the Colour values running from 0 in the order of
            // the table, Green first and Original at 8.
            const auto colour = static_cast<Colour>(c);
            SCOPED_TRACE(kGoldenColours[v][c][0]);
            EXPECT_EQ(ColourKey(v, colour), kGoldenColours[v][c][0]);
            EXPECT_EQ(ColourMarker(v, colour), kGoldenColours[v][c][1]);
            // Markers repeat between vehicles, colorgreen0 for seven of them, so uniqueness is
            // asked of the keys alone.
            all.insert(ColourKey(v, colour));
            // Painting leaves exactly the key just written for this vehicle.
            prefs().DeleteAll();
            // Starts from a state in which all nine colours of the vehicle are stored, so that
            // every one but the chosen colour has to be deleted.
            for (int other = 0; other < kColourCount; ++other) {
                prefs().SetString(kGoldenColours[v][other][0], "x");
            }
            // The modulo wraps vehicle 8 round to 0. This key belongs to another vehicle and must
            // survive, which makes the expected count 1 + 1 = 2.
            prefs().SetString(kGoldenColours[(v + 1) % kVehicleCount][0][0], "x");
            StoreColour(v, colour);
            EXPECT_EQ(prefs().GetString(kGoldenColours[v][c][0]), kGoldenColours[v][c][1]);
            EXPECT_EQ(prefs().Count(), 2u) << "one key of this vehicle, the other vehicle's kept";
        }
    }
    // 9 vehicles times 9 colours; a key shared by two of them would make the set smaller.
    EXPECT_EQ(all.size(), 81u);
}

TEST_F(KeysTest, ReadingPartsAndColours) {
    // First launch: everything fitted, the Off rim style, the factory colour.
    for (const PartSetting& part : PartSettings()) {
        EXPECT_EQ(StoredPartOn(part), part.kind != PartKind::Rims) << part.readKey();
    }
    for (int v = 0; v < kVehicleCount; ++v) {
        EXPECT_EQ(StoredColour(v), Colour::Original);
    }
    // The earlier colour wins; an empty marker counts as present.
    prefs().SetString("Color_White_Dodge", "colorwhite0");
    // Red has colour number 1 and White 7, so Red wins although White was stored first and Red's
    // marker is empty.
    prefs().SetString("Color_Red_Dodge", "");
    EXPECT_EQ(StoredColour(1), Colour::Red);
    // The factory key is never read.
    prefs().SetString("Color_Original_JD", "Color_Original_JD2");
    EXPECT_EQ(StoredColour(5), Colour::Original);
    // The factory key from above is still stored, yet Yellow is the answer, and its value need not
    // be the golden marker.
    prefs().SetString("Color_Yellow_Shelby", "anything");
    EXPECT_EQ(StoredColour(5), Colour::Yellow);
    // Any value of the read key counts.
    prefs().SetString("Bizon_Roof_Off", "");
    EXPECT_FALSE(StoredPartOn(PartSettings()[0]));
    // An integer in place of a marker string counts as well. Index 6 is JD's rims, read through
    // GoldRims_JD_On.
    prefs().SetInt("GoldRims_JD_On", 7);
    EXPECT_TRUE(StoredPartOn(PartSettings()[6]));
    // The other key of a pair is never read.
    prefs().SetString("Ursus_Roof_On", "Ursus_Roofon");
    // Both twins are now present at once, a state StorePart does not leave behind. The Off key
    // alone decides, so the roof at index 3 is off.
    prefs().SetString("Ursus_Roof_Off", "Ursus_Roofoff");
    EXPECT_FALSE(StoredPartOn(PartSettings()[3]));
}

// The Backhoe roof, at index 10, uses the CornHarv marker texts under its own keys. Storing it as
// fitted must swap only Backhoe_Roof_Off for Backhoe_Roof_On; going by marker instead of key would
// also hit the CornHarv entry with the same text.
TEST_F(KeysTest, TheBackhoeRoofLeavesTheCornHarvKeysAlone) {
    prefs().SetString("CornHarv_Roof_Off", "CornHarvroofoff");
    prefs().SetString("Backhoe_Roof_Off", "CornHarvroofoff");
    StorePart(PartSettings()[10], true);
    EXPECT_EQ(prefs().GetString("Backhoe_Roof_On"), "CornHarvroofon");
    EXPECT_FALSE(prefs().HasKey("Backhoe_Roof_Off"));
    EXPECT_EQ(prefs().GetString("CornHarv_Roof_Off"), "CornHarvroofoff");
}

} // namespace
