// The garage's skin chooser: which skins are locked and how, the skin in use,
// browsing with its ends, the preview figure and its turntable.
#include <gtest/gtest.h>

#include "customisation/CustomisationFixture.h"
#include "customisation/Skins.h"
#include "customisation/rotateSkins.h"

using namespace customisation_test;

namespace {

// How a skin is held back, and so which controls ExpectControls looks for. A locked skin has
// exactly one way in besides the offer, a video or a race distance, so the two locked states never
// overlap.
enum class State { Unlocked, VideoLocked, RaceLocked };

// One row per skin, holding what the garage must show for it. The index counts from 0 and is the
// value kept in "selectedSkin", while the "<n>_choosed" keys count from 1: Robber has index 2 and
// key "3_choosed". The race text is compared only for a race-locked skin, so the other rows leave
// it empty.
struct SkinCase {
    const char* name;
    int index;
    const char* unlockKey; // nullptr: always available
    State locked;
    const char* raceText;
    const char* mesh;
    const char* slot0;
    const char* slot1;
};

// The race texts name the distance of the milestone that unlocks the skin
// (the race grants Prostitute at 2.5 km and Farmer_Girl at 4 km).
const SkinCase kSkins[] = {
    {"Farmer", 0, nullptr, State::Unlocked, "", "rider_farmer", "skin_farmer", "skin_farmer"},
    {"Rocker", 1, "Skin_Rocker_Unlocked", State::VideoLocked, "", "rider_normal", "skin_rocker",
     "skin_rocker"},
    {"Robber", 2, "Skin_Robber_Unlocked", State::RaceLocked, "OR\n\nRIDE 0.5 KM IN RACE MODE",
     "rider_normal", "skin_robber", "skin_robber"},
    {"Swat", 3, nullptr, State::Unlocked, "", "rider_swat", "skin_swat", "skin_swat"},
    {"Farmer_Lady", 4, nullptr, State::Unlocked, "", "rider_farmer_lady", "skin_farmer_lady",
     "skin_farmer_lady"},
    {"Policeman", 5, nullptr, State::Unlocked, "", "rider_police", "skin_policeman",
     "skin_policeman"},
    {"Sheriff", 6, "Skin_Sheriff_Unlocked", State::RaceLocked, "OR\n\nRIDE 1.5 KM IN RACE MODE",
     "rider_normal", "skin_sheriff", "skin_sheriff"},
    {"Doctor", 7, "Skin_Doctor_Unlocked", State::VideoLocked, "", "rider_normal", "skin_doctor",
     "skin_doctor"},
    {"Texas_Man", 8, nullptr, State::Unlocked, "", "rider_normal", "skin_swat", "skin_texas_man"},
    {"Prostitute", 9, "Skin_Prostitute_Unlocked", State::RaceLocked,
     "OR\n\nRIDE 2.5 KM IN RACE MODE", "rider_chick", "skin_prostitute", "skin_prostitute"},
    {"Pimp", 10, "Skin_Pimp_Unlocked", State::VideoLocked, "", "rider_normal", "skin_pimp",
     "skin_pimp"},
    {"Roadworker", 11, nullptr, State::Unlocked, "", "rider_roadworker", "skin_roadworker",
     "skin_roadworker"},
    {"Farmer_Girl", 12, "Skin_Farmer_Girl_Unlocked", State::RaceLocked,
     "OR\n\nRIDE 4 KM IN RACE MODE", "rider_farmer_lady", "skin_farmer_girl", "skin_farmer_girl"},
    {"Firefighter", 13, "Skin_Firefighter_Unlocked", State::RaceLocked,
     "OR\n\nRIDE 5 KM IN RACE MODE", "rider_firefighter", "skin_firefighter", "skin_firefighter"},
    {"Beachbabe", 14, nullptr, State::Unlocked, "", "rider_beachbabe", "skin_beachbabe",
     "skin_beachbabe"},
    {"Grandma", 15, nullptr, State::Unlocked, "", "rider_granny", "skin_grandma", "skin_grandma"},
    {"Grandpa", 16, nullptr, State::Unlocked, "", "rider_normal", "skin_grandpa", "skin_grandpa"},
    {"Hippie", 17, nullptr, State::Unlocked, "", "rider_normal", "skin_hippie", "skin_hippie"},
    {"Streetman", 18, nullptr, State::Unlocked, "", "rider_normal", "skin_streetman",
     "skin_streetman"},
    {"Redneck", 19, nullptr, State::Unlocked, "", "rider_normal", "skin_robber", "skin_redneck"},
};

// Values for the unlock keys, looked up by skin index, so the order must match kSkins. An entry
// reads "sk_" and the index plus 1: Sheriff, index 6, gets "sk_7". Skins without an unlock key
// have an empty entry, which the test never reads.
const char* const kUnlockValues[] = {"", "sk_2", "sk_3", "", "", "", "sk_7", "sk_8", "", "sk_10",
                                     "sk_11", "", "sk_13", "sk_14", "", "", "", "", "", ""};

// Helpers shared by the chooser tests. They work on stored settings and on the named scene
// objects, so a renamed object in the scene has to be renamed here as well.
class SkinsChooserTest : public CustomisationFixture {
public:
    // Reads the object's own active flag, since LockRulesAndPreview calls this without opening the
    // skin panel. An object that is not found counts as hidden.
    bool Shown(const char* name) {
        engine::GameObject* o = Object(name);
        return o != nullptr && o->activeSelf();
    }
    // Checks all four controls on every call, so a control left over from the previous state is
    // noticed too. The select button and the lock are opposites; the kind of lock then decides
    // between the video button and the race text.
    void ExpectControls(State s, const char* raceText) {
        EXPECT_EQ(Shown("SelectSkinButton"), s == State::Unlocked);
        EXPECT_EQ(Shown("SkinLock"), s != State::Unlocked);
        EXPECT_EQ(Shown("WatchVideoSkinButton"), s == State::VideoLocked);
        EXPECT_EQ(Shown("RaceUnlockText"), s == State::RaceLocked);
        if (s == State::RaceLocked) {
            EXPECT_EQ(Text("RaceUnlockText"), raceText);
        }
    }
    // The material list is compared in slot order and in length. Order matters for skins with two
    // different materials, such as Texas_Man with skin_swat first and skin_texas_man second.
    void ExpectPreview(const SkinCase& c) {
        EXPECT_EQ(Materials("SkinPreview"), (std::vector<std::string>{c.slot0, c.slot1}));
        auto* skinned = Object("SkinPreview")->GetComponent<engine::SkinnedMeshRenderer>();
        EXPECT_EQ(skinned->sharedMesh.name(), c.mesh);
    }
    // Reaches any skin in one step by storing the index and running the checker by hand, with no
    // arrow taps. Writing the setting alone would leave the preview and the controls as they were.
    void Browse(int index) {
        settings().SetInt("selectedSkin", index);
        Chooser().Skin_Checker();
    }
};

class SkinCases : public SkinsChooserTest, public ::testing::WithParamInterface<SkinCase> {};

// Runs once per skin. A skin without an unlock key stops after the first checks; a locked one is
// then opened in two separate ways, by its key and by the offer.
TEST_P(SkinCases, LockRulesAndPreview) {
    const SkinCase& c = GetParam();
    Open();
    Browse(c.index);
    ExpectPreview(c);
    ExpectControls(c.locked, c.raceText);
    if (c.unlockKey != nullptr) {
        // Its unlock key, whatever its value.
        settings().SetString(c.unlockKey, kUnlockValues[c.index]);
        Chooser().Skin_Checker();
        ExpectControls(State::Unlocked, "");
        // The key has to go before the offer is switched on, otherwise the next check would pass
        // because of the key and prove nothing about the offer.
        settings().DeleteKey(c.unlockKey);
        // The offer, for this run of the app only; no key is written.
        garage::skins_unlocked_by_offer = true;
        Chooser().Skin_Checker();
        ExpectControls(State::Unlocked, "");
        EXPECT_FALSE(settings().HasKey(c.unlockKey));
        // The unlock key is absent and the offer was never stored, so after a restart the skin
        // must be locked again in its original way.
        Restart();
        Browse(c.index);
        ExpectControls(c.locked, c.raceText);
    }
}

// Names each run after its skin, for instance LockRulesAndPreview/Farmer_Lady. GoogleTest needs
// these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EverySkin, SkinCases, ::testing::ValuesIn(kSkins),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row lists the chosen keys that exist and the skin they must lead to. Keys 3 and 9 give the
// lower one, 3, which is index 2, Robber; with no key at all the result is Farmer.
TEST_F(SkinsChooserTest, TheSkinInUseIsTheLowestChosenKey) {
    struct Case {
        std::vector<int> chosen; // n of the "<n>_choosed" keys present
        const char* skin;
    };
    for (const Case& c : {Case{{}, "Farmer"}, Case{{1, 5}, "Farmer"}, Case{{3, 9}, "Robber"},
                          Case{{20}, "Redneck"}, Case{{12}, "Roadworker"}}) {
        // Wipes the keys of the previous row, as a leftover lower key would win over the new ones.
        // The gate is passed again only after the wipe.
        settings().DeleteAll();
        PassGateEarlier();
        for (int n : c.chosen) {
            // The value is empty on purpose: the presence of the key decides, not its content.
            settings().SetString(std::to_string(n) + "_choosed", "");
        }
        Restart();
        EXPECT_EQ(customisation::SkinTable()[static_cast<std::size_t>(Chooser().previewSkin())].name,
                  std::string(c.skin));
    }
}

// All twenty keys exist at the start, so selecting index 19 has to write "20_choosed" and also
// remove the nineteen others. Going back to index 0 shows the same in the other direction.
TEST_F(SkinsChooserTest, SelectingWritesOneChosenKey) {
    for (int n = 1; n <= 20; ++n) {
        settings().SetString(std::to_string(n) + "_choosed", "x");
    }
    Open();
    settings().SetInt("selectedSkin", 19);
    Chooser().Select_Skin_Button();
    EXPECT_EQ(settings().GetString("20_choosed"), "20ch");
    for (int n = 1; n < 20; ++n) {
        EXPECT_FALSE(settings().HasKey(std::to_string(n) + "_choosed")) << n;
    }
    settings().SetInt("selectedSkin", 0);
    Chooser().Select_Skin_Button();
    EXPECT_EQ(settings().GetString("1_choosed"), "1ch");
    EXPECT_FALSE(settings().HasKey("20_choosed"));
    // An index that is no skin writes nothing.
    settings().SetInt("selectedSkin", 20);
    Chooser().Select_Skin_Button();
    EXPECT_EQ(settings().GetString("1_choosed"), "1ch");
    EXPECT_FALSE(settings().HasKey("21_choosed"));
}

// Down raises the index and Up lowers it. The label is one higher than the index, so index 0 reads
// "1/20" and index 19 reads "20/20".
TEST_F(SkinsChooserTest, TheArrowsStopAtBothEnds) {
    Open();
    Tap("SkinsButton");
    EXPECT_FALSE(Active("SkinUpButton")) << "no previous skin at 0";
    EXPECT_EQ(Text("SkinNumber"), "1/20");
    EXPECT_EQ(Text("SkinName"), "FARMER");
    // A call at the end is refused.
    Chooser().Up_Arrow();
    EXPECT_EQ(settings().GetInt("selectedSkin", 0), 0);
    // Eighteen taps lead from index 0 to 18, the last position that still has a next skin; the
    // single tap after the loop reaches the end.
    for (int i = 0; i < 18; ++i) {
        Tap("SkinDownButton");
    }
    EXPECT_TRUE(Active("SkinDownButton"));
    Tap("SkinDownButton");
    EXPECT_EQ(settings().GetInt("selectedSkin", 0), 19);
    EXPECT_FALSE(Active("SkinDownButton")) << "no next skin at 19";
    EXPECT_EQ(Text("SkinNumber"), "20/20");
    EXPECT_EQ(Text("SkinName"), "REDNECK");
    Chooser().Down_Arrow();
    EXPECT_EQ(settings().GetInt("selectedSkin", 0), 19);
    EXPECT_EQ(Text("SkinName"), "REDNECK");
    Tap("SkinUpButton");
    EXPECT_EQ(settings().GetInt("selectedSkin", 0), 18);
    EXPECT_TRUE(Active("SkinDownButton"));
}

TEST_F(SkinsChooserTest, AStoredIndexOutsideTheListIsRepaired) {
    settings().SetInt("selectedSkin", 27);
    Open();
    // The default of -1 tells a repaired value of 0 apart from a key that was merely deleted.
    EXPECT_EQ(settings().GetInt("selectedSkin", -1), 0) << "repaired when the chooser starts";
    EXPECT_EQ(Text("SkinName"), "FARMER");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "selectedSkin 27")) << log.Dump();

    // Changed from outside afterwards: the next arrow puts the index to 0
    // and shows only the name of skin 0.
    Tap("SkinsButton");
    Tap("SkinDownButton");
    Tap("SkinDownButton");
    ASSERT_EQ(Text("SkinNumber"), "3/20");
    // The preview stands at index 2 here, so a figure or number that stays put can be told from
    // one reset to skin 0.
    settings().SetInt("selectedSkin", -4);
    Chooser().Skin_Checker();
    EXPECT_EQ(Chooser().previewSkin(), 2) << "the checker ignores an index that is no skin";
    Tap("SkinDownButton");
    EXPECT_EQ(settings().GetInt("selectedSkin", -1), 0);
    EXPECT_EQ(Text("SkinName"), "FARMER");
    EXPECT_EQ(Text("SkinNumber"), "3/20");
    EXPECT_EQ(Chooser().previewSkin(), 2);
}

// Key 4 is index 3, the skin in use, while the browsed index is still 0. The first tap therefore
// leads to index 1, not 4: browsing continues from "selectedSkin", whatever the figure shows.
TEST_F(SkinsChooserTest, BrowsingAndClosingShowTheSkinInUseAgain) {
    settings().SetString("4_choosed", "4ch");
    Open();
    EXPECT_EQ(Chooser().previewSkin(), 3) << "the preview starts with the skin in use";
    Tap("SkinsButton");
    Tap("SkinDownButton");
    EXPECT_EQ(Chooser().previewSkin(), 1);
    Tap("SkinsExitButton");
    EXPECT_EQ(Chooser().previewSkin(), 3);
    EXPECT_EQ(settings().GetInt("selectedSkin", 0), 1) << "the browsed index is kept";
}

// Two skins are in play: index 1, Rocker, is browsed and video-locked, and index 3, Swat, is in
// use and free. The controls follow the first and the figure the second.
TEST_F(SkinsChooserTest, ALockedBrowsedSkinShowsItsLockFromTheStart) {
    settings().SetInt("selectedSkin", 1);
    settings().SetString("4_choosed", "4ch");
    Open();
    Tap("SkinsButton");
    EXPECT_FALSE(Active("SelectSkinButton"));
    EXPECT_TRUE(Active("SkinLock"));
    EXPECT_TRUE(Active("WatchVideoSkinButton"));
    EXPECT_EQ(Chooser().previewSkin(), 3) << "the preview shows the skin in use";
}

TEST_F(SkinsChooserTest, TheTurntableSpinsAndFollowsADrag) {
    Open();
    auto& turntable = *Object("SkinPreview")->GetComponent<rotateSkins>();
    EXPECT_FALSE(turntable.enabled()) << "only while the skin panel is open";
    Tap("SkinsButton");
    EXPECT_TRUE(turntable.enabled());
    auto& t = Object("SkinPreview")->transform();
    t.SetLocalEulerAngles({0, 0, 0});
    e->Frame();
    EXPECT_NEAR(t.localEulerAngles().y, turntable.sensitivity, 1e-3) << "one frame's spin";

    t.SetLocalEulerAngles({0, 90, 0});
    e->input().QueuePointerDown({100, 100});
    e->Frame();
    e->input().QueuePointerDrag({10, 5});
    e->Frame();
    // The two parts of the drag are added, 10 + 5 = 15, and turn the figure backwards. Neither the
    // frame of the press nor that of the drag adds the free spin, which would make the angle
    // larger.
    EXPECT_NEAR(t.localEulerAngles().y, 90 - 15 * turntable.sensitivity, 1e-3);
    e->input().QueuePointerUp();
    e->Frame();
    Tap("SkinsExitButton");
    EXPECT_FALSE(turntable.enabled());
}

} // namespace
