// The game service: sign-in from the buttons (success, failure, still
// outstanding), the busy indicator, the automatic sign-in at menu start,
// the reports with their score conversion, and the rank bands.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/platform/Device.h"
#include "sdk/games/GameServicesStandIn.h"
#include "services/ServicesFixture.h"
#include "services/ads/GameAccount.h"
#include "services/games/GPautentication.h"

namespace services_test {
namespace {

// Presses the game service's buttons against a scripted games SDK and checks what is reported,
// shown and stored. Most cases set the saved scores and the sign-in outcome, add the component,
// press a button and run time on until the sign-in is answered. The outcome then shows in the
// SDK's recorded scores, achievements and screens, in the device's busy indicator and in the
// GPGS_OK key. Two tables at the end pin down the score conversion and the limits of the rank
// bands.
class GameService : public ServicesFixture {
public:
    sdk::GameServicesStandIn& games() { return sdk::GameServicesStandIn::Of(*e); }
    // The frame lets the component start before the caller presses anything. Whatever its start
    // should find, such as the GPGS_OK key or the scene, has to be in place before this call.
    GPautentication& AddComponent() {
        auto& gp = e->CreateObject("GPautentication").AddComponent<GPautentication>();
        e->Frame();
        return gp;
    }
    std::vector<std::string> ScoreIds() {
        std::vector<std::string> ids;
        for (const auto& r : games().scores()) {
            ids.push_back(r.id);
        }
        return ids;
    }
};

TEST_F(GameService, FirstPressSignsInReportsEverythingThenShowsThePressedScreen) {
    settings().SetFloat("bestScore", 99.9f);
    settings().SetFloat("bestDistance", 1.234f);
    settings().SetFloat("AirTimeScore", 2.5f);
    // 10001 is the lowest score of the second farm band, so the rank check inside the push stores
    // that key and its achievement goes out in the same push. The 49 below is one short of the
    // first oil band and adds none.
    settings().SetInt("SaveFarmScore", 10001);
    settings().SetInt("SaveOilScore", 49);
    settings().SetString("Pickup_Unlocked", "x");
    settings().SetString("Pet_7_Unlocked", "x");
    GPautentication& gp = AddComponent();
    gp.LeaderboardsButton();
    EXPECT_TRUE(device().busyIndicatorShown());
    EXPECT_TRUE(gp.mWaitingForAuth);
    // No time has passed since the press, so the sign-in is still unanswered and the screen has to
    // wait for it.
    EXPECT_TRUE(games().screens().empty());
    RunFor(1);
    EXPECT_FALSE(gp.mWaitingForAuth);
    EXPECT_FALSE(device().busyIndicatorShown());
    EXPECT_EQ(settings().GetString("GPGS_OK"), "Authenticated");
    ASSERT_EQ(games().scores().size(), 7u);
    std::vector<std::string> ids(GameAccount::kLeaderboardIds.begin(),
                                 GameAccount::kLeaderboardIds.end());
    EXPECT_EQ(ScoreIds(), ids);
    // Fractions are dropped after scaling: 99.9 gives 99, 1.234 times 100 gives 123, and 2.5 times
    // 100 gives 250. The second and fifth boards have no saved score and are still reported, as 0.
    const std::vector<double> values = {99, 0, 123, 10001, 0, 49, 250};
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(games().scores()[i].value, values[i]) << i;
    }
    // Pickup, experienced farmer (the check just stored it), pet 7.
    ASSERT_EQ(games().achievements().size(), 3u);
    EXPECT_EQ(games().achievements()[0].id, GameAccount::kAchievementIds[2]);
    EXPECT_EQ(games().achievements()[1].id, GameAccount::kAchievementIds[11]);
    EXPECT_EQ(games().achievements()[2].id, GameAccount::kAchievementIds[22]);
    EXPECT_EQ(games().achievements()[0].value, 100);
    EXPECT_EQ(games().screens(), std::vector<std::string>{"leaderboards"});
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("Tq7mZx2RwLp9NcVd"), std::string::npos) << line.text;
    }
}

TEST_F(GameService, AchievementButtonShowsTheAchievementScreen) {
    GPautentication& gp = AddComponent();
    gp.AchievementsButton();
    RunFor(1);
    EXPECT_EQ(games().screens(), std::vector<std::string>{"achievements"});
    EXPECT_EQ(games().scores().size(), 7u) << "both pushes after a sign-in";
}

TEST_F(GameService, FailedSignInHidesTheIndicatorAndStoresNothing) {
    games().signInOutcome = sdk::Outcome::Fail;
    GPautentication& gp = AddComponent();
    gp.LeaderboardsButton();
    RunFor(1);
    EXPECT_FALSE(device().busyIndicatorShown());
    EXPECT_FALSE(settings().HasKey("GPGS_OK"));
    EXPECT_FALSE(gp.mWaitingForAuth);
    EXPECT_TRUE(games().scores().empty());
    EXPECT_TRUE(games().screens().empty());
    gp.LeaderboardsButton();
    // The failure cleared mWaitingForAuth, which is what lets this press ask again; the request is
    // counted within the call.
    EXPECT_EQ(games().signInRequests(), 2) << "the next press asks again";
}

TEST_F(GameService, PressWhileASignInIsOutstandingHidesTheIndicatorAndAsksNothingMore) {
    // This outcome never answers, so the wait lasts through the five seconds below and no key is
    // written.
    games().signInOutcome = sdk::Outcome::Silent;
    GPautentication& gp = AddComponent();
    gp.LeaderboardsButton();
    gp.AchievementsButton();
    EXPECT_FALSE(device().busyIndicatorShown());
    EXPECT_EQ(games().signInRequests(), 1);
    RunFor(5);
    EXPECT_TRUE(gp.mWaitingForAuth);
    EXPECT_FALSE(settings().HasKey("GPGS_OK"));
}

TEST_F(GameService, SignedInWithoutTheKeyProceedsAsSignedIn) {
    // The SDK is signed in but the key is absent. No time is run after the press, so the key and
    // the screen must both come from the press itself.
    games().SetSignedIn(true);
    GPautentication& gp = AddComponent();
    gp.AchievementsButton();
    EXPECT_FALSE(device().busyIndicatorShown());
    EXPECT_EQ(settings().GetString("GPGS_OK"), "Authenticated");
    EXPECT_EQ(games().screens(), std::vector<std::string>{"achievements"});
    EXPECT_EQ(games().signInRequests(), 0);
}

TEST_F(GameService, WithTheKeyTheButtonsReportAndShowAtOnceSkippingReportsWhileSignedOut) {
    // The stored key alone makes the button show its screen at once, while the reports depend on
    // the real sign-in state, which is signed out here.
    settings().SetString("GPGS_OK", "Authenticated");
    games().signInOutcome = sdk::Outcome::Fail;
    GPautentication& gp = AddComponent();
    gp.LeaderboardsButton();
    EXPECT_FALSE(device().busyIndicatorShown());
    EXPECT_EQ(games().screens(), std::vector<std::string>{"leaderboards"});
    EXPECT_TRUE(games().scores().empty()) << "signed out: reports are skipped";
}

TEST_F(GameService, AutomaticSignInOnlyInTheMenuWithTheKey) {
    settings().SetString("GPGS_OK", "Authenticated");
    // With the key already stored, the scene is the only thing left that can hold the automatic
    // sign-in back.
    ASSERT_TRUE(e->LoadSceneNow("tests/services/empty"));
    AddComponent();
    EXPECT_EQ(games().signInRequests(), 0) << "not the menu";

    // The menu scene holds its own game service.
    ASSERT_TRUE(e->LoadSceneNow("Garage"));
    e->Frame();
    EXPECT_EQ(games().signInRequests(), 1);
    EXPECT_TRUE(games().activated());
    RunFor(1);
    EXPECT_TRUE(games().IsAuthenticated());
}

TEST_F(GameService, SingleReportsOnlyWhileSignedIn) {
    settings().SetFloat("bestDistance", 2.0f);
    GPautentication& gp = AddComponent();
    gp.UpdateLeaderboardsEndLevel_distance();
    gp.GP_Cabrio_Unlocked();
    // The calls made while signed out are dropped, not queued: after the sign-in each list holds
    // exactly one entry, from the second call.
    EXPECT_TRUE(games().scores().empty());
    EXPECT_TRUE(games().achievements().empty());
    games().SetSignedIn(true);
    gp.UpdateLeaderboardsEndLevel_distance();
    gp.GP_Cabrio_Unlocked();
    ASSERT_EQ(games().scores().size(), 1u);
    // The distance goes out in hundredths, so 2.0 becomes 200.
    EXPECT_EQ(games().scores()[0].value, 200);
    EXPECT_EQ(games().scores()[0].id, GameAccount::kLeaderboardIds[2]);
    ASSERT_EQ(games().achievements().size(), 1u);
    EXPECT_EQ(games().achievements()[0].id, GameAccount::kAchievementIds[7]);
}

// ---- Tables

struct ScoreCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    float value;
    float factor;
    std::int64_t score;
};
// GoogleTest finds this overload through the argument's namespace; without it a failing row would
// be printed as raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.name;
}
class ScoreConversion : public ::testing::TestWithParam<ScoreCase> {};
TEST_P(ScoreConversion, TruncatesTowardZero) {
    EXPECT_EQ(GPautentication::ScoreOf(GetParam().value, GetParam().factor), GetParam().score);
}
// The negative row tells truncation from rounding down: -2.9 gives -2, not -3. The last two have
// no integer value of their own, and a plain cast of them would be undefined, so ScoreOf has to
// give 0 for not-a-number and the largest 64-bit value for 1e30 times 100.
const ScoreCase kScores[] = {
    {"DistanceInHundredths", 1.234f, 100, 123},
    {"AirTimeInHundredths", 2.5f, 100, 250},
    {"BestScoreDropsTheFraction", 99.9f, 1, 99},
    {"Absent", 0, 100, 0},
    {"NegativeTowardZero", -2.9f, 1, -2},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 1, 0},
    {"HugeSaturates", 1e30f, 100, std::numeric_limits<std::int64_t>::max()},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScoreConversion, ::testing::ValuesIn(kScores),
                         [](const auto& info) { return std::string(info.param.name); });

struct RankCase {
    const char* name;
    bool oil;
    std::int32_t value;
    const char* key; // nullptr: none
};
void PrintTo(const RankCase& c, std::ostream* os) {
    *os << c.name;
}
// Adds the parameter through WithParamInterface because TestWithParam would bring in a second Test
// base beside the fixture's.
class RankBands : public GameService, public ::testing::WithParamInterface<RankCase> {};
TEST_P(RankBands, StoresTheKeyOfTheBandOnly) {
    const RankCase& c = GetParam();
    settings().SetInt(c.oil ? "SaveOilScore" : "SaveFarmScore", c.value);
    GPautentication& gp = AddComponent();
    if (c.oil) {
        gp.CheckOilStatus();
    } else {
        gp.CheckFarmerStatus();
    }
    const char* keys[] = {"Young_Farmer", "Experienced_Farmer", "Master_Farmer",
                          "Oil_Trader",   "Oil_Exporter",       "Oil_Magnate"};
    // All six keys are checked, so storing a lower band's key as well would fail: 100001 must give
    // Master_Farmer and neither of the other farm keys. The null test comes first because a
    // std::string cannot be built from a null pointer.
    for (const char* k : keys) {
        EXPECT_EQ(settings().HasKey(k), c.key != nullptr && std::string(c.key) == k) << k;
    }
}
// The rows sit on both sides of each limit. Farm bands are 2000 to 10000, 10001 to 100000 and
// above; oil bands are 50 to 200, 201 to 1000 and above. Below the first band nothing is stored.
const RankCase kRanks[] = {
    {"Farm1999", false, 1999, nullptr},
    {"Farm2000", false, 2000, "Young_Farmer"},
    {"Farm10000", false, 10000, "Young_Farmer"},
    {"Farm10001", false, 10001, "Experienced_Farmer"},
    {"Farm100000", false, 100000, "Experienced_Farmer"},
    {"Farm100001", false, 100001, "Master_Farmer"},
    {"Oil49", true, 49, nullptr},
    {"Oil50", true, 50, "Oil_Trader"},
    {"Oil200", true, 200, "Oil_Trader"},
    {"Oil201", true, 201, "Oil_Exporter"},
    {"Oil1000", true, 1000, "Oil_Exporter"},
    {"Oil1001", true, 1001, "Oil_Magnate"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RankBands, ::testing::ValuesIn(kRanks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameServicesProfile, SignInOutcomeFromTheDeviceProfile) {
    sdk::GameServicesStandIn s;
    // The signed-in state applies at once and is separate from the outcome, which concerns later
    // requests: here the player is signed in although a request would fail.
    s.Configure(nlohmann::json{{"signIn", "fail"}, {"signInDelaySeconds", 2}, {"signedIn", true}});
    EXPECT_EQ(s.signInOutcome, sdk::Outcome::Fail);
    EXPECT_EQ(s.signInDelaySeconds, 2);
    EXPECT_TRUE(s.IsAuthenticated());
}

} // namespace
} // namespace services_test
