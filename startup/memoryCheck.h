#pragma once
// Lowers the graphics quality and sets feature flags on devices with little
// memory, before its first frame. The keys are never deleted here: a device
// above the thresholds leaves existing keys as they are.
//   at most 1100 MB: quality level 0 (with the expensive changes) and
//                    "RCONF_ANZU_DISABLER_MEM" (no billboard ads)
//   at most 2048 MB: "Low_Quality" and "Low_Memory_2048"
#include "engine/Component.h"

class memoryCheck : public engine::Component {
public:
    static constexpr const char* kTypeName = "memoryCheck";

    static constexpr int kLowestQualityMaxMB = 1100;
    static constexpr int kLowMemoryMaxMB = 2048;

    void Start() override;
};
