// The menu hub as the services see it: the rating prompt's review flow runs
// through the hub, and the rewards whose panels this menu does not have yet
// pay nothing.
#include "garage/GarageFixture.h"
#include "sdk/review/ReviewStandIn.h"
#include "startup/splash_screen.h"

namespace garage_test {
namespace {

struct PromptCase {
    const char* name;
    bool remoteSwitch;
    int reviews; // review requests, and launches
    std::size_t plops;
};
void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuRatingPrompt : public GarageFixture, public ::testing::WithParamInterface<PromptCase> {
public:
    void TearDown() override {
        splash_screen::normalSplashDone = false;
        GarageFixture::TearDown();
    }
};

TEST_P(MenuRatingPrompt, AReturningPlayersFirstStageOpensTheReviewThroughTheHub) {
    const PromptCase& c = GetParam();
    settings().SetString("Prevent_Update_Rating_1_22v", "pupr122");
    settings().SetInt("Time_InGame_Rate", 10);
    if (c.remoteSwitch) {
        settings().SetString("RCONF_IN_APP_REVIEW", "rciar");
    }
    splash_screen::normalSplashDone = true;
    LoadMenu();
    RunFor(0.5);
    sdk::ReviewStandIn& review = sdk::ReviewStandIn::Of(*e);
    EXPECT_EQ(review.requests(), c.reviews) << log.Dump();
    EXPECT_EQ(review.launches(), c.reviews);
    EXPECT_EQ(Plays("menu_plop"), c.plops) << "the hub's click sound with the review";
    EXPECT_TRUE(settings().HasKey("Rate_Was_Opened")) << "the stage is used up either way";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "no InAppReviewManager"));
}

const PromptCase kPromptCases[] = {
    {"RemoteSwitchOn", true, 1, 1},
    {"RemoteSwitchOff", false, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, MenuRatingPrompt, ::testing::ValuesIn(kPromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnpaidCase {
    const char* name;
    void (garage::*reward)();
    const char* missing; // what the warning names
};
void PrintTo(const UnpaidCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuRewardWithoutPanel : public GarageFixture,
                               public ::testing::WithParamInterface<UnpaidCase> {};

TEST_P(MenuRewardWithoutPanel, PaysNothingAndSaysSo) {
    const UnpaidCase& c = GetParam();
    OpenGarage();
    // A menu scene without the offer panels.
    Hub().testOfferPanel = {};
    Hub().dailyReward_Panel = {};
    const std::string loadBefore = Hub().pendingScene;
    (Hub().*c.reward)();
    RunFor(0.3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             std::string(c.missing) + " is not in this menu; the video paid nothing"))
        << log.Dump();
    for (const char* key : {"TEST_OFFER_DAILY_ADS_COMPLETED", "SKINS_OFFER_DISMISSED",
                            "Skin_Rocker_Unlocked", "Skin_Doctor_Unlocked", "Skin_Pimp_Unlocked"}) {
        EXPECT_FALSE(settings().HasKey(key)) << key;
    }
    EXPECT_FALSE(Hub().dontShowAd);
    EXPECT_EQ(Event("test_offer_watchvideo_completed"), nullptr);
    EXPECT_EQ(Event("ad_rewarded_DR_watched"), nullptr);
    EXPECT_EQ(Hub().pendingScene, loadBefore);
}

// The menu's rewards that need a panel of their own (the skin rewards are
// paid by the skin panel).
const UnpaidCase kUnpaidCases[] = {
    {"TrialVehicleOffer", &garage::Watch_Video_TestOffer_Completed,
     "the trial-vehicle offer panel"},
    {"DailyReward", &garage::_Firebase_DailyReward_Ad_Watched, "the daily reward panel"},
};
INSTANTIATE_TEST_SUITE_P(Cases, MenuRewardWithoutPanel, ::testing::ValuesIn(kUnpaidCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace garage_test
