// The pickup's load: its data on the road's pickup and on the menu's
// showcase pickup, the group that rides when the pickup is driven, animals
// that stay on the bed at speed and the losses against the barrier.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "garage/GarageFixture.h"
#include "road/RoadFixture.h"
#include "road/animalDestroy.h"
#include "road/animalsRelease.h"

namespace road_test {
namespace {

constexpr int kPickup = 2;

// The load's two groups are its own inactive children, the chicks six or
// more, the pigs two or more (the losses that take each group).
void ExpectGroups(const animalsRelease& load, bool bodied) {
    const engine::GameObject* chicks = load.animals_chicks.get();
    const engine::GameObject* pigs = load.animals_pigs.get();
    ASSERT_NE(chicks, nullptr);
    ASSERT_NE(pigs, nullptr);
    EXPECT_EQ(chicks->name(), "animals_chicks");
    EXPECT_EQ(pigs->name(), "animals_pigs");
    EXPECT_EQ(chicks->parent(), &load.gameObject());
    EXPECT_EQ(pigs->parent(), &load.gameObject());
    EXPECT_FALSE(chicks->activeSelf());
    EXPECT_FALSE(pigs->activeSelf());
    EXPECT_GE(chicks->childCount(), 6u);
    EXPECT_GE(pigs->childCount(), 2u);
    for (const engine::GameObject* group : {chicks, pigs}) {
        for (engine::GameObject* animal : group->children()) {
            SCOPED_TRACE(animal->name());
            EXPECT_EQ(animal->GetComponent<engine::Collider>() != nullptr, bodied);
            EXPECT_EQ(animal->GetComponent<engine::Rigidbody>() != nullptr, bodied);
            EXPECT_EQ(animal->GetComponent<animalDestroy>() != nullptr, bodied);
        }
    }
}

class RoadPickupLoad : public RoadFixture {
public:
    engine::GameObject& Pickup() {
        auto* add = e->FindObjectOfType<AddCar>(true);
        EXPECT_NE(add, nullptr);
        return *add->bikeObj.at(kPickup).get();
    }
    animalsRelease* Carried() {
        for (animalsRelease* l : e->FindObjectsOfType<animalsRelease>(true)) {
            if (l->gameObject().parent() == &Pickup()) {
                return l;
            }
        }
        return nullptr;
    }
    // The road with the pickup and the random source at `seed`, the
    // first-play dialog seen before.
    void OpenWithPickup(std::uint64_t seed) {
        settings().SetInt("selectedCar", kPickup);
        settings().SetString("RaceDialogOK", "rdok");
        e->random().Seed(seed);
        Open();
        e->Frame(1.0f / 60);
    }
    void Frames(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            e->Frame(1.0f / 60);
        }
    }
    // A seed whose draw puts `chicks` (or the pigs) on the bed.
    std::uint64_t SeedFor(bool chicks) {
        for (std::uint64_t seed = 1; seed < 40; ++seed) {
            OpenWithPickup(seed);
            const animalsRelease* l = animalsRelease::Instance.get();
            if (l != nullptr && (chicks ? l->isChick : l->isPig)) {
                return seed;
            }
        }
        ADD_FAILURE() << "no seed draws " << (chicks ? "the chicks" : "the pigs");
        return 0;
    }
};

TEST_F(RoadPickupLoad, TheRoadPickupCarriesBothGroupsOffWithBodiedAnimals) {
    RoadFixture::Load();
    animalsRelease* load = Carried();
    ASSERT_NE(load, nullptr) << "the pickup carries its load";
    ExpectGroups(*load, true);
    // The other vehicles carry none.
    EXPECT_EQ(e->FindObjectsOfType<animalsRelease>(true).size(), 1u);
    // What counts an animal as lost: the ground beside the road and the
    // barriers.
    ASSERT_NE(Object("Grass"), nullptr);
    EXPECT_TRUE(Object("Grass")->CompareTag("Grass"));
    ASSERT_NE(Object("barieraLewa"), nullptr);
    EXPECT_TRUE(Object("barieraLewa")->CompareTag("barieraLewa"));
}

TEST_F(RoadPickupLoad, AnotherVehicleOnTheRoadShowsNoAnimals) {
    for (int car : {0, 1, 3, 8}) {
        SCOPED_TRACE(car);
        settings().SetInt("selectedCar", car);
        Open();
        e->Frame(1.0f / 60);
        EXPECT_EQ(animalsRelease::Instance.get(), nullptr);
        for (const animalsRelease* load : e->FindObjectsOfType<animalsRelease>(true)) {
            EXPECT_FALSE(load->animals_chicks.get()->activeInHierarchy());
            EXPECT_FALSE(load->animals_pigs.get()->activeInHierarchy());
        }
    }
}

struct GroupCase {
    const char* name;
    bool chicks;
    std::size_t lossesThatTakeTheGroup;
};

class RoadPickupLoadGroup : public RoadPickupLoad, public ::testing::WithParamInterface<GroupCase> {};

// Full throttle down the road for 15 s: the drawn group rides, and every
// animal is still on the bed (within the rails, above the floor).
TEST_P(RoadPickupLoadGroup, RidesOnTheBedAtSpeed) {
    const GroupCase& c = GetParam();
    OpenWithPickup(SeedFor(c.chicks));
    animalsRelease* load = animalsRelease::Instance.get();
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load, Carried());
    engine::GameObject* group = (c.chicks ? load->animals_chicks : load->animals_pigs).get();
    engine::GameObject* other = (c.chicks ? load->animals_pigs : load->animals_chicks).get();
    EXPECT_TRUE(group->activeInHierarchy());
    EXPECT_FALSE(other->activeInHierarchy());
    const std::size_t animals = group->childCount();
    e->input().QueueKey("Up", true);
    Frames(15);
    EXPECT_GT(ScrollTexture::bikeSpeedScroll, 150.0f) << "at speed";
    EXPECT_EQ(load->animalNumber, 0);
    ASSERT_EQ(group->childCount(), animals);
    for (engine::GameObject* animal : group->children()) {
        const engine::Vec3 at = Pickup().transform().InverseTransformPoint(animal->transform().position());
        EXPECT_LT(std::abs(at.x), 0.95f) << animal->name();
        EXPECT_GT(at.y, 0.8f) << animal->name();
        EXPECT_LT(at.y, 1.6f) << animal->name();
        EXPECT_GT(at.z, -2.6f) << animal->name();
        EXPECT_LT(at.z, -0.7f) << animal->name();
    }
}

// Steering hard into the left barrier at speed throws animals off: each
// one counted is gone, and once the losses reach the group's limit the
// whole group is gone.
TEST_P(RoadPickupLoadGroup, ACrashIntoTheBarrierLosesAnimals) {
    const GroupCase& c = GetParam();
    OpenWithPickup(SeedFor(c.chicks));
    animalsRelease* load = animalsRelease::Instance.get();
    ASSERT_NE(load, nullptr);
    const engine::ObjectId groupId = (c.chicks ? load->animals_chicks : load->animals_pigs).get()->id();
    const std::size_t animals = e->Get(groupId)->childCount();
    e->input().QueueKey("Up", true);
    Frames(12);
    e->input().QueueKey("Left", true);
    Frames(6);
    EXPECT_GE(load->animalNumber, 1) << "the crash throws animals off";
    engine::GameObject* group = e->Get(groupId);
    if (static_cast<std::size_t>(load->animalNumber) >= c.lossesThatTakeTheGroup) {
        EXPECT_EQ(group, nullptr);
    } else {
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->childCount(), animals - static_cast<std::size_t>(load->animalNumber));
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, RoadPickupLoadGroup,
                         ::testing::Values(GroupCase{"Chicks", true, 6}, GroupCase{"Pigs", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

class ShowcaseLoad : public garage_test::GarageFixture {};

TEST_F(ShowcaseLoad, TheMenuPickupShowsOneGroupAndCountsNothing) {
    std::set<std::string> shown;
    for (std::uint64_t seed = 1; seed < 40 && shown.size() < 2; ++seed) {
        e->random().Seed(seed);
        Open();
        engine::GameObject* model = Object("Model_Pickup");
        ASSERT_NE(model, nullptr);
        auto* load = model->GetComponentInChildren<animalsRelease>(true);
        ASSERT_NE(load, nullptr) << "the showcase pickup carries its load";
        ExpectGroups(*load, false);
        model->SetActive(true);
        e->Frame(1.0f / 60);
        const bool chicks = load->animals_chicks.get()->activeSelf();
        const bool pigs = load->animals_pigs.get()->activeSelf();
        EXPECT_NE(chicks, pigs) << "one group";
        shown.insert(chicks ? "chicks" : "pigs");
        EXPECT_FALSE(load->isChick || load->isPig) << "nothing is counted in the menu";
    }
    EXPECT_EQ(shown.size(), 2u) << "both groups are drawn";
}

} // namespace
} // namespace road_test
