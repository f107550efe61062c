#pragma once
// The dialogs the oil and egg jobs open. The farm's dialog owner registers
// itself here; without one the jobs run on and only log what they would show.
#include "engine/Handles.h"

class FarmJobDialogs {
public:
    virtual ~FarmJobDialogs() = default;
    virtual void ShowOil_Dialog() = 0;
    virtual void ShowOil_Trailer_Dialog() = 0;
    virtual void ShowOil_Market_Dialog() = 0;
    virtual void ShowEgg_Dialog() = 0;
    // The tenth egg: closing the egg dialog may open the eggs offer.
    virtual void Eggs_collected() = 0;

    static inline engine::Ref<FarmJobDialogs> Instance;
};
