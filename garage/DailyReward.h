#pragma once
// The menu's daily reward ladder: one claim per 24 hours on five tiles.
// Tiles 1 to 4 pay farm kilograms (the amount labels); the fifth tile and
// every later claim open a mystery box that unlocks a still-locked vehicle
// or pays 1000 to 2999 kg. The ladder never resets: each claim moves one
// step up and restarts the 24-hour wait from the claim, however long the
// player stayed away. A claim also starts a rewarded video; the reward does
// not depend on it.
//
// The wait is counted on the wall clock between UTC instants from the stored
// "DailyRewardTimer". A stored moment that does not decode restarts the wait
// from now and keeps the day (with a warning); a moment later than now (the
// clock was set back) counts as now.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "navigation/BackKeyHubs.h"
#include "startup/StartupHubs.h"

class DailyReward : public engine::Component,
                    public DailyRewardStartupHub,
                    public DailyRewardBackKeyHub {
public:
    static constexpr const char* kTypeName = "DailyReward";
    static void Describe(engine::Fields<DailyReward>& f);

    static constexpr const char* kOnKey = "RCONF_DAILY_REWARD_ON";
    static constexpr const char* kOnValue = "rcdareon";
    static constexpr const char* kTimerKey = "DailyRewardTimer";
    static constexpr const char* kDayKey = "DailyRewardDay";
    static constexpr const char* kLowKey = "DailyRewardLow";
    static constexpr const char* kPlacement = "Rewarded_DailyReward";
    static constexpr int kIntervalMinutes = 1440;
    static constexpr int kTiles = 5;
    static constexpr int kKilogramDays = 4;
    // The amounts of tiles 1 to 4 in the low variant.
    static constexpr int kLowAmounts[kKilogramDays] = {1000, 1500, 2000, 2500};
    // The mystery box's kilograms: [min, max).
    static constexpr int kBoxKgMin = 1000;
    static constexpr int kBoxKgMax = 3000;
    static constexpr float kVehicleChance = 0.5f;
    static constexpr float kPrizeShowSeconds = 5.0f;
    static constexpr float kVideoElementsDelaySeconds = 5.0f;
    static constexpr int kDayEventsEvery = 30;

    // The lockable vehicles in the box's candidate order.
    struct Car {
        std::string unlockedString;
        std::string unlockedValue;
        int icon = 0;
    };
    struct CarsStatus {
        std::vector<Car> allCars;
        std::vector<Car> availableCars;
        std::vector<Car> unavailableCars;
    };

    static inline engine::Ref<DailyReward> Instance;
    // Set by the first initialisation of the process.
    static inline bool isShownAfterGameOpen = false;

    // ---- Scene data
    engine::ObjectRef dailyRewardPanel;
    std::vector<engine::Ref<engine::ui::Image>> days;
    engine::Ref<engine::ui::Text> timer;
    engine::Ref<engine::ui::Text> menuTimer;
    engine::ObjectRef claimButton;
    engine::ObjectRef checkRewardButton;
    engine::ObjectRef checkRewardIcon;
    engine::ObjectRef checkVideoElements;
    engine::Ref<engine::ui::Text> mysteryBoxText;
    engine::ObjectRef randomRewardAnimatedIcon;
    std::vector<engine::ObjectRef> blowEffects;
    std::vector<engine::ObjectRef> icons;
    std::vector<engine::Ref<engine::ui::Text>> daysText;

    // ---- State
    bool day5activated = false;
    bool isRewardButtonBlinking = false;
    // A claim sequence is running.
    bool claiming = false;
    // What the last claim paid: kilograms, or the unlock key of a vehicle.
    std::int32_t lastPaidKg = 0;
    std::string lastPaidVehicle;

    void Awake() override;
    void OnDestroy() override;

    void InitDailyReward() override;
    void ShowDailyRewardPanel();
    void CloseDailyRewardPanel() override;
    // Starts the claim of the next day; nothing unless a claim is due and
    // none is running.
    void Claim();
    void ClockUpdate();
    void Blink();
    void CheckVideoElements();
    static CarsStatus GetCarsStatus();
#ifndef NDEBUG
    void Test_Start_DR();
#endif

    // The day of the last claim (0 before the first).
    static std::int32_t Day();
    // The time left until the next claim, as of now: never below zero, never
    // above the interval; zero when the ladder has not started.
    engine::TimeSpan Remaining() const;
    bool ClaimDue() const;
    // "HH:MM:SS" of the time left, in whole total hours.
    std::string CountdownText() const;
    // The kilograms tile `day` (1..4) pays.
    std::int32_t TileAmount(int day) const;
    // Whether the day-number event is logged for `day`.
    static bool LogsDayNumber(std::int32_t day);

    static void ResetProcessState();

private:
    // The start of the current wait (UTC); set by InitDailyReward and Claim.
    engine::DateTime start_;
    bool started_ = false;
    // The panel was opened by the set-up; the back key is told once the
    // menu hub has declared its own state.
    bool declareBackKeyOnTick_ = false;
    engine::TaskRef claimTask_;

    void EnableCurrentClaim(std::int32_t day);
    void ReadStart();
    void HidePrizeIcons();
    void ShowBoxIcon(const char* trigger);
    void StartBlinking();
    void StopBlinking();
    void RefreshScoreLabels();
    std::int32_t PayKilograms(std::int32_t amount);
    engine::Task ClaimSequence(std::int32_t day);
    engine::Task ShowVideoElementsLater();
};
