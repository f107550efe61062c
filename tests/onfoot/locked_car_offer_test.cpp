// The trial offer for a locked vehicle on the farm, with the ad facade and
// its SDK stand-in: the popup for a video, a video watched to its reward
// (the farmer gets in), one closed early (30 s cooldown), a failed show, the
// popup cap, and the offer switched off with its popup open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "onfoot/LockedCarOffer.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleEnterExit.h"
#include "services/ads_fixture.h"
#include "vehicles/AddCarSimulator.h"

namespace {

using engine::Vec3;

// Runs the offer in the real farm scene with scripted rewarded videos. The usual order in a test
// is Load, StandBeside, LockedButton, then a script and a click on the watch button.
class LockedOffer : public services_test::AdsFixture {
public:
    // The static walking state is ended first, while the scene it belongs to still exists.
    void TearDown() override {
        OnFootState::EndWalk();
        AdsFixture::TearDown();
    }

    // Leaves the farmer on foot with a rewarded video ready. The cap is the number of popups
    // allowed, so a test that opens a second one must pass at least 2. Being void, it can use
    // ASSERT, but a failure there only leaves Load and not the calling test.
    void Load(int cap = 1) {
        firebase_init_kvt::SetAnalyticsReady(true);
        settings().SetString(OnFootState::FlagKey, "rcwalk");
        settings().SetString(OnFootState::OfferFlagKey, "rcwoffer");
        settings().SetInt(OnFootState::OfferCapKey, cap);
        settings().SetInt("selectedCar", 0);
        settings().SetString("Tutorial_Done", "tudo"); // past the farm tutorial
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        RunFor(1);
        ReadyRewarded();
        holder = VehicleEnterExit::Instance.get();
        ASSERT_NE(holder, nullptr);
        offer = holder->GetComponent<LockedCarOffer>();
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(offer->IsSetUp());
        holder->Exit();
        RunFor(1);
        ASSERT_TRUE(OnFootState::IsWalking());
    }
    // Puts him 2.6 m from the vehicle's centre along +z, just above the ground. His speed is
    // cleared so he does not drift off, and the 0.2 s lets the search for a vehicle in reach catch
    // up with the new place.
    void StandBeside(int i) {
        engine::Rigidbody* body =
            AddCarSimulator::Instance.get()->rigidbodyObj[static_cast<std::size_t>(i)].get();
        engine::Rigidbody* farmer = holder->farmer.get()->GetComponent<engine::Rigidbody>();
        const Vec3 at = body->position();
        farmer->SetPosition({at.x, 0.05f, at.z + 2.6f});
        farmer->SetVelocity(Vec3::zero());
        RunFor(0.2);
    }
    // A missing object counts as not shown, so a false result does not prove that the object
    // exists.
    bool Shown(const char* name) {
        const engine::GameObject* o = e->Find(name);
        return o != nullptr && o->activeInHierarchy();
    }
    // False covers a missing object, an object without a Button and a click the button refused.
    // Tests assert it wherever the press matters.
    bool Click(const char* name) {
        engine::GameObject* o = e->Find(name);
        auto* b = o != nullptr ? o->GetComponent<engine::ui::Button>() : nullptr;
        return b != nullptr && b->Click();
    }
    // Collects the outcome of each tap event in logging order. An event without the parameter
    // gives "?", which keeps it in the list and makes the comparison fail visibly.
    std::vector<std::string> Outcomes() {
        std::vector<std::string> out;
        for (const sdk::LoggedEvent& ev : analytics().events()) {
            if (ev.name == "walk_locked_car_tap") {
                const auto* p = services_test::Param(ev, "outcome");
                out.push_back(p != nullptr ? std::get<std::string>(p->value) : "?");
            }
        }
        return out;
    }
    // The notices of the next show, each at its time after the show call.
    void Script(std::vector<std::pair<sdk::AdNotice, double>> notices) {
        std::vector<sdk::ShowStep> steps;
        for (const auto& [notice, at] : notices) {
            sdk::ShowStep step;
            step.notice = notice;
            step.atSeconds = at;
            steps.push_back(step);
        }
        // Scripts queue up, one for each show call, so a script has to be added before the click
        // that starts its video.
        rewardedScript().shows.push_back(sdk::ShowScript::Of(std::move(steps)));
    }

    VehicleEnterExit* holder = nullptr;
    LockedCarOffer* offer = nullptr;
};

using N = sdk::AdNotice;

TEST_F(LockedOffer, AVideoWatchedToItsRewardPutsHimIntoTheLockedVehicle) {
    Load();
    StandBeside(3); // the CornHarv
    ASSERT_EQ(holder->LockedTargetInReach(), 3);
    holder->LockedButton();
    ASSERT_EQ(offer->state(), LockedCarOffer::State::Rv) << log.Dump();
    EXPECT_TRUE(Shown("WalkOfferPopup"));
    EXPECT_FALSE(Shown("GameGUI")) << "the HUD gives way to the popup";
    EXPECT_EQ(e->Find("WalkOfferTitle")->GetComponent<engine::ui::Text>()->text, "TEST NEW CORNY");
    Script({{N::Displayed, 0}, {N::Rewarded, 1.0}, {N::Closed, 1.2}});
    ASSERT_TRUE(Click("WalkOfferWatchButton"));
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"rv_offer"}) << "logged at the watch press";
    // Runs past both the reward at 1.0 s and the close at 1.2 s, since the farmer is expected in
    // the vehicle only after the whole video.
    RunFor(1.5);
    EXPECT_FALSE(OnFootState::IsWalking()) << log.Dump();
    EXPECT_EQ(settings().GetInt("selectedCar"), 3);
    EXPECT_FALSE(Shown("WalkOfferPopup"));
    EXPECT_TRUE(Shown("GameGUI"));
    EXPECT_TRUE(holder->IsUnlocked(3)) << "for the rest of the visit";
    EXPECT_FALSE(settings().HasKey("CornHarv_Unlocked")) << "not for good";
    EXPECT_EQ(Outcomes().size(), 1u);
    // Getting in takes a moment longer than ending the walk, so the vehicle's controls are checked
    // a second later.
    RunFor(1);
    EXPECT_TRUE(AddCarSimulator::Instance.get()->vehicleControlObj[3].get()->enabled());
}

// The cap of 2 leaves room for a second popup, so the refusal right after the first video can only
// come from the cooldown.
TEST_F(LockedOffer, AVideoClosedEarlyCostsThatVehicleThirtySeconds) {
    Load(2);
    StandBeside(3);
    holder->LockedButton();
    // Displayed and closed with no reward between them is what counts as closed early.
    Script({{N::Displayed, 0}, {N::Closed, 1.0}});
    ASSERT_TRUE(Click("WalkOfferWatchButton"));
    RunFor(3); // the close and its grace for a late reward
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Idle);
    EXPECT_TRUE(OnFootState::IsWalking());
    EXPECT_FALSE(Shown("WalkOfferPopup"));
    EXPECT_TRUE(Shown("GameGUI"));
    EXPECT_FALSE(holder->IsUnlocked(3));
    holder->LockedButton();
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Idle) << "cooling down";
    EXPECT_EQ(Outcomes(), (std::vector<std::string>{"rv_offer", "denied"}));
    // Another locked vehicle is not cooling down (once the next video has loaded).
    RunFor(4);
    StandBeside(4);
    holder->LockedButton();
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Rv);
    Click("WalkOfferCloseButton");
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Idle);
    // 30 s later the first one may be tried again, but the cap of 2 is spent.
    RunFor(31);
    // The cooldown has run out, so only the cap can refuse this tap: vehicle 3 used one popup and
    // vehicle 4 the other. Unlike the cooldown refusal, this one adds no outcome to the list.
    StandBeside(3);
    holder->LockedButton();
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Idle);
    EXPECT_EQ(Outcomes(), (std::vector<std::string>{"rv_offer", "denied", "rv_offer"}));
}

// With a cap of 1 the second tap would be refused for the cap, and the test could not tell that
// from a cooldown. Hence 2.
TEST_F(LockedOffer, AFailedShowOnlineClosesThePopupWithoutACooldown) {
    Load(2);
    StandBeside(3);
    holder->LockedButton();
    rewardedScript().shows.push_back(sdk::ShowScript::Of(sdk::ShowMode::Fail));
    ASSERT_TRUE(Click("WalkOfferWatchButton"));
    RunFor(0.5);
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Idle);
    EXPECT_TRUE(Shown("GameGUI"));
    RunFor(3); // the reload
    holder->LockedButton();
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Rv) << "no cooldown";
}

// A cap of 3 is never reached here, so it cannot be the reason the popup stays shut. Two taps
// leave a single denied entry.
TEST_F(LockedOffer, OfflineOrThePickupNeverOpensThePopup) {
    Load(3);
    StandBeside(2); // the pickup: locked, but no trial
    holder->LockedButton();
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Idle);
    StandBeside(3);
    SetOnline(false);
    holder->LockedButton();
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Idle);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"denied"});
}

// Neither watch nor close is pressed, so the tap is still unlogged when the offer is disabled.
// Disabling has to log it as well as hide the popup and bring back the HUD.
TEST_F(LockedOffer, SwitchingTheOfferOffWithItsPopupOpenRestoresTheScreen) {
    Load();
    StandBeside(3);
    holder->LockedButton();
    ASSERT_TRUE(Shown("WalkOfferPopup"));
    offer->SetEnabled(false);
    EXPECT_FALSE(Shown("WalkOfferPopup"));
    EXPECT_TRUE(Shown("GameGUI"));
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Idle);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"rv_offer"}) << "the pending tap, once";
}

TEST_F(LockedOffer, ThePopupClosesWhenHeNoLongerWalks) {
    Load();
    StandBeside(3);
    holder->LockedButton();
    ASSERT_EQ(offer->state(), LockedCarOffer::State::Rv);
    VehicleEnterExit::EndWalkForSelect(0);
    // The walk ends without the offer being told by the test. It gets a few frames to notice
    // before the popup is checked.
    RunFor(0.1);
    EXPECT_EQ(offer->state(), LockedCarOffer::State::Idle);
    EXPECT_FALSE(Shown("WalkOfferPopup"));
    EXPECT_TRUE(Shown("GameGUI"));
}

} // namespace
