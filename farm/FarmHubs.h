#pragma once
// What the crop chain needs of farm components that are not part of it: the
// farm HUD's function buttons and hints (`featuresGUIController`) and the
// hub's finger hint. Each registers itself here when it is created; the
// callers reach them only through these liveness-checked handles, so a scene
// without one simply has no receiver for that call.
#include "engine/Handles.h"

// The tank display and the hints of the farm HUD.
class FarmHud {
public:
    virtual ~FarmHud() = default;
    virtual void Pipe_Empty() = 0;
    virtual void HeaderButton_Color_075() = 0;
    virtual void HeaderButton_Color_05() = 0;
    virtual void HeaderButton_Color_025() = 0;
    virtual void HeaderButton_Color_0() = 0;
    virtual void Blink_Pipe() = 0;
    virtual void Cancel_Blink_Pipe() = 0;
    virtual void CornOnWheat() = 0;
    virtual void BizonOnCorn() = 0;
    virtual void OnRice() = 0;
    virtual void Sell_Crops() = 0;
    virtual void Sell_Hay() = 0;
};

// The hub's hint fingers: the header's (harvesting) and the pipe's (a full
// tank), each shown once per installation.
class FarmFingerHints {
public:
    virtual ~FarmFingerHints() = default;
    virtual void PointAt_Finger_Header() = 0;
    virtual void PointAt_Finger_Pipe() = 0;
};

// The oil trailer (`oilScript`): the barrels waiting to be sold.
class FarmOilTrailer {
public:
    virtual ~FarmOilTrailer() = default;
    virtual void Barrels_Przyczepa_Off() = 0;
};

// The oil wait (`counterOil`).
class FarmOilCounter {
public:
    virtual ~FarmOilCounter() = default;
    virtual void StartCounterOil() = 0;
};

struct FarmHubs {
    static inline engine::Ref<FarmHud> hud;
    static inline engine::Ref<FarmFingerHints> fingers;
    static inline engine::Ref<FarmOilTrailer> oilTrailer;
    static inline engine::Ref<FarmOilCounter> oilCounter;
};
