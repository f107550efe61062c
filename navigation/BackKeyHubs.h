#pragma once
// What the back key needs of each scene hub. The hubs implement these and
// register themselves here when they are created; the back key reaches them
// only through these liveness-checked handles, so a scene without its hub
// simply does nothing on a back press.
#include "engine/Handles.h"

// The menu hub (`garage`). Each operation closes or opens its screen and
// declares the screen now on top through a returnButton setter.
class MenuBackKeyHub {
public:
    virtual ~MenuBackKeyHub() = default;
    virtual void Open_Quit_Panel() = 0;          // declares ImInQuit
    virtual void MainMenu() = 0;                 // declares ImInMainMenu
    virtual void backFromSteering() = 0;         // declares ImInLocation
    virtual void race() = 0;                     // declares ImInLocation
    virtual void Exit_PP_Panel() = 0;            // declares ImInSettings
    virtual void Exit_Credits_Panel() = 0;       // declares ImInSettings
    virtual void Exit_Quit_Panel() = 0;          // declares ImInMainMenu
    virtual void backFromVideoPanel() = 0;       // declares ImInLocation
    virtual void Exit_Rate_Panel() = 0;          // declares ImInMainMenu
    virtual void Exit_PowerEngine_Panel() = 0;   // declares ImInCustomization
    virtual void Exit_Customization_Panel() = 0; // declares ImInMotoChoose
    virtual void Exit_Skins_Panel() = 0;         // declares ImInMainMenu
    virtual void Exit_CabrioOffer_Panel() = 0;   // declares ImInMainMenu
    // The steering choice, the unlock-the-farm screen and the rate panel
    // must declare ImInSteering, ImInUnlockCity and ImInRate when they open,
    // or the back key cannot close them.
};

// The menu's daily reward panel (`DailyReward`).
class DailyRewardBackKeyHub {
public:
    virtual ~DailyRewardBackKeyHub() = default;
    virtual void CloseDailyRewardPanel() = 0; // declares ImInMainMenu
};

// The road hub (`Manager`).
class RoadBackKeyHub {
public:
    virtual ~RoadBackKeyHub() = default;
    virtual void openOptionsPanel() = 0;  // declares ImInPaused
    virtual void closeOptionsPanel() = 0; // declares ImInGamePlay
};

// The farm hub (`mapManager`). Its pause must declare ImInPaused and its
// resume ImInGamePlay: otherwise a second back press would pause again
// instead of resuming.
class FarmBackKeyHub {
public:
    virtual ~FarmBackKeyHub() = default;
    virtual void pauseMap() = 0;   // declares ImInPaused
    virtual void unpauseMap() = 0; // declares ImInGamePlay
};

struct BackKeyHubs {
    static inline engine::Ref<MenuBackKeyHub> menu;
    static inline engine::Ref<DailyRewardBackKeyHub> dailyReward;
    static inline engine::Ref<RoadBackKeyHub> road;
    static inline engine::Ref<FarmBackKeyHub> farm;
};
