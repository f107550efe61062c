#pragma once
// What the rewarded-video adapter (the reward router), the play-time counter
// and the remove-banner popup need of the scene hubs. Each hub derives from
// its interface, sets the references below from its scene data and
// registers itself in RewardHubs when it is created:
//
//     void garage::Awake() { RewardHubs::menu = this; ... }
//
// (a hub's Describe can read the references from the scene through
// MenuRewardHub::DescribeFields(f), and likewise for the other hubs). The
// services reach a hub only through these liveness-checked handles: a hub
// that is absent, or already destroyed, is skipped with a warning, and
// nothing is paid.
#include <string>

#include "engine/Handles.h"
#include "engine/Reflection.h"

// The menu hub (`garage`).
class MenuRewardHub {
public:
    virtual ~MenuRewardHub() = default;

    // The panels the router looks at, and the video icons of the menu.
    engine::ObjectRef testOfferPanel;    // vehicle-trial offer
    engine::ObjectRef skins_offer_Panel; // skins video offer
    engine::ObjectRef dailyReward_Panel; // daily reward
    engine::ObjectRef rvAvailableIco;    // shown while a rewarded video is available
    engine::ObjectRef rvNotAvailableIco; // shown while none is

    // The placements the menu asks its videos for. Only when one video could
    // pay more than one of the menu's rewards (two panels open at once) does
    // the router use them, to pay the one the video was asked for.
    static constexpr const char* kTestOfferPlacement = "Rewarded_Unlock_Trial_Car";
    static constexpr const char* kSkinsOfferPlacement = "Rewarded_Unlock_Trial_Skins";
    static constexpr const char* kDailyRewardPlacement = "Rewarded_DailyReward";
    static constexpr const char* kSkinVideoPlacement = "Rewarded_Unlock_Skin";
    static constexpr const char* kUnlockFarmPlacement = "Rewarded_Unlock_FarmMode";
    static constexpr const char* kCabrioOfferPlacement = "Rewarded_Unlock_Cabrio";

    // The vehicle-trial offer: pays it and leaves testOfferPanel open.
    virtual void Watch_Video_TestOffer_Completed() = 0;
    // Hides testOfferPanel and shows the vehicle screen.
    virtual void Exit_OneTime_Offer_Panel() = 0;
    virtual void Watch_Video_SkinsOffer_Completed() = 0;
    virtual void DailyRewardAdShown() = 0;
    virtual void _Firebase_DailyReward_Ad_Watched() = 0;
    // The skin videos: Rocker (1), Doctor (7), Pimp (10).
    virtual void WatchedAd_Skins() = 0;
    virtual void WatchedAd_Skins_Doctor() = 0;
    virtual void WatchedAd_Skins_Pimp() = 0;
    // The farm unlock.
    virtual void WatchedAdGarage() = 0;
    virtual void WatchedAd_Cabrio() = 0;

    template <class Hub> static void DescribeFields(engine::Fields<Hub>& f) {
        using R = engine::ObjectRef Hub::*;
        f.Field("testOfferPanel", static_cast<R>(&Hub::testOfferPanel))
            .Field("skins_offer_Panel", static_cast<R>(&Hub::skins_offer_Panel))
            .Field("dailyReward_Panel", static_cast<R>(&Hub::dailyReward_Panel))
            .Field("rvAvailableIco", static_cast<R>(&Hub::rvAvailableIco))
            .Field("rvNotAvailableIco", static_cast<R>(&Hub::rvNotAvailableIco));
    }
};

// The road hub (`Manager`).
class RoadRewardHub {
public:
    virtual ~RoadRewardHub() = default;

    // A run has ended in a crash (`Manager::gameOver`); cleared when the hub
    // starts and when a run continues after a revive.
    static inline bool gameOver = false;

    // A revive by video is in progress (set when the revive video is asked for).
    bool StartWatchingVidAd = false;
    engine::ObjectRef rembads_panel;     // the remove-banner offer
    engine::ObjectRef secondChancePanel; // the demolition second chance

    virtual void ContinueAfterWatchVideo() = 0; // the race revive
    virtual void ContinueDemolition() = 0;      // the second chance
    virtual void AdSkippedRace() = 0;           // a revive wait ends as declined
    virtual void Exit_RemoveBannerAds_Panel() = 0;
    virtual void Hide_Admob_Banner() = 0;

    template <class Hub> static void DescribeFields(engine::Fields<Hub>& f) {
        using R = engine::ObjectRef Hub::*;
        f.Field("rembads_panel", static_cast<R>(&Hub::rembads_panel))
            .Field("secondChancePanel", static_cast<R>(&Hub::secondChancePanel));
    }
};

// The farm hub (`mapManager`).
class FarmRewardHub {
public:
    virtual ~FarmRewardHub() = default;

    // The player dismissed the remove-banner popup in this process.
    static inline bool dismissed_popup_city = false;

    // The placement of the walking farmer's locked-vehicle offer, which
    // pays itself.
    static constexpr const char* kWalkLockedCarPlacement = "Rewarded_Walk_Locked_Car";

    engine::ObjectRef pets_offer_Panel;
    engine::ObjectRef rembads_panel;
    engine::ObjectRef eggs_offer_Panel;
    engine::ObjectRef gift_collect_panel;

    virtual void Watch_Video_PetOffer_Completed() = 0;
    virtual void Exit_RemoveBannerAds_Panel() = 0;
    virtual void Watch_Video_EggOffer_Completed() = 0;
    // Hides the banner and shows rembads_panel.
    virtual void Open_RemoveBannerAds_Panel() = 0;
    virtual void Hide_Admob_Banner() = 0;

    template <class Hub> static void DescribeFields(engine::Fields<Hub>& f) {
        using R = engine::ObjectRef Hub::*;
        f.Field("pets_offer_Panel", static_cast<R>(&Hub::pets_offer_Panel))
            .Field("rembads_panel", static_cast<R>(&Hub::rembads_panel))
            .Field("eggs_offer_Panel", static_cast<R>(&Hub::eggs_offer_Panel))
            .Field("gift_collect_panel", static_cast<R>(&Hub::gift_collect_panel));
    }
};

// The farm's free gift (`FreeGift`).
class FreeGiftRewardHub {
public:
    virtual ~FreeGiftRewardHub() = default;

    // The placement the gift asks its video for; the router pays the gift
    // only for a video asked for it.
    static constexpr const char* kGiftPlacement = "Rewarded_GiftReward";

    virtual void Gift_CollectReward() = 0;
    virtual void Gift_ShowRewardVideoElements() = 0;
    virtual void Gift_HideRewardVideoElements() = 0;
};

struct RewardHubs {
    static inline engine::Ref<MenuRewardHub> menu;
    static inline engine::Ref<RoadRewardHub> road;
    static inline engine::Ref<FarmRewardHub> farm;
    static inline engine::Ref<FreeGiftRewardHub> freeGift;

    // "active" as the router means it: the object exists and is active in
    // the scene hierarchy.
    static bool Active(const engine::ObjectRef& panel);

    // Every handle and flag back to process start.
    static void ResetProcessState();
};
