// The farmer's animation states, on the farmer prefab: walking, jumping by
// state, the fall pose and landing, the jump out of a fast vehicle, and the
// walk's playback speed.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Joystick.h"
#include "onfoot/FarmerAnimator.h"
#include "onfoot/FarmerController.h"
#include "onfoot/OnFootState.h"
#include "support/TestEngine.h"

namespace {

// A small world with the real farmer prefab on level ground and a walk already begun. The walk
// state in OnFootState is reached through static calls and isn't owned by this struct, so the
// destructor ends the walk; its body runs before the members are destroyed, while the engine still
// exists.
struct PrefabFarmer {
    std::unique_ptr<engine::Engine> engine = Make();
    engine::GameObject* farmer = nullptr;
    engine::Animator* animator = nullptr;
    FarmerAnimator* looks = nullptr;
    FarmerController* controller = nullptr;
    engine::ui::Joystick* stick = nullptr;

    // Static because the first member's initializer calls it, before the constructor body runs.
    // The test components are registered ahead of the engine, and so ahead of the prefab load.
    static std::unique_ptr<engine::Engine> Make() {
        testing_support::RegisterTestComponents();
        return testing_support::MakeEngine();
    }
    explicit PrefabFarmer(engine::Vec3 at = {0, 0, 0}) {
        engine->Frame(0);
        engine::GameObject& g = engine->CreateObject("ground");
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
        farmer = engine->LoadPrefab("onfoot/FarmerShell", at, engine::Quat::identity());
        // A fatal assertion can't be used in a constructor, so a failed load is recorded and a
        // bare object stands in, which keeps the lookups below from going through a null pointer.
        if (farmer == nullptr) {
            ADD_FAILURE() << "the farmer prefab did not load";
            farmer = &engine->CreateObject("broken");
        }
        animator = farmer->GetComponent<engine::Animator>();
        looks = farmer->GetComponent<FarmerAnimator>();
        controller = farmer->GetComponent<FarmerController>();
        stick = &engine->CreateObject("MoveStick").AddComponent<engine::ui::Joystick>();
        if (controller != nullptr) {
            controller->moveStick = engine::Ref<engine::ui::Joystick>(stick);
        }
        OnFootState::BeginWalk(0);
    }
    ~PrefabFarmer() { OnFootState::EndWalk(); }
    // Each step is 0.02 s, so 50 steps make one second.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Frame(0.02f);
        }
    }
    // During a blend this gives the state being entered, so a test needn't wait for the blend to
    // finish.
    const std::string& State() const {
        return animator->IsInTransition() ? animator->nextState() : animator->currentState();
    }
};

} // namespace

TEST(FarmerAnimator, ThePrefabIsAFarmerOnHisLayer) {
    PrefabFarmer f;
    ASSERT_NE(f.farmer, nullptr);
    ASSERT_NE(f.animator, nullptr);
    ASSERT_NE(f.looks, nullptr);
    ASSERT_NE(f.controller, nullptr);
    EXPECT_EQ(f.farmer->layer(), OnFootState::FarmerLayer);
    EXPECT_NE(f.farmer->Find("Head/View1"), nullptr);
    EXPECT_EQ(f.farmer->Find("Head/View2")->layer(), OnFootState::FarmerLayer);
    f.Steps(10);
    EXPECT_TRUE(f.controller->Supported());
    EXPECT_NEAR(f.controller->distToGround(), 0.925f, 1e-4f);
}

TEST(FarmerAnimator, WalkingJumpingFallingAndLanding) {
    PrefabFarmer f;
    f.Steps(10);
    f.looks->BeginWalk(false);
    f.Steps(1);
    EXPECT_EQ(f.State(), "Idle");
    f.controller->Jump();
    EXPECT_TRUE(f.animator->GetBool("IdleJump"));
    f.Steps(100);
    EXPECT_FALSE(f.animator->GetBool("IdleJump"));
    f.stick->Touch({0, 1});
    f.Steps(10);
    EXPECT_EQ(f.State(), "Move");
    EXPECT_TRUE(f.animator->GetBool("IsWalking"));
    f.controller->Jump();
    EXPECT_TRUE(f.animator->GetBool("WalkingJump"));
    f.stick->Touch({0, 0});
    f.Steps(60);
    EXPECT_FALSE(f.animator->GetBool("IsWalking"));

    // Dropped from 20 m: the fall pose once he falls faster than 4 m/s, and
    // back to idle on landing.
    f.controller->StopMoving();
    // With gravity of 9.81, 30 steps (0.6 s) bring him to about 5.9 m/s after some 1.8 m, past the
    // 4 m/s limit and still high up. The whole 20 m takes about 2 s, so the 100 further steps
    // cover the landing.
    f.farmer->GetComponent<engine::Rigidbody>()->SetPosition({0, 20, 0});
    f.Steps(30);
    EXPECT_TRUE(f.looks->falling());
    EXPECT_EQ(f.State(), "Falling");
    f.Steps(100);
    EXPECT_FALSE(f.looks->falling());
    EXPECT_EQ(f.State(), "Idle");
}

TEST(FarmerAnimator, JumpOutOfAFastVehicleAndNoFallPoseDuringIt) {
    // Starting 3 m up keeps him in the air: after 21 steps (0.42 s) plain gravity gives about 4.1
    // m/s, just enough for the fall pose if the jump-out didn't hold it back.
    PrefabFarmer f({0, 3, 0});
    f.looks->BeginWalk(true);
    f.Steps(1);
    EXPECT_EQ(f.State(), "JumpCar");
    f.Steps(20);
    EXPECT_FALSE(f.looks->falling()) << "the jump-out plays to its end";
}

TEST(FarmerAnimator, TheWalkPlaysAtTheWalkingSpeedsRate) {
    PrefabFarmer f;
    // The settings are written before the farm scene is announced, and the walk is begun again
    // after it.
    f.engine->settings().SetString(OnFootState::FlagKey, "rcwalk");
    f.engine->settings().SetFloat(OnFootState::WalkSpeedKey, 8);
    engine::SceneInfo farm;
    farm.name = "A_MainMap";
    OnFootState::OnSceneLoaded(*f.engine, farm, SceneLoadMode::Single);
    OnFootState::BeginWalk(0);
    f.Steps(10);
    EXPECT_FLOAT_EQ(f.animator->speed, 1) << "idle at the normal rate";
    f.stick->Touch({0, 1});
    f.Steps(10);
    // The rate is the walking speed over 6: a speed of 8 plays the walk at about 1.33.
    EXPECT_FLOAT_EQ(f.animator->speed, 8.0f / 6);
    // The stick is still held forward and no frame runs, so EndWalk itself must reset the rate and
    // the walking flag.
    f.looks->EndWalk();
    EXPECT_FLOAT_EQ(f.animator->speed, 1);
    EXPECT_FALSE(f.animator->GetBool("IsWalking"));
    engine::SceneInfo menu;
    menu.name = "Garage";
    OnFootState::OnSceneLoaded(*f.engine, menu, SceneLoadMode::Single);
}
