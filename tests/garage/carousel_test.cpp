// The vehicle carousel: the arrows at both ends, the lock panel and the
// unlock routes (free, farm kilograms, the 48-hour timer, oil barrels) with
// their keys, sounds, achievements and events.
#include "garage/GarageFixture.h"
#include "garage/GarageHubs.h"
#include "sdk/games/GameServicesStandIn.h"

namespace garage_test {
namespace {

// The menu rider; the achievements are the menu's own game service, signed in.
struct CountingRider : engine::Component, MenuRiderHub {
    std::vector<std::string> calls;
    void PlaySalute() override { calls.push_back("salute"); }
};

class Carousel : public GarageFixture {
public:
    // The index has to be stored before the menu opens, because the scene takes its starting
    // vehicle from the settings.
    void SelectStored(int index) {
        settings().SetInt("selectedCar", index);
        OpenGarage();
    }
    // Call this before SelectStored: the object is kept across scene loads, so the rider is still
    // there once the menu has loaded.
    CountingRider& InstallRider() {
        engine::GameObject& o = e->CreateObject("Rider");
        e->DontDestroyOnLoad(o);
        auto& s = o.AddComponent<CountingRider>();
        GarageHubs::rider = engine::Ref<MenuRiderHub>(&s);
        return s;
    }
    sdk::GameServicesStandIn& Games() { return sdk::GameServicesStandIn::Of(*e); }
};

// There are nine vehicles, indices 0 to 8, while the label counts from one: index 1 reads "2/9"
// and index 8 reads "9/9".
TEST_F(Carousel, TheArrowsStopAtBothEndsWithoutWriting) {
    OpenGarage();
    EXPECT_FALSE(Active("left"));
    EXPECT_TRUE(Active("right"));
    // left() is called directly because its arrow is hidden here, so the bound inside the method
    // is tested and not just the button's state.
    Hub().left();
    // The key's absence is checked because StoredCar() returns 0 both for a missing key and for a
    // stored 0.
    EXPECT_FALSE(settings().HasKey("selectedCar")) << "no step before the first vehicle";
    for (int i = 1; i <= 8; ++i) {
        Tap("right");
        EXPECT_EQ(StoredCar(), i);
        EXPECT_EQ(Text("CarNumber"), std::to_string(i + 1) + "/9");
    }
    EXPECT_FALSE(Active("right"));
    EXPECT_TRUE(Active("left"));
    EXPECT_EQ(Text("car name"), "CLASS");
    Hub().right();
    EXPECT_EQ(StoredCar(), 8) << "no step past the last vehicle";
    EXPECT_EQ(Hub().selectedMoto, 8);
    Tap("left");
    EXPECT_EQ(StoredCar(), 7);
}

TEST_F(Carousel, AStoredIndexOutsideTheListResetsToTheFirstVehicle) {
    OpenGarage();
    // The bad index is written after the menu opened on the first vehicle. A step from the vehicle
    // on show would store 1, so the 0 below shows that right() goes by the stored index.
    settings().SetInt("selectedCar", 12);
    Hub().right();
    EXPECT_EQ(StoredCar(), 0);
    EXPECT_EQ(Text("car name"), "URSUS");
    EXPECT_TRUE(Active("RaceButton"));
    EXPECT_FALSE(Active("locked car panel"));
}

TEST_F(Carousel, CropIconsFollowTheVehicle) {
    struct Icons {
        int index;
        bool wheat, corn, rice;
    };
    for (const Icons& c : {Icons{0, false, false, false}, Icons{1, true, false, true},
                           Icons{3, false, true, false}, Icons{8, true, false, false}}) {
        SCOPED_TRACE(c.index);
        // Each row needs a fresh fixture, so it is cycled by hand. TearDown then SetUp fits
        // between the framework's own SetUp before the body and TearDown after it.
        TearDown();
        SetUp();
        SelectStored(c.index);
        EXPECT_EQ(Active("IcoWheat"), c.wheat);
        EXPECT_EQ(Active("IcoCorn"), c.corn);
        EXPECT_EQ(Active("IcoRice"), c.rice);
    }
}

TEST_F(Carousel, ThePickupIsLockedUntilItsFreeButtonIsTapped) {
    auto& rider = InstallRider();
    Games().SetSignedIn(true);
    SelectStored(2);
    EXPECT_TRUE(Active("locked car panel"));
    EXPECT_FALSE(Active("RaceButton"));
    EXPECT_TRUE(Active("TextReadyUnlock"));
    EXPECT_FALSE(Active("KgUnlock"));
    Tap("BuyButtonFree");
    EXPECT_EQ(settings().GetInt("PICKUP", 0), 1);
    EXPECT_TRUE(Active("RaceButton"));
    EXPECT_FALSE(Active("locked car panel"));
    EXPECT_EQ(Plays("menu_vehicle_unlocked"), 1u);
    EXPECT_EQ(rider.calls, (std::vector<std::string>{"salute"}));
    EXPECT_EQ(Games().achievements(),
              (std::vector<sdk::GameServicesStandIn::Report>{{"Tq7mZx2RwLp9NcVdsc", 100}}))
        << "the pickup's achievement, through the menu's game service";
    const sdk::LoggedEvent* ev = Event("unlocked_pickup");
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(TextParam(*ev, "item_id"), "pickup");
    EXPECT_EQ(TextParam(*ev, "method"), "free");
    EXPECT_EQ(TextParam(*ev, "price"), "<none>");
}

TEST_F(Carousel, TheJdFreeButtonShowsOnlyOnceItsKeyExists) {
    SelectStored(5);
    EXPECT_FALSE(Active("FreeUnlock"));
    settings().SetString("JD_Unlocked", "vjd");
    // The key was written with the panel already on show, so the hub has to evaluate the locks
    // again before the button is expected.
    Hub().Check_Vehicles_Buy();
    ASSERT_TRUE(Active("FreeUnlock"));
    Tap("BuyButtonFree");
    EXPECT_EQ(settings().GetInt("JD", 0), 1);
    const sdk::LoggedEvent* ev = Event("unlocked_pickup");
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(TextParam(*ev, "item_id"), "jd");
    EXPECT_EQ(TextParam(*ev, "method"), "other");
}

// One row of the kilogram route. carName is the integer setting that marks the vehicle as
// unlocked, key is the separate string setting that grants it, and keyBefore says whether that
// grant exists before the tap.
struct KgCase {
    const char* name;
    int vehicle;
    const char* carName;
    const char* key;
    const char* event;
    const char* item;
    int scoreOffset; // from the threshold
    bool keyBefore;
    bool unlocks;
};

class KgRoute : public Carousel, public ::testing::WithParamInterface<KgCase> {};

TEST_P(KgRoute, UnlocksAtTheThresholdOrWithItsKey) {
    const KgCase& c = GetParam();
    SelectStored(c.vehicle);
    // Thresholds are read from the hub, so the rows hold only offsets. A vehicle other than 3 or 4
    // takes the cabrio's threshold, so a row for a further vehicle needs its own branch here.
    const int threshold = c.vehicle == 3 ? Hub().CornHarv_kg
                                         : (c.vehicle == 4 ? Hub().Backhoe_kg : Hub().Cabrio_kg);
    // The score arrives after the menu opened (a daily reward): the unlock
    // compares the stored score.
    const int score = threshold + c.scoreOffset;
    // With the harvester's 5000 kg threshold, offset -1 stores 4999 and is refused, while -4000
    // stores 1000 and passes only because its key is there.
    settings().SetInt("SaveFarmScore", score);
    if (c.keyBefore) {
        settings().SetString(c.key, "x");
    }
    ASSERT_TRUE(Active("KgUnlock"));
    Tap("BuyButtonFreeKG");
    EXPECT_EQ(settings().GetInt(c.carName, 0), c.unlocks ? 1 : 0);
    EXPECT_EQ(settings().HasKey(c.key), c.unlocks || c.keyBefore);
    EXPECT_EQ(settings().GetInt("SaveFarmScore", 0), score) << "nothing is subtracted";
    EXPECT_EQ(Active("RaceButton"), c.unlocks);
    EXPECT_EQ(Plays("menu_access_denied"), c.unlocks ? 0u : 1u);
    const sdk::LoggedEvent* ev = Event(c.event);
    if (!c.unlocks) {
        EXPECT_EQ(ev, nullptr);
        EXPECT_TRUE(Active("TextDecreaseFarmscore"));
        EXPECT_EQ(Text("TextDecreaseFarmscore"),
                  "YOUR FARM SCORE IS <color=yellow>" + std::to_string(score) + " KG</color>");
        auto* price = Object("car price")->GetComponent<engine::ui::Text>();
        EXPECT_EQ(price->color, engine::Color(1, 0, 0, 1));
        RunFor(0.25);
        EXPECT_EQ(price->color, engine::Color(1, 0.89f, 0, 1));
        // 0.25 + 2.6 s is 2.85 s after the tap, just inside the message's 3 s; the next 0.2 s
        // reach 3.05 s, just past it.
        RunFor(2.6);
        EXPECT_TRUE(Active("TextDecreaseFarmscore"));
        RunFor(0.2);
        EXPECT_FALSE(Active("TextDecreaseFarmscore")) << "the message shows for 3 s";
        return;
    }
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(TextParam(*ev, "item_id"), c.item);
    // A vehicle granted by its key costs no kilograms, so the event names no currency and leaves
    // the price parameter out altogether.
    EXPECT_EQ(TextParam(*ev, "method"), c.keyBefore ? "other" : "kgs");
    EXPECT_EQ(TextParam(*ev, "currency_type"), c.keyBefore ? "none" : "kg");
    const sdk::AnalyticsParameter* price = services_test::Param(*ev, "price");
    EXPECT_EQ(price == nullptr, c.keyBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Garage, KgRoute,
    ::testing::Values(
        KgCase{"cornHarvAtThreshold", 3, "CORNHARV", "CornHarv_Unlocked", "unlocked_cornharv",
               "cornharv", 0, false, true},
        KgCase{"cornHarvOneShort", 3, "CORNHARV", "CornHarv_Unlocked", "unlocked_cornharv",
               "cornharv", -1, false, false},
        KgCase{"cornHarvGrantedBelow", 3, "CORNHARV", "CornHarv_Unlocked", "unlocked_cornharv",
               "cornharv", -4000, true, true},
        KgCase{"backhoeAbove", 4, "BACKHOE", "Backhoe_Unlocked", "unlocked_backhoe", "backhoe",
               500, false, true},
        KgCase{"backhoeOneShort", 4, "BACKHOE", "Backhoe_Unlocked", "unlocked_backhoe",
               "backhoe", -1, false, false},
        KgCase{"cabrioAtThreshold", 7, "CABRIO", "Cabrio_Unlocked", "unlocked_cabrio", "cabrio",
               0, false, true},
        KgCase{"cabrioOneShort", 7, "CABRIO", "Cabrio_Unlocked", "unlocked_cabrio", "cabrio", -1,
               false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Carousel, TheRemainingKilogramsGoNegativeAndCountersSaturate) {
    settings().SetInt("SaveFarmScore", std::numeric_limits<std::int32_t>::min());
    SelectStored(3);
    // 5000 minus the lowest int would be 2147488648, above the int maximum of 2147483647. The
    // remainder must stop at the maximum, since wrapping to a negative would make the vehicle look
    // ready.
    EXPECT_EQ(Hub().kgLeftCornHarv, std::numeric_limits<std::int32_t>::max());
    settings().SetInt("SaveFarmScore", Hub().CornHarv_kg + 250);
    // The score changed after the menu opened, so the remainder is worked out again before the
    // panel is refreshed: 5000 - 5250 gives -250, which is shown with its sign and counts as
    // ready.
    Hub().Update_Score_MapManager();
    Hub().Check_Vehicles_Buy();
    EXPECT_EQ(Text("CarPriceKg"), "-250");
    EXPECT_TRUE(Active("TextReadyUnlockKg"));
}

TEST_F(Carousel, TheRemoteThresholdVariants) {
    OpenGarage();
    settings().SetInt("SaveFarmScore", 1000);
    Hub().Save_Recalculated_Kgs();
    EXPECT_EQ(Hub().CornHarv_kg, 5000) << "only with RCONF_LESS_KG";
    settings().SetString("RCONF_LESS_KG", "lkgs");
    Hub().Save_Recalculated_Kgs();
    EXPECT_EQ(Hub().CornHarv_kg, 10000);
    // With 1000 kg stored, a backhoe threshold of 20000 leaves 19000; likewise the cabrio's 8000
    // leaves 7000 below.
    EXPECT_EQ(Hub().kgLeftBackhoe, 19000);
    settings().SetString("RCONF_LESS_V2_KG", "lkgsv2");
    Hub().Save_Recalculated_v2_Kgs();
    EXPECT_EQ(Hub().Cabrio_kg, 8000);
    EXPECT_EQ(Hub().kgLeftCabrio, 7000);
}

// One row for the timer and oil routes. unlocks and events are separate because a vehicle whose
// key already exists opens at the tap without the route's own event being sent.
struct TimedCase {
    const char* name;
    int vehicle;
    std::vector<const char*> keysBefore;
    bool unlocks;
    int events;
};

class TimerAndOilRoutes : public Carousel, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimerAndOilRoutes, UnlockOnlyWhenReady) {
    const TimedCase& c = GetParam();
    for (const char* key : c.keysBefore) {
        // string_view compares the characters; == on two const char pointers would compare
        // addresses. Oil is read as a number, so it is stored as an integer, while the other keys
        // take a placeholder text.
        if (std::string_view(key) == "SaveOilScore") {
            settings().SetInt("SaveOilScore", 50);
        } else {
            settings().SetString(key, "x");
        }
    }
    SelectStored(c.vehicle);
    const bool modern = c.vehicle == 6;
    Tap(modern ? "BuyButtonFree48h" : "BuyButtonFreeOil");
    EXPECT_EQ(settings().GetInt(modern ? "MODERN" : "CLASS", 0), c.unlocks ? 1 : 0);
    // The unlock key is expected after an unlock or when the row stored it beforehand. Searching
    // for "_Unlocked" leaves out Timer_Finished_48h and SaveOilScore, which are conditions and not
    // grants.
    EXPECT_EQ(settings().HasKey(modern ? "Modern_Unlocked" : "Classy_Unlocked"),
              c.unlocks || std::find_if(c.keysBefore.begin(), c.keysBefore.end(), [](auto k) {
                               return std::string_view(k).find("_Unlocked") != std::string::npos;
                           }) != c.keysBefore.end());
    EXPECT_EQ(Plays("menu_access_denied"), c.unlocks ? 0u : 1u);
    EXPECT_EQ(Count(modern ? "unlocked_devastator_timer" : "unlocked_classy_oil"), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Garage, TimerAndOilRoutes,
    ::testing::Values(TimedCase{"modernBeforeTheTimer", 6, {}, false, 0},
                      TimedCase{"modernTimerFinished", 6, {"Timer_Finished_48h"}, true, 1},
                      TimedCase{"modernAlreadyGranted", 6, {"Modern_Unlocked"}, true, 0},
                      TimedCase{"classNotEnoughOil", 8, {}, false, 0},
                      TimedCase{"classEnoughOil", 8, {"SaveOilScore"}, true, 1},
                      TimedCase{"classKeyAlreadyThere", 8, {"Classy_Unlocked"}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Carousel, TheCountdownTextIsWrittenFromTheCountdown) {
    SelectStored(6);
    EXPECT_TRUE(Active("TextNotReadyUnlock48h"));
    // The static text is set by hand and no frame runs before it is copied to the label, so the
    // menu's running countdown cannot replace it in between.
    garage::livesTimerAds_48h = "47:59:59";
    Hub().TimerAdsText_48h();
    EXPECT_EQ(Text("TimerAds48h"), "47:59:59");
}

} // namespace
} // namespace garage_test
