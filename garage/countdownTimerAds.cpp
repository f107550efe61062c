/*
 * Runs three countdowns that share one mechanism and differ in their keys, length and what happens
 * at the end. Awake resumes those whose start is stored, and Start begins those that have none.
 * Begin and Resume both fill a Countdown and schedule its tick method by name. Each tick
 * recomputes the time left from the clock instead of counting down, publishes the text and, at the
 * end, cancels itself and updates the settings. The first two also pass their text to the statics
 * of garage and call the hub if there is one.
 */
#include "garage/countdownTimerAds.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/text/Numbers.h"
#include "engine/time/StoredStart.h"
#include "engine/time/WallClock.h"
#include "garage/garage.h"
#include "services/playtime/timeInGame.h"

namespace {

constexpr const char* kOwner = "countdownTimerAds";

engine::TimeSpan Length24h() {
    return engine::TimeSpan::FromMinutes(countdownTimerAds::kLengthMinutes24h);
}
engine::TimeSpan Length48h() {
    return engine::TimeSpan::FromParts(countdownTimerAds::kLengthDays48h, 0, 0, 0);
}
engine::TimeSpan LengthTestOffers() {
    return engine::TimeSpan::FromMinutes(countdownTimerAds::kLengthMinutesTestOffers);
}

} // namespace

// The three ClockUpdate names are also the strings given to Begin, Resume and CancelInvoke, so a
// rename has to be made in all of these places.
void countdownTimerAds::Describe(engine::Fields<countdownTimerAds>& f) {
    f.Method("ClockUpdate", &countdownTimerAds::ClockUpdate)
        .Method("ClockUpdate_48h", &countdownTimerAds::ClockUpdate_48h)
        .Method("ClockUpdate_testoffers", &countdownTimerAds::ClockUpdate_testoffers)
        .Method("StartCounter", &countdownTimerAds::StartCounter)
        .Method("StartCounter_48h", &countdownTimerAds::StartCounter_48h)
        .Method("StartCounter_testoffers", &countdownTimerAds::StartCounter_testoffers)
        .Method("ReadCounter", &countdownTimerAds::ReadCounter)
        .Method("ReadCounter_48h", &countdownTimerAds::ReadCounter_48h)
        .Method("ReadCounter_testoffers", &countdownTimerAds::ReadCounter_testoffers);
}

void countdownTimerAds::Awake() {
    Instance = this;
    const engine::Settings& prefs = engine::Prefs();
    // A finished countdown keeps its start key, so the finished key has to be tested too, or an
    // ended countdown would be resumed on each visit.
    if (prefs.HasKey(kStart24h) && !prefs.HasKey(kFinished24h)) {
        ReadCounter();
    }
    if (prefs.HasKey(kStart48h) && !prefs.HasKey(kFinished48h) &&
        !prefs.HasKey("Modern_Unlocked")) {
        ReadCounter_48h();
    }
    // The trial window has no finished key: its end deletes the start key, so a stored start is
    // enough to resume it.
    if (prefs.HasKey(kStartTestOffers)) {
        ReadCounter_testoffers();
    }
}

void countdownTimerAds::Start() {
    const engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey(kStartTestOffers)) {
        StartCounter_testoffers();
    }
    if (!prefs.HasKey(kStart24h)) {
        StartCounter();
    }
    // A countdown that ended on an earlier visit is not resumed and has no tick to tell the hub,
    // so the ready button is requested here.
    if (prefs.HasKey(kFinished24h) && !prefs.HasKey("PowerEngine_Unlocked")) {
        if (garage* hub = garage::Instance.get()) {
            hub->unlockPowerEngine_buttonReady();
        }
    }
    if (!prefs.HasKey(kStart48h) && !prefs.HasKey(kFinished48h) &&
        !prefs.HasKey("Modern_Unlocked")) {
        StartCounter_48h();
    }
}

void countdownTimerAds::OnDestroy() {
    // Clears the reference only if it still points to this object, so a newer instance that has
    // replaced it in Awake stays registered.
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void countdownTimerAds::Begin(Countdown& c, const char* key, engine::TimeSpan length,
                              const char* tick) {
    const engine::DateTime now = engine::WallClock::UtcNow();
    engine::WriteStoredStart(engine::Prefs(), key, now);
    c.end = now + length;
    c.remaining = length;
    c.running = true;
    // A counter can be started while its tick is already scheduled. The check keeps a single
    // schedule per name, while the new start and end still take effect.
    if (!IsInvoking(tick)) {
        InvokeRepeating(tick, 0, kTickSeconds);
    }
}

void countdownTimerAds::Resume(Countdown& c, const char* key, engine::TimeSpan length,
                               const char* tick) {
    const engine::StoredStart start =
        engine::ReadStoredStart(engine::Prefs(), key, kOwner, engine::WallClock::UtcNow());
    // Begin stores a fresh start, so the key exists when Start runs and the countdown is not begun
    // a second time there.
    if (!start.usable()) {
        Begin(c, key, length, tick);
        return;
    }
    // A start ahead of the clock counts as now. Storing that moment makes the next read measure
    // from it instead of meeting the same future start again.
    if (start.status == engine::StoredStartStatus::Future) {
        engine::WriteStoredStart(engine::Prefs(), key, start.utc);
    }
    // With a 24-hour length, a start 23 hours ago leaves 1 hour. A start 30 hours ago leaves minus
    // 6 hours, and the first tick, scheduled without delay, ends the countdown.
    c.end = start.utc + length;
    c.remaining = Remaining(c, length);
    c.running = true;
    InvokeRepeating(tick, 0, kTickSeconds);
}

// The result can be negative once the end has passed; Over and the text functions allow for that.
// Example: a 24-hour countdown has 20 hours left and the clock is set back by 6. The difference
// becomes 26 hours, so the end moves to 24 hours from now. The stored start is not changed here.
engine::TimeSpan countdownTimerAds::Remaining(Countdown& c, engine::TimeSpan length) {
    const engine::DateTime now = engine::WallClock::UtcNow();
    if (c.end - now > length) {
        engine::Log::Warning(std::string(kOwner) +
                             ": the clock went back; the countdown stays within its length");
        c.end = now + length;
    }
    return c.end - now;
}

bool countdownTimerAds::Over(engine::TimeSpan remaining) {
    // The texts show whole seconds, so with 0.9 seconds left the clock already reads 00:00:00 and
    // the countdown ends on that same tick. Negative values count as over too.
    return remaining.Ticks() < engine::kTicksPerSecond;
}

std::string countdownTimerAds::ClockText(engine::TimeSpan remaining) {
    const std::int64_t ticks = std::max<std::int64_t>(remaining.Ticks(), 0);
    const engine::TimeSpan r(ticks);
    // Hours are taken from the total ticks, not from an hour-of-day part, so a full day reads
    // 24:00:00 and not 00:00:00.
    return engine::text::FormatTwoDigits(ticks / engine::kTicksPerHour) + ":" +
           engine::text::FormatTwoDigits(r.Minutes()) + ":" +
           engine::text::FormatTwoDigits(r.Seconds());
}

std::string countdownTimerAds::Text48h(engine::TimeSpan remaining, bool secondsForm) {
    const std::int64_t ticks = std::max<std::int64_t>(remaining.Ticks(), 0);
    const engine::TimeSpan r(ticks);
    if (secondsForm) {
        return engine::text::FormatTwoDigits(r.Seconds()) + " S";
    }
    // 47 hours and 5 minutes read "47 H 05 MIN". The seconds form above gives "42 S" for 42
    // seconds.
    return engine::text::FormatTwoDigits(ticks / engine::kTicksPerHour) + " H " +
           engine::text::FormatTwoDigits(r.Minutes()) + " MIN";
}

void countdownTimerAds::ReadCounter() { Resume(ads24h, kStart24h, Length24h(), "ClockUpdate"); }
void countdownTimerAds::ReadCounter_48h() {
    Resume(ads48h, kStart48h, Length48h(), "ClockUpdate_48h");
}
void countdownTimerAds::ReadCounter_testoffers() {
    Resume(testOffers, kStartTestOffers, LengthTestOffers(), "ClockUpdate_testoffers");
}
void countdownTimerAds::StartCounter() { Begin(ads24h, kStart24h, Length24h(), "ClockUpdate"); }
void countdownTimerAds::StartCounter_48h() {
    Begin(ads48h, kStart48h, Length48h(), "ClockUpdate_48h");
}
void countdownTimerAds::StartCounter_testoffers() {
    Begin(testOffers, kStartTestOffers, LengthTestOffers(), "ClockUpdate_testoffers");
}

void countdownTimerAds::ClockUpdate() {
    if (!ads24h.running) {
        return;
    }
    ads24h.remaining = Remaining(ads24h, Length24h());
    ads24h.text = ClockText(ads24h.remaining);
    garage* hub = garage::Instance.get();
    // The static is set before the hub is called, because TimerAdsText is given no text of its
    // own.
    garage::livesTimerAds = ads24h.text;
    if (hub != nullptr) {
        hub->TimerAdsText();
    }
    if (Over(ads24h.remaining)) {
        ads24h.running = false;
        CancelInvoke("ClockUpdate");
        // The finished key is stored before the hub is told, so whatever the hub reads from the
        // settings already shows the end.
        engine::Prefs().SetString(kFinished24h, kFinished24hValue);
        engine::Log::Info("countdownTimerAds: the 24-hour countdown has ended");
        if (hub != nullptr) {
            hub->unlockPowerEngine_buttonReady();
            hub->TimerAdsText();
        }
    }
}

void countdownTimerAds::ClockUpdate_48h() {
    if (!ads48h.running) {
        return;
    }
    ads48h.remaining = Remaining(ads48h, Length48h());
    // Exactly 60 seconds still reads "00 H 01 MIN"; at 59 the text becomes "59 S". The flag is not
    // cleared again in this component.
    if (ads48h.remaining.Ticks() < 60 * engine::kTicksPerSecond) {
        lastMinute48 = true;
    }
    ads48h.text = Text48h(ads48h.remaining, lastMinute48);
    garage::livesTimerAds_48h = ads48h.text;
    garage* hub = garage::Instance.get();
    if (hub != nullptr) {
        hub->TimerAdsText_48h();
    }
    if (Over(ads48h.remaining)) {
        ads48h.running = false;
        CancelInvoke("ClockUpdate_48h");
        engine::Prefs().SetString(kFinished48h, kFinished48hValue);
        engine::Log::Info("countdownTimerAds: the 48-hour countdown has ended");
        if (hub != nullptr) {
            hub->TimerAdsText_48h();
            // The finished key changes which way of unlocking is open, so the hub checks the
            // vehicles again after it is stored.
            hub->Check_Vehicles_Buy();
        }
    }
}

void countdownTimerAds::ClockUpdate_testoffers() {
    if (!testOffers.running) {
        return;
    }
    testOffers.remaining = Remaining(testOffers, LengthTestOffers());
    testOffers.text = ClockText(testOffers.remaining);
    if (Over(testOffers.remaining)) {
        testOffers.running = false;
        CancelInvoke("ClockUpdate_testoffers");
        engine::Settings& prefs = engine::Prefs();
        prefs.SetInt(kTestOfferCompletedKey, 0);
        playedGamesCounter::played_games_count = 0;
        // Removing the start lets the next Start of this component open a new window. The current
        // one stays stopped until then, as running is false and the tick is cancelled.
        prefs.DeleteKey(kStartTestOffers);
        engine::Log::Info("countdownTimerAds: the trial offer's daily window has ended; its "
                          "counters are reset");
    }
}

void countdownTimerAds::ResetProcessState() { Instance.reset(); }
