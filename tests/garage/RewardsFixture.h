#pragma once
// The real menu scene with a settable wall clock (a zone at +01:00 unless a
// test changes it) for the menu's countdowns, the daily reward ladder and
// the trial offer.
#include <string>

#include "engine/time/StoredStart.h"
#include "engine/time/Timestamp.h"
#include "engine/time/WallClock.h"
#include "garage/DailyReward.h"
#include "garage/GarageFixture.h"
#include "garage/countdownTimerAds.h"

namespace garage_test {

class RewardsFixture : public GarageFixture {
public:
    static engine::DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return *engine::DateTime::FromCivil({y, mo, d, h, mi, s, 0}, engine::DateTimeKind::Utc);
    }
    static engine::TimeSpan Hours(double h) { return engine::TimeSpan::FromMinutes(h * 60); }
    static engine::TimeSpan Seconds(double s) { return engine::TimeSpan::FromMinutes(s / 60); }

    engine::TestClock clock{Utc(2025, 6, 1, 9).Ticks(), Hours(1)};
    engine::ScopedWallClock scopedClock{clock};

    engine::DateTime Now() const { return engine::WallClock::UtcNow(); }
    void Advance(engine::TimeSpan span) { clock.Advance(span); }
    // A stamp for the moment `ago` before now, in the stored form.
    void StoreStart(const char* key, engine::TimeSpan ago) {
        settings().SetString(key, engine::Timestamp::Format(Now() - ago));
    }
    // The stored moment under `key` (UTC), or nullopt.
    std::optional<engine::DateTime> Stored(const char* key) {
        const engine::TimestampResult r = engine::Timestamp::Parse(settings().GetString(key));
        if (!r.ok()) {
            return std::nullopt;
        }
        return r.time->ToUniversal();
    }
    // Leaves the menu and opens it again (the countdowns read their stamps anew).
    void ReopenMenu() {
        ReturnToMenu(0.1);
        RunFor(0.1);
    }
    // The menu's reward router (inactive until the ads start) switched on,
    // so that granted videos are paid.
    void StartRouter() {
        engine::GameObject* router = Object("IS_Rewarded");
        ASSERT_NE(router, nullptr);
        router->SetActive(true);
    }
    countdownTimerAds& Timers() {
        countdownTimerAds* t = countdownTimerAds::Instance.get();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    DailyReward& Daily() {
        DailyReward* d = DailyReward::Instance.get();
        EXPECT_NE(d, nullptr);
        return *d;
    }
};

} // namespace garage_test
