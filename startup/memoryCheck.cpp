/*
 * Compares the device's memory with two nested limits, each tested on its own: a 1024 MB device
 * passes both and gets quality level 0 and all three keys.
 */
#include "startup/memoryCheck.h"

#include "engine/Engine.h"
#include "engine/graphics/Looks.h"
#include "engine/platform/Device.h"

void memoryCheck::Start() {
    const int megabytes = engine::Device::SystemMemoryMB();
    engine::Settings& prefs = engine::Prefs();
    if (megabytes <= kLowestQualityMaxMB) {
        engine::QualitySettings::SetQualityLevel(0, true);
        prefs.SetString("RCONF_ANZU_DISABLER_MEM", "rcanzdismem");
    }
    if (megabytes <= kLowMemoryMaxMB) {
        prefs.SetString("Low_Quality", "loq");
        prefs.SetString("Low_Memory_2048", "lomem2048");
    }
}
