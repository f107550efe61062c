// The real executable, from a new player's first launch
// (tests/plays/farm-hud-carousel.txt, trampolines switched on remotely): the
// Bizon's header lowered with its button, its tank filled with the tank-full
// notice; then the vehicle panel from the Bizon to the Ursus, which alone
// drives onto the first trampoline and up; and the map view.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/TestEngine.h"

namespace {

testing_support::ProcessRun PlayFromFirstLaunch(const std::string& name) {
    const std::string data = ::testing::TempDir() + name + "-" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const auto plays = testing_support::AssetDir().parent_path() / "tests/plays";
    const std::string args = "--fast --remote-config '" +
                             (plays / "farm-hud-remote.json").string() + "' --script '" +
                             (plays / "farm-hud-carousel.txt").string() + "' 2>&1";
    testing_support::ProcessRun run = testing_support::RunFarmGame(data, args);
    std::filesystem::remove_all(data);
    return run;
}

TEST(FarmGameHud, TheBizonsButtonsAndFullTankThenTheCarouselHandsTheUrsusOver) {
    const auto run = PlayFromFirstLaunch("farm-game-hud");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto states = testing_support::StateLines(run.out);
    ASSERT_EQ(states.size(), 8u) << run.out;
    for (const auto& s : states) {
        ASSERT_EQ(s["scene"], "A_MainMap") << s.dump();
    }
    using J = nlohmann::json;
    // The Bizon from the menu: its header and pipe buttons, an empty tank.
    const J& start = states[0]["farm"];
    EXPECT_EQ(states[0]["vehicle"]["index"], 1);
    EXPECT_EQ(start["functionButtons"]["visible"], J({"HEADER_DOWN", "PIPE_OPEN"}));
    EXPECT_EQ(start["functionButtons"]["pipePicture"], "pipe_0_0");
    EXPECT_EQ(start["carousel"]["open"], false);

    // The header lowered with its button: the button shows its other look,
    // and the pipe button the tank's first quarter.
    const J& harvesting = states[1]["farm"];
    EXPECT_EQ(harvesting["functionButtons"]["visible"], J({"HEADER_UP", "PIPE_OPEN"}));
    EXPECT_GE(harvesting["tank"].get<int>(), 40) << run.out;
    EXPECT_EQ(harvesting["functionButtons"]["pipePicture"], "pipe_0_25");

    // Full: the notice was shown, the full picture blinks.
    EXPECT_NE(run.out.find("text TankFullText:"), std::string::npos) << run.out;
    const J& full = states[2]["farm"];
    EXPECT_EQ(full["tank"], 177);
    EXPECT_EQ(full["functionButtons"]["pipePicture"], "pipe_1_0");
    EXPECT_TRUE(full["functionButtons"]["blinking"].get<bool>());
    EXPECT_FALSE(full["functionButtons"]["tankFull"].get<bool>()) << "the notice shows for 2 s";

    // The vehicle panel opens on the Bizon with its crops, then the Ursus.
    const J& panel = states[3]["farm"]["carousel"];
    EXPECT_EQ(panel["open"], true);
    EXPECT_EQ(panel["carNumber"], 2);
    EXPECT_EQ(panel["name"], "BIZON");
    EXPECT_EQ(panel["icons"], J({"wheat", "rice"}));
    EXPECT_EQ(panel["preview"], 1);
    EXPECT_EQ(panel["select"], true);
    EXPECT_EQ(states[3]["farm"]["functionButtons"]["visible"], J::array()) << "the HUD is away";
    const J& ursus = states[4]["farm"]["carousel"];
    EXPECT_EQ(ursus["carNumber"], 1);
    EXPECT_EQ(ursus["name"], "URSUS");
    EXPECT_EQ(ursus["left"], false);
    EXPECT_EQ(ursus["select"], true);

    // Selected: the panel closed, the Ursus driven at the yard with the horn.
    const J& switched = states[5];
    EXPECT_EQ(switched["vehicle"]["index"], 0);
    EXPECT_NEAR(switched["vehicle"]["position"][0].get<double>(), 0, 1) << run.out;
    EXPECT_NEAR(switched["vehicle"]["position"][2].get<double>(), -36, 1);
    EXPECT_EQ(switched["farm"]["carousel"]["open"], false);
    EXPECT_EQ(switched["farm"]["carousel"]["preview"], -1);
    EXPECT_EQ(switched["farm"]["functionButtons"]["visible"], J({"HORN"}));

    // The Ursus drives onto the trampoline 230 m ahead and is thrown up.
    const J& thrown = states[6]["vehicle"];
    EXPECT_EQ(thrown["index"], 0);
    EXPECT_LT(thrown["position"][0].get<double>(), -230) << run.out;
    EXPECT_GT(thrown["position"][1].get<double>(), 5) << run.out;

    // The map view over the Ursus.
    const J& map = states[7]["farmWorld"]["mapView"];
    EXPECT_EQ(map["open"], true) << run.out;
    EXPECT_FLOAT_EQ(map["size"].get<float>(), 150);
}

} // namespace
