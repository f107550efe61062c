// The weather and time of day: the stored key chooses the look of each of
// the three scenes (the real menu, and the farm map and road test scenes
// under assets/tests/weather), the menu's buttons keep exactly one key, and
// the rain's lightning keeps to one schedule and never outlives its look.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Transform.h"
#include "engine/graphics/Looks.h"
#include "engine/ui/Effects.h"
#include "garage/GarageFixture.h"
#include "garage/weather/weatherController.h"

namespace garage_test {
namespace {

using Look = weatherController::Look;

// Follows the weather from its stored key to the picture: weatherController picks one look from
// these four keys and sets the sky, the fog, the sun and the ground textures for the loaded scene.
// In the menu a button replaces the stored key and applies its look at once. Rain also starts a
// thunder schedule that flashes the sun's intensity, so those tests step the clock around the
// expected strikes and read intensity and sound together. Leaving rain has to stop the schedule as
// well as restore the light.
constexpr const char* kKeys[] = {"Weather_Day", "Weather_Night", "Weather_Sunset", "Weather_Rain"};

class WeatherTest : public GarageFixture {
public:
    // Store the weather key before this call, since the scene takes its look as it starts. The 0.1
    // s run here counts towards the lightning times checked later.
    void LoadLevel(const char* scene) { ASSERT_TRUE(e->LoadSceneNow(std::string("tests/weather/") + scene)); RunFor(0.1); }
    void OpenSettings() {
        Open();
        Tap("SettingsButton");
    }
    // Looked up on each call, so it follows the controller of whichever scene is loaded. A scene
    // must be loaded first.
    weatherController& Weather() { return *weatherController::Instance.get(); }
    engine::Light& Sun() { return *Weather().dirLight.get(); }
    float Intensity() { return Sun().intensity; }
    int StoredKeys() {
        int n = 0;
        for (const char* key : kKeys) {
            n += settings().HasKey(key) ? 1 : 0;
        }
        return n;
    }
    std::size_t Thunders() { return Plays("menu_thunder"); }
};

// Brings an angle into 0 to 360 so that equal directions compare equal. fmod keeps the sign, so
// -153 stays -153 and becomes 207 by adding 360, while 215.2 is returned as it is.
float Wrap(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360 : d;
}

// A row is one complete look in one scene, filled by position. The rotation may hold negative
// degrees, because both sides are wrapped before they are compared.
struct LookCase {
    const char* name;
    const char* scene; // "Garage", or a test scene of tests/weather
    const char* key;   // nullptr: none stored
    const char* sky;
    engine::Color ambient;
    engine::Color fog;
    float fogStart, fogEnd;
    float intensity;
    engine::Color light;
    engine::Vec3 rotation;
    const char* sand;
    const char* road;
};

class WeatherLook : public WeatherTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(WeatherLook, SetsTheSkyFogAndSun) {
    const LookCase& c = GetParam();
    if (c.key != nullptr) {
        // The value "x" is none of the markers the buttons write, so a look must be chosen by the
        // key's presence alone.
        settings().SetString(c.key, "x");
    }
    if (std::string(c.scene) == "Garage") {
        Open();
    } else {
        LoadLevel(c.scene);
    }
    // Fatal, because the checks below dereference the instance through Weather() and Sun().
    ASSERT_NE(weatherController::Instance.get(), nullptr);
    EXPECT_EQ(engine::RenderSettings::skybox().name(), c.sky);
    EXPECT_EQ(engine::RenderSettings::ambientLight(), c.ambient);
    EXPECT_EQ(engine::RenderSettings::fogColor(), c.fog);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), c.fogStart);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), c.fogEnd);
    EXPECT_FLOAT_EQ(Intensity(), c.intensity);
    EXPECT_EQ(Sun().color, c.light);
    const engine::Vec3 r = Sun().transform().localEulerAngles();
    EXPECT_NEAR(Wrap(r.x), Wrap(c.rotation.x), 0.01) << "x";
    EXPECT_NEAR(Wrap(r.y), Wrap(c.rotation.y), 0.01) << "y";
    EXPECT_NEAR(Wrap(r.z), Wrap(c.rotation.z), 0.01) << "z";
    EXPECT_EQ(Weather().sand_bright.mainTexture().name(), c.sand);
    EXPECT_EQ(Weather().road_bright.mainTexture().name(), c.road);
}

// These colours belong to a look and are the same in each scene of the table, while fog distances,
// sun strength and sun angle vary by scene. Two are shared between roles: the day's ambient colour
// is also its sunlight, and rain uses the night's ambient colour.
constexpr engine::Color kDayAmbient{0.57f, 0.57f, 0.57f};
constexpr engine::Color kDayFog{0.95f, 0.98f, 1};
constexpr engine::Color kNightAmbient{0.48f, 0.44f, 0.76f};
constexpr engine::Color kNightFog{0.3f, 0.25f, 0.56f};
constexpr engine::Color kNightLight{0.34f, 0.13f, 1};
constexpr engine::Color kSunsetAmbient{0.933f, 0.772f, 0.772f};
constexpr engine::Color kSunsetFog{1, 0.84f, 0.698f};
constexpr engine::Color kSunsetLight{1, 0.56f, 0.56f};
constexpr engine::Color kRainFog{0.611f, 0.678f, 0.75f};
constexpr engine::Color kRainLight{0.8f, 0.8f, 0.8f};

// Without a key the menu shows the day. Sunset changes the sand in the three scenes but the road
// only in the menu and in Desert, so the farm map keeps road_default. The sunset sun differs
// widely by scene: 1.4 in the menu, 0.55 on the farm and 4.36 on the road. The night rows store no
// Hi_Quality key and so expect sky_night_low.
INSTANTIATE_TEST_SUITE_P(
    Weather, WeatherLook,
    ::testing::Values(
        LookCase{"menuWithoutKey", "Garage", nullptr, "sky_day", kDayAmbient, kDayFog, 23.4f, 292.5f, 1.3f, kDayAmbient, {59.9f, -47.6f, 0}, "sand_default", "road_default"},
        LookCase{"menuNight", "Garage", "Weather_Night", "sky_night_low", kNightAmbient, kNightFog, 23.4f, 292.5f, 1, kNightLight, {4, -153, 0}, "sand_default", "road_default"},
        LookCase{"menuSunset", "Garage", "Weather_Sunset", "sky_sunset", kSunsetAmbient, kSunsetFog, 23.4f, 292.5f, 1.4f, kSunsetLight, {20, 148, 0}, "sand_sunset", "road_sunset"},
        LookCase{"menuRain", "Garage", "Weather_Rain", "sky_rain", kNightAmbient, kRainFog, 18, 60, 0.1f, kRainLight, {0, 0, 0}, "sand_default", "road_default"},
        LookCase{"farmDay", "A_MainMap", "Weather_Day", "sky_day", kDayAmbient, kDayFog, 100, 350, 1.3f, kDayAmbient, {53.7f, 215.2f, 0}, "sand_default", "road_default"},
        LookCase{"farmNight", "A_MainMap", "Weather_Night", "sky_night_low", kNightAmbient, kNightFog, 58, 350, 1, kNightLight, {4, -153, 0}, "sand_default", "road_default"},
        LookCase{"farmSunsetKeepsTheRoad", "A_MainMap", "Weather_Sunset", "sky_sunset", kSunsetAmbient, kSunsetFog, 58, 350, 0.55f, kSunsetLight, {26.3f, 72.83f, 0}, "sand_sunset", "road_default"},
        LookCase{"farmRain", "A_MainMap", "Weather_Rain", "sky_rain", kNightAmbient, kRainFog, 35, 200, 0.1f, kRainLight, {0, 0, 0}, "sand_default", "road_default"},
        LookCase{"roadDay", "Desert", "Weather_Day", "sky_day", kDayAmbient, kDayFog, 100, 350, 1.3f, kDayAmbient, {53.7f, 215.2f, 0}, "sand_default", "road_default"},
        LookCase{"roadSunset", "Desert", "Weather_Sunset", "sky_sunset", kSunsetAmbient, kSunsetFog, 58, 350, 4.36f, kSunsetLight, {4, 72.83f, 0}, "sand_sunset", "road_sunset"},
        LookCase{"roadRain", "Desert", "Weather_Rain", "sky_rain", kNightAmbient, kRainFog, 35, 200, 0.1f, kRainLight, {0, 0, 0}, "sand_default", "road_default"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeatherTest, NightUsesTheFullSkyOnlyInHighQuality) {
    settings().SetString("Weather_Night", "wn");
    settings().SetString("Hi_Quality", "hiq");
    Open();
    EXPECT_EQ(engine::RenderSettings::skybox().name(), "sky_night");
}

// The keys are stored against the order of choice, so the last one written cannot be winning by
// chance: Night beats Sunset and Rain, and Day then beats Night. StoredLook reads the settings
// alone and needs no open menu.
TEST_F(WeatherTest, SeveralStoredKeysPickTheFirstInOrder) {
    settings().SetString("Weather_Rain", "wr");
    settings().SetString("Weather_Sunset", "ws");
    settings().SetString("Weather_Night", "wn");
    EXPECT_EQ(weatherController::StoredLook(), Look::Night);
    settings().SetString("Weather_Day", "wd");
    EXPECT_EQ(weatherController::StoredLook(), Look::Day);
}

TEST_F(WeatherTest, EachMenuButtonKeepsExactlyOneKeyShowsItsLookAndMarksItself) {
    OpenSettings();
    const struct {
        const char* button;
        const char* key;
        const char* marker;
        const char* event;
        const char* sky;
    } buttons[] = {{"b_night", "Weather_Night", "wn", "weather_night", "sky_night_low"},
                   {"b_rain", "Weather_Rain", "wr", "weather_rain", "sky_rain"},
                   {"b_sunset", "Weather_Sunset", "ws", "weather_sunset", "sky_sunset"},
                   {"b_day", "Weather_Day", "wd", "weather_day", "sky_day"}};
    // Day comes last because a fresh menu already shows it; pressed after sunset, it has a look to
    // replace. The key of the press before must go each time, or the count would reach 2.
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        Tap(b.button);
        EXPECT_EQ(StoredKeys(), 1);
        EXPECT_EQ(settings().GetString(b.key, ""), b.marker);
        EXPECT_EQ(Count(b.event), 1);
        EXPECT_EQ(engine::RenderSettings::skybox().name(), b.sky);
        for (const auto& other : buttons) {
            auto* shadow = Object(other.button)->GetComponent<engine::ui::Shadow>();
            ASSERT_NE(shadow, nullptr);
            // Compares addresses to find the pressed button's own row. Both loops must go by
            // reference, since copies would have addresses of their own and no shadow would be
            // expected.
            EXPECT_EQ(shadow->enabled(), &other == &b) << other.button;
        }
    }
}

TEST_F(WeatherTest, MenuNightLightsTheCampAndHidesTheFlare) {
    OpenSettings();
    Tap("b_night");
    EXPECT_TRUE(Active("NightPointLight"));
    EXPECT_TRUE(Active("NightGlows"));
    EXPECT_TRUE(Active("NightCampfire"));
    EXPECT_FALSE(Active("LensFlare"));
    // Going back to day must undo what night switched on and bring the flare back.
    Tap("b_day");
    EXPECT_FALSE(Active("NightPointLight"));
    EXPECT_TRUE(Active("LensFlare"));
}

TEST_F(WeatherTest, MenuRainThundersAfterTwoSecondsThenEveryTwenty) {
    OpenSettings();
    Tap("b_rain");
    EXPECT_TRUE(Active("Rain"));
    EXPECT_TRUE(Active("RainSound"));
    EXPECT_TRUE(Active("DustRain"));
    RunFor(1.9);
    EXPECT_EQ(Thunders(), 0u);
    // The clock stands at 2.05 s, just past the first strike and still inside its flash.
    RunFor(0.15);
    EXPECT_EQ(Thunders(), 1u);
    EXPECT_GT(Intensity(), 1.0f) << "the first flash";
    RunFor(1);
    EXPECT_FLOAT_EQ(Intensity(), 0.1f) << "a flash ends at the rain's own light";
    // This brings the clock to 22.05 s, just past the second strike, 20 s after the first.
    RunFor(19);
    EXPECT_EQ(Thunders(), 2u);
}

// If the first press kept its own schedule, it would strike twice more within these 23 s and the
// count would be 4.
TEST_F(WeatherTest, RainChosenTwiceStillThundersOnOneSchedule) {
    OpenSettings();
    Tap("b_rain");
    RunFor(1);
    Tap("b_rain");
    RunFor(23);
    // One schedule begun at the second press: thunder at 2 s and 22 s.
    EXPECT_EQ(Thunders(), 2u);
}

TEST_F(WeatherTest, LeavingRainDuringAFlashEndsTheFlashAndTheThunder) {
    OpenSettings();
    Tap("b_rain");
    RunFor(2.05);
    // Makes sure that the switch happens during a flash. Otherwise the light would already be back
    // at the rain's level and the test would miss the case it is for.
    ASSERT_GT(Intensity(), 1.0f) << "inside a flash";
    Tap("b_day");
    // The menu's day intensity. A flash still running would overwrite it, and one that ended late
    // would leave the rain's 0.1.
    EXPECT_FLOAT_EQ(Intensity(), 1.3f);
    EXPECT_FALSE(Active("Rain"));
    EXPECT_FALSE(Active("RainSound"));
    EXPECT_FALSE(Active("DustRain"));
    EXPECT_FALSE(Weather().thunderScheduled());
    const std::size_t thunders = Thunders();
    // On the old schedule strikes would follow at 22 and 42 s after the rain began, and this wait
    // passes both.
    RunFor(45);
    EXPECT_FLOAT_EQ(Intensity(), 1.3f);
    EXPECT_EQ(Thunders(), thunders);
}

TEST_F(WeatherTest, FarmRainShowsTheCameraRainAndThundersEveryThirtySeconds) {
    settings().SetString("Weather_Rain", "wr");
    LoadLevel("A_MainMap");
    for (const char* name : {"rainMap1", "rainMap9", "rainMap_train", "rainMap_train2", "rainMap_plane", "rainMap_ship"}) {
        EXPECT_TRUE(Active(name)) << name;
    }
    EXPECT_TRUE(Weather().thunderScheduled());
    // With the 0.1 s from LoadLevel the clock is at 2.05 s, and the next two checks fall at 22.05
    // and 32.05 s. The middle one tells the farm's 30 s interval from the menu's 20 s, which would
    // flash there.
    RunFor(1.95);
    EXPECT_GT(Intensity(), 1.0f) << "the first flash at 2 s";
    RunFor(20);
    EXPECT_FLOAT_EQ(Intensity(), 0.1f) << "no flash at 22 s";
    RunFor(10);
    EXPECT_GT(Intensity(), 1.0f) << "the second flash at 32 s";
}

TEST_F(WeatherTest, MapCamerasClearToASolidColour) {
    // The map cameras are reached through the loaded scene's controller, so the farm map has to be
    // loaded before the call.
    LoadLevel("A_MainMap");
    Weather().Map_Cams_Vehicles();
    EXPECT_EQ(Weather().mapCam1->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(Weather().mapCam9->clearFlags, engine::CameraClearFlags::SolidColor);
}

} // namespace
} // namespace garage_test
