/*
 * Checks how returnButton turns the Escape key into a call on the hub of the current screen, and
 * how RandomHint picks a loading text. The screen state is a set of bool flags on returnButton,
 * which the tables below reach through member pointers so that tests can set, clear and print them
 * in loops. Fake hubs stand in behind BackKeyHubs: they record the call and then declare the next
 * screen, which lets a series of key presses walk from screen to screen. Tests load a scene first
 * and install their fakes afterwards, because a scene can bring a hub of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

#include "engine/ui/Text.h"
#include "navigation/BackKeyHubs.h"
#include "navigation/RandomHint.h"
#include "navigation/returnButton.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

using Flag = bool returnButton::*;

// Pairs a flag with the text printed for it. The member pointer is not bound to an object, so one
// table serves whichever returnButton the current scene has.
struct Named {
    const char* name;
    Flag flag;
};
// The order is part of the tests: SetFlags prints in it, the expected strings are spelled in it,
// and row n here belongs to entry n of `expected` in the routing test. Moving a row means changing
// all of them.
const std::vector<Named> kMenu = {
    {"inMainMenu", &returnButton::inMainMenu},
    {"inMotoChoose", &returnButton::inMotoChoose},
    {"inLocation", &returnButton::inLocation},
    {"inSteering", &returnButton::inSteering},
    {"inUnlockCity", &returnButton::inUnlockCity},
    {"inSettings", &returnButton::inSettings},
    {"inPP", &returnButton::inPP},
    {"inCredits", &returnButton::inCredits},
    {"inQuit", &returnButton::inQuit},
    {"inVideoAds", &returnButton::inVideoAds},
    {"inRate", &returnButton::inRate},
    {"inPE", &returnButton::inPE},
    {"inCustomization", &returnButton::inCustomization},
    {"inSkins", &returnButton::inSkins},
    {"inCabrioOffer", &returnButton::inCabrioOffer},
    {"inDailyReward", &returnButton::inDailyReward},
};
// Kept apart from the menu flags because the two groups do not clear each other: a menu setter
// leaves these five as they were, and a level setter leaves the sixteen menu flags.
const std::vector<Named> kLevel = {
    {"inPaused", &returnButton::inPaused},       {"inGamePlay", &returnButton::inGamePlay},
    {"inCarSelect", &returnButton::inCarSelect}, {"inTutorial", &returnButton::inTutorial},
    {"inPetSelect", &returnButton::inPetSelect},
};

// Joins the names of the set flags with spaces, menu flags first, then level flags, in table
// order. With inPaused, inDailyReward and inQuit set it gives "inQuit inDailyReward inPaused",
// whatever order they were set in. Comparing the whole string also catches a flag that should have
// been cleared.
std::string SetFlags(const returnButton& r) {
    std::string out;
    for (const auto* group : {&kMenu, &kLevel}) {
        for (const Named& n : *group) {
            if (r.*(n.flag)) {
                // The separator goes in front of a name once something is there already, so a
                // single set flag compares equal to its bare name.
                out += out.empty() ? "" : " ";
                out += n.name;
            }
        }
    }
    return out;
}

// A menu hub that declares its states as the real one does.
struct FakeMenu : Component, MenuBackKeyHub {
    std::vector<std::string> calls;
    // Looked up on every call instead of being stored, so the fake always talks to the instance
    // that is current at that moment. It must not be called without one.
    returnButton& rb() { return *returnButton::Instance; }
    void Open_Quit_Panel() override {
        calls.push_back("Open_Quit_Panel");
        rb().ImInQuit();
    }
    void MainMenu() override {
        calls.push_back("MainMenu");
        rb().ImInMainMenu();
    }
    // Steering and, through race(), the city unlock both lead back to the mode choice, where a
    // further press changes nothing. The walk test relies on that for its repeated "inLocation".
    void backFromSteering() override {
        calls.push_back("backFromSteering");
        rb().ImInLocation();
    }
    void race() override {
        calls.push_back("race");
        rb().ImInLocation();
    }
    void Exit_PP_Panel() override {
        calls.push_back("Exit_PP_Panel");
        rb().ImInSettings();
    }
    void Exit_Credits_Panel() override {
        calls.push_back("Exit_Credits_Panel");
        rb().ImInSettings();
    }
    void Exit_Quit_Panel() override {
        calls.push_back("Exit_Quit_Panel");
        rb().ImInMainMenu();
    }
    void backFromVideoPanel() override {
        calls.push_back("backFromVideoPanel");
        rb().ImInLocation();
    }
    void Exit_Rate_Panel() override {
        calls.push_back("Exit_Rate_Panel");
        rb().ImInMainMenu();
    }
    void Exit_PowerEngine_Panel() override {
        calls.push_back("Exit_PowerEngine_Panel");
        rb().ImInCustomization();
    }
    void Exit_Customization_Panel() override {
        calls.push_back("Exit_Customization_Panel");
        rb().ImInMotoChoose();
    }
    void Exit_Skins_Panel() override {
        calls.push_back("Exit_Skins_Panel");
        rb().ImInMainMenu();
    }
    void Exit_CabrioOffer_Panel() override {
        calls.push_back("Exit_CabrioOffer_Panel");
        rb().ImInMainMenu();
    }
};

struct FakeDaily : Component, DailyRewardBackKeyHub {
    // Counted, not added to the menu's call list, so a test can tell which of the two hubs
    // answered by comparing the count before and after a press.
    int closes = 0;
    void CloseDailyRewardPanel() override {
        ++closes;
        returnButton::Instance->ImInMainMenu();
    }
};

// Road and farm hubs declare paused on pause and gameplay on resume.
struct FakeLevel : Component, RoadBackKeyHub, FarmBackKeyHub {
    // One list for both interfaces. A test can install the same object as road and farm hub, and
    // the recorded name then shows which of the two was asked.
    std::vector<std::string> calls;
    void openOptionsPanel() override {
        calls.push_back("openOptionsPanel");
        returnButton::Instance->ImInPaused();
    }
    void closeOptionsPanel() override {
        calls.push_back("closeOptionsPanel");
        returnButton::Instance->ImInGamePlay();
    }
    void pauseMap() override {
        calls.push_back("pauseMap");
        returnButton::Instance->ImInPaused();
    }
    void unpauseMap() override {
        calls.push_back("unpauseMap");
        returnButton::Instance->ImInGamePlay();
    }
};

// Gives each test a fresh engine and empty hub references. The references are shared between tests
// and would otherwise still refer to objects of the previous engine.
class BackKeyTest : public ::testing::Test {
public:
    void SetUp() override {
        testing_support::RegisterTestComponents();
        e = testing_support::MakeEngine();
        BackKeyHubs::menu.reset();
        BackKeyHubs::dailyReward.reset();
        BackKeyHubs::road.reset();
        BackKeyHubs::farm.reset();
    }
    void TearDown() override {
        // The references go before the engine, since the hubs they point to are components on
        // objects that the engine owns.
        BackKeyHubs::menu.reset();
        BackKeyHubs::dailyReward.reset();
        BackKeyHubs::road.reset();
        BackKeyHubs::farm.reset();
        e.reset();
    }
    // Loads the scene and runs one frame so that its components have started and declared their
    // state before the caller looks at the flags. The checks are EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    returnButton& InScene(const char* scene) {
        EXPECT_TRUE(e->LoadSceneNow(scene));
        e->Frame();
        returnButton* r = returnButton::Instance.get();
        EXPECT_NE(r, nullptr);
        return *r;
    }
    void Back() {
        // Press and release are both queued before the frame, so one call is one complete tap and
        // the next call counts as a new press, not as a key still held.
        e->input().QueueKey("Escape", true);
        e->input().QueueKey("Escape", false);
        e->Frame();
    }
    std::unique_ptr<Engine> e;
};

} // namespace

TEST_F(BackKeyTest, EachSceneHasItsBackKeyWithItsIndex) {
    // The menu's hub declares the main menu when it starts, the road and
    // farm hubs gameplay (on the farm for a player past its tutorial; a new
    // one meets the tutorial's intro first).
    e->settings().SetString("Tutorial_Done", "tudo");
    // The three scenes are loaded one after another in the same engine, so the later rows also
    // show that Instance follows the scene change.
    for (const auto& [scene, index, flags] :
         std::vector<std::tuple<const char*, int, const char*>>{
             {"Garage", 0, "inMainMenu"}, {"Desert", 1, "inGamePlay"}, {"A_MainMap", 2, "inGamePlay"}}) {
        SCOPED_TRACE(scene);
        returnButton& r = InScene(scene);
        EXPECT_EQ(r.currentLevelID, index);
        EXPECT_EQ(SetFlags(r), flags);
    }
}

TEST_F(BackKeyTest, SetterInvariants) {
    returnButton& r = InScene("Garage");
    struct Case {
        const char* what;
        std::function<void()> before;
        // Stored as a member function pointer, so one loop can run every setter on the same
        // object. `after` is the full text SetFlags must give, not just the flag that the setter
        // raises.
        void (returnButton::*setter)();
        std::string after;
    };
    // Raises all 21 flags, a mix no real screen has. Whatever is missing after a setter ran was
    // cleared by it, and whatever is left was spared.
    auto all = [&r] {
        for (const auto* g : {&kMenu, &kLevel}) {
            for (const Named& n : *g) {
                r.*(n.flag) = true;
            }
        }
    };
    // Used for the second quit row: starting from nothing, it shows that ImInQuit keeps an
    // existing inDailyReward but does not raise it by itself.
    auto none = [&r] {
        for (const auto* g : {&kMenu, &kLevel}) {
            for (const Named& n : *g) {
                r.*(n.flag) = false;
            }
        }
    };
    // Both strings must list the names in the order of kLevel and kMenu, because the comparison is
    // on text. A flag added to a table has to be added here too.
    const std::string levelAll = "inPaused inGamePlay inCarSelect inTutorial inPetSelect";
    const std::string menuAll =
        "inMainMenu inMotoChoose inLocation inSteering inUnlockCity inSettings inPP inCredits "
        "inQuit inVideoAds inRate inPE inCustomization inSkins inCabrioOffer inDailyReward";
    const std::vector<Case> cases = {
        {"main menu", all, &returnButton::ImInMainMenu, "inMainMenu " + levelAll},
        {"vehicle choice", all, &returnButton::ImInMotoChoose, "inMotoChoose " + levelAll},
        {"mode choice", all, &returnButton::ImInLocation, "inLocation " + levelAll},
        {"steering", all, &returnButton::ImInSteering, "inSteering " + levelAll},
        {"unlock city", all, &returnButton::ImInUnlockCity, "inUnlockCity " + levelAll},
        {"settings", all, &returnButton::ImInSettings, "inSettings " + levelAll},
        {"privacy", all, &returnButton::ImInPP, "inPP " + levelAll},
        {"credits", all, &returnButton::ImInCredits, "inCredits " + levelAll},
        {"quit keeps the daily reward", all, &returnButton::ImInQuit,
         "inQuit inDailyReward " + levelAll},
        {"quit without daily reward", none, &returnButton::ImInQuit, "inQuit"},
        {"video ads", all, &returnButton::ImInVideoAds, "inVideoAds " + levelAll},
        {"rate", all, &returnButton::ImInRate, "inRate " + levelAll},
        {"power engine", all, &returnButton::ImInPowerEngine, "inPE " + levelAll},
        {"customisation", all, &returnButton::ImInCustomization, "inCustomization " + levelAll},
        {"skins", all, &returnButton::ImInSkins, "inSkins " + levelAll},
        {"cabrio offer", all, &returnButton::ImInCabrioOffer, "inCabrioOffer " + levelAll},
        {"daily reward", all, &returnButton::ImInDailyReward, "inDailyReward " + levelAll},
        {"gameplay", all, &returnButton::ImInGamePlay, menuAll + " inGamePlay"},
        {"paused", all, &returnButton::ImInPaused, menuAll + " inPaused"},
        {"car select", all, &returnButton::ImInCarSelect, menuAll + " inCarSelect"},
        {"tutorial", all, &returnButton::ImInTutorial, menuAll + " inTutorial"},
        {"pet select", all, &returnButton::ImInPetSelect, menuAll + " inPetSelect"},
        {"end screen clears only paused and gameplay", all, &returnButton::ImInEndScreen,
         menuAll + " inCarSelect inTutorial inPetSelect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting flags are laid down again for each case, so no case depends on what the one
        // before it left behind.
        c.before();
        (r.*(c.setter))();
        EXPECT_EQ(SetFlags(r), c.after);
    }
}

// The menu table in its priority order: with every flag from a row down set,
// that row's rule wins.
TEST_F(BackKeyTest, MenuRoutingInPriorityOrder) {
    returnButton& r = InScene("Garage");
    FakeMenu& menu = e->CreateObject("garage").AddComponent<FakeMenu>();
    FakeDaily& daily = e->CreateObject("DailyReward").AddComponent<FakeDaily>();
    // Installed after InScene, so that the fakes replace any hub the scene itself registered. Set
    // earlier, they could be overwritten while the scene starts.
    BackKeyHubs::menu = Ref<MenuBackKeyHub>(&menu);
    BackKeyHubs::dailyReward = Ref<DailyRewardBackKeyHub>(&daily);
    const std::vector<std::string> expected = {"Open_Quit_Panel",
                                               "MainMenu",
                                               "",
                                               "backFromSteering",
                                               "race",
                                               "MainMenu",
                                               "Exit_PP_Panel",
                                               "Exit_Credits_Panel",
                                               "Exit_Quit_Panel",
                                               "backFromVideoPanel",
                                               "Exit_Rate_Panel",
                                               "Exit_PowerEngine_Panel",
                                               "Exit_Customization_Panel",
                                               "Exit_Skins_Panel",
                                               "Exit_CabrioOffer_Panel",
                                               "CloseDailyRewardPanel"};
    ASSERT_EQ(expected.size(), kMenu.size());
    for (std::size_t row = 0; row < kMenu.size(); ++row) {
        SCOPED_TRACE(kMenu[row].name);
        for (std::size_t i = 0; i < kMenu.size(); ++i) {
            // Rows above the tested one are off, it and those below are on. For row 8, inQuit,
            // flags 0 to 7 are false and 8 to 15 true, so Exit_Quit_Panel must win although
            // inDailyReward is set as well.
            r.*(kMenu[i].flag) = i >= row;
        }
        menu.calls.clear();
        const int closes = daily.closes;
        // Called directly, without a key or a frame, so nothing else can change the flags between
        // setting them and routing.
        r.WhereIam();
        // The daily hub is looked at first, then the first recorded menu call. Fakes change the
        // flags when called, which is why the flags are rebuilt for every row.
        const std::string got = daily.closes != closes ? "CloseDailyRewardPanel"
                                : menu.calls.empty()   ? ""
                                                       : menu.calls.front();
        EXPECT_EQ(got, expected[row]);
    }
}

TEST_F(BackKeyTest, MenuWalksThroughTheScreensWithTheBackKey) {
    returnButton& r = InScene("Garage");
    FakeMenu& menu = e->CreateObject("garage").AddComponent<FakeMenu>();
    BackKeyHubs::menu = Ref<MenuBackKeyHub>(&menu);
    struct Walk {
        void (returnButton::*open)();
        std::vector<std::string> afterPresses; // state after each press
    };
    // The fakes' own state changes carry a walk on. From the power engine panel the presses call
    // Exit_PowerEngine_Panel, Exit_Customization_Panel and MainMenu, giving inCustomization,
    // inMotoChoose and inMainMenu.
    const std::vector<Walk> walks = {
        {&returnButton::ImInMainMenu, {"inQuit", "inMainMenu"}},
        {&returnButton::ImInPP, {"inSettings", "inMainMenu"}},
        {&returnButton::ImInPowerEngine, {"inCustomization", "inMotoChoose", "inMainMenu"}},
        {&returnButton::ImInLocation, {"inLocation"}},
        // Screens that must declare themselves when they open.
        {&returnButton::ImInSteering, {"inLocation", "inLocation"}},
        {&returnButton::ImInUnlockCity, {"inLocation"}},
        {&returnButton::ImInRate, {"inMainMenu"}},
    };
    for (const Walk& w : walks) {
        (r.*(w.open))();
        for (const std::string& state : w.afterPresses) {
            Back();
            EXPECT_EQ(SetFlags(r), state);
        }
    }
}

TEST_F(BackKeyTest, QuitOverDailyRewardClosesQuitFirst) {
    returnButton& r = InScene("Garage");
    FakeMenu& menu = e->CreateObject("garage").AddComponent<FakeMenu>();
    FakeDaily& daily = e->CreateObject("DailyReward").AddComponent<FakeDaily>();
    BackKeyHubs::menu = Ref<MenuBackKeyHub>(&menu);
    BackKeyHubs::dailyReward = Ref<DailyRewardBackKeyHub>(&daily);
    r.ImInDailyReward();
    // Must come second. ImInQuit keeps inDailyReward, so both flags are set when the key is
    // pressed; in the other order ImInDailyReward would clear inQuit and there would be no overlap
    // to test.
    r.ImInQuit();
    Back();
    EXPECT_EQ(menu.calls, std::vector<std::string>{"Exit_Quit_Panel"});
    // The fake's Exit_Quit_Panel declares the main menu, and that setter clears inDailyReward too,
    // so one flag remains.
    EXPECT_EQ(SetFlags(r), "inMainMenu");
    EXPECT_EQ(daily.closes, 0);
}

TEST_F(BackKeyTest, RoadAndFarmPauseAndResume) {
    for (const char* scene : {"Desert", "A_MainMap"}) {
        SCOPED_TRACE(scene);
        returnButton& r = InScene(scene);
        FakeLevel& hub = e->CreateObject("hub").AddComponent<FakeLevel>();
        // The same object serves as both hubs, so a press sent to the wrong one for this scene
        // shows up in the list as the other pair of names.
        BackKeyHubs::road = Ref<RoadBackKeyHub>(&hub);
        BackKeyHubs::farm = Ref<FarmBackKeyHub>(&hub);
        const bool road = std::string(scene) == "Desert";
        // Declared by hand to give both scenes the same start. Tutorial_Done is not set here, so
        // the farm may begin with its intro.
        r.ImInGamePlay();
        Back();
        EXPECT_EQ(SetFlags(r), "inPaused");
        Back();
        EXPECT_EQ(SetFlags(r), "inGamePlay");
        const std::vector<std::string> want =
            road ? std::vector<std::string>{"openOptionsPanel", "closeOptionsPanel"}
                 : std::vector<std::string>{"pauseMap", "unpauseMap"};
        EXPECT_EQ(hub.calls, want);
        // Emptied so that the check after the loop covers just the presses made on those screens.
        hub.calls.clear();
        // Screens on top where the back key does nothing.
        for (auto setter : {&returnButton::ImInEndScreen, &returnButton::ImInCarSelect,
                            &returnButton::ImInPetSelect, &returnButton::ImInTutorial}) {
            (r.*setter)();
            Back();
        }
        EXPECT_TRUE(hub.calls.empty());
    }
}

TEST_F(BackKeyTest, MissingHubOrUnknownSceneDoesNothing) {
    returnButton& r = InScene("Garage");
    r.ImInMainMenu();
    Back(); // the menu scene's quit panel answers the back key
    EXPECT_EQ(SetFlags(r), "inQuit");
    r.ImInDailyReward();
    // The flag stays set while the hub is gone. The press must then leave the state as it is,
    // since nobody closed the panel.
    BackKeyHubs::dailyReward.reset();
    Back(); // no daily reward panel
    EXPECT_EQ(SetFlags(r), "inDailyReward");

    ASSERT_TRUE(e->LoadSceneNow("tests/other")); // outside the build list
    GameObject& o = e->CreateObject("rb");
    returnButton& extra = o.AddComponent<returnButton>();
    FakeLevel& hub = e->CreateObject("hub").AddComponent<FakeLevel>();
    BackKeyHubs::road = Ref<RoadBackKeyHub>(&hub);
    BackKeyHubs::farm = Ref<FarmBackKeyHub>(&hub);
    e->Frame();
    EXPECT_EQ(extra.currentLevelID, -1);
    // The gameplay flag is set and both level hubs are present, so the silence that follows comes
    // from the scene index of -1 and not from a missing flag or hub.
    extra.ImInGamePlay();
    Back();
    EXPECT_TRUE(hub.calls.empty());
    // A hub that went with its scene is absent.
    e->Destroy(&hub.gameObject());
    e->Frame();
    // The reference was not reset by hand: it has to notice by itself that its target was
    // destroyed.
    EXPECT_FALSE(BackKeyHubs::road.alive());
}

TEST(RandomHintTest, PicksDisplaysAndCoversEveryHint) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine(/*seed=*/12345);
    ASSERT_TRUE(e->LoadSceneNow("Garage"));
    e->Frame();
    RandomHint* hint = RandomHint::Instance.get();
    ASSERT_NE(hint, nullptr);
    ui::Text* text = hint->LoadingScreenTXT.get();
    ASSERT_NE(text, nullptr);
    const auto& hints = RandomHint::hintsList();
    // The count is repeated as the upper bound of the replay's Range below. A hint added to the
    // list means changing both numbers.
    ASSERT_EQ(hints.size(), 26u);
    EXPECT_EQ(hints[7], "THERE IS A GREAT <COLOR=LIME>MYSTERY BOX</COLOR> WAITING FOR YOU ON A "
                        "<COLOR=LIME>DAILY REWARD</COLOR> DAY 5.");

    // A seeded pick gives an exact text.
    hint->DisplayRandomHint();
    EXPECT_EQ(text->text, "HINT: " + RandomHint::currentHint);
    // A second generator with the engine's seed repeats its first draw. This holds as long as
    // nothing draws from the engine's generator before the first hint, so a random call added to
    // scene start would break the comparison.
    Random replay(12345);
    EXPECT_EQ(RandomHint::currentHint, hints[static_cast<std::size_t>(replay.Range(0, 26))]);

    std::set<std::string> seen;
    // With 26 hints, the chance that 2000 even draws miss one of them is far below one in a
    // billion, and the fixed seed makes the result repeatable.
    for (int i = 0; i < 2000; ++i) {
        hint->DisplayRandomHint();
        // rfind with position 0 looks at the start of the text alone, so this is a prefix test.
        ASSERT_EQ(text->text.rfind("HINT: ", 0), 0u);
        seen.insert(RandomHint::currentHint);
    }
    // A set drops repeats, so equal sizes also require that no two hints have the same text.
    EXPECT_EQ(seen.size(), hints.size());

    // Without a text element the hint is still picked and remembered.
    hint->LoadingScreenTXT.reset();
    // `text` is the plain pointer taken earlier. The element itself still exists and can be read;
    // just the hint's reference to it was dropped.
    const std::string before = text->text;
    for (int i = 0; i < 5; ++i) {
        hint->DisplayRandomHint();
    }
    EXPECT_EQ(text->text, before);
    EXPECT_FALSE(RandomHint::currentHint.empty());
}
