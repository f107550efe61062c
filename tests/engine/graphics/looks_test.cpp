// Lights, cameras, render settings and the quality level, from
// assets/tests/looks/looks.json.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Looks.h"
#include "engine/graphics/LooksFixture.h"

using namespace engine;

namespace {

class LooksSceneTest : public looks_test::LooksTest {
public:
    void SetUp() override {
        LooksTest::SetUp();
        Load("looks");
    }
};

TEST_F(LooksSceneTest, Lights) {
    const Light& sun = C<Light>("Sun");
    EXPECT_EQ(sun.type, LightType::Directional);
    EXPECT_FLOAT_EQ(sun.intensity, 1.2f);
    EXPECT_EQ(sun.color, Color(1, 0.95f, 0.8f, 1));
    EXPECT_TRUE(sun.enabled());
    Light& lamp = C<Light>("Lamp");
    EXPECT_EQ(lamp.type, LightType::Point);
    EXPECT_FLOAT_EQ(lamp.intensity, 3);
    EXPECT_FALSE(lamp.enabled());
    EXPECT_EQ(lamp.color, Color(1, 1, 1, 1));
    EXPECT_EQ(log->CountLevel(LogLevel::Warning) + log->CountLevel(LogLevel::Error), 0u)
        << log->Dump();
}

TEST_F(LooksSceneTest, TheSceneLookIsAppliedAndWritable) {
    EXPECT_EQ(RenderSettings::skybox().name(), "sky_day");
    EXPECT_EQ(RenderSettings::ambientLight(), Color(0.3f, 0.3f, 0.35f, 1));
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogColor(), Color(0.9f, 0.9f, 0.9f, 1));
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 20);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 150);

    RenderSettings::SetSkybox(Material::Find("sky_night"));
    RenderSettings::SetAmbientLight({1, 0, 0, 1});
    RenderSettings::SetFog(false);
    RenderSettings::SetFogColor({0, 0, 0, 1});
    RenderSettings::SetFogStartDistance(5);
    RenderSettings::SetFogEndDistance(50);
    EXPECT_EQ(RenderSettings::skybox().name(), "sky_night");
    EXPECT_EQ(RenderSettings::ambientLight(), Color(1, 0, 0, 1));
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogColor(), Color(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance(), 5);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance(), 50);

    // A scene without a look keeps the settings; reloading the scene brings its look back.
    ASSERT_TRUE(e->LoadSceneNow("particles"));
    EXPECT_FALSE(RenderSettings::fog());
    ASSERT_TRUE(e->LoadSceneNow("looks"));
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::skybox().name(), "sky_day");

    // A new engine starts at the defaults.
    Load("particles");
    EXPECT_FALSE(RenderSettings::skybox());
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::ambientLight(), RenderSettingsValues{}.ambientLight);
}

TEST_F(LooksSceneTest, CameraMainIsTheFirstEnabledCameraTaggedMainCamera) {
    struct Case {
        const char* what;
        std::function<void(LooksSceneTest&)> change;
        const char* expected; // nullptr: none
    };
    const std::vector<Case> cases = {
        {"as loaded: the disabled and the inactive one are passed over", [](LooksSceneTest&) {},
         "ChaseCamera"},
        {"with the chase camera off, none (the untagged one does not count)",
         [](LooksSceneTest& t) { t.C<Camera>("ChaseCamera").SetEnabled(false); }, nullptr},
        {"an earlier camera enabled comes first",
         [](LooksSceneTest& t) { t.C<Camera>("MapCamera").SetEnabled(true); }, "MapCamera"},
        {"an earlier object activated comes first",
         [](LooksSceneTest& t) { t.Obj("HiddenCamera")->SetActive(true); }, "HiddenCamera"},
        {"tagging an object makes it a candidate",
         [](LooksSceneTest& t) {
             t.Obj("UiCamera")->SetTag("MainCamera");
             t.Obj("ChaseCamera")->SetTag("Untagged");
         },
         "UiCamera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("looks");
        c.change(*this);
        Camera* main = Camera::main();
        if (c.expected == nullptr) {
            EXPECT_EQ(main, nullptr);
        } else {
            ASSERT_NE(main, nullptr);
            EXPECT_EQ(main->gameObject().name(), c.expected);
        }
    }
    Load("looks");
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->fieldOfView, 55);
    EXPECT_EQ(main->backgroundColor, Color(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(C<Camera>("UiCamera").fieldOfView, 60) << "the default";
}

TEST_F(LooksSceneTest, QualityLevelIsClampedWithAWarning) {
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "starts at the highest level";
    struct Case {
        int set;
        bool expensive;
        int read;
        bool warns;
    };
    const std::vector<Case> cases = {
        {0, true, 0, false},      {1, false, 1, false}, {2, true, 2, false},
        {-1, true, 0, true},      {3, false, 2, true},  {INT_MAX, true, 2, true},
        {INT_MIN, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        log->Clear();
        QualitySettings::SetQualityLevel(c.set, c.expensive);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.read);
        EXPECT_EQ(QualitySettings::lastChangeWasExpensive(), c.expensive);
        EXPECT_EQ(log->Contains(LogLevel::Warning, "is outside 0..2; using"), c.warns)
            << log->Dump();
    }
    QualitySettings::SetQualityLevel(0);
    Load("looks");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "a new engine starts afresh";
}

} // namespace
