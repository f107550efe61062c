// Lights, cameras, render settings and the quality level, from
// assets/tests/looks/looks.json.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>
#include <functional>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Looks.h"
#include "engine/graphics/LooksFixture.h"
#include "engine/graphics/Projector.h"
#include "engine/platform/Device.h"

using namespace engine;

namespace {

// These tests start from the "looks" scene, and some go back to it during the test to undo their
// changes.
class LooksSceneTest : public looks_test::LooksTest {
public:
    void SetUp() override {
        LooksTest::SetUp();
        // Load starts a new engine and then loads the scene, so settings written by earlier code
        // are gone. LoadSceneNow, used further down, keeps the running engine and its settings.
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
    // The lamp is disabled in the scene data, and its component is still found and its fields are
    // still filled in.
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

    // The values written here all differ from the scene's, so a setter that did nothing would show
    // up in the checks below.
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
    // Fog was switched off in code above. It stays off because this scene brings no look and the
    // engine is the same one.
    EXPECT_FALSE(RenderSettings::fog());
    // Loading a scene with a look overwrites what code has set, so fog is back on.
    ASSERT_TRUE(e->LoadSceneNow("looks"));
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::skybox().name(), "sky_day");

    // A new engine starts at the defaults.
    Load("particles");
    // Load, unlike LoadSceneNow, makes a new engine: the sky_day look applied just before does not
    // carry over.
    EXPECT_FALSE(RenderSettings::skybox());
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::ambientLight(), RenderSettingsValues{}.ambientLight);
}

TEST_F(LooksSceneTest, CameraMainIsTheFirstEnabledCameraTaggedMainCamera) {
    struct Case {
        const char* what;
        // The change gets the fixture, so that it can reach cameras and objects by name after the
        // case has loaded its scene.
        std::function<void(LooksSceneTest&)> change;
        const char* expected; // nullptr: none
    };
    // MapCamera is disabled and HiddenCamera sits on an inactive object, and both come before
    // ChaseCamera. As loaded they are passed over, and ChaseCamera is the answer; switching either
    // one on makes that one the answer instead.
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
             // ChaseCamera gives up the tag so that UiCamera is the only candidate left, whichever
             // of the two comes first in the scene.
             t.Obj("ChaseCamera")->SetTag("Untagged");
         },
         "UiCamera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh load undoes the previous case's change.
        Load("looks");
        c.change(*this);
        Camera* main = Camera::main();
        if (c.expected == nullptr) {
            EXPECT_EQ(main, nullptr);
        } else {
            // Stops the test here on null, before the pointer is used.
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
    // The level asked for, the flag passed with it, the level read back and whether a warning is
    // due.
    struct Case {
        int set;
        bool expensive;
        int read;
        bool warns;
    };
    // Levels run from 0 to 2. A value below goes to 0 and one above to 2, as -1 gives 0 and 3
    // gives 2, and the int limits clamp the same way. The expensive flag is stored as passed, even
    // when the level was clamped.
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
    // Moves away from the starting level first; otherwise the 2 read after the reload would prove
    // nothing.
    QualitySettings::SetQualityLevel(0);
    Load("looks");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "a new engine starts afresh";
}

} // namespace

namespace {
// These tests use the "cameras" scene, whose cameras set clip planes, clear flags and layer
// distances, and which also holds the projector.
class CameraFieldsTest : public looks_test::LooksTest {
public:
    void SetUp() override {
        LooksTest::SetUp();
        Load("cameras");
    }
};
} // namespace

TEST_F(CameraFieldsTest, SceneDataSetsTheCameraFields) {
    const Camera& map = C<Camera>("MapCamera");
    EXPECT_TRUE(map.orthographic);
    EXPECT_FLOAT_EQ(map.orthographicSize, 150);
    EXPECT_FLOAT_EQ(map.farClipPlane, 600);
    EXPECT_EQ(map.clearFlags, CameraClearFlags::Depth);
    const Camera& night = C<Camera>("NightCamera");
    EXPECT_EQ(night.clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(night.backgroundColor, Color(0, 0, 0, 1));
    EXPECT_FALSE(night.orthographic) << "perspective by default";
    EXPECT_FLOAT_EQ(night.farClipPlane, 1000);
    EXPECT_FLOAT_EQ(night.orthographicSize, 5);

    // The cameras cover the screen: their pixel size is the device's.
    EXPECT_EQ(map.pixelWidth(), 1920);
    EXPECT_EQ(map.pixelHeight(), 1080);
    // The size is changed after the cameras were loaded, and the new numbers show that they ask
    // the device at the time of the call.
    Device::Of(*e).SetScreenSize(800, 480);
    EXPECT_EQ(night.pixelWidth(), 800);
    EXPECT_EQ(night.pixelHeight(), 480);
}

// The farm's camera draws scenery layers only up to their own distances.
TEST_F(CameraFieldsTest, PerLayerCullDistances) {
    Camera& chase = C<Camera>("ChaseCamera");
    const std::vector<float> d = chase.layerCullDistances();
    ASSERT_EQ(d.size(), 32u);
    for (int layer = 0; layer < 32; ++layer) {
        SCOPED_TRACE(layer);
        // Layers 10 and 16 have 100, layer 15 has 80, layers 19 and 20 have 130 and layer 21 has
        // 40. The others hold 0, which means no distance of their own.
        const float expected = layer == 10 || layer == 16 ? 100
                               : layer == 15              ? 80
                               : layer == 19 || layer == 20 ? 130
                               : layer == 21                ? 40
                                                            : 0;
        EXPECT_FLOAT_EQ(d[static_cast<std::size_t>(layer)], expected);
        // CullDistance turns the stored 0 into the camera's far clip plane, 400 here: layer 21
        // gives 40, layer 0 gives 400.
        EXPECT_FLOAT_EQ(chase.CullDistance(layer), expected > 0 ? expected : 400)
            << "0 is the far clip plane";
    }
    // A layer outside 0..31 has no entry and gets the far clip plane too.
    EXPECT_FLOAT_EQ(chase.CullDistance(-1), 400);
    EXPECT_FLOAT_EQ(chase.CullDistance(32), 400);
    chase.farClipPlane = 230; // the low-quality far clip
    // The fallback is read at the time of the call: layer 0 follows the far plane from 400 to 230,
    // while layer 21 keeps its own 40.
    EXPECT_FLOAT_EQ(chase.CullDistance(0), 230);
    EXPECT_FLOAT_EQ(chase.CullDistance(21), 40);
    // BrokenCamera's error is logged while the scene loads, so it is already in the log before
    // that camera is looked at below.
    EXPECT_EQ(log->CountLevel(LogLevel::Warning) + log->CountLevel(LogLevel::Error), 1u)
        << "only the broken camera's line\n"
        << log->Dump();

    // Broken scene data: an error line, and every layer goes to the far clip.
    const Camera& broken = C<Camera>("BrokenCamera");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Camera BrokenCamera: the scene's layerCullDistances"))
        << log->Dump();
    EXPECT_FLOAT_EQ(broken.CullDistance(0), 1000);

    // Set in code: up to 32, the rest 0; a bad list changes nothing.
    log->Clear();
    EXPECT_TRUE(chase.SetLayerCullDistances({5, 6}));
    EXPECT_FLOAT_EQ(chase.CullDistance(1), 6);
    // The new list replaces the old one as a whole. Layer 21 had 40, is now 0, and so goes to the
    // far clip plane at 230.
    EXPECT_FLOAT_EQ(chase.CullDistance(21), 230);
    // The three refusals are a list of 33 entries, one with a NaN and one with a negative
    // distance. The valid 1 in front of the NaN is not taken either, so layer 0 still reads 5
    // below.
    EXPECT_FALSE(chase.SetLayerCullDistances(std::vector<float>(33, 1.0f)));
    EXPECT_FALSE(chase.SetLayerCullDistances({1, std::nanf("")}));
    EXPECT_FALSE(chase.SetLayerCullDistances({-1}));
    EXPECT_FLOAT_EQ(chase.CullDistance(0), 5);
    EXPECT_EQ(log->CountLevel(LogLevel::Warning), 3u) << log->Dump();
}

// The farmer shell makes its blob shadows ignore the farmer's own layer.
TEST_F(CameraFieldsTest, AProjectorLeavesOutItsIgnoredLayers) {
    Projector& p = C<Projector>("BlobShadow");
    // The mask has one bit per layer, and 1 << 8 is 256.
    EXPECT_EQ(p.ignoreLayers, 256) << "layer 8 from the scene";
    EXPECT_FALSE(p.ProjectsOnto(8));
    EXPECT_TRUE(p.ProjectsOnto(24));
    p.IgnoreLayer(24);
    EXPECT_FALSE(p.ProjectsOnto(24));
    // Ignoring a layer adds its bit to those already set: 256 + 16777216 = 16777472.
    EXPECT_EQ(p.ignoreLayers, 256 | (1 << 24));
    // Passing false takes the layer's bit out again, so the projector reaches layer 8.
    p.IgnoreLayer(8, false);
    EXPECT_TRUE(p.ProjectsOnto(8));
    p.IgnoreLayer(31);
    EXPECT_FALSE(p.ProjectsOnto(31));
    EXPECT_LT(p.ignoreLayers, 0) << "bit 31 is the sign bit, as in the physics masks";
    p.IgnoreLayer(40); // outside 0..31: nothing
    // Layers outside 0..31 have no bit in the mask, and the answer for them is no rather than "not
    // ignored".
    EXPECT_FALSE(p.ProjectsOnto(-1));
    EXPECT_FALSE(p.ProjectsOnto(32));
}
