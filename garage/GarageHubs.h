#pragma once
// What the menu hub needs of menu components that are not part of the hub:
// the game service's achievement reports, the menu rider's salute and the
// menu's farm-score label. Those components implement these and register
// themselves here when they are created; the hub reaches them only through
// these liveness-checked handles, so a menu without them simply skips the
// call.
#include "engine/Handles.h"

// The game service (`GPautentication`): 100 % progress of a vehicle's
// achievement (nothing happens when the player is not signed in).
class MenuAchievementsHub {
public:
    virtual ~MenuAchievementsHub() = default;
    virtual void GP_Pickup_Unlocked() = 0;
    virtual void GP_CornHarv_Unlocked() = 0;
    virtual void GP_Backhoe_Unlocked() = 0;
    virtual void GP_JD_Unlocked() = 0;
    virtual void GP_Modern_Unlocked() = 0;
    virtual void GP_Cabrio_Unlocked() = 0;
    virtual void GP_Class_Unlocked() = 0;
};

// The menu rider (`animBikerMenu`).
class MenuRiderHub {
public:
    virtual ~MenuRiderHub() = default;
    virtual void PlaySalute() = 0;
};

// The menu's farm-score label (`menuScore`).
class MenuScoreHub {
public:
    virtual ~MenuScoreHub() = default;
    virtual void Update_Score() = 0;
};

struct GarageHubs {
    static inline engine::Ref<MenuAchievementsHub> achievements;
    static inline engine::Ref<MenuRiderHub> rider;
    static inline engine::Ref<MenuScoreHub> score;
};
