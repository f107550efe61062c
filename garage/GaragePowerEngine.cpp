// The power-engine panel: its 24-hour countdown text, the unlock once the
// countdown has ended, and the per-vehicle switches of the customisation
// panel.
//
// The panel has no video: a rewarded video there would have nothing to pay,
// so none is offered.
#include <optional>

#include "customisation/PowerEngineKeys.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "garage/GarageUi.h"
#include "garage/countdownTimerAds.h"
#include "garage/garage.h"
#include "navigation/returnButton.h"
#include "services/analytics/AnalyticsExtra.h"

using customisation::PowerEngineSwitch;
using garage_ui::SetActive;
using garage_ui::SetText;

// Swaps the customisation panel for this one, and fills in the countdown text once on opening
// through TimerAdsText.
void garage::Open_PowerEngine_Panel() {
    PlayOnce(sound_plop);
    SetActive(powerEnginePanel, true);
    SetActive(customizationPanel, false);
    if (returnButton* backKey = BackKey()) {
        backKey->ImInPowerEngine();
    }
    TimerAdsText();
    AnalyticsExtra::Log("panel_powerengine");
}

// The button's handler for both outcomes. While the finished key is missing it plays the denied
// sound, flashes the countdown and changes nothing; once the key exists it stores the unlock,
// refreshes the selector and closes the panel.
void garage::unlockPowerEngine() {
    PlayOnce(sound_plop);
    engine::Settings& prefs = engine::Prefs();
    // Only the presence of the key counts, not its value; TimerAdsText uses the same test, so the
    // text and the button agree.
    if (!prefs.HasKey(countdownTimerAds::kFinished24h)) {
        PlayOnce(sound_accessdenied);
        powerEngineFlashTask_ = StartCoroutine(ChangeColorMinutesLeft_PowerEngine());
        return;
    }
    prefs.SetString(customisation::kPowerEngineUnlockedKey,
                    customisation::kPowerEngineUnlockedValue);
    PlayOnce(sound_unlockedMoto);
    Customization_Button_Selector_Unlocked();
    Exit_PowerEngine_Panel();
    AnalyticsExtra::Log("unlocked_power_engine", [] {
        return std::optional(AnalyticsExtra::Unlocked("power_engine", "timer", "none", -1, -1));
    });
}

// Only swaps the two labels. It does not look at the countdown, so the caller must know that it
// has ended; unlockPowerEngine still makes its own check.
void garage::unlockPowerEngine_buttonReady() {
    SetActive(text_ready_unlock_PowerEngine, true);
    SetActive(text_notready_unlock_PowerEngine, false);
}

// Writes the text once and does not tick by itself. After the countdown has ended it shows a zero
// time span in the clock's own format, otherwise whatever livesTimerAds holds at the moment of the
// call.
void garage::TimerAdsText() {
    if (engine::Prefs().HasKey(countdownTimerAds::kFinished24h)) {
        SetText(TimerAds, countdownTimerAds::ClockText(engine::TimeSpan()));
        return;
    }
    SetText(TimerAds, livesTimerAds);
}

// Turns the countdown red, waits, then sets a fixed yellow. The earlier colour is not remembered,
// so a text with another normal colour would end up yellow too.
engine::Task garage::ChangeColorMinutesLeft_PowerEngine() {
    if (engine::ui::Text* t = TimerAds.get()) {
        t->color = engine::Color(1, 0, 0, 1);
    }
    co_await engine::WaitForSeconds(kPriceFlashSeconds);
    // The reference is resolved again because the text object may have gone during the wait; a
    // pointer kept from before the wait could dangle.
    if (engine::ui::Text* t = TimerAds.get()) {
        t->color = engine::Color(1, 0.89f, 0, 1);
    }
}

// One body for all three vehicles: the enum value picks the pair of buttons, then the choice is
// stored through StorePowerEngine.
void garage::PowerEngineToggle(PowerEngineSwitch which, bool on) {
    using Field = engine::ObjectRef garage::*;
    // Both tables are indexed by the value of PowerEngineSwitch, so their rows must stay in the
    // enum's order, and a new enum value needs a row in each. Pointers to members let one static
    // table serve whichever garage object is calling.
    static constexpr Field kOn[] = {&garage::button_power_engine_Dodge_on,
                                    &garage::button_power_engine_Hummer_on,
                                    &garage::button_power_engine_Shelby_on};
    static constexpr Field kOff[] = {&garage::button_power_engine_Dodge_off,
                                     &garage::button_power_engine_Hummer_off,
                                     &garage::button_power_engine_Shelby_off};
    const auto i = static_cast<std::size_t>(which);
    // The two calls get opposite values, so one button of the pair is shown at a time. With index
    // 1 and on = true, the Hummer "on" object appears and its "off" object is hidden.
    SetActive(this->*kOn[i], on);
    SetActive(this->*kOff[i], !on);
    PlayOnce(sound_plop);
    customisation::StorePowerEngine(which, on);
}

// Registers members under text names. The strings do not follow a rename in C++, so both sides of
// a pair have to be changed together.
void garage::DescribePowerEngine(engine::Fields<garage>& f) {
    f.Field("TimerAds", &garage::TimerAds)
        .Field("text_ready_unlock_PowerEngine", &garage::text_ready_unlock_PowerEngine)
        .Field("text_notready_unlock_PowerEngine", &garage::text_notready_unlock_PowerEngine)
        .Field("button_power_engine_Dodge_on", &garage::button_power_engine_Dodge_on)
        .Field("button_power_engine_Dodge_off", &garage::button_power_engine_Dodge_off);
    f.Method("Open_PowerEngine_Panel", &garage::Open_PowerEngine_Panel)
        .Method("unlockPowerEngine", &garage::unlockPowerEngine)
        .Method("unlockPowerEngine_buttonReady", &garage::unlockPowerEngine_buttonReady)
        .Method("TimerAdsText", &garage::TimerAdsText)
        .Method("PE_Dodge_On", &garage::PE_Dodge_On)
        .Method("PE_Dodge_Off", &garage::PE_Dodge_Off)
        .Method("PE_Hummer_On", &garage::PE_Hummer_On)
        .Method("PE_Hummer_Off", &garage::PE_Hummer_Off)
        .Method("PE_Shelby_On", &garage::PE_Shelby_On)
        .Method("PE_Shelby_Off", &garage::PE_Shelby_Off);
}
