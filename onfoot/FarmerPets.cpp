/*
 * Borrows the pet rig for the length of a walk so that the pets accompany the farmer. Begin saves
 * each pet's local pose and animator flags, puts it in its slot and switches the rig's component
 * off; LateUpdate then moves the rig to the farmer every frame, and End restores what was saved.
 * Begin and End are paired by one flag, so repeated calls of either do nothing.
 */
#include "onfoot/FarmerPets.h"

#include "engine/GameObject.h"
#include "onfoot/FarmerController.h"
#include "onfoot/OnFootHubs.h"

void FarmerPets::Begin() {
    PetRig* rig = OnFootHubs::petRig.get();
    // A second Begin would save the walking slots as the poses to restore.
    if (following_ || rig == nullptr) {
        return;
    }
    controller_ = engine::Ref<FarmerController>(GetComponent<FarmerController>());
    const auto animators = rig->PetAnimators();
    for (int i = 0; i < PetCount; ++i) {
        Pet& pet = pets_[static_cast<std::size_t>(i)];
        // Clearing the entry first leaves a missing pet with empty references, which Follow and
        // End skip.
        pet = Pet{};
        engine::Animator* a = animators[static_cast<std::size_t>(i)].get();
        if (a == nullptr) {
            continue;
        }
        pet.animator = engine::Ref<engine::Animator>(a);
        pet.transform = engine::ObjectRef(&a->gameObject());
        // Cats come first in the rig's order, dogs after them, and each kind has its own parameter
        // names.
        pet.run = i < CatCount ? CatRun : DogRun;
        pet.eat = i < CatCount ? CatEat : DogEat;
        engine::Transform& t = a->transform();
        pet.localPosition = t.localPosition();
        pet.localRotation = t.localRotation();
        // An inactive animator is not asked for its flags; the entry keeps its defaults.
        if (a->isActiveAndEnabled()) {
            pet.runWas = a->GetBool(pet.run);
            pet.eatWas = a->GetBool(pet.eat);
        }
        t.SetLocalPosition(Slots[static_cast<std::size_t>(i)]);
        t.SetLocalRotation(engine::Quat::Euler(0, SlotTurn, 0));
    }
    engine::Component& rc = rig->RigComponent();
    rigWasEnabled_ = rc.enabled();
    // The previous setting is saved first, so a rig that was already off stays off after the walk.
    rc.SetEnabled(false);
    following_ = true;
    // Places the rig at once, without waiting for the next LateUpdate.
    Follow();
}

void FarmerPets::LateUpdate() {
    if (following_) {
        Follow();
    }
}

void FarmerPets::Follow() {
    PetRig* rig = OnFootHubs::petRig.get();
    if (rig == nullptr) {
        return;
    }
    engine::Transform& r = rig->RigComponent().transform();
    r.SetPosition(transform().position());
    // Only the heading is taken over, so the pets stay level if the farmer leans.
    r.SetRotation(engine::Quat::Euler(0, transform().eulerAngles().y + SlotTurn, 0));
    const FarmerController* c = controller_.get();
    // Turning on the spot counts as moving; otherwise the pets eat.
    const bool moving = c != nullptr && (c->Walking() || c->IsTurning());
    for (Pet& pet : pets_) {
        if (engine::Animator* a = pet.animator.get(); a != nullptr && a->isActiveAndEnabled()) {
            a->SetBool(pet.run, moving);
            a->SetBool(pet.eat, !moving);
        }
    }
}

void FarmerPets::End() {
    if (!following_) {
        return;
    }
    following_ = false;
    for (Pet& pet : pets_) {
        engine::GameObject* o = pet.transform.get();
        // Pets absent at Begin or destroyed since are passed over.
        if (o == nullptr) {
            continue;
        }
        o->transform().SetLocalPosition(pet.localPosition);
        o->transform().SetLocalRotation(pet.localRotation);
        if (engine::Animator* a = pet.animator.get(); a != nullptr && a->isActiveAndEnabled()) {
            a->SetBool(pet.run, pet.runWas);
            a->SetBool(pet.eat, pet.eatWas);
            // Starts the state matching the restored flags directly, so no walking animation
            // lingers until a transition.
            a->Play(pet.runWas ? RunState : IdleState, 0);
        }
    }
    if (PetRig* rig = OnFootHubs::petRig.get()) {
        rig->RigComponent().SetEnabled(rigWasEnabled_);
    }
}
