// The stored settings the menu applies when its hub starts: the sound
// volume, the music and the graphics quality.
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Looks.h"
#include "engine/platform/Device.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "startup/memoryCheck.h"

// Returns the highest quality level allowed, 0 to 2, testing the smallest memory tier first. The
// Low_Memory_2048 key can lower a 2 to 1, but it never lifts a device out of tier 0, because that
// tier has returned already.
int garage::MaxQualityLevel() {
    const int megabytes = engine::Device::SystemMemoryMB();
    if (megabytes <= memoryCheck::kLowestQualityMaxMB) {
        return 0;
    }
    if (megabytes <= memoryCheck::kLowMemoryMaxMB ||
        engine::Prefs().HasKey("Low_Memory_2048")) {
        return 1;
    }
    return 2;
}

void garage::CheckSettingsGarage() {
    const engine::Settings& prefs = engine::Prefs();
    float volume = 1;
    if (prefs.HasKey("volume")) {
        volume = prefs.GetFloat("volume", 1);
        // NaN has to be caught first: every ordered comparison with it is false, so it would slip
        // through the range test below.
        if (std::isnan(volume)) {
            engine::Log::Warning("garage: the stored volume is not a number; 1 is used");
            volume = 1;
        } else if (volume < 0 || volume > 1) {
            engine::Log::Warning("garage: the stored volume " + std::to_string(volume) +
                                 " is outside 0..1; it is clamped");
            // A stored 1.7 becomes 1 and a stored -0.2 becomes 0.
            volume = std::fmin(1.0f, std::fmax(0.0f, volume));
        }
    }
    engine::AudioListener::SetVolume(volume);

    // The key's presence means "off", whatever value it holds.
    garage_ui::SetActive(musicObject, !prefs.HasKey("MusicOff"));

    // -1 means that neither key is stored, and the current quality level is then left alone. If
    // both are stored, Hi_Quality wins.
    int wanted = -1;
    if (prefs.HasKey("Hi_Quality")) {
        wanted = 2;
    } else if (prefs.HasKey("Low_Quality")) {
        wanted = 1;
    }
    if (wanted >= 0) {
        // Never above what the device's memory allows (the memory check may
        // already have lowered it).
        const int level = std::min(wanted, MaxQualityLevel());
        if (level != engine::QualitySettings::GetQualityLevel()) {
            engine::QualitySettings::SetQualityLevel(level, true);
        }
    }
}
