// The farm map's pet shop and tutorial as scene data: bound to their panels,
// pets, cameras and the nine vehicles; the intro over a hidden HUD on a new
// player's first visit, nothing of it afterwards; the shop opened by the
// vehicle driving into its volume; and their part of `state`.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FarmFixture.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/Collider.h"
#include "farm/FarmSetup.h"
#include "farm/petPanelTrigger.h"
#include "farm/petRotation.h"
#include "farm/petSelector.h"
#include "farm/tutorialController.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleEnterExit.h"
#include "startup/firebase_init_kvt.h"
#include "vehicles/VehicleControl.h"

using farm_test::FarmFixture;

namespace {

// Loads the farm map and checks its pet shop, pet rig and tutorial against stored settings. SetUp
// leaves a first visit; a test then writes what the player already owns or has done, and only
// afterwards calls Load, which fills the four scene pointers. From there the tests either read the
// bindings or run frames, so that triggers, the rig and the walk act by themselves. The small
// check above the fixture counts an object as shown only when its parents are active too.
bool Shown(const engine::ObjectRef& o) {
    return o.get() != nullptr && o->activeInHierarchy();
}

class PetsTutorialScene : public FarmFixture {
public:
    // Without the tutorial key the map opens with the intro and a hidden HUD. Tests about the shop
    // or the rig therefore write the key again before Load.
    void SetUp() override {
        FarmFixture::SetUp();
        settings().DeleteKey("Tutorial_Done"); // a first visit
    }
    // Returns void because gtest's ASSERT macros need a function without a result. The singletons
    // are read after one frame of the new scene, and each is checked before a test uses it.
    void Load() {
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
        hub = mapManager::Instance.get();
        ASSERT_NE(hub, nullptr);
        shop = petSelector::Instance.get();
        rig = petRotation::Instance.get();
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(rig, nullptr);
        const auto tutorials = e->FindObjectsOfType<tutorialController>(true);
        ASSERT_EQ(tutorials.size(), 1u);
        tutorial = tutorials.front();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            e->Frame(0.02f);
        }
    }
    // These point into the scene that Load brought up and own nothing. After another scene load
    // they must be read again from the singletons, as the last test does for the hub.
    mapManager* hub = nullptr;
    petSelector* shop = nullptr;
    petRotation* rig = nullptr;
    tutorialController* tutorial = nullptr;
};

// Pets are numbered from 1, while the rig's lists start at 0. Pet 4, for example, is RidingPet(4),
// animators[3] and allPets[3], and all three must be the same object.
TEST_F(PetsTutorialScene, TheShopIsBoundToItsPanelCamerasAndSevenPets) {
    settings().SetString("Tutorial_Done", "tudo");
    Load();
    for (const engine::ObjectRef* r :
         {&shop->ON_Button, &shop->OFF_Button, &shop->petPrice_eggs, &shop->textDecrease,
          &shop->leftButton, &shop->rightButton, &shop->selectButton, &shop->lockedButton,
          &shop->eggButton, &shop->pet_name, &shop->defaultCam, &shop->petCamObj,
          &shop->petCam}) {
        ASSERT_NE(r->get(), nullptr);
    }
    EXPECT_EQ(shop->defaultCam.get(), e->Find("DrivingCamera"));
    EXPECT_FALSE(shop->petCamObj->activeSelf());
    EXPECT_NE(shop->petCamObj->GetComponent<engine::Camera>(), nullptr);
    ASSERT_EQ(shop->pet_name_string.size(), 7u);
    // A set drops duplicates, so seven entries here prove that the seven names differ.
    std::set<std::string> names(shop->pet_name_string.begin(), shop->pet_name_string.end());
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(shop->Price(1), 10); // one round of eggs
    // Compares 2 with 1 up to 7 with 6, so two equal prices fail as well as a falling one.
    for (int n = 2; n <= 7; ++n) {
        EXPECT_GT(shop->Price(n), shop->Price(n - 1)) << n;
    }
    const auto animators = rig->PetAnimators();
    for (int n = 1; n <= 7; ++n) {
        const engine::GameObject* riding = shop->RidingPet(n).get();
        ASSERT_NE(riding, nullptr) << n;
        ASSERT_NE(shop->ShowroomPet(n).get(), nullptr) << n;
        // As children of the rig the riding pets move with it, which is why only the rig has to
        // follow the vehicle.
        EXPECT_EQ(riding->parent(), &rig->gameObject()) << n;
        EXPECT_FALSE(riding->activeSelf()) << n; // a new player has none
        EXPECT_TRUE(shop->ShowroomPet(n)->activeSelf()) << n;
        engine::Animator* a = animators[static_cast<std::size_t>(n - 1)].get();
        ASSERT_NE(a, nullptr) << n;
        EXPECT_EQ(&a->gameObject(), riding) << n;
        // Pets 1 to 3 have animator parameters ending in Bool and pets 4 to 7 the plain names. A
        // model bound to a slot of the other group fails here.
        const bool cat = n <= 3;
        EXPECT_TRUE(a->HasParameter(cat ? "DoRunBool" : "DoRun")) << n;
        EXPECT_TRUE(a->HasParameter(cat ? "DoEatBool" : "DoEat")) << n;
        EXPECT_EQ(rig->allPets[static_cast<std::size_t>(n - 1)].get(), riding) << n;
        if (n > 1) {
            // Pet 1 has no predecessor to measure from. The difference is signed, so the order of
            // the models along x counts as well as their distance.
            const float gap = shop->ShowroomPet(n)->transform().position().x -
                              shop->ShowroomPet(n - 1)->transform().position().x;
            EXPECT_FLOAT_EQ(gap, petSelector::kPetSpacing) << n;
        }
    }
    // The shop camera starts in front of the first model.
    EXPECT_FLOAT_EQ(shop->startPetCamPos.x, shop->ShowroomPet(1)->transform().position().x);
    for (const engine::ObjectRef* v : {&rig->ursus, &rig->bizon, &rig->pickup, &rig->cornharv,
                                       &rig->backhoe, &rig->jd, &rig->modern, &rig->cabrio,
                                       &rig->classy}) {
        ASSERT_NE(v->get(), nullptr);
        EXPECT_NE(v->get()->GetComponent<VehicleControl>(), nullptr) << v->get()->name();
    }
    EXPECT_EQ(rig->target.get(), rig->ursus.get());
}

// The stored choice has to be complete before Load, since nothing is selected or bought once the
// map is running.
TEST_F(PetsTutorialScene, ABoughtPetRidesOnTheDrivenVehicleFromTheStart) {
    settings().SetString("Tutorial_Done", "tudo");
    // The selection counts from 0 in the order ursus, bizon, pickup, cornharv, backhoe, jd, so 5
    // must give jd.
    settings().SetInt("selectedCar", 5);
    // Each pet has one mark for bought and one for riding, with its number in both the key and the
    // value: p4u and p4a here, p2u and p2a for pet 2.
    settings().SetString("Pet_4_Unlocked", "p4u");
    settings().SetString("Pet_4_Active", "p4a");
    Load();
    Frames(5);
    EXPECT_TRUE(shop->pet4_obj->activeInHierarchy());
    // The showroom model goes when its pet rides; for a new player it is the other way round.
    EXPECT_FALSE(shop->pet4_obj_showroom->activeSelf());
    EXPECT_FALSE(shop->pet1_obj->activeSelf());
    EXPECT_EQ(rig->target.get(), rig->jd.get());
    const engine::Vec3 jd = rig->jd->transform().position();
    const engine::Vec3 at = rig->transform().position();
    // Only x and z are compared, to a millimetre. The height of the rig is left open.
    EXPECT_NEAR(at.x, jd.x, 1e-3);
    EXPECT_NEAR(at.z, jd.z, 1e-3);
    // A pet sits within a couple of metres of the vehicle.
    const engine::Vec3 pet = shop->pet4_obj->transform().position();
    EXPECT_LT((pet - jd).magnitude(), 3.5f);
}

// Follows one visit from the trigger through the purchase to the way back, without calling the
// shop's opening directly.
TEST_F(PetsTutorialScene, DrivingIntoTheShopOpensItAtPetOne) {
    settings().SetString("Tutorial_Done", "tudo");
    Load();
    const auto triggers = e->FindObjectsOfType<petPanelTrigger>(true);
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_TRUE(triggers.front()->GetComponent<engine::Collider>()->isTrigger());
    engine::GameObject& ursus = *rig->ursus.get();
    // The vehicle is placed in the middle of the volume instead of being driven there. The frames
    // that follow let physics report the overlap, which is what opens the panel.
    ursus.transform().SetPosition(triggers.front()->transform().position());
    Frames(3);
    EXPECT_TRUE(hub->isPetPanel);
    EXPECT_TRUE(hub->selectPetPanel->activeSelf());
    EXPECT_FALSE(hub->gameGUI->activeSelf());
    EXPECT_TRUE(shop->petCamObj->activeSelf());
    EXPECT_FALSE(shop->defaultCam->activeSelf());
    EXPECT_EQ(shop->pet_number, 1);
    EXPECT_TRUE(Shown(shop->eggButton));
    EXPECT_EQ(TextOf(shop->petPrice_eggs), "10 EGGS");
    EXPECT_TRUE(Shown(shop->petPrice_eggs));
    EXPECT_TRUE(returnButton::Instance->inPetSelect);
    // Bought: the price goes with the padlock.
    settings().SetInt("SaveEggScore", 10);
    shop->EggButton();
    EXPECT_FALSE(Shown(shop->petPrice_eggs));
    EXPECT_TRUE(Shown(shop->selectButton));
    EXPECT_TRUE(Shown(shop->ON_Button));
    shop->Play_Button();
    EXPECT_TRUE(Shown(shop->pet1_obj));
    EXPECT_FALSE(hub->isPetPanel);
    EXPECT_TRUE(hub->gameGUI->activeSelf());
    EXPECT_TRUE(shop->defaultCam->activeSelf());
    EXPECT_TRUE(returnButton::Instance->inGamePlay);
}

TEST_F(PetsTutorialScene, TheRidingPetsWalkWithTheFarmerAndRideAgainWhenHeDrives) {
    firebase_init_kvt::SetAnalyticsReady(true);
    settings().SetString("Tutorial_Done", "tudo");
    settings().SetString(OnFootState::FlagKey, "rcwalk");
    settings().SetString("Pet_2_Unlocked", "p2u");
    settings().SetString("Pet_2_Active", "p2a");
    Load();
    Frames(40);
    VehicleEnterExit* holder = VehicleEnterExit::Instance.get();
    ASSERT_NE(holder, nullptr);
    // Taken relative to the parent before the walk. The exact comparison at the end shows that the
    // pet returns to its own seat, wherever the vehicle stands.
    const engine::Vec3 seat = shop->pet2_obj->transform().localPosition();
    holder->Exit();
    Frames(30);
    ASSERT_TRUE(OnFootState::IsWalking());
    EXPECT_FALSE(rig->enabled()) << "the farmer takes the pets along";
    const engine::Vec3 farmer = holder->farmer->transform().position();
    const engine::Vec3 pet = shop->pet2_obj->transform().position();
    // Both heights are set to 0, so the 3 m limit applies to the distance over the ground.
    EXPECT_LT((engine::Vec3{pet.x, 0, pet.z} - engine::Vec3{farmer.x, 0, farmer.z}).magnitude(),
              3.0f);
    VehicleEnterExit::EndWalkForSelect(0);
    Frames(5);
    EXPECT_TRUE(rig->enabled());
    EXPECT_EQ(shop->pet2_obj->transform().localPosition(), seat);
    // The walk is held by the class and not by an object of this scene, so it is ended here
    // explicitly.
    OnFootState::EndWalk();
}

TEST_F(PetsTutorialScene, ANewPlayerSeesTheIntroOverAHiddenHudAndNothingOnceDone) {
    Load();
    ASSERT_EQ(tutorial->dialogNmb.size(), 13u);
    for (const engine::ObjectRef& page : tutorial->dialogNmb) {
        ASSERT_NE(page.get(), nullptr);
    }
    // The intro is the last of the 13 pages, index 12. It shows while dialogParent is off, so it
    // cannot hang below that object; the other twelve do and stay hidden with it.
    EXPECT_TRUE(tutorial->dialogNmb[12]->activeInHierarchy());
    EXPECT_FALSE(tutorial->dialogParent->activeSelf());
    EXPECT_FALSE(hub->gameGUI->activeSelf());
    EXPECT_EQ(tutorial->gameGUI.get(), hub->gameGUI.get());
    EXPECT_TRUE(returnButton::Instance->inTutorial);
    for (const engine::ObjectRef& page : tutorial->dialogNmb) {
        // Addresses are compared because the loop variable is a reference to the list's own
        // element.
        if (&page != &tutorial->dialogNmb[12]) {
            EXPECT_EQ(page->parent(), tutorial->dialogParent.get());
        }
    }
    nlohmann::json state;
    farm::WriteState(*e, state);
    EXPECT_EQ(state["farm"]["tutorial"]["view"], "intro");
    EXPECT_EQ(state["farm"]["tutorial"]["done"], false);
    EXPECT_EQ(state["farm"]["pets"]["riding"], nlohmann::json::array());
    EXPECT_EQ(state["farm"]["pets"]["shopOpen"], false);

    // Starting leads to page 1 and one step right to page 2. The tutorial already counts as done
    // there, with pages still to come.
    tutorial->Tutorial_Button_Start();
    tutorial->Right_Arrow();
    // Emptied first, so that no value of the earlier snapshot can satisfy the checks.
    state = {};
    farm::WriteState(*e, state);
    EXPECT_EQ(state["farm"]["tutorial"]["view"], "pages");
    EXPECT_EQ(state["farm"]["tutorial"]["page"], 2);
    EXPECT_EQ(state["farm"]["tutorial"]["done"], true);

    // Loaded directly and without SetUp, so the done mark written by this very run decides what
    // the second visit shows.
    ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
    e->Frame(0.02f);
    hub = mapManager::Instance.get();
    EXPECT_TRUE(hub->gameGUI->activeSelf());
    state = {};
    farm::WriteState(*e, state);
    EXPECT_EQ(state["farm"]["tutorial"]["view"], "hidden");
}

} // namespace
