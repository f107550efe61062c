// The customisation panel of the vehicle chooser: the selected vehicle's part
// buttons (each setting a pair of _on/_off buttons, the one of the current
// state shown) and the nine colour buttons. The buttons store the part keys
// and change the display models through the scene's customizationController;
// the panel keeps no state of its own.
#include <array>
#include <string>

#include "customisation/CustomisationKeys.h"
#include "customisation/customizationController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "navigation/returnButton.h"
#include "services/analytics/AnalyticsExtra.h"

using garage_ui::SetActive;

namespace {

using Field = engine::ObjectRef garage::*;

// Holds pointers to members of garage, not button objects, so one static table can describe the
// buttons. A button is reached only when a pair is applied to a garage instance with .* or ->*.
struct ButtonPair {
    // Shown while the part is on; its partner below is shown while the part is off. ShowPair keeps
    // the two opposite.
    Field on;
    Field off;
};

// The button pairs of the part settings, in customisation::PartSettings()
// order.
const std::array<ButtonPair, customisation::kPartSettingCount>& PartButtons() {
    // Row i must belong to PartSettings()[i], because CustomizationSelector and PartHandler use
    // one index for both tables. Inserting, removing or moving a setting needs the same change
    // here. Too many rows fail to compile, but a missing row does not: std::array fills the rest
    // with null member pointers, which must not be dereferenced.
    static const std::array<ButtonPair, customisation::kPartSettingCount> k{{
        {&garage::button_roof_on, &garage::button_roof_off},
        {&garage::button_hoodengine_on, &garage::button_hoodengine_off},
        {&garage::button_goldrims_on, &garage::button_goldrims_off},
        {&garage::button_bumpers_on, &garage::button_bumpers_off},
        {&garage::button_goldrims_Hummer_on, &garage::button_goldrims_Hummer_off},
        {&garage::button_stripes_on, &garage::button_stripes_off},
        {&garage::button_goldrims_Shelby_on, &garage::button_goldrims_Shelby_off},
        {&garage::button_CornHarv_roof_on, &garage::button_CornHarv_roof_off},
        {&garage::button_CornHarv_header_on, &garage::button_CornHarv_header_off},
        {&garage::button_blackrims_on, &garage::button_blackrims_off},
        {&garage::button_Backhoe_roof_on, &garage::button_Backhoe_roof_off},
        {&garage::button_Backhoe_blackrims_on, &garage::button_Backhoe_blackrims_off},
        {&garage::button_goldrims_Pickup_on, &garage::button_goldrims_Pickup_off},
        {&garage::button_Modern_roof_on, &garage::button_Modern_roof_off},
        {&garage::button_goldrims_Modern_on, &garage::button_goldrims_Modern_off},
        {&garage::button_goldrims_Cabrio_on, &garage::button_goldrims_Cabrio_off},
        {&garage::button_Class_roof_on, &garage::button_Class_roof_off},
        {&garage::button_Class_header_on, &garage::button_Class_header_off},
        {&garage::button_Class_blackrims_on, &garage::button_Class_blackrims_off},
    }};
    return k;
}

// The button group of each vehicle index.
const std::array<Field, customisation::kVehicleCount>& Groups() {
    // The position is the vehicle index stored under "selectedCar": 0 is the Hummer group, 2 the
    // Pickup group, 8 the Class group. Open_Customization_Panel walks the table to show one group
    // and hide the others, so reordering it would show the wrong buttons for a vehicle.
    static const std::array<Field, customisation::kVehicleCount> k{{
        &garage::buttons_custom_Hummer,
        &garage::buttons_custom_Dodge,
        &garage::buttons_custom_Pickup,
        &garage::buttons_custom_CornHarv,
        &garage::buttons_custom_Backhoe,
        &garage::buttons_custom_Shelby,
        &garage::buttons_custom_Modern,
        &garage::buttons_custom_Cabrio,
        &garage::buttons_custom_Class,
    }};
    return k;
}

// The power-engine pair of the pickup and the Cabrio, with its stored key.
struct PowerEnginePair {
    // The vehicle index decides where the pair applies, not the field names: the fields named
    // Hummer serve vehicle 2 and those named Shelby serve vehicle 7.
    int vehicle;
    Field on;
    Field off;
    // Only the presence of this key is tested, so any stored value, even 0, counts as switched on.
    const char* key;
};
const std::array<PowerEnginePair, 2>& PowerEnginePairs() {
    // The vehicles listed here must stay in step with the 2 and 7 tested in
    // Open_Customization_Panel. That test shows the global power-engine button while the engine is
    // locked, and this table shows the switches once it is unlocked.
    static const std::array<PowerEnginePair, 2> k{{
        {2, &garage::button_power_engine_Hummer_on, &garage::button_power_engine_Hummer_off,
         "PE_Hummer_On"},
        {7, &garage::button_power_engine_Shelby_on, &garage::button_power_engine_Shelby_off,
         "PE_Shelby_On"},
    }};
    return k;
}

// Its presence alone means unlocked. Open_Customization_Panel and CustomizationSelector each look
// it up afresh, so the key must be stored before either runs for an unlock to be seen.
constexpr const char* kPowerEngineUnlocked = "PowerEngine_Unlocked";

// Looks the controller up on each call instead of keeping a pointer, and may return null. Callers
// must test the result; the warning is logged here so that they can simply skip the model change.
customizationController* Controller() {
    customizationController* c = customizationController::Instance.get();
    if (c == nullptr) {
        engine::Log::Warning("garage: the scene has no customizationController; "
                             "the display models stay as they are");
    }
    return c;
}

// Sets both buttons from one flag, so exactly one of the two is asked to show whatever they
// displayed before. It cannot hide both, which is why the locked power-engine case in
// CustomizationSelector does not use it.
void ShowPair(garage& hub, Field on, Field off, bool onShown) {
    SetActive(hub.*on, onShown);
    SetActive(hub.*off, !onShown);
}

} // namespace

// Takes over the screen from the vehicle chooser: it hides the chooser's buttons, picks the group
// of the stored vehicle and then sets the buttons inside it from the stored keys.
// Exit_Customization_Panel undoes the chooser part.
void garage::Open_Customization_Panel() {
    PlayOnce(sound_plop);
    // The back key has to know which screen is open. The lookup can give null, in which case the
    // panel still opens.
    if (returnButton* backKey = BackKey()) {
        backKey->ImInCustomization();
    }
    SetActive(back_button_carChoose, false);
    SetActive(button_customization_button, false);
    SetActive(leftButton, false);
    SetActive(rightButton, false);
    // Read once and used twice below: to swap the global buttons, and to decide whether vehicles 2
    // and 7 still need the locked one.
    const bool powerEngineUnlocked = engine::Prefs().HasKey(kPowerEngineUnlocked);
    if (powerEngineUnlocked) {
        SetActive(button_power_engine_global, false);
        SetActive(button_PE_global_Dodge, false);
        SetActive(button_PE_global_Hummer, true);
        SetActive(button_PE_global_Shelby, true);
    }
    // Without a stored choice the index is 0, the first vehicle. The range check after it is
    // needed because the index goes on to select a button group.
    const int vehicle = engine::Prefs().GetInt("selectedCar", 0);
    if (vehicle >= 0 && vehicle < customisation::kVehicleCount) {
        SetActive(customizationPanel, true);
        // These are the two vehicles with a power-engine pair. With vehicle 2 and no unlock key,
        // the global button is shown here and CustomizationSelector hides both switches. With the
        // key present, the global button was already hidden above and the selector shows one
        // switch instead.
        if (vehicle == 2 || vehicle == 7) {
            if (!powerEngineUnlocked) {
                SetActive(button_power_engine_global, true);
            }
        } else {
            // Other vehicles have no power-engine pair, so the button is hidden here in case an
            // earlier visit with vehicle 2 or 7 left it showing.
            SetActive(button_power_engine_global, false);
        }
        // Every group is set, not just the chosen one, because the group of the previously viewed
        // vehicle may still be active. For vehicle 3 only the CornHarv group ends up shown.
        for (int i = 0; i < customisation::kVehicleCount; ++i) {
            SetActive(this->*Groups()[static_cast<std::size_t>(i)], i == vehicle);
        }
        // Showing the group does not say which button of each pair is right, so the pairs are set
        // from the stored keys each time the panel opens.
        CustomizationSelector(vehicle);
    }
    AnalyticsExtra::Log("panel_customization");
}

// Gives the screen back to the chooser. No part state is saved here, since PartHandler has already
// stored each choice when its button was pressed.
void garage::Exit_Customization_Panel() {
    PlayOnce(sound_plop);
    SetActive(customizationPanel, false);
    SetActive(button_customization_button, true);
    SetActive(back_button_carChoose, true);
    if (returnButton* backKey = BackKey()) {
        backKey->ImInMotoChoose();
    }
    // The arrows depend on where the vehicle stands in the row, so they are worked out again
    // rather than simply switched back on. Index 0 has nothing to its left and index 8 nothing to
    // its right; 1 to 7 get both arrows. The limits are literals, so adding a vehicle means
    // changing them here too.
    const int vehicle = engine::Prefs().GetInt("selectedCar", 0);
    if (vehicle == 0) {
        SetActive(leftButton, false);
        SetActive(rightButton, true);
    } else if (vehicle >= 1 && vehicle <= 7) {
        SetActive(leftButton, true);
        SetActive(rightButton, true);
    } else if (vehicle == 8) {
        SetActive(leftButton, true);
        SetActive(rightButton, false);
    }
}

// Brings the buttons of one vehicle in line with the stored keys. It neither writes keys nor
// touches the display model, and it leaves the pairs of other vehicles alone, so it can be called
// repeatedly and for several vehicles in a row.
void garage::CustomizationSelector(int vehicle) {
    const auto& parts = customisation::PartSettings();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A vehicle may own several settings spread over the table, so the scan runs to the end
        // instead of stopping at the first match. The matching index then picks the button pair.
        if (parts[i].vehicle == vehicle) {
            ShowPair(*this, PartButtons()[i].on, PartButtons()[i].off,
                     customisation::StoredPartOn(parts[i]));
        }
    }
    // The switches exist only once the power engine is unlocked.
    const bool unlocked = engine::Prefs().HasKey(kPowerEngineUnlocked);
    // Power-engine switches are kept apart from the part settings because they have a third state,
    // locked, in which neither button may show.
    for (const PowerEnginePair& pe : PowerEnginePairs()) {
        if (pe.vehicle != vehicle) {
            continue;
        }
        // For vehicle 7 with the unlock key present, "PE_Shelby_On" decides the pair: if it exists
        // the on button shows, otherwise the off button.
        if (unlocked) {
            ShowPair(*this, pe.on, pe.off, engine::Prefs().HasKey(pe.key));
        } else {
            SetActive(this->*pe.on, false);
            SetActive(this->*pe.off, false);
        }
    }
}

// Applies an unlock to the buttons straight away, so that an open panel need not be reopened. Call
// it after the unlock key is stored: the selector checks that key again and would otherwise hide
// the power-engine switches although the global button is already gone.
void garage::Customization_Button_Selector_Unlocked() {
    SetActive(button_power_engine_global, false);
    SetActive(button_PE_global_Dodge, false);
    SetActive(button_PE_global_Hummer, true);
    SetActive(button_PE_global_Shelby, true);
    // Bizon, Ursus, JD, CornHarv, Pickup, Modern, Cabrio.
    for (int vehicle : {1, 0, 5, 3, 2, 6, 7}) {
        // Only vehicles 2 and 7 depend on the unlock key; for the others in the list this sets the
        // pairs to their stored state again.
        CustomizationSelector(vehicle);
    }
}

// Shared path of the part buttons. The setting number is one index into three places: the stored
// settings, the button table and the controller's SetPart. The wanted state is passed in rather
// than toggled, so repeating a press with the same value ends in the same state.
void garage::PartHandler(int setting, bool on) {
    const auto index = static_cast<std::size_t>(setting);
    // The checked at() comes first on purpose, because the button table below is indexed without a
    // check. A negative setting is caught too: -1 cast to size_t becomes the largest value, far
    // past the end.
    const customisation::PartSetting& part = customisation::PartSettings().at(index);
    ShowPair(*this, PartButtons()[index].on, PartButtons()[index].off, on);
    PlayOnce(sound_plop);
    // The key is stored before the model changes, so that it holds even
    // when the model lacks the part.
    customisation::StorePart(part, on);
    // Without a controller the buttons and the stored key have still changed; only the display
    // model stays as it was.
    if (customizationController* c = Controller()) {
        c->SetPart(setting, on);
    }
}

// Unlike PartHandler it has no button pair to flip and stores no key itself. The colour is handed
// to the controller, so without one a press gives just the sound.
void garage::ColourHandler(customisation::Colour colour) {
    PlayOnce(sound_plop);
    if (customizationController* c = Controller()) {
        c->PaintSelected(colour);
    }
}

// Ties names, given as strings, to members of garage. The compiler checks the member pointer but
// not the text, so renaming a member here leaves its string behind, and a swapped pair would still
// compile.
void garage::DescribeLooks(engine::Fields<garage>& f) {
    f.Field("button_power_engine_global", &garage::button_power_engine_global);
    f.Field("button_customization_button", &garage::button_customization_button);
    f.Field("button_PE_global_Dodge", &garage::button_PE_global_Dodge);
    f.Field("button_PE_global_Hummer", &garage::button_PE_global_Hummer);
    f.Field("button_PE_global_Shelby", &garage::button_PE_global_Shelby);
    f.Field("button_roof_on", &garage::button_roof_on);
    f.Field("button_roof_off", &garage::button_roof_off);
    f.Field("button_hoodengine_on", &garage::button_hoodengine_on);
    f.Field("button_hoodengine_off", &garage::button_hoodengine_off);
    f.Field("button_goldrims_on", &garage::button_goldrims_on);
    f.Field("button_goldrims_off", &garage::button_goldrims_off);
    f.Field("button_bumpers_on", &garage::button_bumpers_on);
    f.Field("button_bumpers_off", &garage::button_bumpers_off);
    f.Field("button_goldrims_Hummer_on", &garage::button_goldrims_Hummer_on);
    f.Field("button_goldrims_Hummer_off", &garage::button_goldrims_Hummer_off);
    f.Field("button_stripes_on", &garage::button_stripes_on);
    f.Field("button_stripes_off", &garage::button_stripes_off);
    f.Field("button_goldrims_Shelby_on", &garage::button_goldrims_Shelby_on);
    f.Field("button_goldrims_Shelby_off", &garage::button_goldrims_Shelby_off);
    f.Field("button_CornHarv_roof_on", &garage::button_CornHarv_roof_on);
    f.Field("button_CornHarv_roof_off", &garage::button_CornHarv_roof_off);
    f.Field("button_CornHarv_header_on", &garage::button_CornHarv_header_on);
    f.Field("button_CornHarv_header_off", &garage::button_CornHarv_header_off);
    f.Field("button_blackrims_on", &garage::button_blackrims_on);
    f.Field("button_blackrims_off", &garage::button_blackrims_off);
    f.Field("button_Backhoe_roof_on", &garage::button_Backhoe_roof_on);
    f.Field("button_Backhoe_roof_off", &garage::button_Backhoe_roof_off);
    f.Field("button_Backhoe_blackrims_on", &garage::button_Backhoe_blackrims_on);
    f.Field("button_Backhoe_blackrims_off", &garage::button_Backhoe_blackrims_off);
    f.Field("button_goldrims_Pickup_on", &garage::button_goldrims_Pickup_on);
    f.Field("button_goldrims_Pickup_off", &garage::button_goldrims_Pickup_off);
    f.Field("button_Modern_roof_on", &garage::button_Modern_roof_on);
    f.Field("button_Modern_roof_off", &garage::button_Modern_roof_off);
    f.Field("button_goldrims_Modern_on", &garage::button_goldrims_Modern_on);
    f.Field("button_goldrims_Modern_off", &garage::button_goldrims_Modern_off);
    f.Field("button_goldrims_Cabrio_on", &garage::button_goldrims_Cabrio_on);
    f.Field("button_goldrims_Cabrio_off", &garage::button_goldrims_Cabrio_off);
    f.Field("button_Class_roof_on", &garage::button_Class_roof_on);
    f.Field("button_Class_roof_off", &garage::button_Class_roof_off);
    f.Field("button_Class_header_on", &garage::button_Class_header_on);
    f.Field("button_Class_header_off", &garage::button_Class_header_off);
    f.Field("button_Class_blackrims_on", &garage::button_Class_blackrims_on);
    f.Field("button_Class_blackrims_off", &garage::button_Class_blackrims_off);
    // These keep the Hummer and Shelby names although PowerEnginePairs assigns them to vehicles 2
    // and 7.
    f.Field("button_power_engine_Hummer_on", &garage::button_power_engine_Hummer_on);
    f.Field("button_power_engine_Hummer_off", &garage::button_power_engine_Hummer_off);
    f.Field("button_power_engine_Shelby_on", &garage::button_power_engine_Shelby_on);
    f.Field("button_power_engine_Shelby_off", &garage::button_power_engine_Shelby_off);
    f.Field("button_flames_off", &garage::button_flames_off);
    f.Field("button_flames_on", &garage::button_flames_on);
    f.Field("button_whiteStripes_off", &garage::button_whiteStripes_off);
    f.Field("button_whiteStripes_on", &garage::button_whiteStripes_on);
    f.Field("buttons_custom_Dodge", &garage::buttons_custom_Dodge);
    f.Field("buttons_custom_Hummer", &garage::buttons_custom_Hummer);
    f.Field("buttons_custom_Shelby", &garage::buttons_custom_Shelby);
    f.Field("buttons_custom_CornHarv", &garage::buttons_custom_CornHarv);
    f.Field("buttons_custom_Backhoe", &garage::buttons_custom_Backhoe);
    f.Field("buttons_custom_Pickup", &garage::buttons_custom_Pickup);
    f.Field("buttons_custom_Modern", &garage::buttons_custom_Modern);
    f.Field("buttons_custom_Cabrio", &garage::buttons_custom_Cabrio);
    f.Field("buttons_custom_Class", &garage::buttons_custom_Class);
    // From here the list goes beyond the part buttons to cameras, icons and the skins offer, so
    // changes to it affect more than the customisation panel.
    f.Field("cameraDefault", &garage::cameraDefault);
    f.Field("cameraSkins", &garage::cameraSkins);
    f.Field("rvAvailableIco", &garage::rvAvailableIco);
    f.Field("rvNotAvailableIco", &garage::rvNotAvailableIco);
    f.Field("skins_offer_Panel", &garage::skins_offer_Panel);
    f.Field("skins_offer_RV_button", &garage::skins_offer_RV_button);
    f.Field("_rotateCar", &garage::_rotateCar);
    f.Field("_rotateSkins", &garage::_rotateSkins);
    f.Method("Open_Customization_Panel", &garage::Open_Customization_Panel);
    f.Method("Customization_Button_Selector_Unlocked", &garage::Customization_Button_Selector_Unlocked);
    // Method returns something that takes a further Method call, which lets each On and Off
    // handler pair share one statement.
    f.Method("Bizon_Roof_On", &garage::Bizon_Roof_On).Method("Bizon_Roof_Off", &garage::Bizon_Roof_Off);
    f.Method("Bizon_Header_On", &garage::Bizon_Header_On).Method("Bizon_Header_Off", &garage::Bizon_Header_Off);
    f.Method("Bizon_BlackRims_On", &garage::Bizon_BlackRims_On).Method("Bizon_BlackRims_Off", &garage::Bizon_BlackRims_Off);
    f.Method("Ursus_Roof_On", &garage::Ursus_Roof_On).Method("Ursus_Roof_Off", &garage::Ursus_Roof_Off);
    f.Method("Ursus_BlackRims_On", &garage::Ursus_BlackRims_On).Method("Ursus_BlackRims_Off", &garage::Ursus_BlackRims_Off);
    f.Method("JD_Roof_On", &garage::JD_Roof_On).Method("JD_Roof_Off", &garage::JD_Roof_Off);
    f.Method("GoldRims_JD_On", &garage::GoldRims_JD_On).Method("GoldRims_JD_Off", &garage::GoldRims_JD_Off);
    f.Method("CornHarv_Roof_On", &garage::CornHarv_Roof_On).Method("CornHarv_Roof_Off", &garage::CornHarv_Roof_Off);
    f.Method("CornHarv_Header_On", &garage::CornHarv_Header_On).Method("CornHarv_Header_Off", &garage::CornHarv_Header_Off);
    f.Method("CornHarv_BlackRims_On", &garage::CornHarv_BlackRims_On).Method("CornHarv_BlackRims_Off", &garage::CornHarv_BlackRims_Off);
    f.Method("Backhoe_Roof_On", &garage::Backhoe_Roof_On).Method("Backhoe_Roof_Off", &garage::Backhoe_Roof_Off);
    f.Method("Backhoe_BlackRims_On", &garage::Backhoe_BlackRims_On).Method("Backhoe_BlackRims_Off", &garage::Backhoe_BlackRims_Off);
    f.Method("GoldRims_Pickup_On", &garage::GoldRims_Pickup_On).Method("GoldRims_Pickup_Off", &garage::GoldRims_Pickup_Off);
    f.Method("Modern_Roof_On", &garage::Modern_Roof_On).Method("Modern_Roof_Off", &garage::Modern_Roof_Off);
    f.Method("GoldRims_Modern_On", &garage::GoldRims_Modern_On).Method("GoldRims_Modern_Off", &garage::GoldRims_Modern_Off);
    f.Method("GoldRims_Cabrio_On", &garage::GoldRims_Cabrio_On).Method("GoldRims_Cabrio_Off", &garage::GoldRims_Cabrio_Off);
    f.Method("Class_Roof_On", &garage::Class_Roof_On).Method("Class_Roof_Off", &garage::Class_Roof_Off);
    f.Method("Class_Header_On", &garage::Class_Header_On).Method("Class_Header_Off", &garage::Class_Header_Off);
    f.Method("Class_BlackRims_On", &garage::Class_BlackRims_On).Method("Class_BlackRims_Off", &garage::Class_BlackRims_Off);
    f.Method("Color_Green", &garage::Color_Green);
    f.Method("Color_Red", &garage::Color_Red);
    f.Method("Color_Yellow", &garage::Color_Yellow);
    f.Method("Color_Pink", &garage::Color_Pink);
    f.Method("Color_Dark", &garage::Color_Dark);
    f.Method("Color_DarkBlue", &garage::Color_DarkBlue);
    f.Method("Color_LightBlue", &garage::Color_LightBlue);
    f.Method("Color_White", &garage::Color_White);
    f.Method("Color_Original", &garage::Color_Original);
    // One selector per vehicle group, nine in all, matching the entries of Groups().
    f.Method("Customization_Button_Selector_Dodge", &garage::Customization_Button_Selector_Dodge);
    f.Method("Customization_Button_Selector_Hummer", &garage::Customization_Button_Selector_Hummer);
    f.Method("Customization_Button_Selector_Shelby", &garage::Customization_Button_Selector_Shelby);
    f.Method("Customization_Button_Selector_CornHarv", &garage::Customization_Button_Selector_CornHarv);
    f.Method("Customization_Button_Selector_Backhoe", &garage::Customization_Button_Selector_Backhoe);
    f.Method("Customization_Button_Selector_Pickup", &garage::Customization_Button_Selector_Pickup);
    f.Method("Customization_Button_Selector_Modern", &garage::Customization_Button_Selector_Modern);
    f.Method("Customization_Button_Selector_Cabrio", &garage::Customization_Button_Selector_Cabrio);
    f.Method("Customization_Button_Selector_Class", &garage::Customization_Button_Selector_Class);
    f.Method("Open_Skins_Panel", &garage::Open_Skins_Panel);
    f.Method("Exit_Skins_SelectButton_Panel", &garage::Exit_Skins_SelectButton_Panel);
    f.Method("ShowRewardedAd_Skin", &garage::ShowRewardedAd_Skin);
    f.Method("Check_Offer_Conditions", &garage::Check_Offer_Conditions);
    f.Method("Open_Skins_Offer_Panel", &garage::Open_Skins_Offer_Panel);
    f.Method("Watch_Video_SkinsOffer_Button", &garage::Watch_Video_SkinsOffer_Button);
    f.Method("Exit_Skins_Offer_Panel_Dismissed", &garage::Exit_Skins_Offer_Panel_Dismissed);
    f.Method("Exit_Skins_Offer_Panel", &garage::Exit_Skins_Offer_Panel);
}
