// The race's distance and score over driven runs, the milestones and their
// unlocks, the bonuses at their edges, and the bests.
#include <gtest/gtest.h>

#include <cmath>

#include "road/RoadFixture.h"
#include "engine/text/Numbers.h"
#include "services/games/GameServiceHubs.h"
#include "vehicles/BikeAnimation.h"
#include "vehicles/VehicleControl.h"

namespace road_test {
namespace {

// Runs the race frame by frame and checks what distance, score, milestones, bonuses and bests come
// to. A test opens the road, holds a speed or calls a hub method, lets frames pass with Drive or
// RunFor, then reads the static Manager fields, the settings, the screen objects and the event
// counts. The stored dialog answer must be there before Open, or the first-play dialog would come
// up. RunFor moves a held run on as well, so waiting for a popup adds distance and score too.
class RaceScoring : public RoadFixture {
public:
    void SetUp() override {
        RoadFixture::SetUp();
        settings().SetString("RaceDialogOK", "rdok");
    }
};

struct FrameCase {
    const char* name;
    float dt;
};

class RaceDistance : public RaceScoring, public ::testing::WithParamInterface<FrameCase> {};

// The run gains 0.000277 km and 0.01 points per unit of speed and second, so 100 for 10 s gives
// 0.277 km and 10 points. The distance tolerance is tight enough to refuse 0.2778, the exact km/h
// conversion.
TEST_P(RaceDistance, TenSecondsAtOneHundredGiveTheSameDistanceAndScoreAtAnyFrameLength) {
    Open();
    HoldSpeed(100);
    const double d0 = Manager::distance;
    const double s0 = Manager::scorePoints;
    Drive(10, GetParam().dt);
    EXPECT_NEAR(Manager::distance - d0, 0.277, 1e-4);
    EXPECT_NEAR(Manager::scorePoints - s0, 10, 1e-3);
    EXPECT_EQ(Text("Distance text"), engine::text::FormatFixed(Manager::distance, 2) + " KM");
    EXPECT_EQ(Text("Score text"), engine::text::FormatFixed(Manager::scorePoints, 0));
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, RaceDistance,
                         ::testing::Values(FrameCase{"sixty", 1.0f / 60}, FrameCase{"thirty", 1.0f / 30},
                                           FrameCase{"tenth", 0.1f}, FrameCase{"third", 1.0f / 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceScoring, TheScoreRunsOnlyAboveFifty) {
    Open();
    HoldSpeed(50);
    Drive(10, 1.0f / 60);
    EXPECT_EQ(Manager::scorePoints, 0);
    EXPECT_GT(Manager::distance, 0.13);
}

// At ten million a float can't hold steps below 1, and a frame here adds 100 × 0.01 / 60, about
// 0.017 points, so the sum needs double precision.
TEST_F(RaceScoring, AVeryLongRunKeepsItsPrecision) {
    Open();
    HoldSpeed(0);
    Manager::distance = 1.0e6;
    Manager::scorePoints = 1.0e7;
    // A distance of 1,000,000 km lies past every milestone, so unset flags would let their points
    // into the sum.
    Hub().dist1KM = Hub().dist2KM = Hub().dist5KM = Hub().dist10KM = Hub().dist15KM =
        Hub().dist20KM = Hub().dist50KM = true;
    HoldSpeed(100);
    Drive(1, 1.0f / 60);
    EXPECT_NEAR(Manager::scorePoints - 1.0e7, 1.0, 1e-4) << "one second of score is still there";
}

// One milestone: at km the popup shows firstText and points are paid; 2 s later value is stored
// under key, event is logged and the popup changes to unlockText.
struct MilestoneCase {
    double km;
    const char* key;
    const char* value;
    const char* firstText;
    const char* unlockText;
    const char* event;
    int points;
};
const MilestoneCase kMilestones[] = {
    {0.5, "Skin_Robber_Unlocked", "sk_3", "0.5KM!\n+25 POINTS", "ROBBER UNLOCKED!",
     "unlocked_inrace_robber", 25},
    {1, "UnlockedWheelie", "uwh", "1KM!\n+30 POINTS", "NOS UNLOCKED!", "unlocked_nos", 30},
    {1.5, "Skin_Sheriff_Unlocked", "sk_7", "1.5KM!\n+50 POINTS", "SHERIFF UNLOCKED!",
     "unlocked_inrace_sheriff", 50},
    {2, "UnlockedHandbrake", "uha", "2KM!\n+60 POINTS", "HANDBRAKE UNLOCKED!",
     "unlocked_handbrake", 60},
    {2.5, "Skin_Prostitute_Unlocked", "sk_10", "2.5KM!\n+75 POINTS", "BEAUTY UNLOCKED!",
     "unlocked_inrace_beauty", 75},
    {4, "Skin_Farmer_Girl_Unlocked", "sk_13", "4KM!\n+100 POINTS", "MARY UNLOCKED!",
     "unlocked_inrace_mary", 100},
    {5, "Skin_Firefighter_Unlocked", "sk_14", "5KM!\n+200 POINTS", "FIREFIGHTER UNLOCKED!",
     "unlocked_inrace_firefigher", 200},
};

// The field names don't tell the distances: dist5KM belongs to 0.5 km, dist10KM to 1.5, dist15KM
// to 2.5, dist20KM to 4 and dist50KM to 5. A km not listed falls through to dist50KM. The == tests
// work because these literals have exact binary values.
bool& FlagOf(Manager& m, double km) {
    if (km == 0.5) return m.dist5KM;
    if (km == 1) return m.dist1KM;
    if (km == 1.5) return m.dist10KM;
    if (km == 2) return m.dist2KM;
    if (km == 2.5) return m.dist15KM;
    if (km == 4) return m.dist20KM;
    return m.dist50KM;
}

class Milestones : public RaceScoring, public ::testing::WithParamInterface<MilestoneCase> {};

TEST_P(Milestones, FiresOnceOnTheFirstFrameAtOrPastItsValueEvenWhenTheFrameJumpsPastIt) {
    const MilestoneCase& c = GetParam();
    Open();
    // Put the run just short of the milestone with every earlier one done
    // in this run, then one long frame at top speed jumps over its 0.01 km
    // window.
    Manager::distance = c.km - 0.004;
    // An earlier milestone left unset would fire in the same frame, since it fires at or past its
    // value, and add its points.
    for (const MilestoneCase& other : kMilestones) {
        if (other.km < c.km) {
            FlagOf(Hub(), other.km) = true;
        }
    }
    HoldSpeed(300);
    const double before = Manager::scorePoints;
    // One frame of 1/3 s at 300 covers 300 × 0.000277 / 3, about 0.028 km: from 0.004 short it
    // lands about 0.024 past the value.
    Drive(1.0f / 3, 1.0f / 3);
    ASSERT_GE(Manager::distance, c.km + 0.01) << "the frame jumped past the window";
    EXPECT_NEAR(Manager::scorePoints - before, c.points + 300 * 0.01 / 3, 1e-3);
    EXPECT_TRUE(FlagOf(Hub(), c.km));
    EXPECT_EQ(Text("Dialog_1KM"), c.firstText);
    EXPECT_EQ(ScoreColor(), Manager::kScoreColorBonus);
    EXPECT_FALSE(settings().HasKey(c.key)) << "the unlock comes after 2 s";
    RunFor(2.05);
    EXPECT_EQ(settings().GetString(c.key), c.value);
    EXPECT_EQ(Count(c.event), 1);
    EXPECT_EQ(Text("Dialog_1KM"), c.unlockText);
    // The run drives on through both waits, about 0.34 km in 4.1 s. That is less than the smallest
    // gap between milestones, 0.5 km, so no later one puts its own text in the popup.
    RunFor(2.05);
    EXPECT_FALSE(Active("Dialog_1KM"));
    EXPECT_EQ(ScoreColor(), Manager::kScoreColorBasic);
    Drive(3, 1.0f / 60);
    EXPECT_EQ(Count(c.event), 1) << "once per run";
}

INSTANTIATE_TEST_SUITE_P(Table, Milestones, ::testing::ValuesIn(kMilestones),
                         [](const auto& info) {
                             std::string n = info.param.key;
                             return n;
                         });

TEST_F(RaceScoring, AFullRunFiresAllSevenMilestonesOnceEachAtSixtyFrames) {
    Open();
    HoldSpeed(300);
    Drive(62, 1.0f / 60); // 5.15 km
    // The 5 km mark is reached after about 60.2 s, so its unlock, 2 s later, falls just after the
    // 62 s drive and needs this wait.
    RunFor(4.1);
    for (const MilestoneCase& c : kMilestones) {
        EXPECT_EQ(settings().GetString(c.key), c.value) << c.key;
        EXPECT_EQ(Count(c.event), 1) << c.event;
    }
    // The waiting time counts as driving: 66.1 s × 3 points is 198.3, and the 540 from the seven
    // milestones make it 738.3.
    const double driven = 300 * 0.01 * (62 + 4.1);
    EXPECT_NEAR(Manager::scorePoints, driven + 540, 0.5);
}

TEST_F(RaceScoring, AnUnlockedMilestoneGivesItsPointsWithoutAnUnlock) {
    settings().SetString("Skin_Robber_Unlocked", "sk_3");
    Open();
    HoldSpeed(300);
    Drive(6.1, 1.0f / 60); // past 0.5 km, short of 1 km
    ASSERT_TRUE(Hub().dist5KM);
    RunFor(2.05);
    EXPECT_FALSE(Active("Dialog_1KM")) << "the popup shows for 2 s only";
    EXPECT_EQ(Count("unlocked_inrace_robber"), 0);
    EXPECT_FALSE(Active("Unlock_Robber"));
}

TEST_F(RaceScoring, TheUnlockIsWrittenWhenTheRunEndsDuringTheWait) {
    Open();
    HoldSpeed(300);
    Drive(12.1, 1.0f / 60); // past 1 km
    ASSERT_TRUE(Hub().dist1KM);
    // The unlock's 2 s wait has begun by now and must outlive the run; dropping it on a crash
    // would lose the reward.
    Hub().Crash();
    RunFor(2.1);
    EXPECT_EQ(settings().GetString("UnlockedWheelie"), "uwh");
}

TEST_F(RaceScoring, TheNitroUnlockShowsTheButtonOnVehiclesWithNitro) {
    for (int car : {0, 1}) {
        settings().SetInt("selectedCar", car);
        // Settings last from one Open to the next, so the key is cleared to start each vehicle's
        // round locked.
        settings().DeleteKey("UnlockedWheelie");
        Open();
        EXPECT_FALSE(Active("NITRO"));
        Hub().Unlock_Wheelie();
        EXPECT_EQ(Active("NITRO"), car == 0) << car;
    }
}

TEST_F(RaceScoring, ARestartFiresTheMilestonesAgain) {
    Open();
    HoldSpeed(300);
    Drive(6.1, 1.0f / 60);
    ASSERT_TRUE(Hub().dist5KM);
    Hub().restart();
    RunFor(0.4);
    e->Frame(1.0f / 60);
    EXPECT_FALSE(Hub().dist5KM);
    EXPECT_LT(Manager::distance, 0.001) << "the new run starts from 0";
}

// ---- Bonuses

TEST_F(RaceScoring, TheClosePassPaysAtOnceAndItsPopupRunsOneAndAHalfSeconds) {
    Open();
    Hub().AddPoints_ClosePass();
    EXPECT_EQ(Manager::scorePoints, 20);
    EXPECT_TRUE(Active("ClosePass_Text"));
    EXPECT_EQ(ScoreColor(), Manager::kScoreColorBonus);
    // The colour falls back within 0.55 s while the popup stays; another 1.0 s takes the clock
    // past the popup's 1.5 s.
    RunFor(0.55);
    EXPECT_EQ(ScoreColor(), Manager::kScoreColorBasic);
    EXPECT_TRUE(Active("ClosePass_Text"));
    RunFor(1.0);
    EXPECT_FALSE(Active("ClosePass_Text"));
}

TEST_F(RaceScoring, ACoinPaysTenAndShowsItsEffect) {
    Open();
    Hub().AddPoints_Coins();
    EXPECT_EQ(Manager::scorePoints, 10);
    EXPECT_TRUE(Active("ShFX_Pickup4"));
    RunFor(0.4);
    EXPECT_EQ(ScoreColor(), Manager::kScoreColorBasic);
}

struct JumpCase {
    const char* name;
    float speed;
    bool demolition;
    bool crashInFlight;
    bool paid;
};

class JumpBonus : public RaceScoring, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpBonus, PaysOnlyAtOneHundredOnALandedJump) {
    const JumpCase& c = GetParam();
    if (c.demolition) {
        settings().SetString("DemolishionDialogOK", "ddok");
    }
    Open(c.demolition ? Manager::kDemolitionKey : Manager::kRaceKey);
    e->Frame(1.0f / 60);
    VehicleControl* v = VehicleControl::Instance.get();
    ASSERT_NE(v, nullptr);
    v->speed = c.speed;
    // Its readings stay as set here.
    HoldSpeed(0);
    // Without its updates nothing overwrites the speed, grounded and crash values set by the test.
    // The held speed of 0 keeps driving points out of the score.
    v->SetEnabled(false);
    for (auto* rider : v->gameObject().GetComponentsInChildren<BikeAnimation>(true)) {
        rider->SetEnabled(false);
    }
    v->grounded = false;
    Hub()._showDialog_JumpBonus();
    RunFor(0.5);
    EXPECT_EQ(Manager::scorePoints, 0) << "nothing while in the air";
    if (c.crashInFlight) {
        // Set before grounded, so the landing is already a crash when the bonus looks at it.
        v->crash = true;
    }
    v->grounded = true;
    RunFor(0.05);
    EXPECT_EQ(Manager::scorePoints, 0) << "0.1 s after landing, not before";
    RunFor(0.1);
    EXPECT_EQ(Manager::scorePoints, c.paid ? 25 : 0);
    EXPECT_EQ(Active("Dialog_JumpBonus"), c.paid);
    RunFor(1.0);
    EXPECT_FALSE(Active("Dialog_JumpBonus"));
}

// The 99 and 100 rows mark the edge, which is inclusive. The other two use 150, so that speed
// can't be what refuses the bonus.
INSTANTIATE_TEST_SUITE_P(
    Edges, JumpBonus,
    ::testing::Values(JumpCase{"speed99", 99, false, false, false},
                      JumpCase{"speed100", 100, false, false, true},
                      JumpCase{"crashedOnLanding", 150, false, true, false},
                      JumpCase{"demolition", 150, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceScoring, TheCoolDriverBonusPaysFortyAfterATenthAndFreezesWhilePaused) {
    Open();
    Hub().CoolDriverFake();
    EXPECT_TRUE(Active("Dialog_CoolDriver"));
    EXPECT_TRUE(Active("ImageFlash"));
    RunFor(0.05);
    EXPECT_EQ(Manager::scorePoints, 0) << "not before 0.1 s";
    // The pause comes 0.05 s into the 0.1 s wait. Two paused seconds add nothing to it, and the
    // 0.1 s after closing finishes it.
    Hub().openOptionsPanel();
    RunFor(2);
    EXPECT_EQ(Manager::scorePoints, 0) << "frozen while paused";
    Hub().closeOptionsPanel();
    RunFor(0.1);
    EXPECT_EQ(Manager::scorePoints, 40);
    EXPECT_FALSE(Active("ImageFlash"));
    RunFor(0.9);
    EXPECT_FALSE(Active("Dialog_CoolDriver"));
}

// ---- Bests

struct FakeGameService : engine::Component, RoadGameService {
    int reports = 0;
    void UpdateLeaderboardsEndLevel_distance() override { ++reports; }
};

struct BestCase {
    const char* name;
    double distance;
    double score;
    float storedDistance;
    float storedScore;
    bool distanceBeaten;
    bool scoreBeaten;
};

class RaceBests : public RaceScoring, public ::testing::WithParamInterface<BestCase> {};

TEST_P(RaceBests, AreReplacedOnlyWhenStrictlyBeaten) {
    const BestCase& c = GetParam();
    settings().SetFloat("bestDistance", c.storedDistance);
    settings().SetFloat("bestScore", c.storedScore);
    Open();
    engine::GameObject& o = e->CreateObject("GameService");
    auto& service = o.AddComponent<FakeGameService>();
    GameServiceHubs::road = engine::Ref<RoadGameService>(&service);
    Manager::distance = c.distance;
    Manager::scorePoints = c.score;
    Hub().Crash();
    EXPECT_FLOAT_EQ(settings().GetFloat("bestDistance"),
                    c.distanceBeaten ? static_cast<float>(c.distance) : c.storedDistance);
    // The report follows the distance alone: in longerButLowerScore it is sent although the best
    // score stays at 100.
    EXPECT_EQ(service.reports, c.distanceBeaten ? 1 : 0);
    EXPECT_FLOAT_EQ(settings().GetFloat("bestScore"),
                    c.scoreBeaten ? static_cast<float>(c.score) : c.storedScore);
    EXPECT_EQ(Active("best_distance_l"), c.scoreBeaten) << "the badge goes with the score";
    // The static reference would otherwise still point at this test's component when the next test
    // runs.
    GameServiceHubs::road = {};
}

INSTANTIATE_TEST_SUITE_P(
    Table, RaceBests,
    ::testing::Values(BestCase{"bothBeaten", 2.5, 300, 1, 100, true, true},
                      BestCase{"longerButLowerScore", 2.5, 50, 1, 100, true, false},
                      BestCase{"equal", 1, 100, 1, 100, false, false},
                      BestCase{"lower", 0.5, 20, 1, 100, false, false},
                      BestCase{"firstRun", 0.2, 3, 0, 0, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace road_test
