#pragma once
// What the rating prompt needs of the menu hub (`garage`). The hub derives
// from this and registers itself when it is created:
//     RatingHubs::menu = this;
#include "engine/Handles.h"

class MenuRatingHub {
public:
    virtual ~MenuRatingHub() = default;
    // Plays the click sound, starts the store's review flow
    // (InAppReviewManager::RatePanel_prepare) and logs "panel_rate_inapp".
    virtual void Open_Rate_Panel_InApp() = 0;
};

struct RatingHubs {
    static inline engine::Ref<MenuRatingHub> menu;
};
