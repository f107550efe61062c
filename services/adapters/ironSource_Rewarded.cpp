/*
 * Takes a granted video reward from the ad facade, counts it, and offers it to the menu, road and
 * farm hubs in turn. Each router returns whether its hub exists, not whether it paid, so a hub
 * with nothing to pay still counts as found. The 24-hour count and window start live in the
 * engine's settings, with copies in memory; Awake reads the window before Start subscribes and
 * opens a first one if none is stored. Close, failure and abandon events end a revive the road hub
 * still waits for.
 */
#include "services/adapters/ironSource_Rewarded.h"

#include <functional>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/time/Timestamp.h"
#include "engine/time/WallClock.h"
#include "navigation/returnButton.h"
#include "services/RewardHubs.h"
#include "services/adapters/AdEvents.h"
#include "services/adapters/SingleCopy.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"
#include "services/playtime/timeInGame.h"

namespace {

engine::Settings& Prefs() {
    return engine::Engine::Current().settings();
}

// One reward the router could pay for a grant.
struct Payment {
    const char* name;      // for the log
    const char* placement; // the placement its video is asked for
    std::function<void()> pay;
};

// The placement the pending request asked for, else the one of the grant.
std::string RequestedPlacement(const std::string& granted) {
    // A pending request with an empty placement is treated like no request, so the granted name is
    // used.
    if (const std::optional<LevelPlayAds::RewardRequest> pending = LevelPlayAds::PendingReward()) {
        if (!pending->Placement.empty()) {
            return pending->Placement;
        }
    }
    return granted;
}

void Unmatched(const char* scene, const std::string& placement) {
    engine::Log::Info(std::string("ironSource_Rewarded: a reward for placement \"") + placement +
                      "\" matched no offer of the " + scene + "; nothing paid");
}

// The counter object hides the banners when the scene has one; otherwise the process-wide call
// does the work, so the reward is honoured either way.
void RemoveBanners() {
    if (timeInGame* counter = timeInGame::Instance.get()) {
        counter->Hide_Banners();
        return;
    }
    engine::Log::Warning("ironSource_Rewarded: no timeInGame in this scene; banners are removed "
                         "without it");
    timeInGame::RemoveBannersForProcess();
}

} // namespace

void ironSource_Rewarded::Awake() {
    adapters::ClaimSingleCopy(*this, instance);
    ReadCounter_24h();
}

void ironSource_Rewarded::Start() {
    // A copy that does not hold the instance stays unsubscribed; otherwise one video would be
    // counted and paid by both.
    if (instance.get() != this) {
        return;
    }
    UnsubscribeEvents();
    LevelPlayAds::RewardedOpened.Add([this] { RewardedVideoOnAdOpenedEvent(); }, this);
    LevelPlayAds::RewardedClosed.Add([this](bool granted) { RewardedVideoOnAdClosedEvent(granted); },
                                     this);
    LevelPlayAds::RewardedAvailabilityChanged.Add(
        [this](bool available) { AdjustRewardedVideoButtons(available); }, this);
    LevelPlayAds::RewardedGranted.Add(
        [this](const std::string& placement) { RewardedVideoOnAdRewardedEvent(placement); }, this);
    LevelPlayAds::RewardedShowFailed.Add(
        [this](int code, const std::string& reason) { RewardedVideoOnAdShowFailedEvent(code, reason); },
        this);
    LevelPlayAds::RewardedClicked.Add([this] { RewardedVideoOnAdClickedEvent(); }, this);
    LevelPlayAds::RewardedAbandoned.Add([this](bool) { RewardedVideoAbandoned(); }, this);
    // Comes after the Add calls, so the handlers are already in place when the facade learns that
    // it has a consumer.
    LevelPlayAds::RegisterRewardedConsumer();
    rv_count_24h = Prefs().GetInt(CountKey);
    // With neither key stored, ReadCounter_24h returned without opening a window, so the first one
    // starts here. A finished marker alone would mean an end still to be completed.
    if (!Prefs().HasKey(TimerKey) && !Prefs().HasKey(TimerFinishedKey)) {
        StartCounter_24h();
    }
}

void ironSource_Rewarded::OnDestroy() {
    UnsubscribeEvents();
}

void ironSource_Rewarded::UnsubscribeEvents() {
    LevelPlayAds::RewardedOpened.RemoveKey(this);
    LevelPlayAds::RewardedClosed.RemoveKey(this);
    LevelPlayAds::RewardedAvailabilityChanged.RemoveKey(this);
    LevelPlayAds::RewardedGranted.RemoveKey(this);
    LevelPlayAds::RewardedShowFailed.RemoveKey(this);
    LevelPlayAds::RewardedClicked.RemoveKey(this);
    LevelPlayAds::RewardedAbandoned.RemoveKey(this);
}

// ---------------------------------------------------------------- 24-hour window

void ironSource_Rewarded::ReadCounter_24h() {
    engine::Settings& prefs = Prefs();
    // Reset first, so a missing start does not leave the end of an earlier window in the field.
    EndOfTimeSavedAds_24h = engine::DateTime();
    if (prefs.HasKey(TimerFinishedKey)) {
        // Left behind by a window end that did not complete: complete it.
        EndWindow();
        return;
    }
    if (!prefs.HasKey(TimerKey)) {
        return;
    }
    const std::string stored = prefs.GetString(TimerKey);
    const engine::TimestampResult start = engine::Timestamp::Parse(stored);
    if (!start.ok()) {
        engine::Log::Warning(std::string("ironSource_Rewarded: \"") + TimerKey +
                             "\" is not a stored time (" +
                             engine::TimestampErrorName(start.error) +
                             "); starting a new 24-hour window");
        // Only the start is replaced here; the stored reward count carries over into the new
        // window.
        prefs.DeleteKey(TimerKey);
        StartCounter_24h();
        return;
    }
    // 1440 minutes is one day: a start at 10:00 on Monday ends at 10:00 on Tuesday.
    EndOfTimeSavedAds_24h = start.time->AddMinutes(WindowMinutes);
    const engine::TimeSpan left = EndOfTimeSavedAds_24h - engine::WallClock::Now();
    // One positive part is enough to keep the window open. With two hours left, Hours() is 2 and
    // the count stays; an end already passed goes on to EndWindow.
    const bool anyLeft =
        left.Days() > 0 || left.Hours() > 0 || left.Minutes() > 0 || left.Seconds() > 0;
    if (!anyLeft) {
        EndWindow();
    }
}

// The order lets an interrupted end be finished later. The marker is stored before the count and
// start are cleared, and while it remains ReadCounter_24h runs this again, which is harmless
// because the steps only clear values. If the run stops after the marker is deleted but before the
// new start is stored, neither key is left and Start opens the window.
void ironSource_Rewarded::EndWindow() {
    engine::Settings& prefs = Prefs();
    prefs.SetString(TimerFinishedKey, TimerFinishedValue);
    prefs.SetInt(CountKey, 0);
    rv_count_24h = 0;
    prefs.DeleteKey(TimerKey);
    prefs.DeleteKey(TimerFinishedKey);
    StartCounter_24h();
}

void ironSource_Rewarded::StartCounter_24h() {
    // The stored start and the end in memory come from one reading of the clock, so a later copy
    // works out its end from the same moment.
    const engine::DateTime now = engine::WallClock::Now();
    Prefs().SetString(TimerKey, engine::Timestamp::Format(now));
    EndOfTimeSavedAds_24h = now.AddMinutes(WindowMinutes);
}

// Counts from the stored value, not the mirror. A stored 3 becomes 4; a stored 9 gives 10, which
// logs the event and goes back to 0, so the value written stays between 0 and 9.
void ironSource_Rewarded::CountWindowReward() {
    engine::Settings& prefs = Prefs();
    // Widened before adding, so the largest 32-bit count cannot overflow; it simply passes the
    // limit and resets.
    const std::int64_t n = static_cast<std::int64_t>(prefs.GetInt(CountKey)) + 1;
    if (n >= WindowCountLimit) {
        rv_count_24h = 0;
        prefs.SetInt(CountKey, 0);
        adapters::LogPlain("ad_rewardedReward_10_24h");
        return;
    }
    // A negative stored count is repaired here: -5 gives -4, which is written as 0.
    rv_count_24h = static_cast<std::int32_t>(n < 0 ? 0 : n);
    prefs.SetInt(CountKey, rv_count_24h);
}

// ---------------------------------------------------------------- the router

void ironSource_Rewarded::RewardedVideoOnAdRewardedEvent(const std::string& placement) {
    // Counting comes before routing, so a reward that matches no offer still counts in both
    // totals.
    ++rv_count;
    CountWindowReward();
    const std::string requested = RequestedPlacement(placement);
    // All three routers run before the results are combined. Joining the calls with || would skip
    // the later hubs once one was found.
    const bool menu = RouteMenu(requested);
    const bool road = RouteRoad(requested);
    const bool farm = RouteFarm(requested);
    if (!menu && !road && !farm) {
        engine::Log::Warning(std::string("ironSource_Rewarded: a reward for placement \"") +
                             requested + "\" arrived with no scene hub; nothing paid");
    }
    // An equality test, so this copy reports the mark once, on its tenth reward, and not on the
    // eleventh.
    if (rv_count == ProcessCountMark) {
        adapters::LogPlain("ad_rewardedReward_10_reached");
    }
    // Analytics gets the placement the grant named, while routing used the requested one; the two
    // can differ.
    AnalyticsExtra::Log("ad_rewardedReward",
                        [placement] { return AnalyticsExtra::Placement(placement); });
}

bool ironSource_Rewarded::RouteMenu(const std::string& placement) {
    MenuRewardHub* hub = RewardHubs::menu.get();
    if (hub == nullptr) {
        return false;
    }
    // Matches are gathered first and paid later, so several open offers cannot all be paid by one
    // video. The order of the pushes is the priority used when no placement decides.
    std::vector<Payment> payments;
    if (RewardHubs::Active(hub->testOfferPanel)) {
        payments.push_back({"trial-vehicle offer", MenuRewardHub::kTestOfferPlacement,
                            [hub] { hub->Watch_Video_TestOffer_Completed(); }});
    }
    if (RewardHubs::Active(hub->skins_offer_Panel)) {
        payments.push_back({"skins offer", MenuRewardHub::kSkinsOfferPlacement,
                            [hub] { hub->Watch_Video_SkinsOffer_Completed(); }});
    }
    if (RewardHubs::Active(hub->dailyReward_Panel)) {
        payments.push_back({"daily reward", MenuRewardHub::kDailyRewardPlacement, [hub] {
                                hub->DailyRewardAdShown();
                                hub->_Firebase_DailyReward_Ad_Watched();
                            }});
    }
    if (returnButton* back = returnButton::Instance.get()) {
        // The back-key states exclude one another here: inSkins hides inVideoAds, which hides
        // inCabrioOffer, so they add at most one payment to those of the open panels.
        if (back->inSkins) {
            // Skins 1, 7 and 10 share one placement, so the stored number decides which unlock
            // runs. Another number adds no payment, but an open panel can still be paid.
            const int skin = Prefs().GetInt(SkinForRewardKey);
            if (skin == 1) {
                payments.push_back({"Rocker skin", MenuRewardHub::kSkinVideoPlacement,
                                    [hub] { hub->WatchedAd_Skins(); }});
            } else if (skin == 7) {
                payments.push_back({"Doctor skin", MenuRewardHub::kSkinVideoPlacement,
                                    [hub] { hub->WatchedAd_Skins_Doctor(); }});
            } else if (skin == 10) {
                payments.push_back({"Pimp skin", MenuRewardHub::kSkinVideoPlacement,
                                    [hub] { hub->WatchedAd_Skins_Pimp(); }});
            } else {
                engine::Log::Info("ironSource_Rewarded: skin " + std::to_string(skin) +
                                  " has no video reward; nothing unlocked");
            }
        } else if (back->inVideoAds) {
            payments.push_back({"farm unlock", MenuRewardHub::kUnlockFarmPlacement,
                                [hub] { hub->WatchedAdGarage(); }});
        } else if (back->inCabrioOffer) {
            payments.push_back({"Cabrio offer", MenuRewardHub::kCabrioOfferPlacement,
                                [hub] { hub->WatchedAd_Cabrio(); }});
        }
    } else {
        engine::Log::Warning("ironSource_Rewarded: no returnButton in the menu; the back-key "
                             "rewards are not considered");
    }
    if (payments.empty()) {
        Unmatched("menu", placement);
        // True because the menu hub exists; false would let the caller also report that no scene
        // hub was found.
        return true;
    }
    // The first match is the fallback. If the trial-vehicle and daily reward panels are both open,
    // the daily reward placement picks the second, while a placement that fits neither pays the
    // trial vehicle. A single match is paid whatever the placement says.
    const Payment* chosen = &payments.front();
    if (payments.size() > 1) {
        for (const Payment& p : payments) {
            if (placement == p.placement) {
                chosen = &p;
                break;
            }
        }
        engine::Log::Warning(std::string("ironSource_Rewarded: ") +
                             std::to_string(payments.size()) +
                             " menu offers match one reward for placement \"" + placement +
                             "\"; paying the " + chosen->name + " only");
    }
    chosen->pay();
    return true;
}

bool ironSource_Rewarded::RouteRoad(const std::string& placement) {
    RoadRewardHub* hub = RewardHubs::road.get();
    if (hub == nullptr) {
        return false;
    }
    // One branch runs per reward, so an open remove-banner panel takes it even if a revive is also
    // waiting. The placement is used only in the log text.
    if (RewardHubs::Active(hub->rembads_panel)) {
        RemoveBanners();
        hub->Exit_RemoveBannerAds_Panel();
        adapters::LogPlain("ad_rewardedReward_rembads");
    } else if (RewardHubs::Active(hub->secondChancePanel)) {
        hub->ContinueDemolition();
    } else if (RoadRewardHub::gameOver || hub->StartWatchingVidAd) {
        // Either condition will do: the run is over, or a revive video was asked for. Without this
        // test, a video watched for something else could continue a run that never ended.
        hub->ContinueAfterWatchVideo();
    } else {
        Unmatched("road (no run is over and no revive was asked for)", placement);
    }
    return true;
}

bool ironSource_Rewarded::RouteFarm(const std::string& placement) {
    FarmRewardHub* hub = RewardHubs::farm.get();
    if (hub == nullptr) {
        return false;
    }
    if (placement == FarmRewardHub::kWalkLockedCarPlacement) {
        // The walking farmer's trial offer pays its own video; a farm panel
        // open at the same moment must not be paid by it as well.
        return true;
    }
    // The gift's video pays the gift and nothing else; another video never
    // pays the gift, even while its panel is open.
    const bool giftVideo = placement == FreeGiftRewardHub::kGiftPlacement;
    if (giftVideo) {
        // The panel must be open and the gift hub must exist. If either is missing the reward is
        // logged and lost, not passed on to another open panel.
        if (!RewardHubs::Active(hub->gift_collect_panel)) {
            Unmatched("farm (the gift's panel is closed)", placement);
        } else if (FreeGiftRewardHub* gift = RewardHubs::freeGift.get()) {
            gift->Gift_CollectReward();
            adapters::LogPlain("ad_rewardedReward_gift");
        } else {
            engine::Log::Warning("ironSource_Rewarded: the gift panel is open but no FreeGift "
                                 "exists; nothing paid");
        }
        return true;
    }
    // Unlike the menu, the first open panel wins here without comparing placements, so the order
    // of these tests is the priority.
    if (RewardHubs::Active(hub->pets_offer_Panel)) {
        hub->Watch_Video_PetOffer_Completed();
    } else if (RewardHubs::Active(hub->rembads_panel)) {
        RemoveBanners();
        hub->Exit_RemoveBannerAds_Panel();
        adapters::LogPlain("ad_rewardedReward_rembads");
    } else if (RewardHubs::Active(hub->eggs_offer_Panel)) {
        hub->Watch_Video_EggOffer_Completed();
    } else if (RewardHubs::Active(hub->gift_collect_panel)) {
        engine::Log::Info(std::string("ironSource_Rewarded: a reward for placement \"") +
                          placement + "\" arrived while the gift's panel is open; the gift "
                          "pays only its own video, nothing paid");
    } else {
        Unmatched("farm", placement);
    }
    return true;
}

// ---------------------------------------------------------------- other handlers

void ironSource_Rewarded::RewardedVideoOnAdClosedEvent(bool) {
    // The granted flag is ignored; what counts is whether the road hub still waits for its revive
    // video. If it does when the video closes, the revive ends as declined.
    if (RoadRewardHub* road = RewardHubs::road.get(); road != nullptr && road->StartWatchingVidAd) {
        road->AdSkippedRace();
    }
    // Checked apart from the road hub. A trial offer panel still open once its video is over is
    // closed here.
    if (MenuRewardHub* menu = RewardHubs::menu.get();
        menu != nullptr && RewardHubs::Active(menu->testOfferPanel)) {
        menu->Exit_OneTime_Offer_Panel();
    }
}

void ironSource_Rewarded::AdjustRewardedVideoButtons(bool available) {
    if (MenuRewardHub* menu = RewardHubs::menu.get()) {
        // The two icons show opposite states, and each is tested on its own because a menu may
        // lack either.
        if (engine::GameObject* icon = menu->rvAvailableIco.get()) {
            icon->SetActive(available);
        }
        if (engine::GameObject* icon = menu->rvNotAvailableIco.get()) {
            icon->SetActive(!available);
        }
    }
    // Only the presence of the setting is tested, not its value; without the key the gift's video
    // elements are left as they are.
    if (FreeGiftRewardHub* gift = RewardHubs::freeGift.get();
        gift != nullptr && Prefs().HasKey("RCONF_GIFT_ENABLED")) {
        if (available) {
            gift->Gift_ShowRewardVideoElements();
        } else {
            gift->Gift_HideRewardVideoElements();
        }
    }
}

void ironSource_Rewarded::RewardedVideoOnAdOpenedEvent() {
    adapters::LogPlain("ad_rewardedOpened");
}

void ironSource_Rewarded::RewardedVideoOnAdShowFailedEvent(int code, const std::string&) {
    adapters::LogPlain(adapters::WithCode("ad_rewFail_", code));
    adapters::LogPlain("ad_rewardedFailed");
    // No reward is coming from a video that failed to show, so a waiting revive is ended here.
    EndReviveWait("could not be shown");
}

void ironSource_Rewarded::RewardedVideoAbandoned() {
    EndReviveWait("was given up without a close");
}

void ironSource_Rewarded::EndReviveWait(const char* why) {
    // A revive video that ends without its close would leave the crashed
    // run waiting for ever: it ends as declined, and the end buttons come.
    if (RoadRewardHub* road = RewardHubs::road.get(); road != nullptr && road->StartWatchingVidAd) {
        engine::Log::Info(std::string("ironSource_Rewarded: the revive video ") + why +
                          "; the revive is declined");
        road->AdSkippedRace();
    }
}

void ironSource_Rewarded::RewardedVideoOnAdClickedEvent() {
    adapters::LogPlain("ad_rewardedLeaving");
}

// Clears the static members, which outlive any one object. The stored count and window are not
// touched, and Start reads the count back into the mirror.
void ironSource_Rewarded::ResetProcessState() {
    instance.reset();
    rv_count_24h = 0;
}
