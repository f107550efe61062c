#pragma once
// What the buying-station cows need of the farm HUD: the animal-lover hint
// shown when the vehicle drives up to the cows, and the badge panel shown
// when the badge is earned. The HUD registers itself here when it is
// created; without one the cows run on and only log what would be shown.
#include "engine/Handles.h"

class FarmAnimalLoverHints {
public:
    virtual ~FarmAnimalLoverHints() = default;
    // The hint for a few seconds, unless "AnimalLover_Badge" exists.
    virtual void AnimalLover_Cow() = 0;
    // The badge panel for a few seconds.
    virtual void AnimalLover_Badge() = 0;

    static inline engine::Ref<FarmAnimalLoverHints> Instance;
};
