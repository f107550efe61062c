/*
 * Keeps the player's choices as settings keys and draws the panel's controls from them.
 * Settings_Selector sets up every control from the store, while a tap handler redraws its own
 * control, writes the key and, for sound, music and quality, also applies the change at once. For
 * the string keys presence alone decides and the text is not read here; the volume is a float,
 * read through StoredVolume. Where two keys oppose each other, the panel looks at one: MusicOff,
 * MPH, Hi_Quality or Steer_Tilt.
 */
#include "garage/panels/SettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Looks.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "garage/panels/MenuPanel.h"
#include "garage/panels/PrivacyPanel.h"
#include "navigation/returnButton.h"

using garage_ui::SetActive;

void SettingsPanel::Describe(engine::Fields<SettingsPanel>& f) {
    f.Field("button_muteon", &SettingsPanel::button_muteon)
        .Field("button_muteoff", &SettingsPanel::button_muteoff)
        .Field("button_musicon", &SettingsPanel::button_musicon)
        .Field("button_musicoff", &SettingsPanel::button_musicoff)
        .Field("button_kmh", &SettingsPanel::button_kmh)
        .Field("button_mph", &SettingsPanel::button_mph)
        .Field("button_gif_on", &SettingsPanel::button_gif_on)
        .Field("button_gif_off", &SettingsPanel::button_gif_off)
        .Field("button_gif_text", &SettingsPanel::button_gif_text)
        .Field("button_hiQuality_on", &SettingsPanel::button_hiQuality_on)
        .Field("button_hiQuality_off", &SettingsPanel::button_hiQuality_off)
        .Field("touchControls", &SettingsPanel::touchControls)
        .Field("tiltControls", &SettingsPanel::tiltControls)
        .Field("yellow_active_button", &SettingsPanel::yellow_active_button)
        .Field("gray_deactive_button", &SettingsPanel::gray_deactive_button);
    f.Method("SettingsMenu", &SettingsPanel::SettingsMenu)
        .Method("Settings_Selector", &SettingsPanel::Settings_Selector)
        .Method("Mute_Off", &SettingsPanel::Mute_Off)
        .Method("Mute_On", &SettingsPanel::Mute_On)
        .Method("Music_Off", &SettingsPanel::Music_Off)
        .Method("Music_On", &SettingsPanel::Music_On)
        .Method("Kmh_unit", &SettingsPanel::Kmh_unit)
        .Method("Mph_unit", &SettingsPanel::Mph_unit)
        .Method("Gif_On", &SettingsPanel::Gif_On)
        .Method("Gif_Off", &SettingsPanel::Gif_Off)
        .Method("Quality_Hi", &SettingsPanel::Quality_Hi)
        .Method("Quality_Low", &SettingsPanel::Quality_Low)
        .Method("Arrows_Steering", &SettingsPanel::Arrows_Steering)
        .Method("Tilt_Steering", &SettingsPanel::Tilt_Steering);
}

void SettingsPanel::Awake() {
    Instance = this;
}

void SettingsPanel::OnDestroy() {
    // A newer panel may already have taken Instance in its Awake; clearing it without this test
    // would lose that one.
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void SettingsPanel::Start() {
    const engine::Settings& prefs = engine::Prefs();
    SetActive(button_gif_on, !prefs.HasKey("GIF_OFF"));
    // With neither unit key stored this passes false, so km/h is the default.
    ShowUnits(prefs.HasKey("MPH"));
}

float SettingsPanel::StoredVolume() {
    const engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey("volume")) {
        return 1;
    }
    const float volume = prefs.GetFloat("volume", 1);
    // Must come before the range test: both comparisons there are false for NaN, which would then
    // be returned as a volume.
    if (std::isnan(volume)) {
        engine::Log::Warning("settings: the stored volume is not a number; 1 is used");
        return 1;
    }
    if (volume < 0 || volume > 1) {
        engine::Log::Warning("settings: the stored volume " + std::to_string(volume) +
                             " is outside 0..1; it is clamped");
        // A stored 1.7 gives 1 and -0.2 gives 0. The key is not corrected, so the warning comes
        // again at the next read.
        return std::clamp(volume, 0.0f, 1.0f);
    }
    return volume;
}

// ---- Opening the panel

void SettingsPanel::SettingsMenu() {
    menu_panel::PlayPlop();
    if (garage* hub = menu_panel::Hub()) {
        // Only makes the panel visible; its controls are brought up to date by Settings_Selector,
        // which is a separate call.
        SetActive(hub->settingsPanel, true);
    }
    SetActive(garage::startPanelContent, false);
    menu_panel::Declare(&returnButton::ImInSettings);
    menu_panel::Event("panel_settings");
}

void SettingsPanel::Settings_Selector() {
    const engine::Settings& prefs = engine::Prefs();
    // Muted is shown only for a stored 0 (a damaged value plays as clamped,
    // and shows as sound on unless it clamps to 0).
    ShowSound(!(prefs.HasKey("volume") && StoredVolume() == 0));
    ShowMusic(!prefs.HasKey("MusicOff"));
    // The stored wish counts only where the device reaches level 2. With Hi_Quality stored and a
    // maximum of 1, the else branch shows the low state and then hides both buttons.
    if (prefs.HasKey("Hi_Quality") && garage::MaxQualityLevel() >= kQualityHigh) {
        ShowQuality(true);
    } else {
        ShowQuality(false);
        if (prefs.HasKey("Low_Memory_2048") || garage::MaxQualityLevel() < kQualityHigh) {
            // A device that cannot run high quality offers no switch.
            SetActive(button_hiQuality_on, false);
            SetActive(button_hiQuality_off, false);
        }
    }
    ShowGif(!prefs.HasKey("GIF_OFF"));
    // Shown again on every refresh, because an earlier one may have hidden it under GIF_OFF_FORCE.
    SetActive(button_gif_text, true);
    // Has to follow ShowGif, which always activates one of the two buttons and would undo the
    // hiding.
    if (prefs.HasKey("GIF_OFF_FORCE")) {
        SetActive(button_gif_on, false);
        SetActive(button_gif_off, false);
        SetActive(button_gif_text, false);
    }
    ShowUnits(prefs.HasKey("MPH"));
    ShowSteering(prefs.HasKey("Steer_Tilt"));
    if (PrivacyPanel* privacy = PrivacyPanel::Instance.get()) {
        privacy->ShowSwitches();
    }
}

// ---- What the panel shows

void SettingsPanel::ShowSound(bool on) {
    // The pair is named the other way round from music: button_muteoff is the one visible while
    // sound is on.
    SetActive(button_muteoff, on);
    SetActive(button_muteon, !on);
}

void SettingsPanel::ShowMusic(bool on) {
    SetActive(button_musicon, on);
    SetActive(button_musicoff, !on);
}

void SettingsPanel::ShowUnits(bool mph) {
    SetActive(button_mph, mph);
    SetActive(button_kmh, !mph);
}

void SettingsPanel::ShowGif(bool on) {
    SetActive(button_gif_on, on);
    SetActive(button_gif_off, !on);
}

void SettingsPanel::ShowQuality(bool high) {
    SetActive(button_hiQuality_on, high);
    SetActive(button_hiQuality_off, !high);
}

void SettingsPanel::ShowSteering(bool tilt) {
    // Both images stay visible and only their sprites trade places: yellow marks the steering in
    // use, gray the other. Either image may be missing without affecting the other.
    if (engine::ui::Image* touch = touchControls.get()) {
        touch->sprite = tilt ? gray_deactive_button : yellow_active_button;
    }
    if (engine::ui::Image* tiltImage = tiltControls.get()) {
        tiltImage->sprite = tilt ? yellow_active_button : gray_deactive_button;
    }
}

void SettingsPanel::ApplyQuality(int level) {
    // Never above what the device's memory allows.
    const int allowed = std::min(level, garage::MaxQualityLevel());
    // Quality_Hi has already turned back when the maximum is below 2, so the level is lowered here
    // only for Quality_Low: with a maximum of 0, min(1, 0) gives 0.
    if (allowed != level) {
        engine::Log::Info("settings: this device runs at most quality level " +
                          std::to_string(allowed));
    }
    engine::QualitySettings::SetQualityLevel(allowed, true);
}

// ---- The toggles

void SettingsPanel::Mute_Off() {
    ShowSound(true);
    menu_panel::PlayPlop();
    // The key keeps the choice for later starts and SetVolume changes the running game; both are
    // needed.
    engine::Prefs().SetFloat("volume", 1.0f);
    engine::AudioListener::SetVolume(1);
    menu_panel::Event("panel_settings_mute_off");
}

void SettingsPanel::Mute_On() {
    ShowSound(false);
    menu_panel::PlayPlop();
    // Muting needs an explicit 0, because StoredVolume reads a missing key as 1. Deleting the key
    // would bring the sound back.
    engine::Prefs().SetFloat("volume", 0.0f);
    engine::AudioListener::SetVolume(0);
    menu_panel::Event("panel_settings_mute_on");
}

void SettingsPanel::Music_Off() {
    ShowMusic(false);
    menu_panel::PlayPlop();
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString("MusicOff", "musoff");
    // MusicOff is the key the panel reads; removing its opposite keeps the two from contradicting
    // each other.
    prefs.DeleteKey("MusicOn");
    // Storing the key does not affect the running scene, so the hub's music object is switched
    // here as well. Without a hub the choice is still stored.
    if (garage* hub = menu_panel::Hub()) {
        SetActive(hub->musicObject, false);
    }
    menu_panel::Event("panel_settings_music_off");
}

void SettingsPanel::Music_On() {
    ShowMusic(true);
    menu_panel::PlayPlop();
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString("MusicOn", "muson");
    prefs.DeleteKey("MusicOff");
    if (garage* hub = menu_panel::Hub()) {
        SetActive(hub->musicObject, true);
    }
    menu_panel::Event("panel_settings_music_on");
}

void SettingsPanel::Kmh_unit() {
    ShowUnits(false);
    menu_panel::PlayPlop();
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString("KMH", "km");
    // This deletion is what makes the panel show km/h next time, as ShowUnits is fed from the
    // presence of MPH and never from KMH.
    prefs.DeleteKey("MPH");
    menu_panel::Event("panel_settings_kmh");
}

void SettingsPanel::Mph_unit() {
    ShowUnits(true);
    menu_panel::PlayPlop();
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString("MPH", "mp");
    prefs.DeleteKey("KMH");
    menu_panel::Event("panel_settings_mph");
}

void SettingsPanel::Gif_On() {
    ShowGif(true);
    menu_panel::PlayPlop();
    // GIF capture has no "on" key: the absence of GIF_OFF means on. GIF_OFF_FORCE is left alone,
    // so a forced state outlasts this tap.
    engine::Prefs().DeleteKey("GIF_OFF");
    menu_panel::Event("panel_settings_gif_on");
}

void SettingsPanel::Gif_Off() {
    ShowGif(false);
    menu_panel::PlayPlop();
    engine::Prefs().SetString("GIF_OFF", "gio");
    menu_panel::Event("panel_settings_gif_off");
}

void SettingsPanel::Quality_Hi() {
    menu_panel::PlayPlop();
    // Tested before anything is drawn or stored, so a refused call leaves the buttons, both keys
    // and the current level unchanged.
    if (garage::MaxQualityLevel() < kQualityHigh) {
        // The panel offers no switch here; a stray call changes nothing.
        engine::Log::Warning("settings: high quality is not available on this device");
        return;
    }
    ShowQuality(true);
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString("Hi_Quality", "hiq");
    prefs.DeleteKey("Low_Quality");
    ApplyQuality(kQualityHigh);
    menu_panel::Event("panel_settings_quality_hi");
}

void SettingsPanel::Quality_Low() {
    ShowQuality(false);
    menu_panel::PlayPlop();
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString("Low_Quality", "loq");
    prefs.DeleteKey("Hi_Quality");
    // Needs no guard like the one in Quality_Hi, since ApplyQuality lowers the level itself if
    // even 1 is too high.
    ApplyQuality(kQualityLow);
    menu_panel::Event("panel_settings_quality_low");
}

void SettingsPanel::Arrows_Steering() {
    ShowSteering(false);
    menu_panel::PlayPlop();
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString("Steer_Arrows", "2");
    // With Steer_Tilt gone the panel falls back to arrows, which is also what it shows when
    // neither key was ever stored.
    prefs.DeleteKey("Steer_Tilt");
    menu_panel::Event("steering_arrows");
}

void SettingsPanel::Tilt_Steering() {
    ShowSteering(true);
    menu_panel::PlayPlop();
    engine::Settings& prefs = engine::Prefs();
    // Settings_Selector tests only that this key exists, so the text "3" plays no part in what the
    // panel shows.
    prefs.SetString("Steer_Tilt", "3");
    prefs.DeleteKey("Steer_Arrows");
    menu_panel::Event("steering_tilt");
}
