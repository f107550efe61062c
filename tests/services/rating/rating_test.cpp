// The rating prompt's stages and the store's review flow.
#include <gtest/gtest.h>

#include "sdk/review/ReviewStandIn.h"
#include "services/ServicesFixture.h"
#include "services/rating/InAppReviewManager.h"
#include "services/rating/RateDialogController.h"
#include "services/rating/RatingHubs.h"
#include "startup/splash_screen.h"

namespace services_test {
namespace {

// Stands in for the menu's rating hub. Awake puts the component itself into RatingHubs::menu, so a
// prompt the controller opens ends up as a count in opens and no real panel is needed.
class FakeRatingMenu : public engine::Component, public MenuRatingHub {
public:
    static constexpr const char* kTypeName = "test.FakeRatingMenu";
    static void Describe(engine::Fields<FakeRatingMenu>&) {}
    int opens = 0;
    void Awake() override { RatingHubs::menu = this; }
    void Open_Rate_Panel_InApp() override { ++opens; }
};

// One row of the stage table: the state stored before the frame, then what must hold after it. The
// rows in kStages fill the members by position, so a member that is added or moved changes the
// meaning of every row.
struct StageCase {
    const char* name;
    // True when the Prevent_Update_Rating_1_22v key is already stored before the controller
    // starts. With false the controller has to write it itself.
    bool marker;
    int minutes;
    bool splashDone;
    bool rated;
    int launches;
    std::vector<const char*> consumedBefore;
    int opens;
    std::vector<const char*> consumedAfter;
};
// googletest finds this overload through the argument's namespace and prints the row's name in
// failure messages, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const StageCase& c, std::ostream* os) {
    *os << c.name;
}

class RatingStages : public ServicesFixture, public ::testing::WithParamInterface<StageCase> {
public:
    void TearDown() override {
        // The flag is static and outlives the engine, so a row that set it to true would otherwise
        // let the next test start with the splash already done.
        splash_screen::normalSplashDone = false;
        ServicesFixture::TearDown();
    }
};

TEST_P(RatingStages, OpensAndConsumesTheDueStages) {
    const StageCase& c = GetParam();
    if (c.marker) {
        settings().SetString("Prevent_Update_Rating_1_22v", "pupr122");
    }
    settings().SetInt("Time_InGame_Rate", c.minutes);
    settings().SetInt("TimesLaunched", c.launches);
    splash_screen::normalSplashDone = c.splashDone;
    if (c.rated) {
        settings().SetString("Already_Rated", "alra");
    }
    // Only the presence of these keys is meant to count. The text "x" is arbitrary, and the check
    // below also asks HasKey and never compares the stored text.
    for (const char* k : c.consumedBefore) {
        settings().SetString(k, "x");
    }
    // Every row runs with the in-app review switched on. Without this key a due stage is used up
    // while the panel stays closed, which SwitchOffConsumesTheStageSilently covers.
    settings().SetString("RCONF_IN_APP_REVIEW", "rciar");
    auto& menu = e->CreateObject("garage").AddComponent<FakeRatingMenu>();
    e->CreateObject("RateDialogController").AddComponent<RateDialogController>();
    // A single frame has to do all the work. In the row with fifteen launches both openings are
    // expected within it.
    e->Frame();
    EXPECT_EQ(menu.opens, c.opens);
    // All three keys are checked in both directions, so a stage consumed too early fails as surely
    // as one that was missed. The comparison goes through std::string because comparing two const
    // char pointers would compare addresses.
    for (const char* k : {"Rate_Was_Opened", "Rate_Was_Opened_2", "Rate_Was_Opened_3"}) {
        const bool expected = std::find_if(c.consumedAfter.begin(), c.consumedAfter.end(),
                                           [k](const char* x) { return std::string(x) == k; }) !=
                              c.consumedAfter.end();
        EXPECT_EQ(settings().HasKey(k), expected) << k;
    }
    // Holds for every row. In the first one nothing in the test stores the marker, so its presence
    // shows that the controller wrote it.
    EXPECT_EQ(settings().GetString("Prevent_Update_Rating_1_22v"), "pupr122");
}

// The rows sit on both sides of each limit: 9 and 10 minutes for stage 1, 4 and 5 launches for
// stage 2, and 15 launches for stage 3. With stage 1 used and 15 launches, stages 2 and 3 are both
// due, giving 2 openings and all three keys.
const StageCase kStages[] = {
    {"FreshInstallOnlyStoresTheMarker", false, 30, true, false, 20, {}, 0, {}},
    {"NineMinutesNothing", true, 9, true, false, 1, {}, 0, {}},
    {"TenMinutesStage1", true, 10, true, false, 1, {}, 1, {"Rate_Was_Opened"}},
    {"SplashNotDoneNothing", true, 10, false, false, 1, {}, 0, {}},
    {"AlreadyRatedNothing", true, 50, true, true, 20, {}, 0, {}},
    {"Stage1WaitsForTheFifthLaunch", true, 10, true, false, 4, {"Rate_Was_Opened"}, 0,
     {"Rate_Was_Opened"}},
    {"FifthLaunchStage2", true, 10, true, false, 5, {"Rate_Was_Opened"}, 1,
     {"Rate_Was_Opened", "Rate_Was_Opened_2"}},
    {"FifteenLaunchesStage2And3Together", true, 10, true, false, 15, {"Rate_Was_Opened"}, 2,
     {"Rate_Was_Opened", "Rate_Was_Opened_2", "Rate_Was_Opened_3"}},
    {"Stage3AtFifteen", true, 10, true, false, 15, {"Rate_Was_Opened", "Rate_Was_Opened_2"}, 1,
     {"Rate_Was_Opened", "Rate_Was_Opened_2", "Rate_Was_Opened_3"}},
    {"AllStagesUsedNothing", true, 99, true, false, 99,
     {"Rate_Was_Opened", "Rate_Was_Opened_2", "Rate_Was_Opened_3"}, 0,
     {"Rate_Was_Opened", "Rate_Was_Opened_2", "Rate_Was_Opened_3"}},
};
// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RatingStages, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.name); });

class Review : public ServicesFixture {
public:
    void TearDown() override {
        splash_screen::normalSplashDone = false;
        ServicesFixture::TearDown();
    }
    sdk::ReviewStandIn& review() { return sdk::ReviewStandIn::Of(*e); }
};

// RCONF_IN_APP_REVIEW is left unset on purpose. Ten minutes make stage 1 due, so its key gets
// stored, yet neither the panel nor the store's flow is asked for anything.
TEST_F(Review, SwitchOffConsumesTheStageSilently) {
    settings().SetString("Prevent_Update_Rating_1_22v", "pupr122");
    settings().SetInt("Time_InGame_Rate", 10);
    splash_screen::normalSplashDone = true;
    auto& menu = e->CreateObject("garage").AddComponent<FakeRatingMenu>();
    e->CreateObject("InAppReviewManager").AddComponent<InAppReviewManager>();
    e->CreateObject("RateDialogController").AddComponent<RateDialogController>();
    e->RunFrames(10);
    EXPECT_EQ(menu.opens, 0);
    EXPECT_TRUE(settings().HasKey("Rate_Was_Opened"));
    EXPECT_EQ(review().requests(), 0);
}

TEST_F(Review, RequestThenLaunchEachOverSeveralFrames) {
    // The two delays differ so that the phases can be told apart: two frames after the call the
    // 3-frame request is still open, two more let it finish and the launch begin, and the last six
    // outlast the 4-frame launch.
    review().requestFrames = 3;
    review().launchFrames = 4;
    auto& manager = e->CreateObject("InAppReviewManager").AddComponent<InAppReviewManager>();
    e->Frame();
    manager.RatePanel_prepare();
    EXPECT_EQ(review().clients(), 1);
    EXPECT_EQ(review().requests(), 1);
    e->RunFrames(2);
    EXPECT_EQ(review().launches(), 0) << "the information has not arrived yet";
    e->RunFrames(2);
    EXPECT_EQ(review().launches(), 1);
    EXPECT_TRUE(manager.hasReviewInfo());
    e->RunFrames(6);
    EXPECT_EQ(review().completedLaunches(), 1);
    EXPECT_FALSE(manager.hasReviewInfo()) << "cleared when the flow ends";
}

TEST_F(Review, FailedRequestLaunchesNothing) {
    review().requestFails = true;
    auto& manager = e->CreateObject("InAppReviewManager").AddComponent<InAppReviewManager>();
    e->Frame();
    manager.RatePanel_prepare();
    // Twenty frames leave ample room for a launch, so a count of zero means it was never started
    // and not that it is late.
    e->RunFrames(20);
    EXPECT_EQ(review().requests(), 1);
    EXPECT_EQ(review().launches(), 0);
}

TEST_F(Review, WithoutAMenuHubThePromptStartsTheReviewDirectly) {
    settings().SetString("Prevent_Update_Rating_1_22v", "pupr122");
    settings().SetInt("Time_InGame_Rate", 10);
    settings().SetString("RCONF_IN_APP_REVIEW", "rciar");
    settings().SetString("Rate_Was_Opened", "rwop");
    settings().SetInt("TimesLaunched", 15);
    splash_screen::normalSplashDone = true;
    // No FakeRatingMenu is created here, so the controller has no panel to open and the due stages
    // go to this manager. Each of the two stages then makes its own request and its own launch.
    e->CreateObject("InAppReviewManager").AddComponent<InAppReviewManager>();
    e->CreateObject("RateDialogController").AddComponent<RateDialogController>();
    e->RunFrames(20);
    EXPECT_EQ(review().requests(), 2) << "stages 2 and 3 in one menu start";
    EXPECT_EQ(review().launches(), 2);
}

} // namespace
} // namespace services_test
