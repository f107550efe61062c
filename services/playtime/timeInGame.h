#pragma once
// Play statistics of a scene: the minutes played go to two stored totals
// when the scene ends ("Time_InGame" and "Time_InGame_Rate", the latter for
// the rating prompt); on the farm map the remove-banner video panel is
// offered once per visit after a remotely set time; and the process-wide
// flag that banners were removed by that video's reward.
//
// Only the one-second ticks of game time count: the seconds after the last
// tick and paused time are not counted.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class timeInGame : public engine::Component {
public:
    static constexpr const char* kTypeName = "timeInGame";
    static void Describe(engine::Fields<timeInGame>& f) {
        f.Method("SecondsTimer", &timeInGame::SecondsTimer)
            .Method("Hide_Banners", &timeInGame::Hide_Banners);
    }

    static constexpr const char* TotalKey = "Time_InGame";
    static constexpr const char* RateTotalKey = "Time_InGame_Rate";
    static constexpr const char* PopupEnablerKey = "RCONF_REMBADS_POPUP_ENABLER";
    static constexpr const char* PopupTimerKey = "RCONF_TIMER_REMBADS_POPUP";

    // The component of the current scene (the newest one).
    static inline engine::Ref<timeInGame> Instance;
    // Banners are removed for the rest of the process.
    static inline bool bannerAdsRemoved = false;

    float startupTime = 0;           // game seconds since the scene was loaded, per tick
    std::int64_t popup_show_time = 0; // the popup time from the settings, seconds
    std::int32_t Int_popup_show = 0;
    bool start_checking = false; // the popup is armed in this scene
    std::int32_t timeInGameInt = 0;
    std::int32_t sumTime = 0;
    std::int32_t sumTime_rate = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SecondsTimer();
    void Popup_Timer_Check();
    void Popup_Check();
    // The remove-banner reward.
    void Hide_Banners();
    // The same, without a component: the flag, then the present hubs hide
    // their banner.
    static void RemoveBannersForProcess();

    static void ResetProcessState();
};

// Counts, for this process, how many times a scene holding it has started
// (read and set back by the menu).
class playedGamesCounter : public engine::Component {
public:
    static constexpr const char* kTypeName = "playedGamesCounter";
    static void Describe(engine::Fields<playedGamesCounter>&) {}

    static inline std::int32_t played_games_count = 0;

    void Start() override;
};
