// The faded-in roadside buildings: shown at once near the start with the
// plain shader, otherwise faded from clear to opaque over one second with
// the shader swapped on the frame after; removed 20 behind or 360 ahead
// except while the driver lies crashed; rebased with the vehicle; their
// material copy goes with them.
#include <gtest/gtest.h>

#include <string>

#include "RoadRig.h"
#include "engine/graphics/Renderer.h"
#include "road/destroyBuildingsAlpha.h"
#include "road/instantFinder.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/VehicleHubs.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Checks how a roadside building appears, fades, is removed and moves with the road. FadeWorld
// builds an engine with a fake road hub, whose playerX and crashed stand in for the vehicle; a
// test places buildings, steps frames and reads their state or material. A new building starts on
// the next Frame, so its look is not settled before that. With steps of 0.1 s the one-second fade
// takes ten frames. The vehicle travels towards −x, so a building with a larger x is behind it.
constexpr float kFrame = 0.1f;

struct FadeWorld {
    std::unique_ptr<engine::Engine> engine = testing_support::MakeEngine(3);
    road_test::FakeRoadHub* hub = nullptr;

    FadeWorld() {
        road::RegisterWorldComponents();
        engine->Frame(0);
        hub = &engine->CreateObject("RoadHub").AddComponent<road_test::FakeRoadHub>();
    }
    destroyBuildingsAlpha& Building(Vec3 at) {
        GameObject& o = engine->CreateObject("Building_Silo_01(Clone)");
        o.transform().SetPosition(at);
        o.AddComponent<engine::MeshRenderer>().SetSharedMaterials(
            {engine::Material::Find("building_fade")});
        return o.AddComponent<destroyBuildingsAlpha>();
    }
    // Gives the material the renderer holds now, which is the building's own copy once it has
    // started.
    static engine::Material Look(destroyBuildingsAlpha& b) {
        return b.GetComponent<engine::Renderer>()->sharedMaterial();
    }
};

// Pairs with the next test: a building at −295 is shown at once, one at −295.5 fades in.
TEST(FadedBuilding, NearTheStartItIsShownAtOnceWithThePlainShader) {
    FadeWorld w;
    destroyBuildingsAlpha& b = w.Building({-295, -0.95f, 19});
    w.engine->Frame(kFrame);
    EXPECT_TRUE(b.isAlphaBuildingOnStart);
    EXPECT_EQ(b.alpha, 1);
    EXPECT_EQ(FadeWorld::Look(b).shader().name(), destroyBuildingsAlpha::kPlainShader);
    EXPECT_EQ(FadeWorld::Look(b).color().a, 1);
    EXPECT_EQ(engine::Material::Find("building_fade").shader().name(),
              "Legacy Shaders/Transparent/Diffuse")
        << "only the building's own copy changes";
}

TEST(FadedBuilding, FurtherOnItFadesInOverOneSecondAndThenTakesThePlainShader) {
    FadeWorld w;
    w.hub->playerX = -300.0f;
    destroyBuildingsAlpha& b = w.Building({-295.5f, -0.95f, 19});
    w.engine->Frame(kFrame); // its start, and the first step of the fade
    EXPECT_FALSE(b.isAlphaBuildingOnStart);
    EXPECT_NEAR(b.alpha, 0.1f, 1e-4f);
    const std::string fadeShader = FadeWorld::Look(b).shader().name();
    EXPECT_NE(fadeShader, destroyBuildingsAlpha::kPlainShader);
    for (const float expected : {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}) {
        w.engine->Frame(kFrame);
        EXPECT_NEAR(FadeWorld::Look(b).color().a, expected, 1e-4f);
        EXPECT_EQ(FadeWorld::Look(b).shader().name(), fadeShader);
    }
    w.engine->Frame(kFrame);
    // Ten float steps of 0.1 need not add up to exactly 1, so this equality also asks that alpha
    // is held at 1.
    EXPECT_EQ(b.alpha, 1);
    EXPECT_EQ(FadeWorld::Look(b).color().a, 1);
    EXPECT_EQ(FadeWorld::Look(b).shader().name(), fadeShader) << "swapped the frame after";
    w.engine->Frame(kFrame);
    EXPECT_EQ(FadeWorld::Look(b).shader().name(), destroyBuildingsAlpha::kPlainShader);
    EXPECT_TRUE(FadeWorld::Look(b).isInstance());
}

struct FadeRemovalCase {
    const char* name;
    // Distance from the player's x: above 0 is behind, below 0 is ahead.
    float offset;
    bool crashed;
    bool removed;
};

class FadedBuildingRemoval : public ::testing::TestWithParam<FadeRemovalCase> {};

TEST_P(FadedBuildingRemoval, GoesTwentyBehindOrThreeHundredSixtyAheadUnlessCrashed) {
    const FadeRemovalCase& c = GetParam();
    FadeWorld w;
    w.hub->playerX = -1000.0f;
    w.hub->crashed = c.crashed;
    destroyBuildingsAlpha& b = w.Building({-1000 + c.offset, -0.95f, -25});
    // The building may be gone after the frames, so its fate is read through this reference and b
    // is not touched again.
    const engine::ObjectRef ref(&b.gameObject());
    w.engine->Frame(kFrame);
    w.engine->Frame(kFrame);
    EXPECT_EQ(!ref.alive(), c.removed);
    if (c.crashed) {
        // A crash just puts the removal off: at 20.5 behind, the building goes in the first frame
        // after the crash ends.
        w.hub->crashed = false;
        w.engine->Frame(kFrame);
        EXPECT_EQ(!ref.alive(), c.offset > 20 || c.offset < -360) << "once the crash is over";
    }
}

// The limits themselves still keep the building: 20 and −360 stay, half a unit further goes.
INSTANTIATE_TEST_SUITE_P(
    Table, FadedBuildingRemoval,
    ::testing::Values(FadeRemovalCase{"twentyBehind", 20, false, false},
                      FadeRemovalCase{"pastTwentyBehind", 20.5f, false, true},
                      FadeRemovalCase{"pastTwentyBehindWhileCrashed", 20.5f, true, false},
                      FadeRemovalCase{"threeHundredSixtyAhead", -360, false, false},
                      FadeRemovalCase{"pastThreeHundredSixtyAhead", -360.5f, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FadedBuilding, TheRebaseMovesItWithTheVehicleAndItsCopyGoesWithIt) {
    FadeWorld w;
    GameObject& finder = w.engine->CreateObject("instantFinder");
    finder.AddComponent<instantFinder>();
    w.hub->playerX = -3600.0f;
    const std::size_t before = engine::Material::LiveInstances();
    destroyBuildingsAlpha& b = w.Building({-3700, -0.95f, 19});
    w.engine->Frame(kFrame);
    EXPECT_EQ(engine::Material::LiveInstances(), before + 1) << "its own copy for the fade";
    // No frame runs between this and the shift, so the building has not started yet; the shift
    // must reach it as well.
    destroyBuildingsAlpha& fresh = w.Building({-3800, -0.95f, -25}); // made in the shift frame
    VehicleHubs::roadFinder->StartFind_Buildings_Alpha();
    constexpr float kShift = VehicleControl::kFloatingOriginShift;
    EXPECT_EQ(b.transform().position(), Vec3(-3700 + kShift, -0.95f, 19));
    // The remembered start position must move too, or it would no longer match where the building
    // stands.
    EXPECT_EQ(b.startPos, Vec3(-3700 + kShift, -0.95f, 19));
    EXPECT_EQ(fresh.transform().position(), Vec3(-3800 + kShift, -0.95f, -25));
    // The player moves by the same amount, which leaves the buildings 100 and 200 ahead, inside
    // the 360 limit; otherwise this frame could remove them.
    w.hub->playerX = -3600.0f + kShift;
    w.engine->Frame(kFrame);
    EXPECT_EQ(destroyBuildingsAlpha::Count(), 2u);
    engine::Destroy(&b.gameObject());
    engine::Destroy(&fresh.gameObject());
    // Destroy takes effect with the frame, so the counts are read after it.
    w.engine->Frame(kFrame);
    EXPECT_EQ(destroyBuildingsAlpha::Count(), 0u);
    EXPECT_EQ(engine::Material::LiveInstances(), before) << "released with the buildings";
}

TEST(FadedBuilding, OnTheFarmMapItRemovesItself) {
    FadeWorld w;
    ASSERT_TRUE(w.engine->LoadSceneNow("tests/road/A_MainMap"));
    ASSERT_EQ(w.engine->activeScene().name, "A_MainMap");
    destroyBuildingsAlpha& b = w.Building({-1000, 0, 19});
    // Held because b ends with the component, while the object itself stays.
    GameObject& o = b.gameObject();
    w.engine->Frame(kFrame);
    EXPECT_EQ(o.GetComponent<destroyBuildingsAlpha>(), nullptr);
}

} // namespace
