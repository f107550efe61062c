#pragma once
// The menu's settings panel: sound, music, speed units, GIF capture,
// graphics quality and steering. Each choice is a settings key the levels
// read when they start; each pair of buttons shows one of its two (the one
// that names the state in force), and a tap on it switches to the other.
//
// Keys: "volume" (float 1 or 0; absent = on), "MusicOff"/"MusicOn",
// "MPH"/"KMH", "GIF_OFF" (and the forced "GIF_OFF_FORCE"),
// "Hi_Quality"/"Low_Quality", "Steer_Arrows"/"Steer_Tilt". Of each pair at
// most one key exists after a toggle.
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Image.h"

class SettingsPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "SettingsPanel";
    static void Describe(engine::Fields<SettingsPanel>& f);

    static constexpr int kQualityHigh = 2;
    static constexpr int kQualityLow = 1;

    static inline engine::Ref<SettingsPanel> Instance;

    engine::ObjectRef button_muteon;
    engine::ObjectRef button_muteoff;
    engine::ObjectRef button_musicon;
    engine::ObjectRef button_musicoff;
    engine::ObjectRef button_kmh;
    engine::ObjectRef button_mph;
    engine::ObjectRef button_gif_on;
    engine::ObjectRef button_gif_off;
    engine::ObjectRef button_gif_text;
    engine::ObjectRef button_hiQuality_on;
    engine::ObjectRef button_hiQuality_off;
    engine::Ref<engine::ui::Image> touchControls;
    engine::Ref<engine::ui::Image> tiltControls;
    std::string yellow_active_button;
    std::string gray_deactive_button;

    void Awake() override;
    // The GIF and unit buttons from the store (the hub applies the volume,
    // the music and the quality).
    void Start() override;
    void OnDestroy() override;

    // The start panel's settings button.
    void SettingsMenu();
    // Every control of the panel from the store.
    void Settings_Selector();

    void Mute_Off();
    void Mute_On();
    void Music_Off();
    void Music_On();
    void Kmh_unit();
    void Mph_unit();
    void Gif_On();
    void Gif_Off();
    void Quality_Hi();
    void Quality_Low();
    void Arrows_Steering();
    void Tilt_Steering();

    // The stored sound volume, kept within 0..1 (a value that is not a
    // number is 1); 1 without the key.
    static float StoredVolume();

private:
    void ShowSound(bool on);
    void ShowMusic(bool on);
    void ShowUnits(bool mph);
    void ShowGif(bool on);
    void ShowQuality(bool high);
    void ShowSteering(bool tilt);
    static void ApplyQuality(int level);
};
