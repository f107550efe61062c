// The harvester's header and cutting trigger: the tank fills to 177 only with
// the header down, the bands of the tank display, straw every fifth counted
// wheat object, and a counted crop never counted twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "farm/FarmHubs.h"
#include "farm/headerController.h"
#include "farm/koszenieScript.h"
#include "vehicles/VehicleControl.h"

using farm_test::FarmFixture;

namespace {

// Records the HUD calls of the tank display.
class HudRecorder : public engine::Component, public FarmHud {
public:
    // The order of the calls is kept, since the tests read the last entry, the one before it, or
    // the whole list.
    std::vector<std::string> calls;
    void Pipe_Empty() override { calls.push_back("Pipe_Empty"); }
    void HeaderButton_Color_075() override { calls.push_back("075"); }
    void HeaderButton_Color_05() override { calls.push_back("05"); }
    void HeaderButton_Color_025() override { calls.push_back("025"); }
    void HeaderButton_Color_0() override { calls.push_back("0"); }
    void Blink_Pipe() override { calls.push_back("Blink_Pipe"); }
    void Cancel_Blink_Pipe() override { calls.push_back("Cancel_Blink_Pipe"); }
    void CornOnWheat() override { calls.push_back("CornOnWheat"); }
    void BizonOnCorn() override { calls.push_back("BizonOnCorn"); }
    void OnRice() override { calls.push_back("OnRice"); }
    void Sell_Crops() override { calls.push_back("Sell_Crops"); }
    void Sell_Hay() override { calls.push_back("Sell_Hay"); }
    // An empty string stands for "no call yet", which the first band edge relies on at 39 objects.
    std::string Last() const { return calls.empty() ? "" : calls.back(); }
};

// Tests call Make first, because the other helpers use the header and cutter it creates. Lower
// then brings the header down and Feed offers crops one by one.
class Harvest : public FarmFixture {
public:
    headerController* header = nullptr;
    koszenieScript* cutter = nullptr;
    HudRecorder* hud = nullptr;
    engine::GameObject* strawHolder = nullptr;
    int crops = 0;

    // A harvester's header and cutting trigger; `kind` 1 Bizon, 3 CornHarv, 8 Class.
    void Make(int kind) {
        // The selection is written and the HUD registered before the header and cutter exist, so
        // both are in place from their first frame.
        settings().SetInt("selectedCar", kind);
        engine::GameObject& h = Object("HudButtons");
        hud = &h.AddComponent<HudRecorder>();
        FarmHubs::hud = engine::Ref<FarmHud>(hud);
        engine::GameObject& headerObject = Object("Header");
        header = &headerObject.AddComponent<headerController>();
        engine::GameObject& cutObject = Object("Cutter");
        cutter = &cutObject.AddComponent<koszenieScript>();
        // The conditional picks which member is assigned, so just one of the three header
        // references is set. Any kind other than 1 or 3 lands on the Class.
        const engine::Ref<headerController> ref(header);
        (kind == 1 ? cutter->header_bizon : kind == 3 ? cutter->header_corn : cutter->header_class) =
            ref;
        engine::GameObject& straw = Object("StrawTemplate", nullptr, false);
        straw.SetTag("sloma");
        strawHolder = &Object("StrawHolder");
        cutter->slomaPrefab = straw;
        cutter->slomaParent = *strawHolder;
        e->Frame(0.02f);
    }
    engine::Collider& Crop(const char* tag) {
        engine::GameObject& o = Object("Crop" + std::to_string(++crops));
        o.SetTag(tag);
        auto& c = o.AddComponent<engine::BoxCollider>();
        c.SetIsTrigger(true);
        return c;
    }
    // One crop object into the trigger; true when it was counted (taken away).
    bool Feed(const char* tag) {
        // The trigger callback is called directly, without physics, so one call offers exactly one
        // crop. A disabled collider is the immediate sign of counting, because the object itself
        // stays for another half second.
        engine::Collider& c = Crop(tag);
        cutter->OnTriggerEnter(c);
        return !c.enabled();
    }
    void Lower() {
        header->PutDown();
        // 2.2 s outlasts the 2 s travel, so the header is at its end position and accepts the next
        // command.
        RunFor(2.2);
    }
};

// How far an object has turned from its starting rotation, in degrees.
float TurnedDegrees(const engine::GameObject& o) {
    // The w of a rotation is the cosine of half its angle: 45 degrees gives 0.924, whose arc
    // cosine doubled is 0.785 rad, or 45 degrees again. The absolute value is needed because q and
    // -q are the same turn, and the minimum keeps rounding above 1 from giving NaN. Results stay
    // within 0 to 180, and the object must have started unrotated.
    const float w = std::fabs(o.transform().localRotation().w);
    return 2 * std::acos(std::min(w, 1.0f)) * 57.29578f;
}

} // namespace

TEST_F(Harvest, TheHeaderTakes2SecondsEachWayAndAcceptsACommandOnlyAtTheEnd) {
    Make(1);
    header->PutDown();
    EXPECT_TRUE(header->isDown);
    RunFor(1.0);
    // Half of the 2 s is half of the 35 degrees between 55 and 90, so 72.5. The tolerance of 1.5
    // allows for about 0.09 s of travel.
    EXPECT_NEAR(header->valueDown, 55 + 0.5f * 35, 1.5f);
    header->PutUp(); // not yet fully lowered: ignored
    EXPECT_TRUE(header->isDown);
    RunFor(1.2);
    // isDown is set with the command, while _headerDown is checked after 2.2 s in total, when the
    // travel is over.
    EXPECT_TRUE(header->_headerDown);
    EXPECT_NEAR(header->valueDown, 90, 0.01f);
    header->PutUp();
    EXPECT_TRUE(header->isUp);
    header->PutDown(); // still rising: ignored
    EXPECT_TRUE(header->isUp);
    RunFor(2.2);
    EXPECT_TRUE(header->_headerUp);
    EXPECT_NEAR(header->valueDown, 55, 0.01f);
}

TEST_F(Harvest, PutUpForceRaisesFromTheLoweredTilt) {
    Make(1);
    Lower();
    header->PutUpForce();
    EXPECT_TRUE(header->isUp);
    RunFor(1.0);
    // The way up mirrors the way down: from 90, one second again gives 72.5.
    EXPECT_NEAR(header->valueDown, 90 - 0.5f * 35, 1.5f);
    RunFor(1.2);
    EXPECT_TRUE(header->_headerUp);
}

TEST_F(Harvest, TheReelTurnsOnlyWhileTheHeaderIsDown) {
    Make(1);
    engine::GameObject& reel = Object("Reel");
    header->headerRotator = reel;
    header->rotatorSpeed = 90;
    RunFor(1.0);
    EXPECT_NEAR(TurnedDegrees(reel), 0, 0.01f);
    header->PutDown();
    // At 90 degrees a second, half a second gives 45. The header is then just a quarter of the way
    // down, so the reel must turn from the command on, not from the end of the travel.
    RunFor(0.5);
    EXPECT_NEAR(TurnedDegrees(reel), 45, 2);
}

TEST_F(Harvest, NothingIsCountedWithTheHeaderUp) {
    Make(1);
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(Feed("koszenie"));
    }
    EXPECT_EQ(cutter->klosAmount, 0);
}

TEST_F(Harvest, TheTankFillsToExactly177) {
    Make(1);
    header->PutDown(); // counting starts with the lowering command
    int counted = 0;
    for (int i = 0; i < 200; ++i) {
        // Crops taken away are tallied apart from the cutter's own count, so the two can be
        // compared: of 200 offered, 177 go and 23 stay.
        counted += Feed("koszenie") ? 1 : 0;
    }
    EXPECT_EQ(counted, 177);
    EXPECT_EQ(cutter->klosAmount, 177);
    EXPECT_TRUE(cutter->tankFull);
    EXPECT_FALSE(cutter->isRice);
}

TEST_F(Harvest, TheBandsChangeAt40_91_141And177) {
    Make(1);
    Lower();
    struct Edge {
        int count;
        std::string last;
    };
    // Each band is checked at both ends, such as 40 and 90 for "075", so a threshold that is off
    // by one fails on one side or the other.
    const std::vector<Edge> edges{{39, ""},   {40, "075"},  {90, "075"}, {91, "05"},
                                  {140, "05"}, {141, "025"}, {176, "025"}, {177, "Blink_Pipe"}};
    int fed = 0;
    for (const Edge& edge : edges) {
        // The edges are running totals, so going from 39 to 40 feeds a single crop. The list must
        // stay in ascending order.
        while (fed < edge.count) {
            Feed("koszenie");
            ++fed;
        }
        EXPECT_EQ(hud->Last(), edge.last) << "after " << edge.count;
        EXPECT_EQ(cutter->tankFull, edge.count == 177);
    }
    // Reaching 177 makes two calls, "0" and then "Blink_Pipe", and Last sees just the second.
    EXPECT_EQ(hud->calls[hud->calls.size() - 2], "0");
}

TEST_F(Harvest, EveryFifthCountedWheatObjectLeavesStraw) {
    Make(1);
    Lower();
    for (int i = 0; i < 4; ++i) {
        Feed("koszenie");
    }
    EXPECT_EQ(strawHolder->childCount(), 0u);
    Feed("koszenie");
    // An assertion rather than an expectation, because the next lines read child 0.
    ASSERT_EQ(strawHolder->childCount(), 1u);
    EXPECT_TRUE(strawHolder->child(0)->CompareTag("sloma"));
    EXPECT_TRUE(strawHolder->child(0)->activeSelf());
    for (int i = 0; i < 10; ++i) {
        Feed("koszenie");
    }
    // Fifteen counted objects in all, so straw at the 5th, 10th and 15th.
    EXPECT_EQ(strawHolder->childCount(), 3u);
}

TEST_F(Harvest, CornLeavesNoStrawAndFillsTheCornTank) {
    Make(3);
    Lower();
    // Ten wheat objects would have left two pieces of straw, so an empty holder afterwards means
    // something.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Feed("koszenie_corn"));
    }
    EXPECT_EQ(cutter->klos_cornAmount, 10);
    EXPECT_EQ(strawHolder->childCount(), 0u);
    EXPECT_FALSE(Feed("koszenie"));
    EXPECT_EQ(hud->Last(), "CornOnWheat");
}

TEST_F(Harvest, TheClassCountsWheatWithoutChangingTheRiceFlag) {
    Make(8);
    Lower();
    // The flag is raised by hand so that "unchanged" can be told from "cleared": on the Bizon,
    // wheat sets it back to false.
    cutter->isRice = true;
    EXPECT_TRUE(Feed("koszenie"));
    EXPECT_EQ(cutter->klos_classAmount, 1);
    EXPECT_TRUE(cutter->isRice);
    // The raised flag does not make the Class accept rice.
    EXPECT_FALSE(Feed("koszenie_rice"));
    EXPECT_EQ(hud->Last(), "OnRice");
}

TEST_F(Harvest, RiceWaitsForTheWorkersThenSwitchesTheTankToRice) {
    Make(1);
    Lower();
    EXPECT_FALSE(Feed("koszenie_rice"));
    cutter->RiceReadyToHarvest();
    EXPECT_TRUE(Feed("koszenie_rice"));
    EXPECT_TRUE(cutter->isRice);
    EXPECT_TRUE(Feed("koszenie"));
    EXPECT_FALSE(cutter->isRice);
    // Rice and wheat share one counter on the Bizon, and the rice refused at first is not in it.
    EXPECT_EQ(cutter->klosAmount, 2);
    EXPECT_FALSE(Feed("koszenie_corn"));
    EXPECT_EQ(hud->Last(), "BizonOnCorn");
}

TEST_F(Harvest, ACountedCropGoesHalfASecondLater) {
    Make(1);
    Lower();
    engine::Collider& c = Crop("koszenie");
    // This reference reads null once the object is destroyed. The collider reference would dangle
    // then, so it is not used after the wait.
    const engine::ObjectRef crop(c.gameObject());
    cutter->OnTriggerEnter(c);
    RunFor(0.4);
    EXPECT_NE(crop.get(), nullptr);
    RunFor(0.2);
    EXPECT_EQ(crop.get(), nullptr);
}

TEST_F(Harvest, AFullTankLeavesTheCropsInTheField) {
    Make(1);
    Lower();
    for (int i = 0; i < 177; ++i) {
        Feed("koszenie");
    }
    engine::Collider& c = Crop("koszenie");
    const engine::ObjectRef crop(c.gameObject());
    cutter->OnTriggerEnter(c);
    // Twice the half second after which a counted crop is gone, so a late removal would show too.
    RunFor(1.0);
    EXPECT_NE(crop.get(), nullptr);
    EXPECT_TRUE(c.enabled());
}

TEST_F(Harvest, EmptyingTheTankStartsTheCountAgain) {
    Make(1);
    Lower();
    for (int i = 0; i < 177; ++i) {
        Feed("koszenie");
    }
    cutter->Tank_Empty();
    EXPECT_FALSE(cutter->tankFull);
    EXPECT_EQ(cutter->klosAmount, 0);
    EXPECT_EQ(hud->Last(), "Pipe_Empty");
    EXPECT_TRUE(Feed("koszenie"));
}

TEST_F(Harvest, TheStatusOfTheTankIsShownAgainOnRequest) {
    Make(1);
    Lower();
    for (int i = 0; i < 100; ++i) {
        Feed("koszenie");
    }
    // The calls made while filling are dropped, leaving just the answer to the request. At 100 the
    // tank is in the 91 to 140 band, hence "05", and it is not full, so the blinking is cancelled.
    hud->calls.clear();
    cutter->Status_Pipe_Bizon();
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"05", "Cancel_Blink_Pipe"}));
}

TEST_F(Harvest, TheHeaderLimitsTheSelectedHarvesterOnly) {
    Make(1);
    engine::GameObject& bizon = Object("HARVESTER");
    VehicleControl& vc = bizon.AddComponent<VehicleControl>();
    header->vehiclectr_bizon = engine::Ref<VehicleControl>(&vc);
    header->PutDown();
    // The vehicle is told with the command itself, before the header has moved.
    EXPECT_TRUE(vc.headerDown());
    RunFor(2.2);
    header->PutUp();
    EXPECT_FALSE(vc.headerDown());
    settings().SetInt("selectedCar", 0);
    // The header must finish rising first, or the next command would be ignored for that reason
    // and the check would prove nothing about the selection.
    RunFor(2.2);
    header->PutDown();
    EXPECT_FALSE(vc.headerDown());
}

TEST_F(Harvest, TheHeaderHintFingerShowsOnceAndNotWhenDone) {
    struct Fingers : engine::Component, FarmFingerHints {
        int shown = 0;
        void PointAt_Finger_Header() override { ++shown; }
        void PointAt_Finger_Pipe() override {}
    };
    Make(1);
    Fingers& f = Object("Fingers").AddComponent<Fingers>();
    FarmHubs::fingers = engine::Ref<FarmFingerHints>(&f);
    // The header is still up here, so both crops are refused and the second must not repeat the
    // hint.
    Feed("koszenie");
    Feed("koszenie");
    EXPECT_EQ(f.shown, 1);
}

// A counted crop is out of the trigger's reach at once: driving out and back
// in within its half second never counts it twice.
TEST_F(Harvest, ACropLeftAndReEnteredIsCountedOnce) {
    Make(1);
    Lower();
    engine::GameObject& cutObject = cutter->gameObject();
    // Here the contacts come from the physics engine instead of Feed, which needs a body and a
    // trigger box on the cutter.
    auto& body = cutObject.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    auto& box = cutObject.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({2, 2, 2});
    // The box reaches one unit each way, so at z -5 it ends at -4, well away from the crop at the
    // origin.
    cutObject.transform().SetPosition({0, 0, -5});
    engine::Collider& crop = Crop("koszenie");
    crop.transform().SetPosition({0, 0, 0});
    RunFor(0.1);
    // Three passes of 0.12 s take 0.36 s, less than the half second before removal. The crop
    // therefore still exists at each return, and its disabled collider is what prevents a second
    // count.
    for (int pass = 0; pass < 3; ++pass) {
        cutObject.transform().SetPosition({0, 0, 0});
        RunFor(0.06);
        cutObject.transform().SetPosition({0, 0, -5});
        RunFor(0.06);
    }
    EXPECT_EQ(cutter->klosAmount, 1);
}
