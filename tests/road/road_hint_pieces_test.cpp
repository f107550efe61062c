// The hint triggers on the special road pieces of "Desert": which piece
// carries which hint, each on a trigger volume of its own, and a piece copied
// onto the road ahead of a fast vehicle shows its hint as the vehicle passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "road/EnvironmentSpawner.h"
#include "road/RoadFixture.h"
#include "road/showDialogTrigger.h"
#include "vehicles/VehicleControl.h"

namespace road_test {
namespace {

struct HintPieceCase {
    const char* name;
    engine::ObjectRef EnvironmentSpawner::*piece;
    int slowDown;
    int slowDownCows;
    int jumpBonus;
    const char* dialog; // the hint shown first on the way through
};

class HintPieces : public RoadFixture, public ::testing::WithParamInterface<HintPieceCase> {
public:
    engine::GameObject& Template() {
        EnvironmentSpawner* s = EnvironmentSpawner::Instance.get();
        EXPECT_NE(s, nullptr);
        engine::GameObject* t = (s->*GetParam().piece).get();
        EXPECT_NE(t, nullptr) << GetParam().name;
        return *t;
    }
    template <class T> std::vector<T*> Hints(const engine::GameObject& root) {
        return root.GetComponentsInChildren<T>(true);
    }
};

TEST_P(HintPieces, ThePieceCarriesItsHintsEachOnATriggerVolume) {
    const HintPieceCase& c = GetParam();
    Load();
    const engine::GameObject& piece = Template();
    EXPECT_EQ(Hints<showDialog_SlowDown>(piece).size(), static_cast<std::size_t>(c.slowDown));
    EXPECT_EQ(Hints<showDialog_SlowDownCows>(piece).size(),
              static_cast<std::size_t>(c.slowDownCows));
    EXPECT_EQ(Hints<showDialog_JumpBonus>(piece).size(), static_cast<std::size_t>(c.jumpBonus));
    for (showDialogTrigger* hint : Hints<showDialogTrigger>(piece)) {
        const engine::GameObject& o = hint->gameObject();
        EXPECT_EQ(o.GetComponents<showDialogTrigger>().size(), 1u) << o.name() << ": one hint each";
        const engine::BoxCollider* box = o.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << o.name();
        EXPECT_TRUE(box->isTrigger()) << o.name();
        EXPECT_FALSE(hint->showOnce) << o.name();
    }
}

TEST_P(HintPieces, AFastVehiclePassingThePieceSeesItsHint) {
    const HintPieceCase& c = GetParam();
    settings().SetString("RaceDialogOK", "rdok");
    Open();
    VehicleControl* v = VehicleControl::Instance.get();
    ASSERT_NE(v, nullptr);
    e->input().QueueKey("Up", true);
    for (int i = 0; i < 60 * 30 && v->speed < 70; ++i) {
        e->Frame(1.0f / 60);
    }
    ASSERT_GE(v->speed, 70) << "the vehicle gets up to speed";
    // Copied as the spawner does: the template's height and side, ahead of
    // the player along −x, the first hint some 20 units on.
    const engine::GameObject& t = Template();
    float firstHintX = 0; // the hint nearest the player, relative to the piece
    for (showDialogTrigger* hint : Hints<showDialogTrigger>(t)) {
        const float x = hint->transform().position().x - t.transform().position().x;
        firstHintX = std::max(firstHintX, x);
    }
    const engine::Vec3 at{v->transform().position().x - 20 - firstHintX,
                          t.transform().position().y, t.transform().position().z};
    engine::GameObject& copy = e->Instantiate(t, at, t.transform().rotation());
    copy.SetActive(true);
    EXPECT_FALSE(Active(c.dialog));
    bool shown = false;
    for (int i = 0; i < 60 * 2 && !shown; ++i) {
        e->Frame(1.0f / 60);
        shown = Active(c.dialog);
    }
    EXPECT_TRUE(shown) << log.Dump();
    EXPECT_FALSE(Hub().GameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Desert, HintPieces,
    ::testing::Values(
        HintPieceCase{"bridge", &EnvironmentSpawner::bridge, 1, 0, 0, "Dialog_SlowDown"},
        HintPieceCase{"tramWay", &EnvironmentSpawner::tramWay, 1, 0, 0, "Dialog_SlowDown"},
        HintPieceCase{"roadAddon", &EnvironmentSpawner::roadAddon, 0, 1, 1,
                      "Dialog_SlowDownCows"},
        HintPieceCase{"bridgeDoubleNew", &EnvironmentSpawner::bridgeDoubleNew, 1, 0, 0,
                      "Dialog_SlowDown"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace road_test
