#pragma once
// What the start-up chain needs of the menu scene's other components. They
// implement these and register themselves here when they are created; the
// splash and the remote mirrors reach them only through these
// liveness-checked handles, so a call made while the menu scene is not
// loaded (a remote pass finishing in a level, a timer of a scene that was
// left) simply skips them.
#include "engine/Handles.h"

// The menu hub (`garage`): the remote-configuration checks of the menu.
class MenuStartupHub {
public:
    virtual ~MenuStartupHub() = default;
    // The five checks the splash applies when it ends, in this order.
    virtual void RC_Settings_TrialCar_RV() = 0;
    virtual void Check_YT_Button_RC() = 0;
    virtual void Check_Tilt_Button_RC() = 0;
    virtual void Activation_Event_NOS() = 0;
    virtual void Check_InAppReview_rate_button() = 0;
    // Called by the remote mirror of "RCONF_NO_GPGS_NEW" when it is on.
    virtual void Set_No_GPGS() = 0;
};

// The menu's daily reward (`DailyReward`).
class DailyRewardStartupHub {
public:
    virtual ~DailyRewardStartupHub() = default;
    // Called by the remote mirror that first turns the daily reward on.
    virtual void InitDailyReward() = 0;
};

// The menu's mode order (`GameModeOrderManager`).
class GameModeOrderStartupHub {
public:
    virtual ~GameModeOrderStartupHub() = default;
    // Called after every pass of the remote mirror of "RCONF_EXCLUDE_DEMOLITION".
    virtual void GM_Refresh() = 0;
};

struct StartupHubs {
    static inline engine::Ref<MenuStartupHub> menu;
    static inline engine::Ref<DailyRewardStartupHub> dailyReward;
    static inline engine::Ref<GameModeOrderStartupHub> gameModeOrder;
};
