#pragma once
// The rewarded-video adapter: reports the facade's rewarded events to
// analytics, counts rewarded views (per process and per 24-hour window),
// keeps the menu's video icons in step with availability, and routes every
// granted reward to what it pays: the offer panel open in whichever scene
// hub exists (RewardHubs).
//
// Routing. Menu: the trial-vehicle offer, the skins offer and the daily
// reward panels, then the back-key state (skin video, farm unlock, Cabrio
// offer). Should more than one of these match one reward, the placement the
// video was asked for picks the one to pay (one video, one reward). Road:
// the remove-banner panel, else the demolition second chance, else the race
// revive, but the revive only while a run is over or a revive video was
// asked for. Farm: the pet offer, the remove-banner panel, the egg offer,
// the free gift. A reward that matches nothing is logged and pays nothing
// (on the farm the on-foot offer pays its own).
//
// The 24-hour window is examined only when a copy is created: a window that
// has ended (or a stored start that cannot be read) starts a new one.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/time/DateTime.h"

class ironSource_Rewarded : public engine::Component {
public:
    static constexpr const char* kTypeName = "ironSource_Rewarded";
    static void Describe(engine::Fields<ironSource_Rewarded>&) {}

    static constexpr const char* CountKey = "RV_COUNT_24H";
    static constexpr const char* TimerKey = "AdsTimer_24h";
    static constexpr const char* TimerFinishedKey = "Timer_Finished_24h";
    static constexpr const char* TimerFinishedValue = "tff24h";
    static constexpr const char* SkinForRewardKey = "selectedSkinForReward";
    static constexpr double WindowMinutes = 1440;
    static constexpr int WindowCountLimit = 10;
    static constexpr int ProcessCountMark = 10;

    static inline engine::Ref<ironSource_Rewarded> instance;
    // Mirror of the stored 24-hour count.
    static inline std::int32_t rv_count_24h = 0;

    // Rewards routed by this copy in this process.
    std::int32_t rv_count = 0;
    // End of the current 24-hour window.
    engine::DateTime EndOfTimeSavedAds_24h;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ReadCounter_24h();
    void StartCounter_24h();

    // The handlers.
    void RewardedVideoOnAdOpenedEvent();
    void RewardedVideoOnAdRewardedEvent(const std::string& placement);
    void RewardedVideoOnAdClosedEvent(bool granted);
    void AdjustRewardedVideoButtons(bool available);
    void RewardedVideoOnAdShowFailedEvent(int code, const std::string& reason);
    void RewardedVideoOnAdClickedEvent();
    // The ad layer's watchdog gave a video up without a close.
    void RewardedVideoAbandoned();

    static void ResetProcessState();

private:
    void UnsubscribeEvents();
    // A revive wait of the road hub ends as declined (the video ended
    // without the close that would have ended it).
    void EndReviveWait(const char* why);
    void EndWindow();
    void CountWindowReward();
    // Each returns whether a hub of its kind existed.
    bool RouteMenu(const std::string& placement);
    bool RouteRoad(const std::string& placement);
    bool RouteFarm(const std::string& placement);
};
