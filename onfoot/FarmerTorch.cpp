/*
 * Finds the torch by name, keeps a handle to it and switches its own active flag; without a torch,
 * switching does nothing and IsOn is false.
 */
#include "onfoot/FarmerTorch.h"

#include "engine/GameObject.h"

namespace {

// Searches depth first, so a match deep inside the first child wins over a second child that bears
// the name itself.
engine::GameObject* FindInOrder(engine::GameObject& object, const char* name) {
    if (object.name() == name) {
        return &object;
    }
    for (engine::GameObject* child : object.children()) {
        if (engine::GameObject* found = FindInOrder(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

engine::GameObject* FarmerTorch::Torch() const {
    if (engine::GameObject* known = torch_.get()) {
        return known;
    }
    engine::GameObject* found = FindInOrder(gameObject(), TorchName);
    torch_ = engine::ObjectRef(found);
    return found;
}

bool FarmerTorch::IsOn() const {
    const engine::GameObject* t = Torch();
    return t != nullptr && t->activeSelf();
}

void FarmerTorch::Toggle() {
    if (engine::GameObject* t = Torch()) {
        t->SetActive(!t->activeSelf());
    }
}

void FarmerTorch::Off() {
    if (IsOn()) {
        Torch()->SetActive(false);
    }
}
