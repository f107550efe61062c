/*
 * Stands in for the scene hubs that live behind `RewardHubs`. Each hub registers itself there in
 * `Awake`, so code under test finds it by the same route as a real hub. Its overrides append a
 * prefixed name such as "menu." or "road." to one list shared by the hubs, and a few also change a
 * panel or a flag that later steps depend on. Tests compare that whole list, so both the order of
 * calls and an unexpected extra call matter. The list outlives the hubs, so a test has to clear it
 * before the part it measures.
 */
#pragma once
// Scene hubs that record what the reward router and the play-time counter
// call on them, each with its panels as child objects (inactive until a
// test opens them).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "services/RewardHubs.h"

namespace services_test {

// The function-local static in an inline function gives one list to all the test files that
// include this header. Nothing here empties it, so entries from an earlier test stay until a
// fixture or test calls clear().
inline std::vector<std::string>& HubCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// The panel becomes a child of the hub under the field's own name, which lets the routing table
// look it up with `Find` from a plain string.
inline engine::ObjectRef Panel(engine::Component& hub, const char* name) {
    engine::GameObject& o = hub.engine().CreateObject(name);
    o.SetParent(&hub.gameObject());
    o.SetActive(false);
    return engine::ObjectRef(o);
}

class FakeMenuHub : public engine::Component, public MenuRewardHub {
public:
    static constexpr const char* kTypeName = "test.FakeMenuHub";
    static void Describe(engine::Fields<FakeMenuHub>&) {}
    // Registration and panel creation both happen here, so tests can open a panel only after the
    // hub has awoken. A second menu hub would take over the `RewardHubs::menu` slot.
    void Awake() override {
        RewardHubs::menu = this;
        testOfferPanel = Panel(*this, "testOfferPanel");
        skins_offer_Panel = Panel(*this, "skins_offer_Panel");
        dailyReward_Panel = Panel(*this, "dailyReward_Panel");
        rvAvailableIco = Panel(*this, "rvAvailableIco");
        rvNotAvailableIco = Panel(*this, "rvNotAvailableIco");
    }
    void Watch_Video_TestOffer_Completed() override { Call("TestOffer"); }
    // Hides the panel as well as recording the call, so a test can check that closing the video
    // ends the offer. `Watch_Video_TestOffer_Completed` only records and leaves the panel open.
    void Exit_OneTime_Offer_Panel() override {
        Call("ExitTestOffer");
        testOfferPanel->SetActive(false);
    }
    void Watch_Video_SkinsOffer_Completed() override { Call("SkinsOffer"); }
    void DailyRewardAdShown() override { Call("DailyRewardAdShown"); }
    void _Firebase_DailyReward_Ad_Watched() override { Call("DailyRewardEvent"); }
    void WatchedAd_Skins() override { Call("Rocker"); }
    void WatchedAd_Skins_Doctor() override { Call("Doctor"); }
    void WatchedAd_Skins_Pimp() override { Call("Pimp"); }
    void WatchedAdGarage() override { Call("UnlockFarm"); }
    void WatchedAd_Cabrio() override { Call("Cabrio"); }

private:
    static void Call(const char* what) { HubCalls().push_back(std::string("menu.") + what); }
};

class FakeRoadHub : public engine::Component, public RoadRewardHub {
public:
    static constexpr const char* kTypeName = "test.FakeRoadHub";
    static void Describe(engine::Fields<FakeRoadHub>&) {}
    // Counts the continues of this hub instance, so a new hub begins again with a first continue.
    int continues = 0;
    void Awake() override {
        RewardHubs::road = this;
        rembads_panel = Panel(*this, "rembads_panel");
        secondChancePanel = Panel(*this, "secondChancePanel");
    }
    // As the road hub does: the first continue clears the revive flag.
    void ContinueAfterWatchVideo() override {
        Call("Revive");
        gameOver = false;
        // Only the step from 0 to 1 clears the flag. After a second revive it stays on, and the
        // close of that video then leads to `AdSkippedRace`.
        if (++continues == 1) {
            StartWatchingVidAd = false;
        }
    }
    void ContinueDemolition() override { Call("SecondChance"); }
    void AdSkippedRace() override {
        Call("AdSkipped");
        StartWatchingVidAd = false;
    }
    void Exit_RemoveBannerAds_Panel() override {
        Call("ExitRembads");
        rembads_panel->SetActive(false);
    }
    void Hide_Admob_Banner() override { Call("HideBanner"); }

private:
    static void Call(const char* what) { HubCalls().push_back(std::string("road.") + what); }
};

class FakeFarmHub : public engine::Component, public FarmRewardHub {
public:
    static constexpr const char* kTypeName = "test.FakeFarmHub";
    static void Describe(engine::Fields<FakeFarmHub>&) {}
    void Awake() override {
        RewardHubs::farm = this;
        pets_offer_Panel = Panel(*this, "pets_offer_Panel");
        rembads_panel = Panel(*this, "rembads_panel");
        eggs_offer_Panel = Panel(*this, "eggs_offer_Panel");
        gift_collect_panel = Panel(*this, "gift_collect_panel");
    }
    void Watch_Video_PetOffer_Completed() override { Call("PetOffer"); }
    void Exit_RemoveBannerAds_Panel() override {
        Call("ExitRembads");
        rembads_panel->SetActive(false);
    }
    void Watch_Video_EggOffer_Completed() override { Call("EggOffer"); }
    // Opening the panel for real, not just recording it, leaves the hub in the state that a
    // following reward or exit would find.
    void Open_RemoveBannerAds_Panel() override {
        Call("OpenRembads");
        rembads_panel->SetActive(true);
    }
    void Hide_Admob_Banner() override { Call("HideBanner"); }

private:
    static void Call(const char* what) { HubCalls().push_back(std::string("farm.") + what); }
};

class FakeFreeGift : public engine::Component, public FreeGiftRewardHub {
public:
    static constexpr const char* kTypeName = "test.FakeFreeGift";
    static void Describe(engine::Fields<FakeFreeGift>&) {}
    void Awake() override { RewardHubs::freeGift = this; }
    void Gift_CollectReward() override { HubCalls().push_back("gift.Collect"); }
    void Gift_ShowRewardVideoElements() override { HubCalls().push_back("gift.ShowVideo"); }
    void Gift_HideRewardVideoElements() override { HubCalls().push_back("gift.HideVideo"); }
};

} // namespace services_test
