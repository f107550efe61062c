// The farmer's footsteps: the clip for the ground under him by its tag or,
// untagged, by its renderer's first material; wet grass only in rain; the
// two foot contacts of the walk cycle; and the steps a real walk plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/DataAssets.h"
#include "engine/Engine.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "onfoot/FarmerController.h"
#include "onfoot/FarmerSounds.h"
#include "onfoot/OnFootState.h"
#include "support/TestEngine.h"

namespace {

// A farmer shell with footsteps and known clips but no scene. Tests either hand ClipFor a made-up
// hit or build a floor and let him walk.
struct SoundsRig {
    std::unique_ptr<engine::Engine> e = testing_support::MakeEngine();
    std::shared_ptr<FarmerData> data = std::make_shared<FarmerData>();
    FarmerSounds* sounds = nullptr;
    engine::GameObject* farmer = nullptr;
    // Three materials of their own (compared by identity).
    engine::Material grassMat, woodMat, paintMat;

    explicit SoundsRig(bool rain) {
        testing_support::RegisterTestComponents();
        e->Frame(0);
        grassMat = engine::Material::Instantiate(engine::Material::Find("skin_farmer"));
        woodMat = engine::Material::Instantiate(engine::Material::Find("skin_farmer"));
        paintMat = engine::Material::Instantiate(engine::Material::Find("skin_farmer"));
        // The rain setting goes in before the farmer is created, so it already holds when his
        // components wake.
        if (rain) {
            e->settings().SetString("Weather_Rain", "wr");
        }
        // Each pair joins a clip member of FarmerData to the asset name, and the loop assigns
        // through the member pointer. The expected clip names in the tests are these asset names.
        for (auto [clip, name] : {std::pair{&FarmerData::grass, "grass"},
                                  {&FarmerData::street, "street"},
                                  {&FarmerData::wetGrass, "wetGrass"},
                                  {&FarmerData::metal, "metal"},
                                  {&FarmerData::sand, "sand"},
                                  {&FarmerData::wood, "wood"}}) {
            (*data).*clip = engine::AudioClip::Find(name);
        }
        // Water is a list, unlike the other clips, so it can be empty; a test below covers that
        // case.
        data->water = {engine::AudioClip::Find("water")};
        // paintMat is left out of both lists and stands for a surface the data does not know.
        data->grassMaterials = {grassMat};
        data->woodMaterials = {woodMat};
        // Under an inactive parent the shell does not wake yet. FarmerSounds gets its data first
        // and wakes complete when the holder is activated; without data it might switch itself
        // off.
        engine::GameObject& holder = e->CreateObject("holder");
        holder.SetActive(false);
        farmer = e->LoadPrefab("onfoot/FarmerShell", &holder);
        sounds = &farmer->AddComponent<FarmerSounds>();
        sounds->data = data;
        holder.SetActive(true);
    }

    // Builds a hit with only the collider filled in, since the tag and the renderer are reached
    // through its object. Point, normal and distance keep their defaults, so this suits ClipFor
    // but not code that needs a position.
    engine::RaycastHit Ground(const char* tag, const char* material = nullptr) {
        engine::GameObject& g = e->CreateObject("ground");
        g.SetTag(tag);
        engine::RaycastHit hit;
        hit.collider = &g.AddComponent<engine::BoxCollider>();
        if (material != nullptr) {
            const std::string m = material;
            const engine::Material first = m == "grass"  ? grassMat
                                           : m == "wood" ? woodMat
                                                         : paintMat;
            g.AddComponent<engine::MeshRenderer>().SetSharedMaterials({first, grassMat});
        }
        return hit;
    }
};

struct GroundCase {
    const char* name;
    const char* tag;
    const char* material; // of an untagged renderer, or none
    bool rain;
    const char* clip;
};

class FootstepGround : public testing::TestWithParam<GroundCase> {};

// Calls ClipFor directly, without a raycast or a walk, so a failure points at the choice of clip
// and not at the ground search.
TEST_P(FootstepGround, PicksTheClipOfTheSurface) {
    const GroundCase& c = GetParam();
    SoundsRig rig(c.rain);
    ASSERT_TRUE(rig.sounds->enabled()) << "a complete shell has footsteps";
    engine::RaycastHit hit = rig.Ground(c.tag, c.material);
    EXPECT_EQ(rig.sounds->ClipFor(&hit).name(), c.clip);
}

// Rain changes only ground known as grass, by tag or by material: metal keeps its clip in rain.
// Unknown ground falls back to the dry grass clip even in rain, as the last two cases show.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, FootstepGround,
    testing::Values(GroundCase{"Street", "Street", nullptr, false, "street"},
                    GroundCase{"GrassDry", "Grass", nullptr, false, "grass"},
                    GroundCase{"GrassInRain", "Grass", nullptr, true, "wetGrass"},
                    GroundCase{"Metal", "MetalFoot", nullptr, true, "metal"},
                    GroundCase{"Water", "WaterFoot", nullptr, false, "water"},
                    GroundCase{"Sand", "SandFoot", nullptr, false, "sand"},
                    GroundCase{"Wood", "WoodFoot", nullptr, false, "wood"},
                    GroundCase{"GrassMaterialInRain", "Untagged", "grass", true, "wetGrass"},
                    GroundCase{"WoodMaterial", "Untagged", "wood", false, "wood"},
                    // Only the first material counts (the grass one is second).
                    GroundCase{"UnlistedMaterialInRain", "Untagged", "paint", true, "grass"},
                    GroundCase{"NoRendererInRain", "terrain", nullptr, true, "grass"}),
    [](const testing::TestParamInfo<GroundCase>& i) { return std::string(i.param.name); });

// It rains here, so the expected dry clip shows that these cases take the plain fallback and not
// the wet grass branch.
TEST(FarmerSounds, NothingHitIsGrassAndEmptyWaterIsGrass) {
    SoundsRig rig(true);
    EXPECT_EQ(rig.sounds->ClipFor(nullptr).name(), "grass");
    rig.data->water.clear();
    engine::RaycastHit hit = rig.Ground("WaterFoot");
    EXPECT_EQ(rig.sounds->ClipFor(&hit).name(), "grass");
}

// The arguments are the previous and the current phase of the walk cycle, from 0 to 1. Together
// the checks place one contact between 0.05 and 0.08 and the other between 0.5 and 0.6.
TEST(FarmerSounds, AFootContactCountsOncePerCycleWrapIncluded) {
    EXPECT_TRUE(FarmerSounds::PassedStep(0.0f, 0.1f));
    EXPECT_TRUE(FarmerSounds::PassedStep(0.5f, 0.6f));
    EXPECT_FALSE(FarmerSounds::PassedStep(0.1f, 0.5f));
    EXPECT_FALSE(FarmerSounds::PassedStep(0.08f, 0.3f)) << "a mark is passed once";
    EXPECT_FALSE(FarmerSounds::PassedStep(0.9f, 0.05f)) << "wrapping alone passes no contact";
    EXPECT_TRUE(FarmerSounds::PassedStep(0.9f, 0.1f));
    EXPECT_TRUE(FarmerSounds::PassedStep(0.5f, 0.1f)) << "wrapped over both: one step";
}

// The component switches itself off when the object lacks what it needs, so it must not be
// expected to recover once parts are added later.
TEST(FarmerSounds, WithoutItsPartsTheFarmerMakesNoSteps) {
    auto e = testing_support::MakeEngine();
    e->Frame(0);
    engine::GameObject& bare = e->CreateObject("bare");
    auto& s = bare.AddComponent<FarmerSounds>();
    e->Frame(0.02f);
    EXPECT_FALSE(s.enabled());
}

TEST(FarmerSounds, WalkingPlaysTwoStepsACycleAndStandingNone) {
    SoundsRig rig(false);
    rig.e->CreateObject("floor").AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
    // The box is 1 m high and centred at -0.5, which puts its top at y = 0.
    rig.e->Find("floor")->transform().SetPosition({0, -0.5f, 0});
    auto& stick = rig.e->CreateObject("stick").AddComponent<engine::ui::Joystick>();
    FarmerController* c = rig.farmer->GetComponent<FarmerController>();
    // No scene wires the shell here, so the stick is connected by hand before the walk begins.
    c->moveStick = engine::Ref<engine::ui::Joystick>(&stick);
    OnFootState::BeginWalk(0);
    for (int i = 0; i < 50; ++i) {
        rig.e->Frame(0.02f);
    }
    EXPECT_EQ(rig.sounds->stepsPlayed(), 0) << "standing";
    stick.Touch({0, 1});
    // The walk cycle is 0.8 s long at 6 m/s: 4 s are five cycles.
    for (int i = 0; i < 200; ++i) {
        rig.e->Frame(0.02f);
    }
    // Two contacts in each of five cycles make 10. The tolerance of one allows for the phase at
    // which the walk starts and stops.
    EXPECT_NEAR(rig.sounds->stepsPlayed(), 10, 1);
    // The walking state is static and would carry over into the next test.
    OnFootState::EndWalk();
}

} // namespace
