/*
 * Keeps the pet group on the chosen vehicle and picks its animation from the vehicle camera's
 * speed and reverse readings. Check_Vehicle sets target, then each LateUpdate copies the target's
 * position and heading and chooses running, turned running or eating. Flags carry the state
 * between frames, so animator bools and half turns are applied on a change and not every frame.
 */
#include "farm/petRotation.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "vehicles/VehicleCamera.h"

void petRotation::Describe(engine::Fields<petRotation>& f) {
    f.Field("target", &petRotation::target)
        .Field("ursus", &petRotation::ursus)
        .Field("bizon", &petRotation::bizon)
        .Field("pickup", &petRotation::pickup)
        .Field("cornharv", &petRotation::cornharv)
        .Field("backhoe", &petRotation::backhoe)
        .Field("jd", &petRotation::jd)
        .Field("modern", &petRotation::modern)
        .Field("cabrio", &petRotation::cabrio)
        .Field("classy", &petRotation::classy)
        .Field("cat1", &petRotation::cat1)
        .Field("cat2", &petRotation::cat2)
        .Field("cat3", &petRotation::cat3)
        .Field("dog1", &petRotation::dog1)
        .Field("dog2", &petRotation::dog2)
        .Field("dog3", &petRotation::dog3)
        .Field("dog4", &petRotation::dog4)
        .Field("allPets", &petRotation::allPets);
    f.Method("Check_Vehicle", &petRotation::Check_Vehicle);
}

void petRotation::Awake() {
    Instance = this;
    OnFootHubs::petRig = engine::Ref<PetRig>(this);
}

void petRotation::OnDestroy() {
    // A newer instance may have taken over Instance, and it must not be cleared here.
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void petRotation::Start() {
    Check_Vehicle();
}

// The three cats must stay first: SetAnims tells cats from dogs by index.
std::array<engine::Ref<engine::Animator>, 7> petRotation::PetAnimators() const {
    return {cat1, cat2, cat3, dog1, dog2, dog3, dog4};
}

void petRotation::Check_Vehicle() {
    // The order is the meaning of the stored number: 0 is ursus, 3 is cornharv, 8 is classy.
    const engine::ObjectRef* vehicles[kVehicleCount] = {&ursus, &bizon,  &pickup,
                                                        &cornharv, &backhoe, &jd,
                                                        &modern, &cabrio, &classy};
    const int car = engine().settings().GetInt("selectedCar", 0);
    if (car >= 0 && car < kVehicleCount) {
        target = *vehicles[car];
    }
}

void petRotation::LateUpdate() {
    Follow();
    const VehicleCamera* cam = VehicleCamera::Instance.get();
    // Without a camera the speed counts as 0, so the pets eat.
    const float s = cam == nullptr ? 0 : cam->carSpeedForMachines;
    const bool reversing = cam != nullptr && cam->isReverse;
    if (s > kRunSpeed && !reversing) {
        Set_Run_Anim();
        afterStartFix = true;
        if (doOnce180) {
            RotatePets_180_forward();
        }
    } else if (s > kReverseRunSpeed && reversing) {
        Set_Run_Anim();
        RotatePets_180();
    } else {
        Set_Idle_Anim();
    }
}

void petRotation::Follow() {
    const engine::GameObject* t = target.get();
    if (t == nullptr) {
        return;
    }
    transform().SetPosition(t->transform().position());
    // Only the heading is taken over, so the group stays level on a slope; a vehicle at 90 degrees
    // gives 270.
    transform().SetRotation(
        engine::Quat::Euler(0, t->transform().localEulerAngles().y + kTurn, 0));
}

void petRotation::SetAnims(bool run) {
    const std::array<engine::Ref<engine::Animator>, 7> pets = PetAnimators();
    for (std::size_t i = 0; i < pets.size(); ++i) {
        engine::Animator* a = pets[i].get();
        if (a == nullptr || !a->gameObject().activeInHierarchy()) {
            continue;
        }
        const bool cat = i < 3;
        // Cats and dogs use different parameter names for the same two states, and the two bools
        // are always opposite.
        a->SetBool(cat ? "DoRunBool" : "DoRun", run);
        a->SetBool(cat ? "DoEatBool" : "DoEat", !run);
    }
}

void petRotation::Set_Run_Anim() {
    if (!doOnce) {
        return;
    }
    SetAnims(true);
    doOnce = false;
}

void petRotation::Set_Idle_Anim() {
    // doOnce is true while eating is the state last set; it starts false, so the first standing
    // frame applies it.
    if (doOnce) {
        return;
    }
    SetAnims(false);
    doOnce = true;
}

void petRotation::TurnPets(float degrees) {
    for (const engine::ObjectRef& pet : allPets) {
        if (engine::GameObject* o = pet.get()) {
            engine::Transform& t = o->transform();
            t.SetLocalEulerAngles({0, t.localEulerAngles().y + degrees, 0});
        }
    }
}

void petRotation::RotatePets_180() {
    // Turning adds 180 to the present angle, so a second call without this flag would turn the
    // pets back.
    if (doOnce180 || !afterStartFix) {
        return;
    }
    TurnPets(kTurn);
    doOnce180 = true;
}

void petRotation::RotatePets_180_forward() {
    if (!doOnce180) {
        return;
    }
    doOnce180 = false;
    TurnPets(-kTurn);
}
