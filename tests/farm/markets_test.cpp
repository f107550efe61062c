// The crop and oil markets: a sale adds the load to the stored total one for
// one and empties it, the unload counters go back only as each crop's rule
// says, the badges follow the total's band when a market opens, an empty
// sale changes nothing, and the totals stop at the largest whole number.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FarmFixture.h"
#include "farm/FarmHubs.h"
#include "farm/childDestroyer.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/VehicleControl.h"

using farm_test::FarmFixture;

namespace {

// The totals are signed 32-bit numbers, so this is 2147483647, the value at which a growing total
// has to stop.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class Markets : public FarmFixture {
public:
    mapManager* hub = nullptr;
    // In the order wheat, corn, rice, hay. SaleCase::pile and the list of score texts in the Sale
    // test use the same order, so it cannot be changed in one place alone.
    engine::GameObject* piles[4] = {};

    // Builds the hub, then gives each crop a pile holding one grain object. That single child is
    // the probe: childCount is 1 while the pile is untouched and 0 after its sale. Analytics is
    // made ready so that the sale events can be read back.
    void Make() {
        hub = &MakeHub();
        firebase_init_kvt::SetAnalyticsReady(true);
        const char* names[] = {"WheatPile", "CornPile", "RicePile", "HayPile"};
        for (int i = 0; i < 4; ++i) {
            piles[i] = &Object(names[i]);
            piles[i]->AddComponent<childDestroyer>();
            Object(std::string(names[i]) + "Grain", piles[i]);
        }
        hub->_childDestroyer_Wheat = *piles[0];
        hub->_childDestroyer_Corn = *piles[1];
        hub->_childDestroyer_Rice = *piles[2];
        hub->_childDestroyer_Hay = *piles[3];
    }
    // Presses the sell button of the named crop and then runs a frame. Without the frame the grain
    // of a cleared pile would still be counted as its child.
    void Sell(const std::string& crop) {
        if (crop == "wheat") {
            hub->Button_Sell_Skup_Wheat();
        } else if (crop == "corn") {
            hub->Button_Sell_Skup_Corn();
        } else if (crop == "rice") {
            hub->Button_Sell_Skup_Rice();
        } else if (crop == "hay") {
            hub->Button_Sell_Skup_Hay();
        } else {
            ADD_FAILURE() << "no crop " << crop;
        }
        e->Frame(0.02f); // the cleared piles go at the end of the frame
    }
};

// The loads waiting to be sold, held by the game in static members: three grains in pipeController
// and the hay in prasaController. Set writes all four, so a row does not depend on what was there
// before it.
struct Loads {
    std::int32_t wheat, corn, rice, hay;
    void Set() const {
        pipeController::ziarno_wheat_score = wheat;
        pipeController::ziarno_corn_score = corn;
        pipeController::ziarno_rice_score = rice;
        prasaController::ziarno_hay_score = hay;
    }
};

// The two flags are the expected result: whether the sale puts the grain counter or the bale
// counter back to 0. Three grains share the first, and hay has the second to itself.
struct CounterCase {
    std::string name;
    Loads before;
    std::string sold;
    bool grainCounterReset; // the shared grain unload counter
    bool baleCounterReset;
};

class CounterRule : public Markets, public ::testing::WithParamInterface<CounterCase> {};

} // namespace

TEST_P(CounterRule, ResetsTheUnloadCounterOnlyWhenNoOtherGrainWaits) {
    const CounterCase& c = GetParam();
    Make();
    c.before.Set();
    // Two different starting values other than 0, so a reset can be told from an untouched counter
    // and the two counters cannot be mistaken for each other.
    pipeController::iterator_performance_counter = 3;
    prasaController::iterator_hay_performance_counter = 5;
    Sell(c.sold);
    EXPECT_EQ(pipeController::iterator_performance_counter, c.grainCounterReset ? 0 : 3);
    EXPECT_EQ(prasaController::iterator_hay_performance_counter, c.baleCounterReset ? 0 : 5);
}

// A wheat sale looks at the corn load alone, so waiting rice does not stop the reset. Corn is held
// back by wheat, and rice by wheat or corn. Hay resets its own counter whatever grain waits, and
// waiting hay does not hold back rice. With 200 wheat and 400 corn, selling wheat leaves the
// counter at 3.
INSTANTIATE_TEST_SUITE_P(
    Crops, CounterRule,
    ::testing::Values(
        CounterCase{"WheatAlone", {200, 0, 0, 0}, "wheat", true, false},
        CounterCase{"WheatWithCornUnsold", {200, 400, 0, 0}, "wheat", false, false},
        CounterCase{"WheatWithRiceUnsoldStillResets", {200, 0, 300, 0}, "wheat", true, false},
        CounterCase{"CornAlone", {0, 200, 0, 0}, "corn", true, false},
        CounterCase{"CornWithWheatUnsold", {400, 200, 0, 0}, "corn", false, false},
        CounterCase{"RiceAlone", {0, 0, 300, 0}, "rice", true, false},
        CounterCase{"RiceWithWheatUnsold", {200, 0, 300, 0}, "rice", false, false},
        CounterCase{"RiceWithCornUnsold", {0, 200, 300, 0}, "rice", false, false},
        CounterCase{"RiceWithBothUnsold", {200, 200, 300, 0}, "rice", false, false},
        CounterCase{"RiceWithHayUnsold", {0, 0, 300, 60}, "rice", true, false},
        CounterCase{"HayAlone", {0, 0, 0, 60}, "hay", false, true},
        CounterCase{"HayWithGrainUnsold", {200, 200, 300, 60}, "hay", false, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(Markets, WheatWithCornUnsoldKeepsTheCounterThenTheCornSaleResetsIt) {
    Make();
    Loads{200, 400, 0, 0}.Set();
    pipeController::iterator_performance_counter = 3;
    // The first sale leaves the counter because 400 corn still wait. The second finds no wheat
    // left and resets it. Both loads reach the same total: 200 + 400 = 600.
    Sell("wheat");
    EXPECT_EQ(pipeController::iterator_performance_counter, 3);
    Sell("corn");
    EXPECT_EQ(pipeController::iterator_performance_counter, 0);
    EXPECT_EQ(settings().GetInt("SaveFarmScore", 0), 600);
}

namespace {

struct SaleCase {
    std::string name;
    std::string crop;
    std::int32_t load;
    int pile; // index into Markets::piles
    const char* event;
};

class Sale : public Markets, public ::testing::WithParamInterface<SaleCase> {};

// Returns a reference, so the test can both set the load and read it back after the sale. Any name
// other than the first three means hay.
std::int32_t& LoadOf(const std::string& crop) {
    return crop == "wheat"  ? pipeController::ziarno_wheat_score
           : crop == "corn" ? pipeController::ziarno_corn_score
           : crop == "rice" ? pipeController::ziarno_rice_score
                            : prasaController::ziarno_hay_score;
}

} // namespace

TEST_P(Sale, AddsTheLoadToTheStoredTotalAndClearsOnlyItsPile) {
    const SaleCase& c = GetParam();
    Make();
    // A total other than 0 shows that the sale adds to it and does not replace it. With 400 wheat
    // the setting, the hub's farmScore, the text and the balance in the event must all come to
    // 1400.
    settings().SetInt("SaveFarmScore", 1000);
    LoadOf(c.crop) = c.load;
    Sell(c.crop);
    EXPECT_EQ(LoadOf(c.crop), 0);
    EXPECT_EQ(settings().GetInt("SaveFarmScore", 0), 1000 + c.load);
    EXPECT_EQ(hub->farmScore, 1000 + c.load);
    EXPECT_EQ(TextOf(hub->farmscore_txt), std::to_string(1000 + c.load) + " KG");
    const engine::ObjectRef texts[] = {hub->wheat_score_txt, hub->corn_score_txt,
                                       hub->rice_score_txt, hub->hay_score_txt};
    EXPECT_EQ(TextOf(texts[c.pile]), "0");
    // Checks all four piles, so a sale that cleared a neighbour's grain as well would fail. The
    // sold pile is down to 0 children and the others keep their one.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(piles[i]->childCount(), i == c.pile ? 0u : 1u) << "pile " << i;
    }
    EXPECT_EQ(IntParam("post_score", "score"), 1000 + c.load);
    EXPECT_EQ(IntParam(c.event, "amount"), c.load);
    EXPECT_EQ(IntParam(c.event, "balance_after"), 1000 + c.load);
    EXPECT_EQ(Plays("farm_happysell"), 1u);
    // Checked after every crop's sale, not just after wheat: the button shows sell_off while no
    // wheat waits, and in the wheat row the sale itself has just emptied that load.
    EXPECT_EQ(SpriteOf(hub->sell_wheat_button), "sell_off");
}

INSTANTIATE_TEST_SUITE_P(
    Crops, Sale,
    ::testing::Values(SaleCase{"Wheat", "wheat", 400, 0, "farm_skup_wheat"},
                      SaleCase{"Corn", "corn", 200, 1, "farm_skup_corn"},
                      SaleCase{"Rice", "rice", 600, 2, "farm_skup_rice"},
                      SaleCase{"Hay", "hay", 60, 3, "farm_skup_hay"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Markets, AnEmptySaleIsRefusedAndChangesNothing) {
    Make();
    settings().SetInt("SaveFarmScore", 700);
    // Both counters start above 0, because a refused sale that reset them by mistake would go
    // unnoticed at 0. The four refusals give one denied sound each, with no event and no cleared
    // pile.
    pipeController::iterator_performance_counter = 4;
    prasaController::iterator_hay_performance_counter = 8;
    for (const char* crop : {"wheat", "corn", "rice", "hay"}) {
        Sell(crop);
    }
    EXPECT_EQ(Plays("farm_access_denied"), 4u);
    EXPECT_EQ(Plays("farm_happysell"), 0u);
    EXPECT_EQ(settings().GetInt("SaveFarmScore", 0), 700);
    EXPECT_EQ(pipeController::iterator_performance_counter, 4);
    EXPECT_EQ(prasaController::iterator_hay_performance_counter, 8);
    for (engine::GameObject* pile : piles) {
        EXPECT_EQ(pile->childCount(), 1u);
    }
    EXPECT_EQ(Events("post_score"), 0);
    EXPECT_EQ(Events("farm_skup_wheat"), 0);
}

TEST_F(Markets, AnEmptyOilSaleStartsNoWait) {
    struct Counter : engine::Component, FarmOilCounter {
        int started = 0;
        void StartCounterOil() override { ++started; }
    };
    Make();
    Counter& counter = Object("OilCounter").AddComponent<Counter>();
    FarmHubs::oilCounter = engine::Ref<FarmOilCounter>(&counter);
    hub->Button_Sell_Skup_Oil();
    EXPECT_EQ(counter.started, 0);
    EXPECT_FALSE(settings().HasKey("SaveOilScore"));
    // With 10 barrels' worth of score waiting, the same button now sells: the wait starts once,
    // the stored total becomes 10 and the load goes to 0. The refused sale before it did not even
    // create the setting.
    oilScript::oilScore = 10;
    hub->Button_Sell_Skup_Oil();
    EXPECT_EQ(counter.started, 1);
    EXPECT_EQ(settings().GetInt("SaveOilScore", 0), 10);
    EXPECT_EQ(oilScript::oilScore, 0);
    // The registration is static and outlives this test, while the counter belongs to the
    // fixture's scene. Clearing it keeps the next test from finding a reference to an object of
    // this one.
    FarmHubs::oilCounter = {};
}

TEST_F(Markets, TotalsStopAtTheLargestWholeNumber) {
    Make();
    // There is room for 100 more and the load is 200, so a plain addition would overflow. The
    // total stops at kMax, yet the event still reports the full 200 that was sold. A reward given
    // at the limit leaves the total there.
    settings().SetInt("SaveFarmScore", kMax - 100);
    pipeController::ziarno_wheat_score = 200;
    Sell("wheat");
    EXPECT_EQ(settings().GetInt("SaveFarmScore", 0), kMax);
    EXPECT_EQ(IntParam("farm_skup_wheat", "amount"), 200);
    hub->Reward_For_Busted();
    EXPECT_EQ(settings().GetInt("SaveFarmScore", 0), kMax);

    // The oil total obeys the same limit: 5 short of it, a sale of 10 ends at kMax, and the
    // train's oil reward adds nothing more.
    settings().SetInt("SaveOilScore", kMax - 5);
    oilScript::oilScore = 10;
    hub->Button_Sell_Skup_Oil();
    EXPECT_EQ(settings().GetInt("SaveOilScore", 0), kMax);
    hub->Train_OilScore();
    EXPECT_EQ(settings().GetInt("SaveOilScore", 0), kMax);

    settings().SetInt("SaveEggScore", kMax - 1);
    // The first argument is kilograms and the second eggs. One egg short of the limit, a gift of 5
    // stops at kMax.
    hub->Gift_Reward_for_Gift(0, 5);
    EXPECT_EQ(settings().GetInt("SaveEggScore", 0), kMax);
}

TEST_F(Markets, AGiftOfNoKilogramsStillPostsTheUnchangedTotal) {
    Make();
    settings().SetInt("SaveFarmScore", 321);
    settings().SetInt("SaveEggScore", 4);
    // Three eggs and no kilograms: the eggs go from 4 to 7 in the setting and in the pause text,
    // while the farm total of 321 is posted although it did not change.
    hub->Gift_Reward_for_Gift(0, 3);
    EXPECT_EQ(IntParam("post_score", "score"), 321);
    EXPECT_EQ(settings().GetInt("SaveEggScore", 0), 7);
    EXPECT_EQ(TextOf(hub->pause_eggscore_txt), "7");
}

// ---- The badges, written when a market opens.

namespace {

// A stored total and the one badge that opening the market must write for it, with the marker text
// kept under that key. A null key means that no badge may appear.
struct BadgeCase {
    std::string name;
    bool oil;
    std::int32_t total;
    const char* key; // nullptr: none written
    const char* marker;
};

class Badge : public Markets, public ::testing::WithParamInterface<BadgeCase> {};

constexpr const char* kFarmBadges[] = {"Young_Farmer", "Experienced_Farmer", "Master_Farmer"};
constexpr const char* kOilBadges[] = {"Oil_Trader", "Oil_Exporter", "Oil_Magnate"};

} // namespace

TEST_P(Badge, TheTotalsBandIsWrittenWhenTheMarketOpens) {
    const BadgeCase& c = GetParam();
    Make();
    settings().SetInt(c.oil ? "SaveOilScore" : "SaveFarmScore", c.total);
    if (c.oil) {
        hub->Open_Skup_Oil_Panel();
    } else {
        hub->Open_Skup_Panel();
    }
    // Goes through all the badges of the market and not just the expected one, so an extra badge
    // fails too. A total of 100001 writes Master_Farmer alone; the two lower ones are not filled
    // in. The choice between the arrays works because both have three entries.
    for (const char* key : c.oil ? kOilBadges : kFarmBadges) {
        const bool expected = c.key != nullptr && std::string(key) == c.key;
        EXPECT_EQ(settings().HasKey(key), expected) << key;
    }
    if (c.key != nullptr) {
        EXPECT_EQ(settings().GetString(c.key), c.marker);
    }
}

// Both sides of each limit are tried. The farm bands are 2000 to 10000, 10001 to 100000 and
// everything above; the oil bands are 50 to 200, 201 to 1000 and everything above. The upper limit
// still belongs to the lower badge.
INSTANTIATE_TEST_SUITE_P(
    Bands, Badge,
    ::testing::Values(BadgeCase{"Farm1999", false, 1999, nullptr, ""},
                      BadgeCase{"Farm2000", false, 2000, "Young_Farmer", "yfa"},
                      BadgeCase{"Farm10000", false, 10000, "Young_Farmer", "yfa"},
                      BadgeCase{"Farm10001", false, 10001, "Experienced_Farmer", "efa"},
                      BadgeCase{"Farm100000", false, 100000, "Experienced_Farmer", "efa"},
                      BadgeCase{"Farm100001", false, 100001, "Master_Farmer", "mfa"},
                      BadgeCase{"Oil49", true, 49, nullptr, ""},
                      BadgeCase{"Oil50", true, 50, "Oil_Trader", "otr"},
                      BadgeCase{"Oil200", true, 200, "Oil_Trader", "otr"},
                      BadgeCase{"Oil201", true, 201, "Oil_Exporter", "oex"},
                      BadgeCase{"Oil1000", true, 1000, "Oil_Exporter", "oex"},
                      BadgeCase{"Oil1001", true, 1001, "Oil_Magnate", "oma"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Markets, ABandReachedByASaleIsWrittenAtTheNextOpeningAndEarlierBadgesStay) {
    Make();
    // The sale crosses a limit: 9900 + 200 = 10100, which is above 10000. The new badge waits for
    // the next opening because the band is looked up there and not during the sale, and writing it
    // does not remove the earlier one.
    settings().SetInt("SaveFarmScore", 9900);
    hub->Open_Skup_Panel();
    EXPECT_TRUE(settings().HasKey("Young_Farmer"));
    pipeController::ziarno_wheat_score = 200;
    Sell("wheat");
    EXPECT_FALSE(settings().HasKey("Experienced_Farmer")) << "not before the market opens again";
    hub->Exit_Skup_Panel();
    hub->Open_Skup_Panel();
    EXPECT_TRUE(settings().HasKey("Experienced_Farmer"));
    EXPECT_TRUE(settings().HasKey("Young_Farmer"));
}

TEST_F(Markets, OpeningTheCropMarketShowsTheLoadsAndReleasesTheVehicle) {
    Make();
    // Four different loads, so a number written to the wrong crop's text would show. The wheat
    // button is sell_on because 200 wheat wait.
    Loads{200, 400, 300, 40}.Set();
    settings().SetInt("SaveFarmScore", 1500);
    hub->Open_Skup_Panel();
    EXPECT_TRUE(skupPanel->activeSelf());
    EXPECT_EQ(TextOf(hub->wheat_score_txt), "200");
    EXPECT_EQ(TextOf(hub->corn_score_txt), "400");
    EXPECT_EQ(TextOf(hub->rice_score_txt), "300");
    EXPECT_EQ(TextOf(hub->hay_score_txt), "40");
    EXPECT_EQ(TextOf(hub->farmscore_txt), "1500 KG");
    EXPECT_EQ(SpriteOf(hub->sell_wheat_button), "sell_on");
    EXPECT_EQ(Events("skup_panel"), 1);
    hub->Exit_Skup_Panel();
    EXPECT_FALSE(skupPanel->activeSelf());
}

// A vehicle driven into a market with the pedal held stops there: the panel
// releases its inputs and holds its brake until the panel closes.
TEST_F(Markets, AnOpenMarketHoldsTheVehicleUntilItsPanelCloses) {
    Make();
    engine::GameObject& vehicle = Object("HARVESTER");
    // The body is added before VehicleControl, and the ASSERT confirms that the control has picked
    // it up. Without that link, the drag checks below would be made on a body the vehicle does not
    // use.
    engine::Rigidbody& body = vehicle.AddComponent<engine::Rigidbody>();
    body.SetDrag(0.1f);
    VehicleControl& v = vehicle.AddComponent<VehicleControl>();
    ASSERT_EQ(v.body(), &body);
    // Both markets are tried on the same vehicle, so the second pass also shows that the first one
    // left it free. Pedal and steering are set anew each time because opening a panel clears them.
    for (const bool oil : {false, true}) {
        SCOPED_TRACE(oil ? "oil market" : "crop market");
        v.accelFwd = 1;
        v.steerAmount = 0.4f;
        if (oil) {
            hub->Open_Skup_Oil_Panel();
        } else {
            hub->Open_Skup_Panel();
        }
        EXPECT_FLOAT_EQ(v.accelFwd, 0);
        EXPECT_FLOAT_EQ(v.steerAmount, 0);
        EXPECT_TRUE(v.brake);
        // Zero inputs alone would let the vehicle roll on, so the panel also sets the brake and
        // raises the drag to the hub's holding value.
        EXPECT_FLOAT_EQ(body.drag(), mapManager::kMarketHoldDrag);
        if (oil) {
            hub->Exit_Skup_Oil_Panel();
        } else {
            hub->Exit_Skup_Panel();
        }
        EXPECT_FALSE(v.brake) << "the vehicle may drive off";
        // Closing must bring back the body's own drag of 0.1. A value left from the market would
        // slow the vehicle from then on, and resetting to 0 would lose its setting.
        EXPECT_FLOAT_EQ(body.drag(), 0.1f);
    }
}
