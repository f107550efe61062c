// The display models of the menu dressed by the customisation component:
// the restore at start, the part buttons and their restore after a restart,
// the paint of every vehicle, and what is skipped when the scene lacks
// something.
#include <gtest/gtest.h>

#include "customisation/CustomisationFixture.h"

using namespace customisation_test;

namespace {

// The rim look of one vehicle: which material slot the rims use and what it holds with the rim
// option on and off. For the Pickup, slot 1 changes from Pickup_grey_rims to Pickup_gold_rims.
struct RimStyle {
    // Must be 0 or 1, since ExpectRims takes 1 - slot as the tyre's slot. Only the Cabrio has its
    // rims in slot 0.
    std::size_t slot;
    const char* on;
    const char* off;
};
// By vehicle index.
const RimStyle kRims[9] = {
    {1, "all_black_rims", "Ursus_lightyellow_rims"}, {1, "all_black_rims", "Bizon_white_rims"},
    {1, "Pickup_gold_rims", "Pickup_grey_rims"},     {1, "all_black_rims", "CornHarv_gold_rims"},
    {1, "all_black_rims", "Backhoe_gold_rims"},      {1, "JD_gold_rims", "JD_grey_rims"},
    {1, "Modern_gold_rims", "Modern_grey_rims"},     {0, "Cabrio_gold_rims", "Cabrio_grey_rims"},
    {1, "all_black_rims", "Class_darkred_rims"},
};

// One painted material slot of one vehicle. A vehicle has as many rows as it has painted
// renderers, from one for the Pickup to six for the JD and the Backhoe.
struct PaintRow {
    int vehicle;
    // Object names are case-sensitive here: Bizon_roof carries the painted renderer, while
    // Bizon_Roof is the part that the roof button shows and hides.
    const char* object;
    std::size_t slot;
    // Chooses the material family for the eight plain colours: true adds _SF to the name. Rows of
    // one vehicle can differ, as Class_body and Class_header do.
    bool sf;
    // The full material name for the original colour. It is written out because it follows no
    // pattern: the Pickup body, for one, uses a rim material.
    const char* factory;
};
// The rows may stand in any order, because they are picked by vehicle index. A vehicle without a
// row would pass ExpectPaint with nothing checked, so a new vehicle needs its rows here.
const PaintRow kPaint[] = {
    {1, "Bizon_body", 0, false, "color_origin_bizon"},
    {1, "Bizon_rura", 0, false, "color_origin_bizon"},
    {1, "Bizon_header", 0, false, "color_origin_bizon"},
    {1, "Bizon_nagarniacz", 0, false, "color_origin_bizon"},
    {1, "Bizon_roof", 1, false, "color_white"},
    {0, "Ursus_body", 0, true, "color_origin_ursus"},
    {0, "Ursus_roof", 0, true, "color_lightyellow_SF"},
    {5, "JD_body", 0, true, "color_origin_jd"},
    {5, "JD_roof", 0, true, "color_origin_jd"},
    {5, "JD_bl_tyl", 0, true, "color_origin_jd"},
    {5, "JD_bp_tyl", 0, true, "color_origin_jd"},
    {5, "JD_zderzak", 0, true, "color_origin_jd"},
    {5, "JD_sygnal", 0, true, "color_origin_jd"},
    {3, "CornHarv_body", 0, true, "color_origin_cornharv"},
    {3, "CornHarv_header", 0, false, "CornHarv_gold_rims"},
    {3, "CornHarv_nagarniacz", 0, false, "CornHarv_gold_rims"},
    {3, "CornHarv_roof", 0, true, "color_origin_cornharv"},
    {4, "Backhoe_body", 0, true, "color_origin_backhoe"},
    {4, "Backhoe_roof", 0, true, "color_origin_backhoe"},
    {4, "Backhoe_digger", 0, true, "color_origin_backhoe"},
    {4, "Backhoe_nadkola", 0, true, "color_origin_backhoe"},
    {4, "Backhoe_zderzak", 0, true, "color_origin_backhoe"},
    {4, "Backhoe_sygnal", 0, true, "color_origin_backhoe"},
    {2, "Pickup_body", 5, false, "Ursus_lightyellow_rims"},
    {6, "Modern_body", 1, false, "color_origin_modern"},
    {6, "Modern_roof", 0, false, "color_origin_modern"},
    {7, "Cabrio_body", 0, false, "color_origin_cabrio"},
    {8, "Class_body", 0, true, "color_origin_class"},
    {8, "Class_header", 0, false, "color_origin_class"},
    {8, "Class_nagarniacz", 0, false, "color_red"},
    {8, "Class_rura", 0, false, "color_origin_class_rura"},
};

// The order must match customisation::Colour, since the paint test casts these indices to it. Each
// name serves twice: after Color_ it names the button, and in lower case it becomes part of the
// material name.
const char* const kColours[9] = {"Green", "Red",       "Yellow", "Pink",    "Dark",
                                 "DarkBlue", "LightBlue", "White", "Original"};

std::string Lower(std::string s) {
    for (char& c : s) {
        // The cast to unsigned char is required: std::tolower is undefined for a negative char
        // value.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Builds the material name that a row should show. Colour 5 on JD_body gives color_darkblue_SF,
// colour 0 on Bizon_body gives color_green, and colour 8 returns the factory name unchanged.
std::string Expected(const PaintRow& row, int colour) {
    if (colour == 8) {
        return row.factory;
    }
    return "color_" + Lower(kColours[colour]) + (row.sf ? "_SF" : "");
}

// Adds whole-vehicle checks to the menu fixture. Both compare material names by slot, and a slot
// that does not exist reads as "<no slot>", so a short list fails the check instead of reading
// past its end.
class CustomizationControllerTest : public CustomisationFixture {
public:
    // Checks all four rims, named from the vehicle as in Bizon_rim1 to Bizon_rim4, so a change
    // that reaches only some of them is caught.
    void ExpectRims(int vehicle, bool on) {
        const RimStyle& s = kRims[vehicle];
        for (int i = 1; i <= 4; ++i) {
            const std::string rim = std::string(kVehicles[vehicle]) + "_rim" + std::to_string(i);
            EXPECT_EQ(Slot(rim, s.slot), on ? s.on : s.off) << rim;
            // Setting a rim must replace one entry of the material list and not the whole list, so
            // the tyre in the other slot has to be there still.
            EXPECT_EQ(Slot(rim, 1 - s.slot), "tyre_rubber") << rim << ": the other slot is kept";
        }
    }
    void ExpectPaint(int vehicle, int colour) {
        for (const PaintRow& row : kPaint) {
            if (row.vehicle == vehicle) {
                EXPECT_EQ(Slot(row.object, row.slot), Expected(row, colour))
                    << row.object << " in " << kColours[colour];
            }
        }
    }
};

// With no customisation key stored, the restore at start has to produce the default look by
// itself: parts shown, rims off, colour 8.
TEST_F(CustomizationControllerTest, AFirstLaunchShowsEveryPartTheOffRimsAndTheFactoryColours) {
    Open();
    for (const auto& [part, shown] : PartsShown()) {
        EXPECT_TRUE(shown) << part;
    }
    for (int v = 0; v < 9; ++v) {
        SCOPED_TRACE(kVehicles[v]);
        ExpectRims(v, false);
        ExpectPaint(v, 8);
    }
    // The slots beside the painted ones keep the model's own materials.
    EXPECT_EQ(Materials("Pickup_body"),
              (std::vector<std::string>{"glass", "chrome", "lights", "interior", "tyre_rubber",
                                        "Ursus_lightyellow_rims"}));
    // A stored empty string would not equal the fallback text, so this tells a missing key from an
    // empty one.
    EXPECT_EQ(settings().GetString("Bizon_Roof_Off", "<absent>"), "<absent>")
        << "the restore writes no key";
}

// One option of one vehicle with its pair of buttons. Only one button of the pair is active at a
// time, and tapping it changes the option and brings up the other. For BizonRoof, button_roof_on
// is there while the roof is shown; a tap hides the roof, stores Bizon_Roof_Off and leaves
// button_roof_off.
struct PartCase {
    // Becomes part of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int vehicle;
    const char* shownAtFirst; // the button of the first-launch state
    const char* shownAfter;
    const char* partObject;   // roof or header; nullptr for rims
    // Present in the settings only while the option differs from its first-launch state. Going
    // back removes the key.
    const char* readKey;
};

class PartCases : public CustomizationControllerTest,
                  public ::testing::WithParamInterface<PartCase> {
public:
    // "Changed" means away from the first launch, which has opposite senses: a roof or header is
    // then hidden, but the rims are then on. The model, the stored key and the button pair are
    // checked together because all three must agree.
    void ExpectChanged(const PartCase& c, bool changed) {
        if (c.partObject != nullptr) {
            EXPECT_EQ(PartsShown()[c.partObject], !changed) << c.partObject;
        } else {
            ExpectRims(c.vehicle, changed);
        }
        EXPECT_EQ(settings().HasKey(c.readKey), changed) << c.readKey;
        EXPECT_TRUE(Active(changed ? c.shownAfter : c.shownAtFirst));
        EXPECT_FALSE(Active(changed ? c.shownAtFirst : c.shownAfter));
    }
};

// Goes through the full circle: change, restart, change back, restart. The second restart is
// needed to show that the return to the default is also remembered.
TEST_P(PartCases, TheButtonChangesTheModelAndARestartRestoresIt) {
    const PartCase& c = GetParam();
    // Set before the garage opens, so that it opens on this vehicle and offers its buttons.
    Select(c.vehicle);
    OpenGarage();
    Tap("button_customization_button");
    // Taken with the customisation screen already open, so the comparison below covers the effect
    // of the tap alone.
    const auto before = Snapshot();
    const auto partsBefore = PartsShown();
    Tap(c.shownAtFirst);
    RunFor(0.1);
    ExpectChanged(c, true);
    // Nothing else changed.
    auto after = Snapshot();
    auto partsAfter = PartsShown();
    // The four rims are expected to differ, so their entries are set back to the old ones before
    // the maps are compared. Any difference that remains is a side effect. The loop does not run
    // for a roof or header.
    for (int i = 1; i <= 4 && c.partObject == nullptr; ++i) {
        const std::string rim = std::string(kVehicles[c.vehicle]) + "_rim" + std::to_string(i);
        after[rim] = before.at(rim);
    }
    if (c.partObject != nullptr) {
        // The same for a part: its own entry is set back, and the other nine must match without
        // help.
        partsAfter[c.partObject] = partsBefore.at(c.partObject);
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(partsAfter, partsBefore);

    Restart();
    // After a restart the menu is at its first screen again, so the way to the customisation
    // buttons has to be walked once more before they can be checked or tapped.
    Tap("PlayButton");
    Tap("button_customization_button");
    ExpectChanged(c, true);
    Tap(c.shownAfter);
    ExpectChanged(c, false);
    Restart();
    Tap("PlayButton");
    Tap("button_customization_button");
    ExpectChanged(c, false);
}

// Nine rim cases, one per vehicle, and ten roof or header cases. Button and key names are listed
// in full because they cannot be derived from the vehicle: the Ursus roof uses button_bumpers_on,
// and the rim keys put the vehicle first in Bizon_BlackRims_On but last in GoldRims_JD_On.
INSTANTIATE_TEST_SUITE_P(
    EveryPart, PartCases,
    ::testing::Values(
        PartCase{"BizonRoof", 1, "button_roof_on", "button_roof_off", "Bizon_Roof", "Bizon_Roof_Off"},
        PartCase{"BizonHeader", 1, "button_hoodengine_on", "button_hoodengine_off", "Bizon_Header",
                 "Bizon_Header_Off"},
        PartCase{"BizonRims", 1, "button_goldrims_off", "button_goldrims_on", nullptr,
                 "Bizon_BlackRims_On"},
        PartCase{"UrsusRoof", 0, "button_bumpers_on", "button_bumpers_off", "Ursus_Roof",
                 "Ursus_Roof_Off"},
        PartCase{"UrsusRims", 0, "button_goldrims_Hummer_off", "button_goldrims_Hummer_on", nullptr,
                 "Ursus_BlackRims_On"},
        PartCase{"JDRoof", 5, "button_stripes_on", "button_stripes_off", "JD_Roof", "JD_Roof_Off"},
        PartCase{"JDRims", 5, "button_goldrims_Shelby_off", "button_goldrims_Shelby_on", nullptr,
                 "GoldRims_JD_On"},
        PartCase{"CornHarvRoof", 3, "button_CornHarv_roof_on", "button_CornHarv_roof_off",
                 "CornHarv_Roof", "CornHarv_Roof_Off"},
        PartCase{"CornHarvHeader", 3, "button_CornHarv_header_on", "button_CornHarv_header_off",
                 "CornHarv_Header", "CornHarv_Header_Off"},
        PartCase{"CornHarvRims", 3, "button_blackrims_off", "button_blackrims_on", nullptr,
                 "CornHarv_BlackRims_On"},
        PartCase{"BackhoeRoof", 4, "button_Backhoe_roof_on", "button_Backhoe_roof_off",
                 "Backhoe_Roof", "Backhoe_Roof_Off"},
        PartCase{"BackhoeRims", 4, "button_Backhoe_blackrims_off", "button_Backhoe_blackrims_on",
                 nullptr, "BlackRims_Backhoe_On"},
        PartCase{"PickupRims", 2, "button_goldrims_Pickup_off", "button_goldrims_Pickup_on", nullptr,
                 "GoldRims_Pickup_On"},
        PartCase{"ModernRoof", 6, "button_Modern_roof_on", "button_Modern_roof_off", "Modern_Roof",
                 "Modern_Roof_Off"},
        PartCase{"ModernRims", 6, "button_goldrims_Modern_off", "button_goldrims_Modern_on", nullptr,
                 "GoldRims_Modern_On"},
        PartCase{"CabrioRims", 7, "button_goldrims_Cabrio_off", "button_goldrims_Cabrio_on", nullptr,
                 "GoldRims_Cabrio_On"},
        PartCase{"ClassRoof", 8, "button_Class_roof_on", "button_Class_roof_off", "Class_Roof",
                 "Class_Roof_Off"},
        PartCase{"ClassHeader", 8, "button_Class_header_on", "button_Class_header_off",
                 "Class_Header", "Class_Header_Off"},
        PartCase{"ClassRims", 8, "button_Class_blackrims_off", "button_Class_blackrims_on", nullptr,
                 "Class_BlackRims_On"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is the vehicle index, from 0 to 8 as in kVehicles.
class PaintCases : public CustomizationControllerTest, public ::testing::WithParamInterface<int> {};

// The colours are applied one after another on the same store, so each starts from the one before.
// That shows that a new colour replaces the old one, and Original, coming last, has to bring the
// factory materials back from White.
TEST_P(PaintCases, EveryColourPaintsOnlyTheSelectedVehicleAndARestartKeepsIt) {
    const int vehicle = GetParam();
    Select(vehicle);
    OpenGarage();
    Tap("button_customization_button");
    for (int colour = 0; colour < 9; ++colour) {
        SCOPED_TRACE(kColours[colour]);
        const auto before = Snapshot();
        const auto partsBefore = PartsShown();
        Tap((std::string("Color_") + kColours[colour]).c_str());
        ExpectPaint(vehicle, colour);
        // Only this vehicle's painted renderers changed; no part changed.
        auto after = Snapshot();
        for (const PaintRow& row : kPaint) {
            if (row.vehicle == vehicle) {
                // Every painted object of this vehicle is set back to its old entry, so a
                // difference in the maps can only come from another vehicle or from an unpainted
                // renderer.
                after[row.object] = before.at(row.object);
            }
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(PartsShown(), partsBefore);
        // One colour key of this vehicle, the one just written.
        int keys = 0;
        for (int c = 0; c < 9; ++c) {
            // HasKey counts as 0 or 1. After the second colour the sum would be 2 if the key of
            // the first were left in the store, and the restore would then find two colours for
            // one vehicle.
            keys += settings().HasKey(customisation::ColourKey(vehicle, static_cast<customisation::Colour>(c)));
        }
        // This holds for Original too: choosing it stores a key of its own and does not simply
        // clear the others.
        EXPECT_EQ(keys, 1);
        EXPECT_TRUE(settings().HasKey(
            customisation::ColourKey(vehicle, static_cast<customisation::Colour>(colour))));
        Restart();
        ExpectPaint(vehicle, colour);
        for (int other = 0; other < 9; ++other) {
            if (other != vehicle) {
                // Only the vehicle under test has a stored colour, so the restore must give all
                // the others their factory look.
                ExpectPaint(other, 8);
            }
        }
        Tap("PlayButton");
        Tap("button_customization_button");
    }
}

// Range leaves out its upper end, so this gives the indices 0 to 8, each named after its vehicle.
INSTANTIATE_TEST_SUITE_P(EveryVehicle, PaintCases, ::testing::Range(0, 9),
                         [](const auto& info) { return std::string(kVehicles[info.param]); });

TEST_F(CustomizationControllerTest, ThePaintSetterRefusesANonVehicleIndex) {
    Open();
    // The two values just outside the valid range of 0 to 8.
    for (int bad : {9, -1}) {
        Select(bad);
        const auto before = Snapshot();
        // Counted after Select, which writes a key itself, so that only the setter's own writes
        // could change the number.
        const std::size_t keys = settings().Count();
        // Called directly, not through a button, so that the setter meets the bad index stored in
        // selectedCar.
        Controller().Color_Green_Custom();
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(settings().Count(), keys) << "no key changes";
    }
}

// A restore has to survive a damaged scene: whatever is missing is logged and skipped, and the
// vehicles that follow are still handled.
TEST_F(CustomizationControllerTest, ShortListsAndMissingReferencesAreSkippedAndTheRestoreGoesOn) {
    // Stored before the menu opens, so the restore at start applies them to intact models. The
    // keys do not always name the vehicle they belong to: Color_Green_Dodge is the colour of the
    // Bizon, whose renderers are checked for green below.
    settings().SetString("Bizon_Header_Off", "Bizon_Headeroff");
    settings().SetString("Bizon_BlackRims_On", "Bizon_BlackRimson");
    settings().SetString("Color_Green_Dodge", "colorgreen0");
    settings().SetString("Color_Red_Pickup", "colorred0");
    settings().SetString("Class_BlackRims_On", "Class_BlackRimson");
    settings().SetString("Color_Pink_Class", "colorpink0");
    Open();
    customizationController& c = Controller();
    // One Bizon rim with a single slot, a pickup body of three, no Bizon
    // header object (with its painted renderer), no Cabrio rim 3, no pink SF
    // material; then the restore again.
    RendererOf("Bizon_rim2")->SetSharedMaterials({engine::Material::Find("tyre_rubber")});
    // The Pickup is painted in slot 5, which a list of three does not have.
    RendererOf("Pickup_body")->SetSharedMaterials(
        {engine::Material::Find("glass"), engine::Material::Find("chrome"),
         engine::Material::Find("lights")});
    e->Destroy(Object("Bizon_Header"));
    // A frame is run between the destruction and the restore, so the restore meets the scene
    // without the header.
    e->Frame();
    c.Cabrio_rim3_Renderer = nullptr;
    c._color_pink_SF = engine::Material{};
    // Drops the messages of the first restore, so the warnings found below come from the damage
    // made here.
    log.Clear();
    c.RestoreAll();

    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Bizon_rim2_Renderer")) << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Pickup_body_Renderer")) << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Bizon_Header is not set")) << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cabrio_rim3_Renderer")) << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "_color_pink_SF")) << log.Dump();
    // A list that is too short must stay as it is. It must not be lengthened to make room for the
    // rim material.
    EXPECT_EQ(Materials("Bizon_rim2"), (std::vector<std::string>{"tyre_rubber"}));
    EXPECT_EQ(Materials("Pickup_body"), (std::vector<std::string>{"glass", "chrome", "lights"}));
    // Everything else was applied, the vehicles after the skipped ones too.
    EXPECT_EQ(Slot("Bizon_rim1", 1), "all_black_rims");
    EXPECT_EQ(Slot("Bizon_rim4", 1), "all_black_rims");
    // The lost header leads to two warnings: one for the part that could not be hidden, and this
    // one for its renderer that could not be painted.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Bizon_header_Renderer")) << log.Dump();
    for (const char* painted : {"Bizon_body", "Bizon_rura", "Bizon_nagarniacz"}) {
        EXPECT_EQ(Slot(painted, 0), "color_green") << painted;
    }
    EXPECT_EQ(Slot("Bizon_roof", 1), "color_green");
    EXPECT_EQ(Slot("Cabrio_rim4", 0), "Cabrio_grey_rims");
    ExpectRims(8, true);
    // Class_body needs the SF material that was taken away, so it keeps what it had. Class_header
    // uses the plain pink one, which is still there.
    EXPECT_EQ(Slot("Class_body", 0), "color_pink_SF") << "kept from the start's restore";
    EXPECT_EQ(Slot("Class_header", 0), "color_pink");
}

// Covers the life of the static Instance: set while the menu is loaded, null once another scene
// replaces it, and set again by the next load.
TEST_F(CustomizationControllerTest, TheLastComponentCreatedIsTheInstanceAndItGoesWithItsScene) {
    Open();
    // Used only before the scene change. The component goes with its scene, so the pointer must
    // not be followed after that.
    customizationController* first = customizationController::Instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(e->LoadSceneNow("Desert"));
    EXPECT_EQ(customizationController::Instance.get(), nullptr);
    LoadMenu();
    EXPECT_NE(customizationController::Instance.get(), nullptr);
}

} // namespace
