#pragma once
// A walking farmer built in code on a physics world: the shell with its
// pivot at the feet (layer 24, a frictionless body that does not tip over, a
// capsule 1.85 high and 0.53 wide in radius), the two HUD sticks, and ground
// made of static boxes. The ground is 40 m wide: Bullet's convex test of a
// capsule against a box hundreds of metres wide loses precision and lets the
// capsule dip by up to 0.1 m now and then.
#include <memory>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "onfoot/FarmerAnimator.h"
#include "onfoot/FarmerController.h"
#include "onfoot/OnFootState.h"
#include "support/TestEngine.h"

namespace onfoot_test {

inline constexpr float kStep = 0.02f;

struct FarmerRig {
    std::unique_ptr<engine::Engine> engine = testing_support::MakeEngine();
    engine::GameObject* farmer = nullptr;
    engine::Rigidbody* body = nullptr;
    FarmerController* controller = nullptr;
    engine::ui::Joystick* move = nullptr;
    engine::ui::Joystick* turn = nullptr;

    explicit FarmerRig(engine::Vec3 feet = {0, 0, 0}, bool withGround = true) {
        engine->Frame(0);
        if (withGround) {
            Box("ground", {0, -0.5f, 0}, {40, 1, 40});
        }
        move = &engine->CreateObject("MoveStick").AddComponent<engine::ui::Joystick>();
        turn = &engine->CreateObject("TurnPad").AddComponent<engine::ui::Joystick>();
        farmer = &engine->CreateObject("FarmerShell");
        farmer->SetLayer(OnFootState::FarmerLayer);
        farmer->transform().SetPosition(feet);
        body = &farmer->AddComponent<engine::Rigidbody>();
        body->SetMass(70);
        body->SetConstraints(engine::kFreezeRotation);
        body->SetFriction(0);
        auto& cap = farmer->AddComponent<engine::CapsuleCollider>();
        cap.SetRadius(0.53f);
        cap.SetHeight(1.85f);
        cap.SetCenter({0, 0.925f, 0});
        farmer->AddComponent<FarmerAnimator>();
        controller = &farmer->AddComponent<FarmerController>();
        controller->moveStick = engine::Ref<engine::ui::Joystick>(move);
        controller->turnStick = engine::Ref<engine::ui::Joystick>(turn);
        OnFootState::BeginWalk(0);
    }
    ~FarmerRig() { OnFootState::EndWalk(); }

    engine::GameObject& Box(const char* name, engine::Vec3 pos, engine::Vec3 size,
                            engine::Quat rot = engine::Quat::identity()) {
        engine::GameObject& o = engine->CreateObject(name);
        o.transform().SetPosition(pos);
        o.transform().SetRotation(rot);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Frame(kStep);
        }
    }
    // Lets him settle on the ground.
    void Settle() { Steps(25); }

    engine::Vec3 Feet() const { return body->position(); }
    float Heading() const { return body->rotation().eulerAngles().y; }
    engine::Vec3 Horizontal() const {
        engine::Vec3 v = body->velocity();
        v.y = 0;
        return v;
    }
};

} // namespace onfoot_test
