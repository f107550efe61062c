// The road scene's data: the hub's 36 named objects, the nine vehicles with
// the slot each one is followed through, the tags of their colliders and
// the scene's button bindings.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "road/RoadFixture.h"
#include "road/animalDestroy.h"
#include "road/moveroad.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/Vehicles.h"

namespace road_test {
namespace {

class RoadScene : public RoadFixture {};

TEST_F(RoadScene, TheHubsNamesAreActiveAndUniqueAtLoad) {
    // Only the load is done here. The names are counted before the first frame, in which the hub
    // looks its objects up and starts hiding some of them.
    Load();
    std::map<std::string, int> active;
    // Inactive objects are left out, as the hub's lookup reports them as missing; the next test
    // relies on this.
    for (engine::GameObject* o : e->AllObjects(false)) {
        ++active[o->name()];
    }
    for (const char* name : Manager::kSceneObjectNames) {
        // A name that was not found reads as 0 from the map and a duplicate as 2, so both fail.
        EXPECT_EQ(active[name], 1) << "\"" << name << "\" must be one active object at load";
    }
    e->Frame(1.0f / 60);
    EXPECT_TRUE(Hub().missingObjects.empty());
    EXPECT_FALSE(log.Contains("lacks these active objects")) << log.Dump();
}

TEST_F(RoadScene, AMissingNameIsOneClearErrorAndTheRestStillStarts) {
    Load();
    // The objects are switched off between the load and the first frame, so the hub cannot find
    // them when it starts.
    Object("Dialog_1KM")->SetActive(false);
    Object("best")->SetActive(false);
    e->Frame(1.0f / 60);
    // "best" comes first although it was switched off last, so the list does not follow the order
    // in which the objects went missing.
    EXPECT_EQ(Hub().missingObjects, (std::vector<std::string>{"best", "Dialog_1KM"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "the road scene lacks these active objects: \"best\" \"Dialog_1KM\""))
        << log.Dump();
    // The run goes on past the milestone to show that the missing "Dialog_1KM" does not stop the
    // later ones from counting.
    HoldSpeed(300);
    Drive(8, 1.0f / 3);
    EXPECT_TRUE(Hub().dist5KM) << "a milestone without its popup still counts";
}

TEST_F(RoadScene, EverySlotFollowsTheVehicleOfItsIndexAndOnlyThatVehicleStays) {
    for (int index = 0; index < 9; ++index) {
        SCOPED_TRACE(index);
        settings().SetInt("selectedCar", index);
        Load();
        auto* add = e->FindObjectOfType<AddCar>(true);
        ASSERT_NE(add, nullptr);
        ASSERT_EQ(add->bikeObj.size(), 9u);
        // Before the first frame all nine vehicles are inactive and stand in the order of the
        // vehicle table. The stored number can therefore be used directly as an index into
        // bikeObj.
        for (int i = 0; i < 9; ++i) {
            engine::GameObject* v = add->bikeObj[i].get();
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->name(), vehicles::kVehicles[i].sceneObject) << "vehicle-index order";
            EXPECT_FALSE(v->activeSelf()) << "inactive until chosen";
        }
        auto* scroll = e->FindObjectOfType<ScrollTexture>(true);
        ASSERT_NE(scroll, nullptr);
        // The slot the scroller would follow is compared with the vehicle list for the same index,
        // so a swapped slot shows up even before a vehicle is chosen.
        EXPECT_EQ(scroll->SlotOfVehicle(index).get(), add->bikeObj[index].get());
        engine::GameObject* chosen = add->bikeObj[index].get();
        // Two frames pass before the check, so that the choice and the removal of the other
        // vehicles have both taken effect.
        e->Frame(1.0f / 60);
        e->Frame(1.0f / 60);
        EXPECT_EQ(scroll->targetObject.get(), chosen);
        // Inactive objects are searched as well, so a count of 1 means the other eight are gone
        // and not merely switched off.
        EXPECT_EQ(e->FindObjectsOfType<VehicleControl>(true).size(), 1u);
        EXPECT_EQ(VehicleControl::Instance.get(), chosen->GetComponent<VehicleControl>());
        EXPECT_TRUE(chosen->activeInHierarchy());
    }
}

TEST_F(RoadScene, AStoredIndexOutsideTheVehiclesDrivesVehicleZero) {
    // 9 is the first index past the last vehicle, 8; the other two lie below and far above the
    // range.
    for (int stored : {9, -1, 1000}) {
        SCOPED_TRACE(stored);
        settings().SetInt("selectedCar", stored);
        log.Clear();
        Open();
        e->Frame(1.0f / 60);
        const auto all = e->FindObjectsOfType<VehicleControl>(true);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->gameObject().name(), vehicles::kVehicles[0].sceneObject);
        EXPECT_TRUE(log.Contains("the road takes vehicle 0")) << log.Dump();
        // Falling back to vehicle 0 holds for this drive only and must not overwrite the stored
        // number.
        EXPECT_EQ(settings().GetInt("selectedCar", 0), stored) << "the stored choice is the menu's";
    }
}

TEST_F(RoadScene, EveryColliderOfTheVehiclesIsTaggedBike) {
    Load();
    auto* add = e->FindObjectOfType<AddCar>(true);
    for (const engine::ObjectRef& ref : add->bikeObj) {
        engine::GameObject* vehicle = ref.get();
        EXPECT_TRUE(vehicle->CompareTag("bike")) << vehicle->name();
        // The search includes inactive objects, because no vehicle has been activated yet after a
        // plain load.
        for (engine::Collider* c : vehicle->GetComponentsInChildren<engine::Collider>(true)) {
            // The rider's own body belongs to the rider, not the vehicle,
            // and the pickup's animals are its load.
            if (c->gameObject().name().rfind("Rider", 0) != 0 &&
                c->gameObject().GetComponent<animalDestroy>() == nullptr) {
                // The tag is needed on each collider's own object, not just on the vehicle: a coin
                // ignores a collider whose object lacks it.
                EXPECT_TRUE(c->gameObject().CompareTag("bike"))
                    << vehicle->name() << "/" << c->gameObject().name();
            }
        }
    }
}

TEST_F(RoadScene, ButtonsAreBoundToExistingOperationsAndNoneErasesTheStore) {
    Load();
    std::set<std::string> methods;
    // Buttons in closed panels are inactive at load and have to be included, or their bindings
    // would go unchecked.
    for (engine::ui::Button* b : e->FindObjectsOfType<engine::ui::Button>(true)) {
        for (const auto* list : {&b->onClick, &b->onPointerDown, &b->onPointerUp}) {
            for (const auto& binding : *list) {
                engine::Component* target = binding.target.get();
                ASSERT_NE(target, nullptr) << b->gameObject().name();
                // A binding names its method as text, so a misspelt name would not be noticed when
                // compiling; looking it up on the target's type finds it here.
                EXPECT_NE(target->type().FindMethod(binding.method), nullptr)
                    << b->gameObject().name() << " -> " << binding.method;
                methods.insert(binding.method);
            }
        }
    }
    EXPECT_EQ(methods.count("DeletePlayerPrefs"), 0u);
    for (const char* bound : {"openOptionsPanel", "closeOptionsPanel", "restart", "garage",
                              "ShowRewardedAd_RemoveBannerAds_Button",
                              "Exit_RemoveBannerAds_Panel_Dismissed", "QWL_GP", "GJT_GP", "DRCU_GP",
                              "WFY_GP", "DRCU2_GP", "policeLightsGUI"}) {
        // The names are kept in a set, so 1 means bound at least once, not exactly once.
        EXPECT_EQ(methods.count(bound), 1u) << bound;
    }
    Manager& m = Hub();
    EXPECT_TRUE(m.rembads_panel.alive());
    EXPECT_TRUE(m.secondChancePanel.alive());
    EXPECT_TRUE(m.button_wheelie_text.alive());
    EXPECT_TRUE(m.audioS.alive());
    EXPECT_TRUE(m.sound_jumpbonus && m.sound_unlockeWheelie && m.sound_photo && m.sound_crash);
    EXPECT_TRUE(m.crosspromo_default.alive() && m.crosspromo_drcu2.alive());
    EXPECT_EQ(e->FindObjectOfType<ScrollTexture>(true)->materials.size(), 1u);
}

TEST_F(RoadScene, TheRoadPieceFollowsThePlayerAndTheBarriersLineTheRoad) {
    Open();
    engine::GameObject* road = Object("road");
    ASSERT_NE(road, nullptr);
    ASSERT_NE(road->GetComponent<moveroad>(), nullptr);
    int barriers = 0;
    // Only active objects are counted, so a barrier that is switched off does not help to reach
    // the two required.
    for (engine::GameObject* o : e->AllObjects(false)) {
        barriers += o->CompareTag("barieraPrawa") ? 1 : 0;
    }
    EXPECT_GE(barriers, 2);
    settings().SetString("RaceDialogOK", "rdok");
    // One more frame lets the road piece take its place from the vehicle's current position.
    e->Frame(1.0f / 60);
    const VehicleControl* v = VehicleControl::Instance.get();
    ASSERT_NE(v, nullptr);
    // The piece keeps 10 units more in x than the vehicle: with the vehicle at -100 it would lie
    // at -90.
    EXPECT_FLOAT_EQ(road->transform().position().x, v->playerPosXstatic + 10);
}

} // namespace
} // namespace road_test
