// The rider skin in the levels: the driver of the vehicle "selectedCar"
// wears the skin in use; the other drivers keep theirs.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "customisation/CustomisationFixture.h"
#include "customisation/skinsControllerLevel.h"

using namespace customisation_test;

namespace {

// Loads real level scenes and reads back what each driver wears, with mesh and materials taken
// together as one Look.
class SkinsLevelTest : public CustomisationFixture {
public:
    // Short running time follows the load, so that the level's start code has run before a look is
    // read. A failed ASSERT leaves only this helper, not the calling test.
    void LoadLevel(const char* scene = "Desert") {
        ASSERT_TRUE(e->LoadSceneNow(scene));
        RunFor(0.1);
    }
    std::string Mesh(const std::string& driver) {
        return Object(driver)->GetComponent<engine::SkinnedMeshRenderer>()->sharedMesh.name();
    }
    using Look = std::pair<std::string, std::vector<std::string>>;
    // Takes the vehicle number, 0 to 8, and builds the object name from it: vehicle 3 gives
    // "Driver_CornHarv".
    Look LookOf(int vehicle) {
        const std::string driver = std::string("Driver_") + kVehicles[vehicle];
        return {Mesh(driver), Materials(driver)};
    }
    // What a driver wears when the level has not dressed it, and also the result when no skin was
    // chosen.
    static Look FarmerLook() { return {"rider_farmer", {"skin_farmer", "skin_farmer"}}; }
};

// The names of the two fields in the scene data that must both point to this vehicle's driver
// figure.
struct DriverCase {
    int vehicle;
    const char* renderer;
    const char* skinned;
};

class DriverCases : public SkinsLevelTest, public ::testing::WithParamInterface<DriverCase> {};

// Goes through all nine drivers in both scenes, so a skin put on a wrong driver is found as well
// as a missing one. Prostitute has the mesh rider_chick in the garage but rider_normal here.
TEST_P(DriverCases, OnlyTheSelectedVehiclesDriverWearsTheSkin) {
    const DriverCase& c = GetParam();
    Select(c.vehicle);
    settings().SetString("10_choosed", "10ch"); // Prostitute
    for (const char* scene : {"Desert", "A_MainMap"}) {
        SCOPED_TRACE(scene);
        LoadLevel(scene);
        // Fetched anew after each load, because the instance belongs to the scene that was just
        // loaded.
        skinsControllerLevel& level = *skinsControllerLevel::Instance.get();
        EXPECT_EQ(level.carNumber, c.vehicle);
        for (int v = 0; v < 9; ++v) {
            if (v == c.vehicle) {
                EXPECT_EQ(LookOf(v), (Look{"rider_normal", {"skin_prostitute", "skin_prostitute"}}));
            } else {
                EXPECT_EQ(LookOf(v), FarmerLook()) << kVehicles[v] << " keeps its look";
            }
        }
        // The vehicle's figure is the one the table names.
        EXPECT_EQ(level.DriverRenderer(c.vehicle)->gameObject().name(),
                  std::string("Driver_") + kVehicles[c.vehicle]);
        EXPECT_EQ(level.DriverSkinnedRenderer(c.vehicle), level.DriverRenderer(c.vehicle));
        // The scene wires the table's fields to that figure.
        std::ifstream file(testing_support::AssetDir() / "scenes" / (std::string(scene) + ".json"));
        const nlohmann::json data = nlohmann::json::parse(file);
        for (const auto& o : data["objects"]) {
            if (o.value("name", std::string()) == "skinsControllerLevel") {
                const auto& fields = o["components"][0]["fields"];
                // The scene file refers to figures by an id without the underscore:
                // "driverCornHarv" there is the object "Driver_CornHarv".
                const std::string figure = std::string("driver") + kVehicles[c.vehicle];
                EXPECT_EQ(fields[c.renderer]["ref"], figure);
                EXPECT_EQ(fields[c.skinned]["ref"], figure);
            }
        }
    }
}

// The numbers in the field names do not follow the vehicle numbers, so they cannot be computed:
// vehicle 0 uses player2_SkinnedRenderer and vehicle 5 uses player3_SkinnedRenderer.
INSTANTIATE_TEST_SUITE_P(
    EveryDriver, DriverCases,
    ::testing::Values(DriverCase{0, "playerHummer_Renderer", "player2_SkinnedRenderer"},
                      DriverCase{1, "playerDodge_Renderer", "player1_SkinnedRenderer"},
                      DriverCase{2, "player6_Renderer", "player6_SkinnedRenderer"},
                      DriverCase{3, "player4_Renderer", "player4_SkinnedRenderer"},
                      DriverCase{4, "player5_Renderer", "player5_SkinnedRenderer"},
                      DriverCase{5, "playerShelby_Renderer", "player3_SkinnedRenderer"},
                      DriverCase{6, "player7_Renderer", "player7_SkinnedRenderer"},
                      DriverCase{7, "player8_Renderer", "player8_SkinnedRenderer"},
                      DriverCase{8, "player9_Renderer", "player9_SkinnedRenderer"}),
    [](const auto& info) { return std::string(kVehicles[info.param.vehicle]); });

// The levels get by with two meshes, so the mesh can differ from the garage's: Policeman is
// rider_police there and rider_normal here. The materials are the same in both places.
TEST_F(SkinsLevelTest, TheLevelUsesTheFarmerAndTheNormalMeshes) {
    struct Case {
        const char* chosen;
        const char* mesh;
        const char* slot0;
        const char* slot1;
    };
    Select(1);
    for (const Case& c : {Case{nullptr, "rider_farmer", "skin_farmer", "skin_farmer"},
                          Case{"12_choosed", "rider_farmer", "skin_roadworker", "skin_roadworker"},
                          Case{"6_choosed", "rider_normal", "skin_policeman", "skin_policeman"},
                          Case{"4_choosed", "rider_normal", "skin_swat", "skin_swat"},
                          Case{"9_choosed", "rider_normal", "skin_swat", "skin_texas_man"},
                          Case{"20_choosed", "rider_normal", "skin_robber", "skin_redneck"},
                          Case{"16_choosed", "rider_normal", "skin_grandma", "skin_grandma"}}) {
        SCOPED_TRACE(c.chosen == nullptr ? "none" : c.chosen);
        // The lowest key wins, so old keys must go before each row. Otherwise "4_choosed" would
        // still beat "9_choosed" in the row after it.
        for (int n = 1; n <= 20; ++n) {
            settings().DeleteKey(std::to_string(n) + "_choosed");
        }
        if (c.chosen != nullptr) {
            settings().SetString(c.chosen, "");
        }
        LoadLevel();
        EXPECT_EQ(LookOf(1), (Look{c.mesh, {c.slot0, c.slot1}}));
    }
}

TEST_F(SkinsLevelTest, AVehicleChangeDressesTheNewDriverAndKeepsTheOld) {
    Select(1);
    settings().SetString("2_choosed", "2ch");
    LoadLevel("A_MainMap");
    // The level stays loaded and only the setting changes, so the next check has to read the
    // vehicle again. The driver dressed before is not put back to the farmer look.
    Select(2);
    skinsControllerLevel::Instance->Check_Skin_OnLevelStart();
    EXPECT_EQ(LookOf(2), (Look{"rider_normal", {"skin_rocker", "skin_rocker"}}));
    EXPECT_EQ(LookOf(1), (Look{"rider_normal", {"skin_rocker", "skin_rocker"}}));
    // Key 1 now makes Farmer the skin in use. If the check dressed anyone despite vehicle 9, one
    // past the last, rocker would turn into farmer and show it.
    settings().SetString("1_choosed", "1ch");
    Select(9);
    log.Clear();
    skinsControllerLevel::Instance->Check_Skin_OnLevelStart();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "selectedCar 9")) << log.Dump();
    EXPECT_EQ(LookOf(2), (Look{"rider_normal", {"skin_rocker", "skin_rocker"}})) << "unchanged";
}

TEST_F(SkinsLevelTest, AShortDriverListIsSkippedAndTheMeshStillChanges) {
    Select(3);
    settings().SetString("8_choosed", "8ch");
    LoadLevel();
    auto* driver = Object("Driver_CornHarv")->GetComponent<engine::SkinnedMeshRenderer>();
    // Cuts the list to one material, while a skin has two slots. The materials are then left
    // entirely as they are, not filled in part.
    driver->SetSharedMaterials({engine::Material::Find("skin_farmer")});
    log.Clear();
    skinsControllerLevel::Instance->Check_Skin_OnLevelStart();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "past the end of its 1")) << log.Dump();
    EXPECT_EQ(Materials("Driver_CornHarv"), (std::vector<std::string>{"skin_farmer"}));
    EXPECT_EQ(Mesh("Driver_CornHarv"), "rider_normal");
}

// Doctor is video-locked in the garage, and its unlock key is not set here. The level goes by the
// chosen key alone, so whatever may be chosen has to be settled in the garage.
TEST_F(SkinsLevelTest, NoUnlockIsTestedInTheLevel) {
    Select(0);
    settings().SetString("8_choosed", "8ch"); // Doctor, not unlocked
    LoadLevel();
    EXPECT_EQ(LookOf(0), (Look{"rider_normal", {"skin_doctor", "skin_doctor"}}));
}

} // namespace
