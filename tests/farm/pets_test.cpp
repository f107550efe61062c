// The pets: the shop's buttons for bought, lent and locked pets, buying with
// eggs (never a free pet, whenever the game is killed), switching pets on
// and off, the event on closing the shop, the shop camera, and the riding
// group that follows the vehicle and sets the pets running or eating.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/Animator.h"
#include "farm/FarmFixture.h"
#include "engine/physics/BoxCollider.h"
#include "farm/petPanelTrigger.h"
#include "farm/petRotation.h"
#include "farm/petSelector.h"
#include "onfoot/OnFootState.h"
#include "startup/firebase_init_kvt.h"
#include "support/TestEngine.h"
#include "vehicles/VehicleCamera.h"

namespace {

using engine::Vec3;

// An unset reference counts as not shown. Only the object's own flag is read, so a button can be
// Shown while the panel above it is still inactive, as in the redraw tests, which never open the
// panel.
bool Shown(const engine::ObjectRef& o) {
    return o.get() != nullptr && o->activeSelf();
}

// Fixture for the shop tests: SetUp readies analytics, then Build makes the scene. Build is
// separate from SetUp so that a test can make a second scene over the same settings, or build on
// an engine of its own.
class PetShop : public farm_test::FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
        Build();
    }

    // The hub and the shop with its panel, cameras and the seven pets.
    void Build() {
        hub = &MakeHub();
        engine::GameObject& panel = Object("SelectPetPanel", nullptr, false);
        hub->selectPetPanel = panel;
        // The shop object starts inactive so that all its references and prices are in place
        // before it is switched on at the end of Build. Code that runs on activation would
        // otherwise meet unset fields.
        engine::GameObject& shopObject = Object("PetSelector", nullptr, false);
        shop = &shopObject.AddComponent<petSelector>();
        shop->ON_Button = Object("PET_ON", &panel, false);
        shop->OFF_Button = Object("PET_OFF", &panel, false);
        shop->petPrice_eggs = TextObject("PetPrice", &panel);
        shop->textDecrease = TextObject("PetNoEggs", &panel);
        // TextObject is given no active flag here, so the message is hidden by hand. It must start
        // hidden for the short-of-eggs test to prove that a failed purchase shows it.
        shop->textDecrease->SetActive(false);
        shop->leftButton = Object("PET_LEFT", &panel);
        shop->rightButton = Object("PET_RIGHT", &panel);
        shop->selectButton = Object("PetOwned", &panel, false);
        shop->lockedButton = Object("PetLocked", &panel, false);
        shop->eggButton = Object("PET_BUY", &panel, false);
        shop->pet_name = TextObject("PetName", &panel);
        shop->pet_name_string = {"A", "B", "C", "D", "E", "F", "G"};
        shop->defaultCam = Object("DrivingCamera");
        engine::GameObject& petCam = Object("PetCamera", nullptr, false);
        petCam.transform().SetPosition(kCamStart);
        shop->petCamObj = petCam;
        shop->petCam = petCam;
        // These tables of pointers to the numbered fields let one loop fill them: index i stands
        // for pet i + 1 in all three.
        std::int32_t* prices[] = {&shop->price_pet1, &shop->price_pet2, &shop->price_pet3,
                                  &shop->price_pet4, &shop->price_pet5, &shop->price_pet6,
                                  &shop->price_pet7};
        engine::ObjectRef* riding[] = {&shop->pet1_obj, &shop->pet2_obj, &shop->pet3_obj,
                                       &shop->pet4_obj, &shop->pet5_obj, &shop->pet6_obj,
                                       &shop->pet7_obj};
        engine::ObjectRef* showroom[] = {&shop->pet1_obj_showroom, &shop->pet2_obj_showroom,
                                         &shop->pet3_obj_showroom, &shop->pet4_obj_showroom,
                                         &shop->pet5_obj_showroom, &shop->pet6_obj_showroom,
                                         &shop->pet7_obj_showroom};
        // Pet n costs 10 * n eggs, so pet 3 costs 30 and pet 7 costs 70, and a price read from the
        // wrong pet shows up at once. Riding pets start hidden and showroom pets shown, the state
        // of a player who owns none.
        for (int i = 0; i < 7; ++i) {
            *prices[i] = 10 * (i + 1);
            *riding[i] = Object("Pet" + std::to_string(i + 1), nullptr, false);
            *showroom[i] = Object("Showroom" + std::to_string(i + 1));
        }
        shopObject.SetActive(true);
        // One frame runs with the shop active, so its start-up work is done before a test touches
        // it.
        e->Frame(0.02f);
    }

    // Runs whole frames of 0.02 s. The 1e-9 absorbs the rounding that builds up in t: 0.3 s gives
    // 15 frames, where a bare comparison could add a sixteenth.
    void Frames(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.02) {
            e->Frame(0.02f);
        }
    }
    // Sets the pet directly instead of browsing to it, so a purchase can be tried on its own, even
    // with the shop closed.
    void Buy(int n) {
        shop->pet_number = n;
        shop->EggButton();
    }
    // Opens the panel, then switches the camera, then draws the buttons of the current pet. Tests
    // that close the shop with Play_Button go through this first.
    void OpenShop() {
        hub->Open_PetSelect_Panel();
        shop->CamPets_On();
        shop->SelectButton();
    }

    // Browsing is checked as an offset from this point. Its x is not zero, so a camera put at an
    // absolute 24 instead of 50 + 24 = 74 would fail.
    static constexpr Vec3 kCamStart{50, 2, -10};
    mapManager* hub = nullptr;
    petSelector* shop = nullptr;
};

// ---- The shop's buttons

enum class Owner { Bought, Lent, Neither };

// One state of pet 3 and the buttons expected for it. The active key is independent of the owner,
// because the key can remain when the pet is no longer usable. The locked field stands for both
// the lock and the egg button, which must agree.
struct RedrawCase {
    const char* name;
    Owner owner;
    bool activeKey;
    bool on, off, select, locked;
};

class ShopRedraw : public PetShop, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(ShopRedraw, ShowsTheSwitchForAUsablePetAndThePriceForALockedOne) {
    const RedrawCase& c = GetParam();
    // Only a bought pet gets the unlocked key. A lent one is usable through the hub's flag alone,
    // and nothing about the loan is written to the settings.
    if (c.owner == Owner::Bought) {
        settings().SetString("Pet_3_Unlocked", "p3u");
    }
    hub->pets_unlocked_by_offer = c.owner == Owner::Lent;
    if (c.activeKey) {
        settings().SetString("Pet_3_Active", "p3a");
    }
    shop->pet_number = 3;
    shop->SelectButton();
    EXPECT_EQ(Shown(shop->ON_Button), c.on);
    EXPECT_EQ(Shown(shop->OFF_Button), c.off);
    EXPECT_EQ(Shown(shop->selectButton), c.select);
    EXPECT_EQ(Shown(shop->lockedButton), c.locked);
    EXPECT_EQ(Shown(shop->eggButton), c.locked);
    // The price is checked only where it is on offer: pet 3 costs 10 * 3 = 30.
    if (c.locked) {
        EXPECT_EQ(TextOf(shop->petPrice_eggs), "30 EGGS");
    }
    // Names are stored from index 0 and pets count from 1, so pet 3 is "C", whatever its state.
    EXPECT_EQ(TextOf(shop->pet_name), "C");
}

// LockedWithActiveKey is the case to keep in mind: an active key without a purchase or a loan must
// give the same buttons as no key at all.
INSTANTIATE_TEST_SUITE_P(
    States, ShopRedraw,
    ::testing::Values(RedrawCase{"BoughtRiding", Owner::Bought, true, true, false, true, false},
                      RedrawCase{"BoughtResting", Owner::Bought, false, false, true, true, false},
                      RedrawCase{"LentRiding", Owner::Lent, true, true, false, true, false},
                      RedrawCase{"LentResting", Owner::Lent, false, false, true, true, false},
                      RedrawCase{"LockedWithActiveKey", Owner::Neither, true, false, false, false,
                                 true},
                      RedrawCase{"Locked", Owner::Neither, false, false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Buying

TEST_F(PetShop, BuyingWithExactlyThePriceLeavesNoEggsAndTheNewPetRidingOnClose) {
    // Pet 4 costs exactly 40, the boundary: a check that asked for more eggs than the price would
    // refuse this purchase.
    settings().SetInt("SaveEggScore", 40);
    OpenShop();
    Buy(4);
    // The default of -1 tells a stored zero from a missing key.
    EXPECT_EQ(settings().GetInt("SaveEggScore", -1), 0);
    EXPECT_EQ(settings().GetString("Pet_4_Unlocked"), "p4u");
    EXPECT_EQ(settings().GetString("Pet_4_Active"), "p4a");
    EXPECT_TRUE(Shown(shop->ON_Button));
    EXPECT_TRUE(Shown(shop->selectButton));
    EXPECT_FALSE(Shown(shop->eggButton));
    EXPECT_EQ(Plays("farm_happysell"), 1u);
    EXPECT_EQ(IntParam("pet4_unlocked_eggs", "price"), 40);
    EXPECT_EQ(IntParam("pet4_unlocked_eggs", "balance_before"), 40);
    EXPECT_EQ(IntParam("pet4_unlocked_eggs", "balance_after"), 0);
    const sdk::LoggedEvent* ev = LastEvent("pet4_unlocked_eggs");
    ASSERT_NE(ev, nullptr);
    // The count is asserted before indexing. The event's first two parameters are checked by
    // position, so their order is part of what the test fixes.
    ASSERT_EQ(ev->parameters.size(), 6u);
    EXPECT_EQ(std::get<std::string>(ev->parameters[0].value), "pet_4");
    EXPECT_EQ(std::get<std::string>(ev->parameters[1].value), "eggs");
    // The pet rides once the shop is closed.
    EXPECT_FALSE(Shown(shop->pet4_obj));
    // Buying writes the active key but leaves the riding pet hidden. Closing the shop is what
    // brings it out and hides its showroom twin.
    shop->Play_Button();
    EXPECT_TRUE(Shown(shop->pet4_obj));
    EXPECT_FALSE(Shown(shop->pet4_obj_showroom));
    EXPECT_FALSE(hub->isPetPanel);
}

TEST_F(PetShop, OneEggShortBuysNothingAndShowsTheBalanceForTwoSeconds) {
    // Pet 2 costs 20, so 19 is the largest balance that must be refused.
    settings().SetInt("SaveEggScore", 19);
    OpenShop();
    Buy(2);
    EXPECT_EQ(settings().GetInt("SaveEggScore", -1), 19);
    EXPECT_FALSE(settings().HasKey("Pet_2_Unlocked"));
    EXPECT_FALSE(settings().HasKey("Pet_2_Active"));
    EXPECT_EQ(Plays("farm_access_denied"), 1u);
    EXPECT_EQ(Events("pet2_unlocked_eggs"), 0);
    // A lambda, not a stored value, because the colour changes as frames pass and has to be read
    // afresh each time.
    const auto color = [&] { return shop->petPrice_eggs->GetComponent<engine::ui::Text>()->color; };
    EXPECT_EQ(color().g, 0.0f);
    EXPECT_TRUE(Shown(shop->textDecrease));
    EXPECT_EQ(TextOf(shop->textDecrease), "YOUR EGG SCORE IS <color=yellow>19 </color>");
    // After 0.3 s the price has its green back while the message stays, so the two run on
    // different timers.
    Frames(0.3);
    EXPECT_EQ(color().g, 1.0f);
    EXPECT_TRUE(Shown(shop->textDecrease));
    // This brings the total to 2.1 s, just past the two seconds the message lasts.
    Frames(1.8);
    EXPECT_FALSE(Shown(shop->textDecrease));
}

// A store that remembers every change in order, so that a game killed after
// any of them can be replayed.
class RecordingBackend final : public engine::SettingsBackend {
public:
    struct Change {
        std::string key;
        std::optional<engine::SettingValue> value; // none: deleted
    };
    // Keeps a reference to the caller's log, so the test can read the changes while the Settings
    // object owns the backend.
    explicit RecordingBackend(std::vector<Change>& log) : log_(log) {}
    // Starts from an empty store, so what the log holds is all that a replay needs.
    std::map<std::string, engine::SettingValue, std::less<>> LoadAll() override { return {}; }
    bool Put(const std::string& key, const engine::SettingValue& value) override {
        log_.push_back({key, value});
        return true;
    }
    // A deletion is logged as a change without a value, which the replay turns into an erase.
    bool Remove(const std::string& key) override {
        log_.push_back({key, std::nullopt});
        return true;
    }
    bool RemoveAll() override { return true; }

private:
    std::vector<Change>& log_;
};

// The shop on an engine whose settings write to a RecordingBackend. The log is a member of the
// fixture, so the test can replay it up to any point.
class PetPurchaseKilled : public PetShop {
public:
    void SetUp() override {
        // Calls the farm's SetUp and skips PetShop's, because Build has to run on the engine made
        // below and not on the one about to be dropped.
        FarmFixture::SetUp();
        e.reset();
        engine::EngineOptions o;
        o.assetDir = testing_support::AssetDir();
        o.seed = 1;
        o.settings = std::make_unique<engine::Settings>(std::make_unique<RecordingBackend>(log));
        e = std::make_unique<engine::Engine>(std::move(o));
        // The new engine has had none of the fixture's preparation, so the start hooks, the SDK
        // host and the analytics flag are all set up again before Build.
        e->RunProcessStartHooks();
        host = &sdk::SdkHost::Of(*e);
        firebase_init_kvt::SetAnalyticsReady(true);
        Build();
    }
    std::vector<RecordingBackend::Change> log;
};

TEST_F(PetPurchaseKilled, AGameKilledAfterAnyWriteNeverHoldsThePetWithTheEggsUnpaid) {
    settings().SetInt("SaveEggScore", 25);
    // Marks the end of the preparation: the write of 25 eggs lies before it, the purchase after
    // it.
    const std::size_t from = log.size();
    Buy(2);
    // Without a logged write the loop would look only at the state before the purchase and prove
    // nothing.
    ASSERT_GT(log.size(), from);
    // What the store holds when the game dies after change k of the purchase.
    for (std::size_t k = from; k <= log.size(); ++k) {
        std::map<std::string, engine::SettingValue> kept;
        for (std::size_t i = 0; i < k; ++i) {
            if (log[i].value) {
                kept[log[i].key] = *log[i].value;
            } else {
                kept.erase(log[i].key);
            }
        }
        const auto eggs = kept.find("SaveEggScore");
        ASSERT_NE(eggs, kept.end());
        const std::int32_t balance = std::get<std::int32_t>(eggs->second);
        // Either pet key in the store requires the balance to be 25 - 20 = 5 already. The eggs
        // must therefore be written before both keys; swapping that order fails here.
        if (kept.count("Pet_2_Unlocked") != 0 || kept.count("Pet_2_Active") != 0) {
            EXPECT_EQ(balance, 5) << "killed after change " << k - from << " of the purchase";
        } else {
            // Without the pet, both balances are allowed: 25 before the payment, and 5 when the
            // game dies between the payment and the first key.
            EXPECT_TRUE(balance == 25 || balance == 5) << balance;
        }
    }
    EXPECT_EQ(settings().GetInt("SaveEggScore", -1), 5);
    EXPECT_TRUE(settings().HasKey("Pet_2_Unlocked"));
    EXPECT_TRUE(settings().HasKey("Pet_2_Active"));
}

// ---- Switching and showing

TEST_F(PetShop, TheSwitchPutsABoughtPetOffAndOnAndTheRidingAndShopPetsAreComplements) {
    for (int n : {1, 5, 6}) {
        settings().SetString(petSelector::UnlockedKey(n), petSelector::UnlockedValue(n));
        settings().SetString(petSelector::ActiveKey(n), petSelector::ActiveValue(n));
    }
    settings().SetString("Pet_7_Active", "p7a"); // not bought: does not ride
    shop->Pets_Activator();
    // Checks all seven pets, not just the listed ones: each must be out riding or in the showroom,
    // never both and never neither.
    const auto expectRiding = [&](std::vector<int> riding) {
        for (int n = 1; n <= 7; ++n) {
            const bool rides = std::find(riding.begin(), riding.end(), n) != riding.end();
            EXPECT_EQ(Shown(shop->RidingPet(n)), rides) << "pet " << n;
            EXPECT_EQ(Shown(shop->ShowroomPet(n)), !rides) << "pet " << n;
        }
    };
    expectRiding({1, 5, 6});
    shop->pet_number = 5;
    shop->SelectButton();
    // The ON button is the one shown for a riding pet, so pressing it puts the pet off, and the
    // OFF button puts it on.
    shop->ON_Button_Activator(); // riding: put it off
    // Switching off deletes only the active key. The unlocked key stays, or the player would lose
    // the purchase.
    EXPECT_FALSE(settings().HasKey("Pet_5_Active"));
    EXPECT_TRUE(settings().HasKey("Pet_5_Unlocked"));
    EXPECT_FALSE(Shown(shop->ON_Button));
    EXPECT_TRUE(Shown(shop->OFF_Button));
    expectRiding({1, 6});
    shop->OFF_Button_Activator(); // put it on again
    EXPECT_EQ(settings().GetString("Pet_5_Active"), "p5a");
    EXPECT_TRUE(Shown(shop->ON_Button));
    expectRiding({1, 5, 6});
}

TEST_F(PetShop, ALentPetSwitchesDuringTheVisitButNeitherShowsNorSwitchesAfterIt) {
    hub->pets_unlocked_by_offer = true;
    for (int n = 1; n <= 7; ++n) {
        // Active keys without unlocked keys: these pets are usable only as long as the hub's flag
        // is set.
        settings().SetString(petSelector::ActiveKey(n), petSelector::ActiveValue(n));
    }
    shop->pet_number = 2;
    shop->SelectButton();
    shop->ON_Button_Activator();
    EXPECT_FALSE(settings().HasKey("Pet_2_Active"));
    // This also writes the active key of pet 2 back, so all seven keys are there for the check
    // after the visit.
    shop->OFF_Button_Activator();
    EXPECT_TRUE(Shown(shop->pet2_obj));

    // The next visit: the lend ended with the scene.
    e->Destroy(&hub->gameObject());
    e->Destroy(&shop->gameObject());
    // A frame passes between destroying the old hub and shop and building the new ones, while the
    // settings carry over.
    e->Frame(0.02f);
    Build();
    EXPECT_FALSE(hub->pets_unlocked_by_offer);
    for (int n = 1; n <= 7; ++n) {
        EXPECT_FALSE(Shown(shop->RidingPet(n))) << n;
        // The keys outlive the loan, so visibility must depend on ownership as well as on the
        // active key.
        EXPECT_TRUE(settings().HasKey(petSelector::ActiveKey(n))) << n;
    }
    shop->pet_number = 2;
    shop->SelectButton();
    EXPECT_FALSE(Shown(shop->ON_Button));
    EXPECT_FALSE(Shown(shop->OFF_Button));
    EXPECT_TRUE(Shown(shop->eggButton));
}

TEST_F(PetShop, ClosingTheShopLogsOnlyTheLowestBoughtRidingPet) {
    for (int n : {3, 6}) {
        settings().SetString(petSelector::UnlockedKey(n), petSelector::UnlockedValue(n));
        settings().SetString(petSelector::ActiveKey(n), petSelector::ActiveValue(n));
    }
    settings().SetString("Pet_1_Active", "p1a"); // lent, not bought
    hub->pets_unlocked_by_offer = true;
    OpenShop();
    shop->Play_Button();
    EXPECT_EQ(Events("pet3_active"), 1);
    EXPECT_EQ(Events("pet6_active"), 0);
    EXPECT_EQ(Events("pet1_active"), 0);

    // Pet 1 now has the only active key but was never bought. The event counts run on from the
    // first closing, so an unchanged 1 means the second closing logged nothing for pet 3.
    settings().DeleteKey("Pet_3_Active");
    settings().DeleteKey("Pet_6_Active");
    OpenShop();
    shop->Play_Button();
    EXPECT_EQ(Events("pet3_active"), 1);
    EXPECT_EQ(Events("pet1_active"), 0);
}

TEST_F(PetShop, TheShopOpensAtPetOneWithItsCameraAndBrowsesFourMetresAPet) {
    hub->Open_PetSelectMenu_Panel();
    EXPECT_TRUE(hub->isPetPanel);
    EXPECT_FALSE(Shown(shop->defaultCam));
    EXPECT_TRUE(Shown(shop->petCamObj));
    EXPECT_EQ(shop->pet_number, 1);
    EXPECT_FALSE(Shown(shop->leftButton));
    EXPECT_TRUE(Shown(shop->rightButton));
    EXPECT_EQ(TextOf(shop->pet_name), "A");
    // Six presses reach pet 7, and the two extra ones must move neither the number nor the camera:
    // 6 steps of 4 m make 24.
    for (int i = 0; i < 8; ++i) {
        shop->Arrow_Right();
    }
    EXPECT_EQ(shop->pet_number, 7);
    EXPECT_EQ(TextOf(shop->pet_name), "G");
    EXPECT_EQ(TextOf(shop->petPrice_eggs), "70 EGGS");
    EXPECT_FLOAT_EQ(shop->petCam->transform().position().x, kCamStart.x + 24);
    EXPECT_TRUE(Shown(shop->leftButton));
    EXPECT_FALSE(Shown(shop->rightButton));
    shop->Arrow_Left();
    EXPECT_EQ(shop->pet_number, 6);
    EXPECT_FLOAT_EQ(shop->petCam->transform().position().x, kCamStart.x + 20);

    shop->Play_Button();
    EXPECT_TRUE(Shown(shop->defaultCam));
    EXPECT_FALSE(Shown(shop->petCamObj));
    // Reopening must put back both the pet and the camera; resetting only the number would leave
    // the camera 20 m along, in front of pet 6.
    hub->Open_PetSelectMenu_Panel();
    EXPECT_EQ(shop->pet_number, 1);
    EXPECT_FLOAT_EQ(shop->petCam->transform().position().x, kCamStart.x);
}

// ---- The shop's volume

struct EntrantCase {
    const char* name;
    bool vehicle;  // tagged "bike"
    bool walking;  // the walking farmer
    bool opens;
};

class ShopVolume : public PetShop, public ::testing::WithParamInterface<EntrantCase> {
public:
    // The walk state is reached through static calls, not through the scene, so it is ended here
    // to keep it from leaking into the next test. It runs for every case, including those that
    // never began a walk.
    void TearDown() override {
        OnFootState::EndWalk();
        PetShop::TearDown();
    }
};

TEST_P(ShopVolume, OpensForTheVehicleAndTheWalkingFarmerOnly) {
    const EntrantCase& c = GetParam();
    petPanelTrigger& shopVolume = Object("PetShop").AddComponent<petPanelTrigger>();
    engine::GameObject& entrant = Object("Entrant");
    if (c.vehicle) {
        entrant.SetTag("bike");
    }
    // The walking farmer is set up with both the layer and a walk in progress, and without the
    // vehicle's tag.
    if (c.walking) {
        entrant.SetLayer(OnFootState::kFarmerLayer);
        OnFootState::BeginWalk(0);
    }
    engine::Collider& collider = entrant.AddComponent<engine::BoxCollider>();
    // Starts at pet 4 so that the reset to pet 1 shows the shop opened, and an unchanged 4 shows
    // it did not.
    shop->pet_number = 4;
    // The callback is called directly, so the entrant needs no position or physics step.
    shopVolume.OnTriggerEnter(collider);
    EXPECT_EQ(hub->isPetPanel, c.opens);
    EXPECT_EQ(Events("petPanel_trigger"), c.opens ? 1 : 0);
    EXPECT_EQ(Shown(shop->petCamObj), c.opens);
    EXPECT_EQ(shop->pet_number, c.opens ? 1 : 4);
    EXPECT_EQ(returnButton::Instance->inPetSelect, c.opens);
}

INSTANTIATE_TEST_SUITE_P(Entrants, ShopVolume,
                         ::testing::Values(EntrantCase{"Vehicle", true, false, true},
                                           EntrantCase{"WalkingFarmer", false, true, true},
                                           EntrantCase{"SomethingElse", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PetShop, ThePauseMenuOpensTheShopOnceAndResumesTheGameFirst) {
    hub->pauseMap();
    hub->Open_PetSelectMenu_Panel();
    EXPECT_EQ(e->time().timeScale, 1.0f);
    EXPECT_EQ(Events("farm_unpause"), 1);
    EXPECT_EQ(Events("petPanel_menu"), 1);
    EXPECT_TRUE(hub->selectPetPanel->activeSelf());
    EXPECT_FALSE(gameGUI->activeSelf());
    // A second call with the shop already open must be ignored, so the event count stays at 1.
    hub->Open_PetSelectMenu_Panel();
    EXPECT_EQ(Events("petPanel_menu"), 1);
}

// ---- The riding group

class RidingPets : public farm_test::FarmFixture {
public:
    // Builds a camera to read the driving from, a rig with seven pets and nine vehicles to follow.
    // The rig is inactive until its references and the selected car are set, so its start-up
    // already finds the pickup.
    void SetUp() override {
        FarmFixture::SetUp();
        engine::GameObject& camObject = Object("DrivingCamera");
        cam = &camObject.AddComponent<VehicleCamera>();
        engine::GameObject& rigObject = Object("PetRig", nullptr, false);
        rig = &rigObject.AddComponent<petRotation>();
        const char* names[] = {"cat1", "cat2", "cat3", "dog1", "dog2", "dog3", "dog4"};
        engine::Ref<engine::Animator>* slots[] = {&rig->cat1, &rig->cat2, &rig->cat3, &rig->dog1,
                                                  &rig->dog2, &rig->dog3, &rig->dog4};
        for (int i = 0; i < 7; ++i) {
            // The last pet, dog4, is hidden, to show later that the rig leaves inactive pets
            // alone.
            engine::GameObject& pet = Object(names[i], &rigObject, i != 6);
            auto& a = pet.AddComponent<engine::Animator>();
            // The three cats and the four dogs use different parameter names for the same two
            // states, so each animator gets only the pair of its own kind.
            for (const char* p : {i < 3 ? "DoRunBool" : "DoRun", i < 3 ? "DoEatBool" : "DoEat"}) {
                engine::AnimatorParameterData d;
                d.name = p;
                d.type = engine::AnimatorParameterType::Bool;
                a.parameters.push_back(d);
            }
            *slots[i] = engine::Ref<engine::Animator>(&a);
            rig->allPets.emplace_back(&pet);
        }
        // The order is that of the selectedCar index: 2 is the pickup and 8 the last vehicle.
        // Names and targets must stay in step.
        const char* vehicles[] = {"Ursus", "Bizon", "Pickup", "CornHarv", "Backhoe",
                                  "JD", "Modern", "Cabrio", "Class"};
        engine::ObjectRef* targets[] = {&rig->ursus, &rig->bizon, &rig->pickup,
                                        &rig->cornharv, &rig->backhoe, &rig->jd,
                                        &rig->modern, &rig->cabrio, &rig->classy};
        for (int i = 0; i < 9; ++i) {
            engine::GameObject& v = Object(vehicles[i]);
            // Vehicles stand 9 m apart along z, so the rig's position tells which one it follows:
            // the pickup at -36 + 18 = -18, the last at -36 + 72 = 36.
            v.transform().SetPosition({0, 0.8f, -36.0f + 9 * static_cast<float>(i)});
            v.transform().SetRotation(engine::Quat::Euler(0, 270, 0));
            *targets[i] = v;
        }
        settings().SetInt("selectedCar", 2);
        rigObject.SetActive(true);
        e->Frame(0.02f);
    }
    engine::Animator& Pet(int i) { return *rig->PetAnimators()[static_cast<std::size_t>(i)].get(); }
    // The local yaw leaves out the rig's own turning with the vehicle, so only a turn of the pet
    // itself counts.
    float PetYaw(int i) { return Pet(i).transform().localEulerAngles().y; }
    // Sets what the rig reads from the camera, then runs one frame so that it can react.
    void Drive(float speed, bool reverse) {
        cam->carSpeedForMachines = speed;
        cam->isReverse = reverse;
        e->Frame(0.02f);
    }
    VehicleCamera* cam = nullptr;
    petRotation* rig = nullptr;
};

TEST_F(RidingPets, FollowTheSelectedVehicleTurnedHalfARoundAndKeepItForAnUnknownIndex) {
    EXPECT_EQ(rig->target.get(), rig->pickup.get());
    engine::GameObject& pickup = *rig->pickup.get();
    pickup.transform().SetPosition({-40, 1, -18});
    // The pitch of 5 and the roll of 3 must not reach the pets, which stay level. Only the yaw is
    // taken over, half a turn round: 300 + 180 = 480, that is 120.
    pickup.transform().SetRotation(engine::Quat::Euler(5, 300, 3));
    e->Frame(0.02f);
    const Vec3 p = rig->transform().position();
    EXPECT_NEAR(p.x, -40, 1e-4);
    EXPECT_NEAR(p.z, -18, 1e-4);
    const Vec3 r = rig->transform().eulerAngles();
    EXPECT_NEAR(r.x, 0, 1e-3);
    EXPECT_NEAR(r.z, 0, 1e-3);
    // Both sides are brought into one turn before comparing, as the same heading can be written as
    // 120 or 480.
    EXPECT_NEAR(std::fmod(r.y + 360, 360), std::fmod(pickup.transform().localEulerAngles().y + 180, 360),
                1e-2);

    settings().SetInt("selectedCar", 8);
    rig->Check_Vehicle();
    e->Frame(0.02f);
    EXPECT_NEAR(rig->transform().position().z, 36, 1e-4);
    // Nine vehicles use the indices 0 to 8, so 9 is the first unknown one. The target must stay as
    // it was instead of becoming empty.
    settings().SetInt("selectedCar", 9);
    rig->Check_Vehicle();
    EXPECT_EQ(rig->target.get(), rig->classy.get());
}

TEST_F(RidingPets, RunWhenDrivingEatWhenStandingAndTurnRoundOnlyReversingAfterAForwardRun) {
    const auto running = [&](int i) { return Pet(i).GetBool(i < 3 ? "DoRunBool" : "DoRun"); };
    const auto eating = [&](int i) { return Pet(i).GetBool(i < 3 ? "DoEatBool" : "DoEat"); };
    // At rest since the start: eating.
    EXPECT_FALSE(running(0));
    EXPECT_TRUE(eating(0));
    EXPECT_TRUE(eating(3));
    const float yaw0 = PetYaw(0);

    // Reversing needs more speed than driving forward: 3.5 backwards runs but 2.5 does not, while
    // 2.5 forwards does.
    Drive(3.5f, true); // fast backwards before any forward run: running, not turned
    EXPECT_TRUE(running(0));
    EXPECT_FALSE(eating(0));
    EXPECT_NEAR(PetYaw(0), yaw0, 1e-3);
    Drive(2.5f, true); // slow backwards: idle
    EXPECT_TRUE(eating(0));
    Drive(1, false);
    EXPECT_TRUE(eating(0));
    Drive(2.5f, false); // forward run
    EXPECT_TRUE(running(4));
    EXPECT_FALSE(eating(4));
    // The forward run sets this flag, and from then on fast reversing turns the pets. The same 3.5
    // backwards left the yaw alone earlier.
    EXPECT_TRUE(rig->afterStartFix);
    Drive(3.5f, true); // now backwards turns them round, once
    EXPECT_NEAR(std::fmod(PetYaw(0) - yaw0 + 360, 360), 180, 1e-2);
    // A second frame of reversing must not turn them again, as another half turn would bring the
    // yaw back to its start.
    Drive(3.5f, true);
    EXPECT_NEAR(std::fmod(PetYaw(0) - yaw0 + 360, 360), 180, 1e-2);
    Drive(2.5f, false); // forward again: turned back
    EXPECT_NEAR(std::fmod(PetYaw(0) - yaw0 + 360, 360), 0, 1e-2);
    // Driving forward clears this flag along with the turn, so that the next fast reverse can turn
    // the pets again.
    EXPECT_FALSE(rig->doOnce180);

    // The hidden pet was never set.
    EXPECT_FALSE(Pet(6).GetBool("DoRun"));
    EXPECT_FALSE(Pet(6).GetBool("DoEat"));
}

TEST_F(RidingPets, TheStateIsAppliedOnlyWhenItChanges) {
    Drive(3, false);
    // Changing the parameter behind the rig's back reveals whether it writes again: the next frame
    // has the same speed, so the false must survive.
    Pet(1).SetBool("DoRunBool", false); // someone else (the walking farmer) changed it
    Drive(3, false);
    EXPECT_FALSE(Pet(1).GetBool("DoRunBool"));
    // Stopping is a real change of state, so the rig writes again and the cat eats.
    Drive(0, false);
    EXPECT_TRUE(Pet(1).GetBool("DoEatBool"));
}

} // namespace
