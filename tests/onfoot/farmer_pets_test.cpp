// The riding pets walk with the farmer: placed beside him at the exit, cats
// on his left and dogs on his right, running while he walks and eating while
// he stands, back on the vehicle with their old animation when he gets in.
#include <gtest/gtest.h>

#include <array>

#include "engine/GameObject.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "farm/FarmFixture.h"
#include "onfoot/FarmerPets.h"
#include "onfoot/OnFootHubs.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleEnterExit.h"
#include "startup/firebase_init_kvt.h"

namespace {

using engine::Vec3;

// A pet rig with seven pets, each with the bools of its kind and the states
// "Run" and "Eat".
class FakePetRig : public engine::Component, public PetRig {
public:
    static constexpr const char* kTypeName = "test.FakePetRig";
    static void Describe(engine::Fields<FakePetRig>&) {}
    std::array<engine::Ref<engine::Animator>, 7> pets;
    // Publishes the rig through the hub, where the walking code looks for it. TearDown has to
    // clear the entry again, because the hub is static and outlasts the test.
    void Awake() override { OnFootHubs::petRig = this; }
    engine::Component& RigComponent() override { return *this; }
    std::array<engine::Ref<engine::Animator>, 7> PetAnimators() const override { return pets; }
};

// Loads the farm with seven hand-made pets on a fake rig and stops just before the farmer gets
// out. Each test then starts the walk itself with holder->Exit().
class WalkingPets : public farm_test::FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
        // The settings are written before the scene loads, so its components find them however
        // early they read them.
        settings().SetString(OnFootState::FlagKey, "rcwalk");
        settings().SetInt("selectedCar", 0);
        settings().SetString("Tutorial_Done", "tudo"); // past the farm tutorial
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        engine::GameObject& rigObject = e->CreateObject("PetRig");
        rigObject.SetActive(false); // the animators wake with their data
        rigObject.transform().SetPosition({0, 2, -36});
        for (int i = 0; i < 7; ++i) {
            engine::GameObject& pet = e->CreateObject(i < 3 ? "cat" : "dog");
            pet.SetParent(&rigObject, false);
            pet.transform().SetLocalPosition({0.1f * static_cast<float>(i), 0, 0.5f});
            auto& a = pet.AddComponent<engine::Animator>();
            const bool cat = i < 3;
            // Cats (0 to 2) and dogs (3 to 6) use different parameter names for the same two
            // actions. A test must therefore ask a cat for DoRunBool but a dog for DoRun.
            for (const char* p : {cat ? "DoRunBool" : "DoRun", cat ? "DoEatBool" : "DoEat"}) {
                engine::AnimatorParameterData d;
                d.name = p;
                d.type = engine::AnimatorParameterType::Bool;
                a.parameters.push_back(d);
            }
            for (const char* st : {"Eat", "Run"}) {
                engine::AnimatorStateData d;
                d.name = st;
                d.loop = true;
                a.states.push_back(d);
            }
            a.defaultState = "Eat";
            animators[static_cast<std::size_t>(i)] = &a;
        }
        rig = &rigObject.AddComponent<FakePetRig>();
        rigObject.SetActive(true);
        // The references go in after the rig is activated but before the first frame runs, so no
        // frame sees a rig with empty pets.
        for (int i = 0; i < 7; ++i) {
            rig->pets[static_cast<std::size_t>(i)] =
                engine::Ref<engine::Animator>(animators[static_cast<std::size_t>(i)]);
        }
        for (int i = 0; i < 40; ++i) {
            e->Frame(0.02f);
        }
        // The fourth pet (dog1) runs on the vehicle; the last is hidden by the farm.
        animators[3]->SetBool("DoRun", true);
        animators[6]->gameObject().SetActive(false);
        holder = VehicleEnterExit::Instance.get();
        ASSERT_NE(holder, nullptr);
    }
    // The walk ends and the hub lets go of the rig while the scene still stands; only then does
    // the base fixture take it down.
    void TearDown() override {
        OnFootState::EndWalk();
        OnFootHubs::petRig.reset();
        FarmFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            e->Frame(0.02f);
        }
    }
    // Looks the component up on the farmer at each call and may return null, so the first test
    // asserts it once before relying on it.
    FarmerPets* Pets() { return holder->farmer.get()->GetComponent<FarmerPets>(); }

    VehicleEnterExit* holder = nullptr;
    FakePetRig* rig = nullptr;
    std::array<engine::Animator*, 7> animators{};
};

TEST_F(WalkingPets, TheyWalkBesideHimAndGoBackToTheVehicle) {
    // Taken while the pets still ride. The local position is compared exactly at the end, so the
    // return has to restore the stored value and not compute a new one.
    const Vec3 ridingPlace = animators[0]->transform().localPosition();
    holder->Exit();
    ASSERT_TRUE(OnFootState::IsWalking());
    ASSERT_NE(Pets(), nullptr);
    EXPECT_TRUE(Pets()->following());
    EXPECT_FALSE(rig->enabled()) << "the rig no longer rides on the vehicle";
    Frames(30);
    const engine::Transform& farmer = holder->farmer.get()->transform();
    for (int i = 0; i < 7; ++i) {
        const Vec3 d =
            animators[static_cast<std::size_t>(i)]->transform().position() - farmer.position();
        // The projection on his right-hand axis is the sideways distance in metres: negative on
        // his left, positive on his right. A pet one metre to his left gives -1, whichever way he
        // faces.
        const float side = engine::Dot(d, farmer.right());
        if (i < 3) {
            EXPECT_LT(side, -0.5f) << "cat " << i << " on his left";
        } else {
            EXPECT_GT(side, 0.5f) << "dog " << i << " on his right";
        }
        // The loop includes pet 6, so a hidden pet is placed and turned like the others; it is
        // only left out of the animation, as checked below.
        EXPECT_GT(engine::Dot(d, farmer.forward()), 0.2f) << i << " ahead of him";
        EXPECT_NEAR(engine::Angle(animators[static_cast<std::size_t>(i)]->transform().rotation(),
                                  farmer.rotation()),
                    0, 1.0f)
            << i << " faces his way";
    }
    EXPECT_TRUE(animators[0]->GetBool("DoEatBool")) << "he stands";
    EXPECT_FALSE(animators[3]->GetBool("DoRun"));
    EXPECT_FALSE(animators[6]->GetBool("DoEat")) << "a hidden pet is not animated";

    auto* stick = e->Find("MoveStick")->GetComponent<engine::ui::Joystick>();
    stick->Touch({0, 1});
    Frames(10);
    EXPECT_TRUE(animators[0]->GetBool("DoRunBool")) << "he walks";
    EXPECT_TRUE(animators[4]->GetBool("DoRun"));
    stick->Touch({0, 0});
    Frames(2);

    // Ends the walk directly, without bringing him back to a vehicle and its button.
    VehicleEnterExit::EndWalkForSelect(0);
    EXPECT_FALSE(Pets()->following());
    EXPECT_TRUE(rig->enabled());
    EXPECT_EQ(animators[0]->transform().localPosition(), ridingPlace);
    EXPECT_EQ(animators[0]->currentState(), "Eat");
    // Standing had cleared this pet's DoRun, as checked above. Run can only come back if its state
    // was remembered when the walk began.
    EXPECT_EQ(animators[3]->currentState(), "Run") << "it ran when he left";
    EXPECT_TRUE(animators[3]->GetBool("DoRun"));
    Pets()->End();
    EXPECT_TRUE(rig->enabled()) << "ending twice changes nothing";
}

// If Begin ran its set-up again during a walk, it could place the pets anew or take their walking
// places for the riding ones.
TEST_F(WalkingPets, ASecondBeginChangesNothing) {
    holder->Exit();
    Frames(5);
    const Vec3 place = animators[1]->transform().localPosition();
    // A place no pet would be given serves as a marker. No frame runs before the check, so only
    // Begin could move the pet away from it.
    animators[1]->transform().SetLocalPosition({9, 9, 9});
    Pets()->Begin();
    EXPECT_EQ(animators[1]->transform().localPosition(), Vec3(9, 9, 9));
    animators[1]->transform().SetLocalPosition(place);
}

} // namespace
