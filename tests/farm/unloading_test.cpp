// The harvester's pipe on the farm map: a full tank pours as 50 grain objects
// at 4 a second into the pile of its crop, empties the tank and adds the load
// (double with the farmhand aboard); at most three pours between two resets
// of the unload counter; nothing pours from a tank that is not full or off
// the farm map.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FarmFixture.h"
#include "farm/FarmHubs.h"
#include "farm/koszenieScript.h"
#include "farm/pickPrzyczepa.h"
#include "farm/pipeController.h"

using farm_test::FarmFixture;

namespace {

// 50 frames a second. The 0.25 s between two grains is 12.5 frames, so a grain can fall up to a
// frame late, and the checks below keep some distance from the exact moment.
constexpr float kFrame = 0.02f;

// Fills the whole HUD interface but counts only the sell hint. Make puts it into FarmHubs::hud,
// through which the pipe's hints arrive.
class HintRecorder : public engine::Component, public FarmHud {
public:
    int sellCrops = 0;
    void Pipe_Empty() override {}
    void HeaderButton_Color_075() override {}
    void HeaderButton_Color_05() override {}
    void HeaderButton_Color_025() override {}
    void HeaderButton_Color_0() override {}
    void Blink_Pipe() override {}
    void Cancel_Blink_Pipe() override {}
    void CornOnWheat() override {}
    void BizonOnCorn() override {}
    void OnRice() override {}
    void Sell_Crops() override { ++sellCrops; }
    void Sell_Hay() override {}
};

enum class Crop { Wheat, Corn, Rice };

class Unloading : public FarmFixture {
public:
    pipeController* pipe = nullptr;
    koszenieScript* bizon = nullptr;
    koszenieScript* corn = nullptr;
    koszenieScript* classic = nullptr;
    HintRecorder* hints = nullptr;
    engine::GameObject* wheatPile = nullptr;
    engine::GameObject* cornPile = nullptr;
    engine::GameObject* ricePile = nullptr;

    // The pipe of the harvester stored as "selectedCar" (1 Bizon, 3 CornHarv,
    // 8 Class) with the three cutting triggers it empties, on the farm map.
    void Make(int car, bool farmScene = true) {
        if (farmScene) {
            ASSERT_TRUE(e->LoadSceneNow("tests/farm/A_MainMap"));
        }
        // Stored before the pipe is made, since this value decides whose tank the pipe empties.
        // All three cutters exist in every test, so a pipe that reads the wrong one is noticed.
        settings().SetInt("selectedCar", car);
        hints = &Object("Hud").AddComponent<HintRecorder>();
        FarmHubs::hud = engine::Ref<FarmHud>(hints);
        bizon = &Object("BizonCutter").AddComponent<koszenieScript>();
        corn = &Object("CornHarvCutter").AddComponent<koszenieScript>();
        classic = &Object("ClassCutter").AddComponent<koszenieScript>();
        // Both templates are inactive, while the grains in the pile must be active: a spawned copy
        // has to be switched on.
        engine::GameObject& grain = Object("Grain", nullptr, false);
        grain.SetTag("ziarno");
        engine::GameObject& rice = Object("RiceGrain", nullptr, false);
        rice.SetTag("ziarno");
        wheatPile = &Object("WheatPile");
        cornPile = &Object("CornPile");
        ricePile = &Object("RicePile");
        engine::GameObject& spawn = Object("GrainSpawn");
        spawn.transform().SetPosition({3, 4, 5});
        pipe = &Object("Pipe").AddComponent<pipeController>();
        pipe->ziarnoPrefab = grain;
        pipe->ziarnoTransformPos = spawn;
        // Wheat and corn share one parent field, so the pile is chosen here by vehicle: corn for
        // 3, wheat for 1 and 8. Rice has a prefab and a parent of its own.
        pipe->ziarnoParent = car == 3 ? *cornPile : *wheatPile;
        pipe->ziarnoPrefab_Rice = rice;
        pipe->ziarnoTransformPos_Rice = spawn;
        pipe->ziarnoParent_Rice = *ricePile;
        pipe->koszenieScript_bizon = engine::Ref<koszenieScript>(bizon);
        pipe->koszenieScript_corn = engine::Ref<koszenieScript>(corn);
        pipe->koszenieScript_class = engine::Ref<koszenieScript>(classic);
        Frames(kFrame);
    }
    void Frames(double seconds) {
        // Measures with the engine's clock. Taking 1e-6 off the end keeps rounding in that clock
        // from adding a frame.
        const double end = e->time().time + seconds - 1e-6;
        while (e->time().time < end) {
            e->Frame(kFrame);
        }
    }
    koszenieScript& Cutter(int car) { return car == 1 ? *bizon : car == 3 ? *corn : *classic; }
    // Each harvester keeps its tank in fields of its own, and this picks the right one. It returns
    // a reference so that tests can both read and set it. Any number other than 1 and 3 is taken
    // as 8.
    bool& FullFlag(int car) {
        koszenieScript& k = Cutter(car);
        return car == 1 ? k.tankFull : car == 3 ? k.tankFull_corn : k.tankFull_class;
    }
    int& Amount(int car) {
        koszenieScript& k = Cutter(car);
        return car == 1 ? k.klosAmount : car == 3 ? k.klos_cornAmount : k.klos_classAmount;
    }
    // Sets the amount and the flag together, as a full tank has both. The rice mark exists for the
    // Bizon alone and is ignored for the others, where a tank's crop follows from the vehicle.
    void FillTank(int car, bool rice = false) {
        Amount(car) = koszenieScript::kTankFull;
        FullFlag(car) = true;
        if (car == 1) {
            bizon->isRice = rice;
        }
    }
    void Farmhand(bool aboard) {
        auto& place = Object("PickUpPlace").AddComponent<pickPrzyczepa>();
        place.isHelperActive = aboard;
    }
    // Adds up all three piles, so a grain in the wrong pile is counted too. A test that cares
    // about the crop must look at the pile itself.
    std::size_t Grain() const {
        return wheatPile->childCount() + cornPile->childCount() + ricePile->childCount();
    }
    // Opens the pipe and runs until the pour's first grain object falls (or 4 s).
    void OpenUntilFirstGrain() {
        const std::size_t before = Grain();
        pipe->PipeOpen();
        // Gives up after 200 frames, 4 s, and reports nothing. For a refused pour it simply lets
        // that time pass, so the caller has to check the grain count.
        for (int i = 0; i < 200 && Grain() == before; ++i) {
            e->Frame(kFrame);
        }
    }
    // Closes the pipe and runs until it is back.
    void Close() {
        pipe->PipeClosed();
        // A little more than the 2 s the pipe needs to swing back, so the next opening starts from
        // the closed position.
        Frames(2.2);
    }
};

// One harvester with its load. The crop selects both the pile and the score that must grow, and
// the other two scores must stay 0.
struct PourCase {
    std::string name;
    int car;
    bool rice;
    bool farmhand;
    Crop crop;
    std::int32_t load;
};

class Pour : public Unloading, public ::testing::WithParamInterface<PourCase> {};

} // namespace

TEST_P(Pour, FiftyGrainAtFourASecondThenTheTankIsEmptyAndTheLoadAdded) {
    const PourCase& c = GetParam();
    Make(c.car);
    Farmhand(c.farmhand);
    FillTank(c.car, c.rice);
    OpenUntilFirstGrain();
    ASSERT_EQ(Grain(), 1u) << "the first grain falls once the pipe is out";
    // This is the engine's whole running time, so Make's one frame is in it. The tolerance covers
    // that and the frame in which the grain falls.
    EXPECT_NEAR(e->time().time, 2.0, 0.1) << "the pipe swings out in 2 s";
    // 49 more at 0.25 s: the last one 12.25 s after the first.
    Frames(12.2);
    EXPECT_EQ(Grain(), 49u);
    EXPECT_TRUE(FullFlag(c.car)) << "the tank empties with the last grain";
    // No part of the load is credited during the pour. The whole amount comes with the last grain,
    // together with the emptying of the tank.
    EXPECT_EQ(pipeController::ziarno_wheat_score + pipeController::ziarno_corn_score +
                  pipeController::ziarno_rice_score,
              0);
    Frames(0.1);
    EXPECT_EQ(Grain(), 50u);
    EXPECT_FALSE(FullFlag(c.car));
    EXPECT_EQ(Amount(c.car), 0);
    EXPECT_EQ(pipeController::ziarno_wheat_score, c.crop == Crop::Wheat ? c.load : 0);
    EXPECT_EQ(pipeController::ziarno_corn_score, c.crop == Crop::Corn ? c.load : 0);
    EXPECT_EQ(pipeController::ziarno_rice_score, c.crop == Crop::Rice ? c.load : 0);
    engine::GameObject* pile = c.crop == Crop::Rice   ? ricePile
                               : c.crop == Crop::Corn ? cornPile
                                                      : wheatPile;
    ASSERT_EQ(pile->childCount(), 50u) << "every grain lies in its crop's pile";
    const engine::GameObject* grain = pile->child(0);
    EXPECT_TRUE(grain->activeSelf());
    EXPECT_TRUE(grain->CompareTag("ziarno"));
    EXPECT_EQ(grain->transform().position(), (engine::Vec3{3, 4, 5}));
    // The counter goes up once per pour, not once per grain.
    EXPECT_EQ(pipeController::iterator_performance_counter, 1);
    Frames(3);
    EXPECT_EQ(Grain(), 50u) << "the pour stops at 50";
}

// A full tank is worth 200 points of wheat or corn and 300 of rice, and the farmhand doubles each.
// The number of grains is 50 in all cases and does not follow the load.
INSTANTIATE_TEST_SUITE_P(
    Harvesters, Pour,
    ::testing::Values(PourCase{"BizonWheat", 1, false, false, Crop::Wheat, 200},
                      PourCase{"BizonWheatWithTheFarmhand", 1, false, true, Crop::Wheat, 400},
                      PourCase{"BizonRice", 1, true, false, Crop::Rice, 300},
                      PourCase{"BizonRiceWithTheFarmhand", 1, true, true, Crop::Rice, 600},
                      PourCase{"CornHarv", 3, false, false, Crop::Corn, 200},
                      PourCase{"CornHarvWithTheFarmhand", 3, false, true, Crop::Corn, 400},
                      PourCase{"Class", 8, false, false, Crop::Wheat, 200},
                      PourCase{"ClassWithTheFarmhand", 8, false, true, Crop::Wheat, 400}),
    [](const auto& info) { return info.param.name; });

TEST_F(Unloading, ATankThatIsNotFullPoursNothing) {
    Make(1);
    // One below the limit, with the full flag left unset. The 6 s cover the 2 s swing and would
    // leave time for 16 grains. A refused opening must not use up one of the three pours either.
    Amount(1) = koszenieScript::kTankFull - 1;
    pipe->PipeOpen();
    Frames(6);
    EXPECT_EQ(Grain(), 0u);
    EXPECT_EQ(pipeController::iterator_performance_counter, 0);
    EXPECT_EQ(Amount(1), koszenieScript::kTankFull - 1);
}

TEST_F(Unloading, OnlyTheDrivenHarvestersTankPours) {
    Make(3);
    FillTank(1); // the Bizon's tank is full, but the CornHarv drives
    pipe->PipeOpen();
    Frames(6);
    EXPECT_EQ(Grain(), 0u);
    EXPECT_TRUE(FullFlag(1));
}

TEST_F(Unloading, NothingPoursOffTheFarmMap) {
    // Leaves out the scene load and keeps the rest of the setup the same, so the missing farm map
    // is the sole reason that nothing falls.
    Make(1, false);
    FillTank(1);
    pipe->PipeOpen();
    Frames(6);
    EXPECT_EQ(Grain(), 0u);
    EXPECT_TRUE(FullFlag(1));
}

TEST_F(Unloading, ThreePoursThenTheFourthIsRefusedWithTheSellHint) {
    Make(1);
    for (int pour = 1; pour <= 3; ++pour) {
        FillTank(1);
        OpenUntilFirstGrain();
        // Just past the 12.25 s between the first and the last grain. The piles are never cleared
        // here, so the total grows by 50 each round.
        Frames(12.5);
        EXPECT_EQ(Grain(), 50u * static_cast<std::size_t>(pour)) << "pour " << pour;
        EXPECT_FALSE(FullFlag(1)) << "pour " << pour;
        Close();
    }
    EXPECT_EQ(pipeController::ziarno_wheat_score, 600);
    // The very first pour has already given a sell hint, so the refusal is measured as one more
    // than before and not as a total of one.
    const int hintsBefore = hints->sellCrops;
    FillTank(1);
    OpenUntilFirstGrain();
    Frames(13);
    EXPECT_EQ(Grain(), 150u) << "the fourth pour spawns nothing";
    EXPECT_TRUE(FullFlag(1)) << "the tank stays full";
    EXPECT_EQ(Amount(1), koszenieScript::kTankFull);
    EXPECT_EQ(pipeController::ziarno_wheat_score, 600);
    EXPECT_EQ(hints->sellCrops, hintsBefore + 1);
}

TEST_F(Unloading, AfterTheCounterIsResetTheNextPourGoesAhead) {
    Make(1);
    // Puts the counter straight to its limit instead of pouring three times. The refused attempt
    // leaves the tank full, so no refill is needed before the second opening.
    pipeController::iterator_performance_counter = 3;
    FillTank(1);
    OpenUntilFirstGrain();
    Frames(13);
    EXPECT_EQ(Grain(), 0u);
    Close();
    pipeController::iterator_performance_counter = 0; // what a sale does
    OpenUntilFirstGrain();
    Frames(12.5);
    EXPECT_EQ(Grain(), 50u);
    EXPECT_EQ(pipeController::ziarno_wheat_score, 200);
}

TEST_F(Unloading, TheFirstPourEverStoresItsMarkAndShowsTheSellHintOnce) {
    Make(8);
    FillTank(8);
    OpenUntilFirstGrain();
    Frames(12.5);
    // The stored mark is what limits the hint to the first pour. Because it lies in the settings,
    // it does not depend on the pour counter.
    EXPECT_EQ(settings().GetString(pipeController::kFirstPourKey), pipeController::kFirstPourValue);
    EXPECT_EQ(hints->sellCrops, 1);
    Close();
    FillTank(8);
    OpenUntilFirstGrain();
    Frames(12.5);
    EXPECT_EQ(Grain(), 100u);
    EXPECT_EQ(hints->sellCrops, 1) << "a later pour gives no hint";
}

TEST_F(Unloading, TheLoadStopsAtTheLargestWholeNumber) {
    Make(1);
    // 50 below the top of a 32-bit integer. Adding the load of 200 would overflow into a negative
    // score, so the sum must stop at 2147483647.
    pipeController::ziarno_wheat_score = std::numeric_limits<std::int32_t>::max() - 50;
    FillTank(1);
    OpenUntilFirstGrain();
    Frames(12.5);
    EXPECT_EQ(pipeController::ziarno_wheat_score, std::numeric_limits<std::int32_t>::max());
}

TEST_F(Unloading, ClosingDuringAPourDoesNotStopIt) {
    Make(1);
    FillTank(1);
    OpenUntilFirstGrain();
    // 13 grains are out by now: the first and 12 more in 3 s. The pour must finish by itself while
    // the pipe swings back, and the 13 s in total are enough for all 50.
    Frames(3);
    pipe->PipeClosed();
    Frames(10);
    EXPECT_EQ(Grain(), 50u);
    EXPECT_EQ(pipeController::ziarno_wheat_score, 200);
}

TEST_F(Unloading, ThePipeSwingsOutAndBackOver2Seconds) {
    Make(1);
    pipe->PipeOpen();
    Frames(1);
    // 90 over 2 s is 0.9 per frame at an even pace, so the tolerance of 1.5 allows for a start or
    // end that is one frame off. No tank is filled here: the pipe moves without a load.
    EXPECT_NEAR(pipe->valueDown, 45, 1.5f);
    Frames(1.1);
    EXPECT_TRUE(pipe->_pipeOpen);
    // The clock is at 2.1 s by now, so the value must have stopped at 90 and not run on to 94.5.
    // The same holds at 0 on the way back.
    EXPECT_NEAR(pipe->valueDown, 90, 0.01f);
    pipe->PipeClosed();
    Frames(1);
    EXPECT_NEAR(pipe->valueDown, 45, 1.5f);
    Frames(1.1);
    EXPECT_TRUE(pipe->_pipeClosed);
    EXPECT_NEAR(pipe->valueDown, 0, 0.01f);
}
