/*
 * Each one-second tick samples the level clock into startupTime; the popup test and the closing
 * totals work from that sample, not from the clock. Start takes the first sample, schedules the
 * tick and then arms the popup if the settings and the farm hub allow it. A tick past the armed
 * time disarms the popup and may open the panel. Destruction turns the last sample into whole
 * minutes for both stored totals.
 */
#include "services/playtime/timeInGame.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/text/Numbers.h"
#include "services/RewardHubs.h"
#include "services/ads/LevelPlayAds.h"

namespace {
// Read, add, write; the total stays within the 32-bit range.
std::int32_t AddMinutes(engine::Settings& prefs, const char* key, std::int32_t minutes) {
    // Added in 64 bits, since a total near 2147483647 would overflow in 32; the clamp then holds
    // it at that maximum and lifts a negative sum to 0.
    const std::int64_t sum = static_cast<std::int64_t>(prefs.GetInt(key)) + minutes;
    const std::int32_t total = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
    prefs.SetInt(key, total);
    return total;
}
} // namespace

void timeInGame::Awake() {
    Instance = this;
}

void timeInGame::Start() {
    startupTime = static_cast<float>(engine().timeSinceLevelLoad());
    InvokeRepeating("SecondsTimer", 1, 1);
    Popup_Timer_Check();
}

void timeInGame::SecondsTimer() {
    startupTime = static_cast<float>(engine().timeSinceLevelLoad());
    Popup_Check();
}

void timeInGame::Popup_Timer_Check() {
    engine::Settings& prefs = engine().settings();
    if (!prefs.HasKey(PopupEnablerKey) || bannerAdsRemoved) {
        return;
    }
    if (!RewardHubs::farm || FarmRewardHub::dismissed_popup_city) {
        return;
    }
    const std::string text = prefs.GetString(PopupTimerKey);
    const std::optional<std::int64_t> seconds = engine::text::ParseInt64(text);
    if (!seconds) {
        engine::Log::Warning(std::string("timeInGame: \"") + PopupTimerKey +
                             "\" is not a whole number; the remove-banner popup is off here");
        return;
    }
    if (*seconds < 0 || *seconds > std::numeric_limits<std::int32_t>::max()) {
        engine::Log::Warning(std::string("timeInGame: \"") + PopupTimerKey + "\" = " + text +
                             " is out of range; the remove-banner popup is off here");
        return;
    }
    popup_show_time = *seconds;
    Int_popup_show = static_cast<std::int32_t>(popup_show_time);
    start_checking = true;
}

void timeInGame::Popup_Check() {
    if (!start_checking || !(startupTime > static_cast<float>(Int_popup_show))) {
        return;
    }
    // Disarmed before the ad is checked, so a visit with no rewarded ad at this moment gets no
    // second attempt.
    start_checking = false;
    if (LevelPlayAds::IsRewardedAvailable()) {
        if (FarmRewardHub* farm = RewardHubs::farm.get()) {
            farm->Open_RemoveBannerAds_Panel();
        }
    }
}

void timeInGame::Hide_Banners() {
    RemoveBannersForProcess();
}

void timeInGame::RemoveBannersForProcess() {
    bannerAdsRemoved = true;
    if (FarmRewardHub* farm = RewardHubs::farm.get()) {
        farm->Hide_Admob_Banner();
    }
    if (RoadRewardHub* road = RewardHubs::road.get()) {
        road->Hide_Admob_Banner();
    }
}

void timeInGame::OnDestroy() {
    // Rounds to the nearest minute, halves to even: 90 s is 1.5 and gives 2, 150 s is 2.5 and also
    // gives 2, 29 s adds 0.
    timeInGameInt = engine::text::RoundToEvenInt(static_cast<double>(startupTime) / 60.0);
    engine::Settings& prefs = engine().settings();
    sumTime = AddMinutes(prefs, TotalKey, timeInGameInt);
    sumTime_rate = AddMinutes(prefs, RateTotalKey, timeInGameInt);
}

void timeInGame::ResetProcessState() {
    Instance.reset();
    bannerAdsRemoved = false;
    playedGamesCounter::played_games_count = 0;
}

void playedGamesCounter::Start() {
    ++played_games_count;
}
