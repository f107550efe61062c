/*
 * Runs the daily reward ladder: a stored start time and a stored day decide when the next claim is
 * due and what it pays. Awake calls InitDailyReward if the feature's key exists; that restores the
 * start through ReadStart, colours the tiles and schedules ClockUpdate once a second. The tick
 * offers a due claim, Claim checks it again and launches ClaimSequence, which stores the new start
 * and day, pays and plays the show. start_, the day in the settings and the claiming flag are
 * shared by the tick and the claim.
 */
#include "garage/DailyReward.h"

#include <algorithm>
#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Saturating.h"
#include "engine/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/text/Numbers.h"
#include "engine/time/StoredStart.h"
#include "engine/time/WallClock.h"
#include "garage/GarageHubs.h"
#include "garage/GarageUi.h"
#include "garage/countdownTimerAds.h"
#include "garage/garage.h"
#include "navigation/returnButton.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"
#include "startup/firebase_init_kvt.h"

using garage_ui::SetActive;
using garage_ui::SetText;

namespace {

constexpr const char* kOwner = "DailyReward";
constexpr const char* kMysteryBox = "MYSTERY BOX";
constexpr const char* kNewVehicle = "NEW VEHICLE";
constexpr engine::Color kCurrentTile{0.76f, 0.67f, 0.54f, 1};
constexpr engine::Color kClaimedTile{0.488f, 0.773f, 0.488f, 1};
constexpr engine::Color kFutureTile{0.15f, 0.15f, 0.15f, 1};

engine::TimeSpan Interval() { return engine::TimeSpan::FromMinutes(DailyReward::kIntervalMinutes); }

garage* Hub() { return garage::Instance.get(); }

engine::Animator* AnimatorOf(const engine::ObjectRef& object) {
    engine::GameObject* o = object.get();
    return o == nullptr ? nullptr : o->GetComponent<engine::Animator>();
}

} // namespace

void DailyReward::Describe(engine::Fields<DailyReward>& f) {
    f.Field("dailyRewardPanel", &DailyReward::dailyRewardPanel)
        .Field("days", &DailyReward::days)
        .Field("timer", &DailyReward::timer)
        .Field("menuTimer", &DailyReward::menuTimer)
        .Field("claimButton", &DailyReward::claimButton)
        .Field("checkRewardButton", &DailyReward::checkRewardButton)
        .Field("checkRewardIcon", &DailyReward::checkRewardIcon)
        .Field("checkVideoElements", &DailyReward::checkVideoElements)
        .Field("mysteryBoxText", &DailyReward::mysteryBoxText)
        .Field("randomRewardAnimatedIcon", &DailyReward::randomRewardAnimatedIcon)
        .Field("blowEffects", &DailyReward::blowEffects)
        .Field("icons", &DailyReward::icons)
        .Field("daysText", &DailyReward::daysText);
    f.Method("InitDailyReward", &DailyReward::InitDailyReward)
        .Method("ShowDailyRewardPanel", &DailyReward::ShowDailyRewardPanel)
        .Method("CloseDailyRewardPanel", &DailyReward::CloseDailyRewardPanel)
        .Method("Claim", &DailyReward::Claim)
        .Method("ClockUpdate", &DailyReward::ClockUpdate)
        .Method("Blink", &DailyReward::Blink)
        .Method("CheckVideoElements", &DailyReward::CheckVideoElements);
#ifndef NDEBUG
    f.Method("Test_Start_DR", &DailyReward::Test_Start_DR);
#endif
}

void DailyReward::Awake() {
    Instance = this;
    // A live handle stays (a hub that outlives the scene keeps it).
    if (!StartupHubs::dailyReward.alive()) {
        StartupHubs::dailyReward = engine::Ref<DailyRewardStartupHub>(this);
    }
    if (!BackKeyHubs::dailyReward.alive()) {
        BackKeyHubs::dailyReward = engine::Ref<DailyRewardBackKeyHub>(this);
    }
    // Without the key no start is read and no tick is scheduled; the menu parts of the feature are
    // hidden instead.
    if (engine::Prefs().HasKey(kOnKey)) {
        InitDailyReward();
    } else {
        SetActive(dailyRewardPanel, false);
        if (engine::ui::Text* t = menuTimer.get()) {
            t->gameObject().SetActive(false);
        }
        SetActive(checkRewardButton, false);
    }
}

void DailyReward::OnDestroy() {
    // Each handle is dropped only while it still points here, so a newer object that has
    // registered itself keeps its place.
    if (Instance.get() == this) {
        Instance.reset();
    }
    if (StartupHubs::dailyReward.get() == this) {
        StartupHubs::dailyReward.reset();
    }
    if (BackKeyHubs::dailyReward.get() == this) {
        BackKeyHubs::dailyReward.reset();
    }
}

// ---------------------------------------------------------------- figures

std::int32_t DailyReward::Day() {
    const std::int32_t day = engine::Prefs().GetInt(kDayKey, 0);
    // A negative stored day counts as none, so the next day to claim is at least 1.
    return std::max<std::int32_t>(day, 0);
}

engine::TimeSpan DailyReward::Remaining() const {
    if (!started_) {
        return engine::TimeSpan();
    }
    const engine::TimeSpan elapsed = engine::WallClock::UtcNow() - start_;
    // Time before the start counts as zero, so a clock set back shows the full interval, not more;
    // the second clamp stops the countdown at zero once the interval has passed.
    const engine::TimeSpan left = Interval() - std::max(elapsed, engine::TimeSpan());
    return std::max(left, engine::TimeSpan());
}

bool DailyReward::ClaimDue() const {
    // Strictly greater: at exactly the interval the countdown shows zero but the claim is not yet
    // due.
    return started_ && engine::WallClock::UtcNow() - start_ > Interval();
}

std::string DailyReward::CountdownText() const {
    return countdownTimerAds::ClockText(Remaining());
}

std::int32_t DailyReward::TileAmount(int day) const {
    // Day 3 reads index 2; days below 1 or past the kilogram days use the nearest end.
    const int index = std::clamp(day, 1, kKilogramDays) - 1;
    const std::int32_t fallback = kLowAmounts[index];
    const auto i = static_cast<std::size_t>(index);
    const engine::ui::Text* label = i < daysText.size() ? daysText[i].get() : nullptr;
    if (label == nullptr) {
        engine::Log::Warning("DailyReward: tile " + std::to_string(day) +
                             " has no amount label; it pays " + std::to_string(fallback));
        return fallback;
    }
    // The label the player sees is also the source of the payment. Text that does not parse, zero
    // and negative numbers fall back to the built-in amount.
    const std::optional<std::int64_t> amount = engine::text::ParseInt64(label->text);
    if (!amount || *amount <= 0) {
        engine::Log::Warning("DailyReward: tile " + std::to_string(day) + "'s amount \"" +
                             label->text + "\" is not a number of kilograms; it pays " +
                             std::to_string(fallback));
        return fallback;
    }
    return engine::ClampToInt32(*amount);
}

bool DailyReward::LogsDayNumber(std::int32_t day) {
    // If kDayEventsEvery were 10, days 1 to 10 would log, then 20, 30 and so on, which slows the
    // growth in distinct event names.
    return day <= kDayEventsEvery || day % kDayEventsEvery == 0;
}

DailyReward::CarsStatus DailyReward::GetCarsStatus() {
    // The number in each row is the vehicle's index in icons; index 0 is left for a kilogram
    // prize.
    static const Car kCars[] = {
        {"JD_Unlocked", "vjd", 3},     {"Backhoe_Unlocked", "vb", 2},
        {"Modern_Unlocked", "vm", 4},  {"Cabrio_Unlocked", "vc", 5},
        {"Classy_Unlocked", "vcl", 6}, {"CornHarv_Unlocked", "vch", 1},
    };
    CarsStatus status;
    const engine::Settings& prefs = engine::Prefs();
    // A vehicle counts as owned when its key exists, whatever the value.
    for (const Car& car : kCars) {
        status.allCars.push_back(car);
        (prefs.HasKey(car.unlockedString) ? status.availableCars : status.unavailableCars)
            .push_back(car);
    }
    return status;
}

// ---------------------------------------------------------------- set-up

void DailyReward::ReadStart() {
    // After this call started_ is set and a start is in the store. A valid one is used unchanged;
    // in the other cases the wait is written anew.
    engine::Settings& prefs = engine::Prefs();
    const engine::DateTime now = engine::WallClock::UtcNow();
    const engine::StoredStart stored = engine::ReadStoredStart(prefs, kTimerKey, kOwner, now);
    started_ = true;
    start_ = stored.utc;
    if (stored.status == engine::StoredStartStatus::Absent) {
        engine::WriteStoredStart(prefs, kTimerKey, now);
        if (Day() > 0) {
            // The moment is lost but the ladder was climbed: keep the day.
            engine::Log::Warning("DailyReward: \"DailyRewardTimer\" is missing after day " +
                                 std::to_string(Day()) + "; the wait restarts now");
        } else {
            prefs.SetInt(kDayKey, 0);
        }
    } else if (stored.status != engine::StoredStartStatus::Valid) {
        // Undecodable or later than now: the wait restarts now, the day stays.
        engine::WriteStoredStart(prefs, kTimerKey, now);
    }
}

void DailyReward::InitDailyReward() {
    engine::Settings& prefs = engine::Prefs();
    // The choice is made once and stored, so later starts keep the same amounts. Low is stored too
    // when Analytics is not ready or the read fails.
    if (!prefs.HasKey(kLowKey)) {
        bool low = true;
        if (firebase_init_kvt::AnalyticsReady()) {
            try {
                low = sdk::Analytics().remoteConfig().GetValue("rconf_daily_reward_low").BooleanValue();
            } catch (...) {
                engine::Log::Warning("DailyReward: rconf_daily_reward_low " +
                                     services::CurrentFailureMessage());
                low = true;
            }
        }
        prefs.SetInt(kLowKey, low ? 1 : 0);
    }
    // Changing the labels changes the payment as well, since TileAmount parses them; otherwise the
    // existing texts stay.
    if (prefs.GetInt(kLowKey, 1) == 1) {
        for (std::size_t i = 0; i < daysText.size() && i < kKilogramDays; ++i) {
            SetText(daysText[i], std::to_string(kLowAmounts[i]));
        }
    }
    SetActive(claimButton, false);
    SetActive(dailyRewardPanel, false);
    if (engine::ui::Text* t = menuTimer.get()) {
        t->gameObject().SetActive(true);
    }
    SetActive(checkRewardButton, true);

    // Must be read before ReadStart, which creates the key when it is absent.
    const bool existed = prefs.HasKey(kTimerKey);
    ReadStart();
    if (existed && ClaimDue()) {
        EnableCurrentClaim(engine::SaturatingAdd(Day(), 1));
        SetActive(claimButton, true);
        SetActive(dailyRewardPanel, true);
        // The tick tells the back key about this panel; opening or closing the panel by hand
        // withdraws the request.
        declareBackKeyOnTick_ = true;
        // Runs before isShownAfterGameOpen is set below, so an automatic showing at the first
        // set-up takes the delayed route.
        CheckVideoElements();
    } else {
        EnableCurrentClaim(Day());
    }
    isShownAfterGameOpen = true;
    SetText(mysteryBoxText, kMysteryBox);
    HidePrizeIcons();
    SetActive(randomRewardAnimatedIcon, true);
    // Calling this method again must not stack a second tick.
    if (!IsInvoking("ClockUpdate")) {
        InvokeRepeating("ClockUpdate", 0, 1);
    }
}

void DailyReward::EnableCurrentClaim(std::int32_t day) {
    // The day passed in is the one to claim when a claim is due, otherwise the last one claimed.
    // With day 3 due, tiles 0 and 1 are claimed and 2 is current; not due, tiles 0 to 2 are
    // claimed. Days past the last tile are cut to kTiles.
    const int n = static_cast<int>(std::min<std::int32_t>(day, kTiles));
    const bool due = ClaimDue();
    for (int k = 0; k < kTiles && k < static_cast<int>(days.size()); ++k) {
        engine::ui::Image* tile = days[static_cast<std::size_t>(k)].get();
        if (tile == nullptr) {
            continue;
        }
        if (k == n - 1 && due) {
            tile->gameObject().transform().SetAsLastSibling();
            tile->SetColor(kCurrentTile);
        } else if (k < n) {
            tile->SetColor(kClaimedTile);
        } else {
            tile->SetColor(kFutureTile);
        }
    }
}

// ---------------------------------------------------------------- panel

void DailyReward::ShowDailyRewardPanel() {
    // The tick skips this label while the panel is hidden, so it is refreshed before showing.
    SetText(timer, CountdownText());
    SetActive(dailyRewardPanel, true);
    StopBlinking();
    // The tick fires this trigger once when a box day comes due, so reopening the panel has to
    // fire it again.
    if (day5activated) {
        ShowBoxIcon("GoToRandomReward");
    }
    CheckVideoElements();
    if (garage* hub = Hub()) {
        hub->AudioMap_Popup();
    }
    if (returnButton* back = returnButton::Instance.get()) {
        back->ImInDailyReward();
    }
    declareBackKeyOnTick_ = false;
    AnalyticsExtra::Log("panel_dailyReward");
}

void DailyReward::CloseDailyRewardPanel() {
    SetActive(dailyRewardPanel, false);
    if (garage* hub = Hub()) {
        hub->AudioMap_Popup();
    }
    if (returnButton* back = returnButton::Instance.get()) {
        back->ImInMainMenu();
    }
    declareBackKeyOnTick_ = false;
}

void DailyReward::CheckVideoElements() {
    if (!isShownAfterGameOpen) {
        StartCoroutine(ShowVideoElementsLater());
        return;
    }
    if (LevelPlayAds::IsRewardedAvailable()) {
        SetActive(checkVideoElements, true);
    }
}

engine::Task DailyReward::ShowVideoElementsLater() {
    co_await engine::WaitForSeconds(kVideoElementsDelaySeconds);
    // Asked after the wait, since a video may have loaded or gone in the meantime.
    if (LevelPlayAds::IsRewardedAvailable()) {
        SetActive(checkVideoElements, true);
    }
}

void DailyReward::HidePrizeIcons() {
    for (const engine::ObjectRef& icon : icons) {
        SetActive(icon, false);
    }
}

void DailyReward::ShowBoxIcon(const char* trigger) {
    SetText(mysteryBoxText, kMysteryBox);
    HidePrizeIcons();
    SetActive(randomRewardAnimatedIcon, true);
    if (engine::Animator* a = AnimatorOf(randomRewardAnimatedIcon)) {
        a->SetTrigger(trigger);
    }
}

void DailyReward::Blink() {
    if (engine::GameObject* icon = checkRewardIcon.get()) {
        icon->SetActive(!icon->activeSelf());
    }
}

void DailyReward::StartBlinking() {
    isRewardButtonBlinking = true;
    InvokeRepeating("Blink", 0, 1);
}

void DailyReward::StopBlinking() {
    CancelInvoke("Blink");
    isRewardButtonBlinking = false;
    // Blink may have just switched the icon off, so it is put back on.
    SetActive(checkRewardIcon, true);
}

// ---------------------------------------------------------------- tick

void DailyReward::ClockUpdate() {
    if (!started_) {
        return;
    }
    const engine::DateTime now = engine::WallClock::UtcNow();
    // Left in the future, the start would add the clock change to the wait: with a start at 12:00
    // and a clock set back to 10:00, two hours more.
    if (start_ > now) {
        engine::Log::Warning("DailyReward: the clock went back; the wait counts from now");
        start_ = now;
        engine::WriteStoredStart(engine::Prefs(), kTimerKey, now);
    }
    const bool panelShown = garage_ui::IsActive(dailyRewardPanel);
    if (declareBackKeyOnTick_) {
        // Cleared even if the panel is no longer shown, so the request cannot fire at a later
        // opening.
        declareBackKeyOnTick_ = false;
        if (panelShown) {
            if (returnButton* back = returnButton::Instance.get()) {
                back->ImInDailyReward();
            }
        }
    }
    // The claiming test keeps the button from returning while a claim's show or video is still
    // running.
    if (ClaimDue() && !claiming) {
        const std::int32_t next = engine::SaturatingAdd(Day(), 1);
        EnableCurrentClaim(next);
        SetActive(claimButton, true);
        // The flag limits the trigger to one tick; without it the animation would be triggered
        // every second.
        if (next > kKilogramDays && !day5activated) {
            day5activated = true;
            ShowBoxIcon("GoToRandomReward");
        }
        // After the panel is closed unclaimed, the next tick starts the blinking again.
        if (!isRewardButtonBlinking && !panelShown) {
            StartBlinking();
        }
    }
    if (panelShown) {
        SetText(timer, CountdownText());
    }
    SetText(menuTimer, CountdownText());
}

// ---------------------------------------------------------------- claim

void DailyReward::Claim() {
    if (claiming) {
        engine::Log::Info("DailyReward: a claim is already running");
        return;
    }
    if (!ClaimDue()) {
        engine::Log::Info("DailyReward: no claim is due; " + CountdownText() + " to wait");
        return;
    }
    claiming = true;
    // The day is fixed here and passed by value, as ClaimSequence changes the stored day before it
    // pays.
    claimTask_ = StartCoroutine(ClaimSequence(engine::SaturatingAdd(Day(), 1)));
}

void DailyReward::RefreshScoreLabels() {
    if (MenuScoreHub* score = GarageHubs::score.get()) {
        score->Update_Score();
    }
    if (garage* hub = Hub()) {
        hub->Update_Score_MapManager();
    }
}

std::int32_t DailyReward::PayKilograms(std::int32_t amount) {
    engine::Settings& prefs = engine::Prefs();
    // Read again: the score may have changed since the menu opened.
    const std::int32_t score = engine::SaturatingAdd(prefs.GetInt("SaveFarmScore", 0), amount);
    prefs.SetInt("SaveFarmScore", score);
    // These two describe the same last prize, so a kilogram payment clears the vehicle.
    lastPaidKg = amount;
    lastPaidVehicle.clear();
    RefreshScoreLabels();
    engine::Log::Info("DailyReward: paid " + std::to_string(amount) + " kg; farm score " +
                      std::to_string(score) + " kg");
    return score;
}

engine::Task DailyReward::ClaimSequence(std::int32_t day) {
    garage* hub = Hub();
    const bool splashAd = hub != nullptr && hub->splashAdsShown;
    bool videoStarted = false;
    // The claim goes on and pays its prize whether or not a video could be shown.
    if (!splashAd) {
        if (LevelPlayAds::IsRewardedAvailable()) {
            LevelPlayAds::ShowRewarded(kPlacement);
            videoStarted = true;
            AnalyticsExtra::Log("ad_rewarded_DR_Opened");
        } else {
            AnalyticsExtra::Log("ad_rewarded_DR_notLoaded");
        }
    }
    if (LogsDayNumber(day)) {
        AnalyticsExtra::Log("dailyReward_dayNumber_" + std::to_string(day));
    }
    engine::Settings& prefs = engine::Prefs();
    // The new start and day are stored before the prize and ahead of the first wait, so leaving
    // during the show does not make the same day claimable again. The fresh start also ends
    // ClaimDue for the tick.
    start_ = engine::WallClock::UtcNow();
    engine::WriteStoredStart(prefs, kTimerKey, start_);
    prefs.SetInt(kDayKey, day);
    day5activated = false;
    StopBlinking();

    if (day <= kKilogramDays) {
        // Not negative, because Day() is at least 0 and the claim adds 1.
        const auto effect = static_cast<std::size_t>(day - 1);
        PayKilograms(TileAmount(day));
        if (effect < blowEffects.size()) {
            SetActive(blowEffects[effect], true);
        }
        if (garage* h = Hub()) {
            h->Audio_Reward_Unlocked();
        }
        SetActive(claimButton, false);
        co_await engine::WaitForSeconds(kPrizeShowSeconds);
        if (effect < blowEffects.size()) {
            SetActive(blowEffects[effect], false);
        }
    } else {
        // The prize is drawn and stored before the box animation, so that
        // leaving the menu during it loses nothing.
        const CarsStatus cars = GetCarsStatus();
        const float v = engine::Rng().value();
        std::size_t shownIcon = 0;
        std::string prizeText;
        // A draw of exactly 0 pays kilograms, and so does each draw once no vehicle is left to
        // unlock.
        if (v > 0 && v <= kVehicleChance && !cars.unavailableCars.empty()) {
            // Relies on Range leaving out its upper bound: with two vehicles left, pick has to be
            // 0 or 1.
            const int pick =
                engine::Rng().Range(0, static_cast<int>(cars.unavailableCars.size()));
            const Car& car = cars.unavailableCars[static_cast<std::size_t>(pick)];
            prefs.SetString(car.unlockedString, car.unlockedValue);
            lastPaidKg = 0;
            lastPaidVehicle = car.unlockedString;
            shownIcon = static_cast<std::size_t>(car.icon);
            prizeText = kNewVehicle;
            engine::Log::Info("DailyReward: the mystery box unlocked " + car.unlockedString);
            // The key is captured by value, so the callback does not depend on cars, which ends
            // with this branch.
            AnalyticsExtra::Log("dailyReward_mysteryBox_car", [key = car.unlockedString] {
                return std::optional(AnalyticsExtra::Item(AnalyticsExtra::UnlockKeyItemId(key)));
            });
        } else {
            const std::int32_t amount = engine::Rng().Range(kBoxKgMin, kBoxKgMax);
            const std::int32_t balance = PayKilograms(amount);
            prizeText = std::to_string(amount);
            AnalyticsExtra::Log("dailyReward_mysteryBox_kgs", [amount, balance] {
                return std::optional(AnalyticsExtra::Amount(amount, balance));
            });
        }
        SetText(mysteryBoxText, kMysteryBox);
        if (!icons.empty()) {
            SetActive(icons[0], false);
        }
        ShowBoxIcon("GoToBlow");
        SetActive(claimButton, false);
        if (garage* h = Hub()) {
            h->AudioMap_Popup();
            h->Audio_Reward_Rattle_Play();
        }
        // The length is read anew in each round because the animator may have moved to another
        // state during the first wait; no animator or a zero length skips the wait.
        for (int i = 0; i < 2; ++i) {
            const engine::Animator* a = AnimatorOf(randomRewardAnimatedIcon);
            const float length = a != nullptr ? a->currentStateLength() : 0.0f;
            if (length > 0) {
                co_await engine::WaitForSeconds(length);
            }
        }
        SetActive(randomRewardAnimatedIcon, false);
        // Looked up again, as the hub may have gone during the waits.
        if (garage* h = Hub()) {
            h->Audio_Reward_Rattle_Stop();
            h->Audio_Reward_Unlocked();
        }
        // Box days share the fifth effect; the kilogram days use the one at day - 1.
        if (blowEffects.size() > 4) {
            SetActive(blowEffects[4], true);
        }
        SetText(mysteryBoxText, prizeText);
        if (shownIcon < icons.size()) {
            SetActive(icons[shownIcon], true);
            if (engine::Animator* a = AnimatorOf(icons[shownIcon])) {
                a->Play("Surprise");
                a->SetTrigger("GoToPulsate");
            }
        }
        co_await engine::WaitForSeconds(kPrizeShowSeconds);
        if (shownIcon < icons.size()) {
            SetActive(icons[shownIcon], false);
        }
        if (blowEffects.size() > 4) {
            SetActive(blowEffects[4], false);
        }
        SetText(mysteryBoxText, kMysteryBox);
        SetActive(randomRewardAnimatedIcon, true);
        if (engine::Animator* a = AnimatorOf(randomRewardAnimatedIcon)) {
            a->Play("Rest");
        }
    }
    // Runs after the new start is set, so with nothing due the tiles up to this day take the
    // claimed colour.
    EnableCurrentClaim(day);
    // The video the claim started is paid while the panel is open: the
    // panel stays until that video has ended.
    if (videoStarted) {
        co_await engine::WaitUntil([] {
            const auto pending = LevelPlayAds::PendingReward();
            return !pending || pending->Placement != kPlacement;
        });
    }
    SetActive(dailyRewardPanel, false);
    AnalyticsExtra::Log("dailyReward_claim_button");
    // Cleared last, so no second claim can begin during the waits above.
    claiming = false;
}

#ifndef NDEBUG
// Takes effect at the next Awake, which is where the key is read.
void DailyReward::Test_Start_DR() { engine::Prefs().SetString(kOnKey, kOnValue); }
#endif

void DailyReward::ResetProcessState() {
    // Clears state that outlives a scene; an automatic showing at the next set-up then takes the
    // delayed video route again.
    Instance.reset();
    isShownAfterGameOpen = false;
}
