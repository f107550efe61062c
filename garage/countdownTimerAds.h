#pragma once
// The menu's three long countdowns, which survive restarts because their
// start moments are stored: 24 hours until the power engine can be unlocked
// ("AdsTimer" -> "Timer_Finished"), 48 hours until the Modern tractor can be
// unlocked by time ("AdsTimer_48h" -> "Timer_Finished_48h"), and the rolling
// daily window of the trial-vehicle offer ("AdsTimer_testoffers"), whose end
// resets the offer's daily counters. They tick once a second while the menu
// is open; the remaining time is computed from the stored start on the wall
// clock (engine/time/WallClock.h), so time away counts in full.
//
// A countdown is over when less than one second remains. A stored start
// that does not decode restarts that countdown from now (with a warning); a
// start later than now (the clock was set back) counts as now, so a
// countdown never runs longer than its own length from the moment it is
// read. Every comparison is between UTC instants.
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"

class countdownTimerAds : public engine::Component {
public:
    static constexpr const char* kTypeName = "countdownTimerAds";
    static void Describe(engine::Fields<countdownTimerAds>& f);

    static constexpr const char* kStart24h = "AdsTimer";
    static constexpr const char* kFinished24h = "Timer_Finished";
    static constexpr const char* kFinished24hValue = "tff";
    static constexpr const char* kStart48h = "AdsTimer_48h";
    static constexpr const char* kFinished48h = "Timer_Finished_48h";
    static constexpr const char* kFinished48hValue = "tff48h";
    static constexpr const char* kStartTestOffers = "AdsTimer_testoffers";
    static constexpr const char* kTestOfferCompletedKey = "TEST_OFFER_DAILY_ADS_COMPLETED";
    static constexpr int kLengthMinutes24h = 1440;
    static constexpr int kLengthDays48h = 2;
    static constexpr int kLengthMinutesTestOffers = 1440;
    static constexpr float kTickSeconds = 1.0f;

    static inline engine::Ref<countdownTimerAds> Instance;

    // One countdown's state.
    struct Countdown {
        bool running = false;
        engine::DateTime end;       // UTC
        engine::TimeSpan remaining; // end - now at the last tick, never above the length
        std::string text;
    };
    Countdown ads24h;
    Countdown ads48h;
    Countdown testOffers;
    // The 48-hour text has switched to its seconds form for good.
    bool lastMinute48 = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ReadCounter();
    void ReadCounter_48h();
    void ReadCounter_testoffers();
    void StartCounter();
    void StartCounter_48h();
    void StartCounter_testoffers();
    void ClockUpdate();
    void ClockUpdate_48h();
    void ClockUpdate_testoffers();

    // The display forms (remaining clamped at zero, whole total hours).
    static std::string ClockText(engine::TimeSpan remaining);
    static std::string Text48h(engine::TimeSpan remaining, bool secondsForm);
    // Less than one second left.
    static bool Over(engine::TimeSpan remaining);

    static void ResetProcessState();

private:
    // Resumes `c` from the start stored under `key`; false when the stored
    // value was unusable (then the countdown is started afresh).
    void Resume(Countdown& c, const char* key, engine::TimeSpan length, const char* tick);
    void Begin(Countdown& c, const char* key, engine::TimeSpan length, const char* tick);
    // Remaining time now; a clock set back while the menu is open moves the
    // end so that it stays at most `length` away.
    static engine::TimeSpan Remaining(Countdown& c, engine::TimeSpan length);
};
