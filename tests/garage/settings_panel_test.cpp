// The menu's settings panel: each toggle's stored keys, what it applies at
// once and what the panel shows; the panel opened on stored values,
// damaged ones too; the back key.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/graphics/Looks.h"
#include "engine/ui/Image.h"
#include "garage/GarageFixture.h"
#include "garage/panels/SettingsPanel.h"

namespace garage_test {
namespace {

// Opens the garage menu on stored settings, taps the settings panel's buttons and checks the
// stored keys, the engine state and which objects are shown. Values under test go into settings()
// before OpenSettings, so the panel opens on them. BackKey().WhereIam() stands for a press of the
// back key and closes the panel, so a later tap on SettingsButton shows what a reopened panel
// makes of the stored keys. Two tables drive the parameterised suites, one of toggles and one of
// stored volumes.
class SettingsPanelTest : public GarageFixture {
public:
    void OpenSettings() {
        Open();
        Tap("SettingsButton");
    }
    // A missing object and an object without an Image both give "<no image>", so a sprite check
    // fails with readable text instead of dereferencing null.
    std::string Sprite(const std::string& name) {
        engine::GameObject* o = Object(name);
        auto* image = o == nullptr ? nullptr : o->GetComponent<engine::ui::Image>();
        return image == nullptr ? "<no image>" : image->sprite;
    }
};

TEST_F(SettingsPanelTest, OpensFromTheStartPanelAndTheBackKeyReturns) {
    OpenSettings();
    EXPECT_TRUE(Active("SettingsPanel"));
    EXPECT_FALSE(Active("start panel content"));
    EXPECT_TRUE(BackKey().inSettings);
    EXPECT_EQ(Count("panel_settings"), 1);
    // The back key acts on where the player is: with inSettings set it closes the panel, and
    // inMainMenu is set afterwards.
    BackKey().WhereIam();
    EXPECT_FALSE(Active("SettingsPanel"));
    EXPECT_TRUE(Active("start panel content"));
    EXPECT_TRUE(BackKey().inMainMenu);
}

TEST_F(SettingsPanelTest, AFirstLaunchShowsTheDefaults) {
    OpenSettings();
    EXPECT_TRUE(Active("button_muteoff")) << "sound on";
    EXPECT_FALSE(Active("button_muteon"));
    EXPECT_TRUE(Active("button_musicon"));
    EXPECT_TRUE(Active("button_kmh"));
    EXPECT_FALSE(Active("button_mph"));
    EXPECT_TRUE(Active("button_gif_on"));
    EXPECT_TRUE(Active("button_gif_text"));
    EXPECT_EQ(Sprite("touchControls"), "yellow_active_button");
    EXPECT_EQ(Sprite("tiltControls"), "gray_deactive_button");
    // Showing the defaults must not write them. The key stays absent and the listener still plays
    // at 1.
    EXPECT_FALSE(settings().HasKey("volume"));
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
}

// The table below fills this by position, so the order of the fields matters. The steering rows
// leave shown and hidden empty, because those two buttons change their sprite and not their
// visibility.
struct ToggleCase {
    const char* name;
    std::function<void(engine::Settings&)> seed;
    const char* tap;
    std::vector<std::pair<const char*, const char*>> stored; // key, string value
    std::vector<const char*> deleted;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
    const char* event;
};

class SettingsToggle : public SettingsPanelTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SettingsToggle, StoresShowsAndLogs) {
    const ToggleCase& c = GetParam();
    // A row with {} holds an empty std::function, which tests false here. Calling it would throw
    // std::bad_function_call.
    if (c.seed) {
        c.seed(settings());
    }
    OpenSettings();
    Tap(c.tap);
    for (const auto& [key, value] : c.stored) {
        // The fallback "<absent>" differs from the values in the table, so a missing key cannot
        // pass as a stored one.
        EXPECT_EQ(settings().GetString(key, "<absent>"), value) << key;
    }
    for (const char* key : c.deleted) {
        EXPECT_FALSE(settings().HasKey(key)) << key;
    }
    for (const char* name : c.shown) {
        EXPECT_TRUE(Active(name)) << name;
    }
    for (const char* name : c.hidden) {
        EXPECT_FALSE(Active(name)) << name;
    }
    // Counted before the panel is reopened, so the one event belongs to the tap.
    EXPECT_EQ(Count(c.event), 1) << c.event;
    // The panel opened again shows the same state.
    BackKey().WhereIam();
    Tap("SettingsButton");
    for (const char* name : c.shown) {
        EXPECT_TRUE(Active(name)) << "after reopening: " << name;
    }
}

// The lambda copies the list because gtest keeps it in the parameter and runs it long after this
// call has returned. The pointers inside stay valid because they point to string literals.
auto Seed(std::vector<std::pair<const char*, const char*>> keys) {
    return [keys](engine::Settings& s) {
        for (const auto& [k, v] : keys) {
            s.SetString(k, v);
        }
    };
}

// A button's name tells the present state, not what a tap does. In the musicOn row the seed stores
// MusicOff, so button_musicoff is on show; tapping it stores MusicOn, deletes MusicOff and brings
// up button_musicon. The GIF switch has one key where absence means on, so gifOff deletes nothing
// and gifOn stores nothing. The last argument names the tests, and gtest needs those names to be
// unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsToggle,
    ::testing::Values(
        ToggleCase{"musicOff", {}, "button_musicon", {{"MusicOff", "musoff"}}, {"MusicOn"},
                   {"button_musicoff"}, {"button_musicon", "MusicObj"}, "panel_settings_music_off"},
        ToggleCase{"musicOn", Seed({{"MusicOff", "musoff"}}), "button_musicoff",
                   {{"MusicOn", "muson"}}, {"MusicOff"}, {"button_musicon", "MusicObj"},
                   {"button_musicoff"}, "panel_settings_music_on"},
        ToggleCase{"mph", Seed({{"KMH", "km"}}), "button_kmh", {{"MPH", "mp"}}, {"KMH"},
                   {"button_mph"}, {"button_kmh"}, "panel_settings_mph"},
        ToggleCase{"kmh", Seed({{"MPH", "mp"}}), "button_mph", {{"KMH", "km"}}, {"MPH"},
                   {"button_kmh"}, {"button_mph"}, "panel_settings_kmh"},
        ToggleCase{"gifOff", {}, "button_gif_on", {{"GIF_OFF", "gio"}}, {}, {"button_gif_off"},
                   {"button_gif_on"}, "panel_settings_gif_off"},
        ToggleCase{"gifOn", Seed({{"GIF_OFF", "gio"}}), "button_gif_off", {}, {"GIF_OFF"},
                   {"button_gif_on"}, {"button_gif_off"}, "panel_settings_gif_on"},
        ToggleCase{"qualityHigh", Seed({{"Low_Quality", "loq"}}), "button_hiQuality_off",
                   {{"Hi_Quality", "hiq"}}, {"Low_Quality"}, {"button_hiQuality_on"},
                   {"button_hiQuality_off"}, "panel_settings_quality_hi"},
        ToggleCase{"qualityLow", Seed({{"Hi_Quality", "hiq"}}), "button_hiQuality_on",
                   {{"Low_Quality", "loq"}}, {"Hi_Quality"}, {"button_hiQuality_off"},
                   {"button_hiQuality_on"}, "panel_settings_quality_low"},
        ToggleCase{"tilt", Seed({{"Steer_Arrows", "2"}}), "tiltControls", {{"Steer_Tilt", "3"}},
                   {"Steer_Arrows"}, {}, {}, "steering_tilt"},
        ToggleCase{"arrows", Seed({{"Steer_Tilt", "3"}}), "touchControls",
                   {{"Steer_Arrows", "2"}}, {"Steer_Tilt"}, {}, {}, "steering_arrows"}),
    [](const auto& info) { return std::string(info.param.name); });

// button_muteoff is on show while sound plays, so tapping it mutes. The volume goes from 1 to 0,
// and after reopening button_muteon takes it back to 1, with one event for each direction.
TEST_F(SettingsPanelTest, MutingStoresZeroSilencesAtOnceAndShowsMutedWhenReopened) {
    OpenSettings();
    Tap("button_muteoff");
    // The fallback -1 tells a missing key from a stored 0.
    EXPECT_EQ(settings().GetFloat("volume", -1), 0.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(Count("panel_settings_mute_on"), 1);
    BackKey().WhereIam();
    Tap("SettingsButton");
    EXPECT_TRUE(Active("button_muteon"));
    EXPECT_FALSE(Active("button_muteoff"));
    Tap("button_muteon");
    EXPECT_EQ(settings().GetFloat("volume", -1), 1.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(Count("panel_settings_mute_off"), 1);
}

// The two buttons act as a pair: a tap gives the tapped one the yellow sprite and must turn the
// other gray. Both directions are tried.
TEST_F(SettingsPanelTest, SteeringSpritesFollowTheChoice) {
    OpenSettings();
    Tap("tiltControls");
    EXPECT_EQ(Sprite("tiltControls"), "yellow_active_button");
    EXPECT_EQ(Sprite("touchControls"), "gray_deactive_button");
    Tap("touchControls");
    EXPECT_EQ(Sprite("touchControls"), "yellow_active_button");
    EXPECT_EQ(Sprite("tiltControls"), "gray_deactive_button");
}

struct StoredVolumeShown {
    const char* name;
    float stored;
    bool muted;
};

class DamagedVolume : public SettingsPanelTest,
                      public ::testing::WithParamInterface<StoredVolumeShown> {};

// The stored value is put in before the panel opens. Whatever it was, StoredVolume must come back
// as a number from 0 to 1, and the mute button must agree with it.
TEST_P(DamagedVolume, ShowsTheVolumeThatPlays) {
    settings().SetFloat("volume", GetParam().stored);
    OpenSettings();
    EXPECT_EQ(Active("button_muteon"), GetParam().muted);
    EXPECT_EQ(Active("button_muteoff"), !GetParam().muted);
    // NaN fails ordered comparisons too, so the range checks below would also reject it. This
    // check names the cause.
    EXPECT_FALSE(std::isnan(SettingsPanel::StoredVolume()));
    EXPECT_GE(SettingsPanel::StoredVolume(), 0.0f);
    EXPECT_LE(SettingsPanel::StoredVolume(), 1.0f);
}

// A stored -3 shows as muted just like 0, while 9 and NaN show as sound on. A half volume also
// counts as on.
INSTANTIATE_TEST_SUITE_P(Settings, DamagedVolume,
                         ::testing::Values(StoredVolumeShown{"zero", 0.0f, true},
                                           StoredVolumeShown{"below", -3.0f, true},
                                           StoredVolumeShown{"above", 9.0f, false},
                                           StoredVolumeShown{"notANumber", std::nanf(""), false},
                                           StoredVolumeShown{"half", 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPanelTest, ALowMemoryDeviceOffersNoQualitySwitchAndStaysLow) {
    device().SetMemoryMB(2048);
    settings().SetString("Low_Memory_2048", "lomem2048");
    settings().SetString("Low_Quality", "loq");
    OpenSettings();
    EXPECT_FALSE(Active("button_hiQuality_on"));
    EXPECT_FALSE(Active("button_hiQuality_off"));
    // Level 1 is the low setting on this 2048 MB device. The 1024 MB device in the next test goes
    // down to 0.
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    // A stray call cannot raise it either.
    SettingsPanel::Instance->Quality_Hi();
    EXPECT_FALSE(settings().HasKey("Hi_Quality"));
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
}

TEST_F(SettingsPanelTest, LowQualityOnTheSmallestDevicesKeepsTheLowestLevel) {
    device().SetMemoryMB(1024);
    settings().SetString("Hi_Quality", "hiq");
    OpenSettings();
    // Called on the instance and not through a button, so the check does not depend on the panel
    // showing a switch on such a device.
    SettingsPanel::Instance->Quality_Low();
    EXPECT_EQ(settings().GetString("Low_Quality", ""), "loq");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
}

TEST_F(SettingsPanelTest, AForcedGifOffHidesAllGifControls) {
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off ? "GIF off" : "GIF on");
        // Rebuilds the fixture by hand so that each pass opens a new menu. Calls stay paired,
        // because gtest has run SetUp before the body and runs TearDown after it.
        TearDown();
        SetUp();
        settings().SetString("GIF_OFF_FORCE", "gfio");
        if (off) {
            settings().SetString("GIF_OFF", "gio");
        }
        OpenSettings();
        EXPECT_FALSE(Active("button_gif_on"));
        EXPECT_FALSE(Active("button_gif_off"));
        EXPECT_FALSE(Active("button_gif_text"));
    }
}

TEST_F(SettingsPanelTest, TheRemoteTiltSwitchHidesTiltOnlyForArrowsPlayers) {
    for (const bool tilt : {false, true}) {
        SCOPED_TRACE(tilt ? "steers by tilt" : "steers by arrows");
        TearDown();
        SetUp();
        settings().SetString("RCONF_TILT_OFF", "x");
        // Both choices follow the same flag: true stores Steer_Tilt as "3", false stores
        // Steer_Arrows as "2". With the remote key present the tilt button must stay for the first
        // and go for the second.
        settings().SetString(tilt ? "Steer_Tilt" : "Steer_Arrows", tilt ? "3" : "2");
        OpenSettings();
        EXPECT_EQ(Active("tilt_button_settings"), tilt);
    }
}

} // namespace
} // namespace garage_test
