#pragma once
// What the rice paddy, the watering and the backhoe's bucket call of the farm
// HUD (`featuresGUIController`): the seed-rice, rice-ready and watering
// hints and the bucket's release button. The HUD registers itself here;
// without one the calls are logged and nothing shows.
#include "engine/Handles.h"

class FarmJobHints {
public:
    virtual ~FarmJobHints() = default;
    virtual void SeedRice() = 0;
    virtual void readyRice() = 0;
    virtual void WaterField() = 0;
    virtual void ShowButton_Release() = 0;
    virtual void HideButton_Release() = 0;

    static inline engine::Ref<FarmJobHints> Instance;
};
