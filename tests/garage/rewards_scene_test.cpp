// The menu scene's data for its rewards: the countdowns, the daily reward
// ladder with its tiles, labels and prizes, the power-engine panel and the
// trial offer panel, each bound to what runs it, and no button asking for a
// video that would pay nothing.
#include "engine/text/Numbers.h"
#include "engine/ui/Button.h"
#include "garage/RewardsFixture.h"

namespace garage_test {
namespace {

// Loads the menu scene and checks its wiring rather than its play: that the references are filled,
// that the lists have their expected lengths and that each listed button calls the right method.
// This function turns a button's click list into "Type.method" strings in their stored order, so
// that a whole list can be compared with the expected one in a single step. A missing object or
// button yields a marker text instead of a crash, and the failure then shows by name what was
// found.
std::vector<std::string> Bindings(engine::GameObject* o) {
    std::vector<std::string> out;
    auto* b = o == nullptr ? nullptr : o->GetComponent<engine::ui::Button>();
    if (b == nullptr) {
        return {"<no button>"};
    }
    for (const engine::MethodBinding& m : b->onClick) {
        engine::Component* target = m.target.get();
        // A binding that has lost its target becomes "?." and the method, which matches no
        // expected entry.
        out.push_back((target == nullptr ? std::string("?") : target->type().name) + "." + m.method);
    }
    return out;
}

// The daily reward is switched on before the scene loads, and one frame runs before anything is
// read.
TEST_F(RewardsFixture, TheMenuSceneHoldsTheRewardsAndTheirBindings) {
    settings().SetString("RCONF_DAILY_REWARD_ON", "rcdareon");
    LoadMenu();
    e->Frame();
    ASSERT_NE(countdownTimerAds::Instance.get(), nullptr);
    const DailyReward& daily = Daily();
    // Asserted because the code below walks the list and relies on its length being right.
    ASSERT_EQ(daily.days.size(), 5u);
    for (const auto& tile : daily.days) {
        EXPECT_TRUE(tile);
    }
    // There are four number labels for five tiles, so one index can't be used for both lists
    // without a bound.
    ASSERT_EQ(daily.daysText.size(), 4u);
    for (const auto& label : daily.daysText) {
        ASSERT_TRUE(label);
        // The label's text itself must read as a whole number; words or a unit in it would fail
        // here.
        EXPECT_TRUE(engine::text::ParseInt64(label->text).has_value()) << label->text;
    }
    EXPECT_EQ(daily.icons.size(), 7u) << "kilograms and the six lockable vehicles";
    EXPECT_EQ(daily.blowEffects.size(), 5u);
    EXPECT_TRUE(daily.timer && daily.menuTimer && daily.claimButton && daily.checkRewardButton &&
                daily.checkRewardIcon && daily.checkVideoElements && daily.mysteryBoxText &&
                daily.randomRewardAnimatedIcon);
    garage& hub = Hub();
    // Both sides must point to the same object. Two panels that merely look alike would leave the
    // hub testing one while the other is shown.
    EXPECT_EQ(hub.dailyReward_Panel.get(), daily.dailyRewardPanel.get())
        << "the reward router tests the same panel";
    EXPECT_TRUE(hub.powerEnginePanel && hub.TimerAds && hub.text_ready_unlock_PowerEngine &&
                hub.text_notready_unlock_PowerEngine);
    EXPECT_TRUE(hub.testOfferPanel && hub.test_car_name && hub.test_car_img &&
                hub.rv_shiny_switcher && hub.rv_shiny_behind_car && hub.trialCarRvButton &&
                hub.trialCarRvGetText && hub.trialCarRvWatchText && hub.trialCarRvShine);
    // The pictures are stored as names, so an empty string is the sign of one that was never
    // assigned.
    for (const std::string* picture :
         {&hub.test_car_img_cornharv, &hub.test_car_img_backhoe, &hub.test_car_img_jd,
          &hub.test_car_img_modern, &hub.test_car_img_cabrio, &hub.test_car_img_classy}) {
        EXPECT_FALSE(picture->empty());
    }

    // Each button must have exactly this one binding, since an extra call would make the lists
    // differ. The switch buttons are crossed on purpose: the "on" button calls the Off method,
    // because it shows the present state and a tap leaves it.
    const std::vector<std::pair<const char*, std::vector<std::string>>> expected = {
        {"DailyRewardButton", {"DailyReward.ShowDailyRewardPanel"}},
        {"DailyRewardClaimButton", {"DailyReward.Claim"}},
        {"DailyRewardCloseButton", {"DailyReward.CloseDailyRewardPanel"}},
        {"button_power_engine_global", {"garage.Open_PowerEngine_Panel"}},
        {"UnlockPowerEngineButton", {"garage.unlockPowerEngine"}},
        {"PowerEngineCloseButton", {"garage.Exit_PowerEngine_Panel"}},
        {"button_power_engine_Hummer_on", {"garage.PE_Hummer_Off"}},
        {"button_power_engine_Hummer_off", {"garage.PE_Hummer_On"}},
        {"button_power_engine_Shelby_on", {"garage.PE_Shelby_Off"}},
        {"button_power_engine_Shelby_off", {"garage.PE_Shelby_On"}},
        {"TrialCarVideoButton", {"garage.Watch_Video_TestOffer_Button"}},
        {"TestOfferCloseButton", {"garage.Exit_OneTime_Offer_Panel_Dismissed"}},
    };
    for (const auto& [name, bindings] : expected) {
        EXPECT_EQ(Bindings(Object(name)), bindings) << name;
    }
    // This sweep goes beyond the table above, so a button that is not listed there can't bring
    // back a video request for the power engine or keep a binding without a target.
    for (auto* b : e->FindObjectsOfType<engine::ui::Button>(true)) {
        for (const engine::MethodBinding& m : b->onClick) {
            // The find result npos means the text does not occur anywhere in the method's name, so
            // longer names that contain it are refused too.
            EXPECT_EQ(m.method.find("PowerEngine_RV"), std::string::npos) << b->name();
            EXPECT_EQ(m.method.find("ShowRewardedAd_PowerEngine"), std::string::npos) << b->name();
            EXPECT_NE(m.target.get(), nullptr) << b->name() << " " << m.method;
        }
    }
    // A warning from the daily reward while loading fails the test even if all the references
    // above look right, and the log is printed with it.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "DailyReward:")) << log.Dump();
}

} // namespace
} // namespace garage_test
