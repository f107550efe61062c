// The menu's showcase: the rider's idle animations, salute and fall, the
// engine's four revs, the exhaust flames, the farm-score and version labels;
// and the developer controls, which only a debug build has.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Animator.h"
#include "engine/platform/Device.h"
#include "garage/GarageFixture.h"
#include "garage/MenuSetup.h"
#include "garage/showcase/DebugPanel.h"
#include "garage/showcase/animBikerMenu.h"
#include "garage/showcase/menuCarSound.h"
#include "garage/showcase/menuFlamesDodge.h"
#include "garage/showcase/menuLabels.h"

namespace garage_test {
namespace {

// Opens the garage menu and moves its clock with RunFor, placing checks just before and just after
// the moments when the rider, the engine sound and the flames should change. The waits add up
// within a test, so changing one shifts the later checks. The label tests write a setting and read
// the text shown. The developer controls are tested in a scene of their own, and the last test
// looks them up in the type registry and in the menu's scene file.
class ShowcaseTest : public GarageFixture {
public:
    engine::Animator& Rider() { return *animBikerMenu::Instance->anim.get(); }
    // A transition under way reports its target through nextState, so an animation counts from the
    // moment the rider starts towards it. With no transition the current state is used.
    std::string RiderState() {
        const std::string& next = Rider().nextState();
        return next.empty() ? Rider().currentState() : next;
    }
};

// The first draw comes at about 6 s and the others 7 s apart: the 32nd at 6 + 7 * 31 = 223 s and
// the 33rd, the fall, at 230 s.
TEST_F(ShowcaseTest, TheRiderDrawsAnIdleEverySevenSecondsUntilHeFallsOnThe33rd) {
    Open();
    RunFor(5.8);
    EXPECT_EQ(animBikerMenu::Instance->counterTimer, 0);
    EXPECT_EQ(RiderState(), "idle");
    RunFor(0.2);
    EXPECT_EQ(animBikerMenu::Instance->counterTimer, 1);
    const std::string first = RiderState();
    // The draw is random, so any of the three idles is accepted.
    EXPECT_TRUE(first == "crossedarms" || first == "checkwatch" || first == "crossarmshigh") << first;
    RunFor(7 * 31 + 0.1); // the 32nd draw at 223 s
    EXPECT_EQ(animBikerMenu::Instance->counterTimer, 32);
    EXPECT_FALSE(Active("RiderExplosion"));
    RunFor(7);
    EXPECT_EQ(animBikerMenu::Instance->counterTimer, 33);
    EXPECT_EQ(RiderState(), "death_falling");
    EXPECT_TRUE(Active("RiderExplosion"));
    // At the old pace four more draws would fall into these 30 s, so an unchanged counter shows
    // that they have stopped.
    RunFor(30);
    EXPECT_EQ(animBikerMenu::Instance->counterTimer, 33) << "no more idle draws";
}

TEST_F(ShowcaseTest, AnUnlockSaluteEndsTheIdleAnimationsForTheVisit) {
    Open();
    RunFor(6.1);
    ASSERT_EQ(animBikerMenu::Instance->counterTimer, 1);
    ASSERT_NE(GarageHubs::rider.get(), nullptr) << "the carousel reaches the rider";
    GarageHubs::rider->PlaySalute();
    EXPECT_EQ(RiderState(), "salute");
    RunFor(30);
    EXPECT_EQ(animBikerMenu::Instance->counterTimer, 1);
    EXPECT_EQ(RiderState(), "salute");
}

// The checks fall at 1.8, 2.1, 3.1, 6.6 and 8.6 s. Four sweeps of about 1.05 s from the 2 s mark
// end near 6.2 s, so playRoar must be off at 6.6 s.
TEST_F(ShowcaseTest, TheEngineRevsFourTimesFromTwoSecondsAndThenRests) {
    Open();
    engine::GameObject* o = Object("MenuCarSound");
    ASSERT_NE(o, nullptr);
    auto* sound = o->GetComponent<menuCarSound>();
    RunFor(1.8);
    EXPECT_FALSE(sound->playRoar);
    EXPECT_FLOAT_EQ(sound->motorRPM, 65);
    RunFor(0.3);
    EXPECT_TRUE(sound->playRoar);
    RunFor(1.0);
    EXPECT_GT(sound->motorRPM, 500) << "the first sweep climbs towards 600 in about 1.05 s";
    EXPECT_GT(sound->carSounds.LowEngine->pitch, 1.5f);
    RunFor(3.5);
    EXPECT_FALSE(sound->playRoar) << "four sweeps of about 1.05 s";
    const float pitch = sound->carSounds.HighEngine->pitch;
    RunFor(2);
    EXPECT_FLOAT_EQ(sound->carSounds.HighEngine->pitch, pitch) << "the sources keep their last pitch";
}

// The first burst runs from the start to 2 s and the second begins at 5 s. The cancel comes during
// that second burst, and the 10 s after it cover two more periods.
TEST_F(ShowcaseTest, TheFlamesBurstEveryFiveSecondsForTwo) {
    Open();
    EXPECT_TRUE(Active("ExhaustFlame1"));
    RunFor(2.0);
    EXPECT_FALSE(Active("ExhaustFlame1"));
    RunFor(3.0);
    EXPECT_TRUE(Active("ExhaustFlame2"));
    menuFlamesDodge::Instance->Cancel_Flames();
    RunFor(10);
    EXPECT_FALSE(Active("ExhaustFlame1"));
    EXPECT_FALSE(Active("ExhaustFlame2"));
}

TEST_F(ShowcaseTest, NoFlamesWithTheHoodEngineOff) {
    // Stored before Open so that the flames find it when they start. The 12 s then pass the
    // moments at 5 and 10 s when bursts would begin.
    settings().SetString("HoodEngine_Off", "x");
    Open();
    RunFor(12);
    EXPECT_FALSE(Active("ExhaustFlame1"));
    EXPECT_FALSE(menuFlamesDodge::Instance->startFlames);
}

TEST_F(ShowcaseTest, TheLabelsShowTheFarmScoreAndTheVersion) {
    settings().SetInt("SaveFarmScore", 4321);
    Open();
    EXPECT_EQ(Text("MenuFarmScore"), "4321");
    settings().SetInt("SaveFarmScore", 5000);
    ASSERT_NE(GarageHubs::score.get(), nullptr);
    GarageHubs::score->Update_Score();
    EXPECT_EQ(Text("MenuFarmScore"), "5000");
    EXPECT_EQ(Text("VersionInSettings"), "VER. " + engine::Device::Version());
}

// Update_Score must cope with an empty label handle. Reaching SUCCEED is the whole check, since a
// null dereference would end the run before it.
TEST_F(ShowcaseTest, AScoreLabelThatIsNotSetLeavesTheStartAlone) {
    Open();
    menuScore::Instance->main_score_txt = {};
    menuScore::Instance->Update_Score();
    SUCCEED();
}

#ifndef NDEBUG
TEST_F(ShowcaseTest, TheDeveloperPanelOpensClosesAndAppendsToItsText) {
    ASSERT_TRUE(e->LoadSceneNow("tests/garage/developer_controls"));
    RunFor(0.1);
    auto* debug = Object("Debug")->GetComponent<vuxoDebug>();
    ASSERT_NE(debug, nullptr);
    debug->Open_Debug_Panel();
    EXPECT_TRUE(Active("DebugPanel"));
    debug->Test_Text_Field();
    EXPECT_EQ(Text("DebugText"), "log\nnew_line!");
    EXPECT_TRUE(log.Contains("log\nnew_line")) << log.Dump();
    debug->Exit_Debug_Panel();
    EXPECT_FALSE(Active("DebugPanel"));
}

TEST_F(ShowcaseTest, TheCoinFlipSplitsAtOneHalf) {
    ASSERT_TRUE(e->LoadSceneNow("tests/garage/developer_controls"));
    auto* coin = Object("Debug")->GetComponent<testPropability>();
    ASSERT_NE(coin, nullptr);
    // The values 0.25 and 0.5 log "0-0.5" and 0.75 logs "> 0.5", hence the counts 2 and 1: one
    // half itself belongs to the lower side.
    for (const float v : {0.25f, 0.5f, 0.75f}) {
        e->random().ForceFloats({v});
        coin->Button_prob();
    }
    EXPECT_EQ(log.Count("0-0.5"), 2) << log.Dump();
    EXPECT_EQ(log.Count("> 0.5"), 1) << log.Dump();
}
#endif

TEST(DeveloperControls, ExistOnlyInDebugBuilds) {
    // This test has no fixture, so it registers the components itself before looking them up.
    garage_menu::RegisterComponents();
    const engine::TypeRegistry& types = engine::TypeRegistry::Global();
#ifdef NDEBUG
    EXPECT_EQ(types.Find("vuxoDebug"), nullptr);
    EXPECT_EQ(types.Find("testPropability"), nullptr);
#else
    EXPECT_NE(types.Find("vuxoDebug"), nullptr);
    EXPECT_NE(types.Find("testPropability"), nullptr);
#endif
    // Whatever the build, the shipping menu binds none of them.
    std::ifstream file(std::string(FARM_TEST_ASSET_DIR) + "/scenes/Garage.json");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string scene((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that could not be read gives an empty string, in which no name is found, and the loop
    // below would pass without having checked anything.
    ASSERT_FALSE(scene.empty());
    for (const char* name : {"vuxoDebug", "testPropability", "DelAllPrefs", "GiveMeMinutes", "GiveMe60Minutes"}) {
        EXPECT_EQ(scene.find(name), std::string::npos) << name;
    }
}

} // namespace
} // namespace garage_test
