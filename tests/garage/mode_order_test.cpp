// The mode buttons' order from the remote configuration, the two-button
// layout without demolition, and the demolition padlock with its one-time
// unlock effect.
#include "engine/graphics/Animator.h"
#include "engine/ui/RectTransform.h"
#include "garage/GarageFixture.h"

namespace garage_test {
namespace {

// Drives the mode choice through the garage scene and checks what it leaves in the scene and in
// the settings. Each test stores its settings or remote values first, then opens the garage, and
// only afterwards taps buttons and reads positions, sizes, sprites and sounds. The small helpers
// look objects up by name, so the names are part of what is tested. Tests that loop over several
// values restart the fixture for each one, because the values have to be in place before the
// garage opens.
class ModeOrder : public GarageFixture {
public:
    // Dereferences the instance without a check, so a live manager is needed: call it after the
    // garage has been opened.
    GameModeOrderManager& Order() { return *GameModeOrderManager::Instance.get(); }
    // Neither the object nor its RectTransform is checked for null, so the name must belong to a
    // scene object that has one.
    engine::Vec2 Position(const std::string& name) {
        return Object(name)->GetComponent<engine::ui::RectTransform>()->anchoredPosition;
    }
    // Only the width is read; a wrong height would go unnoticed by the size checks.
    float Size(const std::string& name) {
        return Object(name)->GetComponent<engine::ui::RectTransform>()->sizeDelta.x;
    }
    std::string Sprite(const std::string& name) {
        return Object(name)->GetComponent<engine::ui::Image>()->sprite;
    }
    // Sets the value on the server side only. The garage still has to open and run for a while
    // before the order can be read back.
    void RemoteOrder(const std::string& order) {
        remote().SetServerValues(nlohmann::json{{"rconf_game_mode_order", order}});
    }
};

// An order counts only when it holds r, f and d once each, in either case, and it comes back in
// lower case. "DRF" gives "drf", while "rrf" has the right length but repeats r and lacks d, so it
// falls back to "rfd" like the empty, the too long and the foreign string.
TEST_F(ModeOrder, TheRemoteOrderIsValidated) {
    struct Case {
        std::string remote;
        const char* expected;
    };
    for (const Case& c : {Case{"DRF", "drf"}, Case{"fdr", "fdr"}, Case{"rrf", "rfd"},
                          Case{"", "rfd"}, Case{"rfdx", "rfd"}, Case{"xyz", "rfd"}}) {
        SCOPED_TRACE(c.remote);
        // The framework has already called SetUp for this test, so it is undone before a new one
        // starts. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        RemoteOrder(c.remote);
        Open();
        RunFor(1.0); // the remote values arrive
        firebase_init_kvt::SetAnalyticsReady(true);
        EXPECT_EQ(GameModeOrderManager::GM_Validate_Order_from_RCONF(), c.expected);
    }
    firebase_init_kvt::SetAnalyticsReady(false);
    EXPECT_EQ(GameModeOrderManager::GM_Validate_Order_from_RCONF(), std::string("rfd"));
}

// The position of a letter in the order picks the slot: with "dfr" demolition goes left, farm to
// the middle and race right. The middle slot is the large one, 135 wide against 110, with its text
// at size 39.
TEST_F(ModeOrder, ButtonsTakeTheirSlots) {
    RemoteDemolitionLock({{"rconf_game_mode_order", "dfr"}});
    Open();
    RunFor(1.0);
    firebase_init_kvt::SetAnalyticsReady(true);
    Tap("PlayButton");
    EXPECT_EQ(Order().gameMode, "dfr");
    EXPECT_EQ(Position("DemolitionModeButton"), engine::Vec2(125, -35.2f));
    EXPECT_EQ(Size("DemolitionModeButton"), 110);
    EXPECT_EQ(Position("FarmModeButton"), engine::Vec2(305.6f, -35.4f));
    EXPECT_EQ(Size("FarmModeButton"), 135);
    EXPECT_EQ(Position("RaceModeButton"), engine::Vec2(481, -35.2f));
    EXPECT_EQ(Object("FarmModeText")->GetComponent<engine::ui::Text>()->fontSize, 39);
    EXPECT_EQ(Position("DemolitionPadlock"), engine::Vec2(102, -40))
        << "the left padlock slot has a position of its own";
    EXPECT_TRUE(Object("DemolitionPadlock")->activeSelf());
    EXPECT_EQ(Sprite("DemolitionModeButton"), "demolition_locked");
    EXPECT_EQ(Object("RacePlate")->GetComponent<engine::ui::Image>()->alpha(), 1.0f);
}

// Value 1 puts race left and farm right, and 2 swaps them. Value 3 also hides demolition but moves
// nothing.
TEST_F(ModeOrder, TwoButtonLayoutWithoutDemolition) {
    for (int value : {1, 2, 3}) {
        SCOPED_TRACE(value);
        TearDown();
        SetUp();
        settings().SetInt("RCONF_EXCLUDE_DEMOLITION", value);
        RemoteDemolitionLock();
        OpenGarage();
        Tap("RaceButton");
        EXPECT_FALSE(Active("DemolitionModeButton"));
        EXPECT_FALSE(Active("DemolitionPadlock")) << "no padlock logic";
        EXPECT_EQ(Object("RaceModeText")->GetComponent<engine::ui::Text>()->fontSize, 39);
        // Race stays at 125, the left slot of the three-button layout, so the two-button positions
        // below don't apply.
        if (value == 3) {
            EXPECT_EQ(Position("RaceModeButton"), engine::Vec2(125, -35.2f)) << "not moved";
            continue;
        }
        // These two slots belong to this layout alone; the three-button one uses 125, 305.6 and
        // 481.
        const engine::Vec2 left(189, -35.2f), right(411, -35.4f);
        EXPECT_EQ(Position("RaceModeButton"), value == 1 ? left : right);
        EXPECT_EQ(Position("FarmModeButton"), value == 1 ? right : left);
        EXPECT_EQ(Size("FarmModeButton"), 135);
        EXPECT_EQ(Size("FarmPlate"), 140);
    }
}

// The unlock has two stages. Opening the garage with both settings stored writes a pending key,
// and the end of the effect replaces it with the permanent one. Until then the sprite and the lock
// disagree on purpose.
TEST_F(ModeOrder, ThePadlockLiftsOnceWithItsEffect) {
    RemoteDemolitionLock();
    settings().SetString("RaceDialogOK", "x");
    settings().SetString("City_Unlocked", "ciun");
    OpenGarage();
    EXPECT_EQ(settings().GetString("DEMOLITION_UNLOCK_1ST_TIME"), "dmunl1st");
    EXPECT_FALSE(settings().HasKey("DEMOLITION_ALWAYS_UNLOCKED"));
    EXPECT_EQ(Sprite("DemolitionModeButton"), "demolition_unlocked") << "shown unlocked, pending";
    EXPECT_TRUE(garage::DemolitionLocked()) << "still locked until the effect ends";

    Tap("RaceButton");
    EXPECT_TRUE(Active("DemolitionPadlock"));
    EXPECT_EQ(Plays("menu_reward_unlocked"), 1u);
    Tap("DemolitionModeButton");
    EXPECT_EQ(Plays("menu_access_denied"), 1u) << "locked while the effect runs";
    // Counted from the tap on the race button, the sprite is still unlocked after 0.3 seconds, has
    // turned to locked by 0.55, and the whole effect is over by 1.65.
    RunFor(0.3);
    EXPECT_TRUE(Object("DemolitionPadlock")->GetComponent<engine::Animator>()->enabled());
    EXPECT_EQ(Sprite("DemolitionModeButton"), "demolition_unlocked");
    RunFor(0.25);
    EXPECT_EQ(Sprite("DemolitionModeButton"), "demolition_locked");
    RunFor(1.1);
    EXPECT_FALSE(settings().HasKey("DEMOLITION_UNLOCK_1ST_TIME"));
    EXPECT_EQ(settings().GetString("DEMOLITION_ALWAYS_UNLOCKED"), "dmunl");
    EXPECT_FALSE(Active("DemolitionPadlock"));
    EXPECT_FALSE(garage::DemolitionLocked());

    // The next visit shows no padlock and plays no effect.
    ReturnToMenu();
    RunFor(0.1);
    Tap("PlayButton");
    Tap("RaceButton");
    EXPECT_FALSE(Active("DemolitionPadlock"));
    // The count runs on from the first visit, so 1 means that nothing was added.
    EXPECT_EQ(Plays("menu_reward_unlocked"), 1u);
}

// The two settings that start the unlock in the previous test are left out here, so no pending key
// may appear and the text keeps its locked colour.
TEST_F(ModeOrder, WithoutProgressTheLockStays) {
    RemoteDemolitionLock();
    OpenGarage();
    Tap("RaceButton");
    EXPECT_TRUE(Active("DemolitionPadlock"));
    EXPECT_EQ(Object("DemolitionModeText")->GetComponent<engine::ui::Text>()->color,
              GameModeOrderManager::demoLockedColor);
    EXPECT_FALSE(settings().HasKey("DEMOLITION_UNLOCK_1ST_TIME"));
}

} // namespace
} // namespace garage_test
