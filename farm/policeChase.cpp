/*
 * Keeps the scene's chase reachable through Instance and turns it into its wrecked state in
 * CarDestroy, where missing scene objects are skipped.
 */
#include "farm/policeChase.h"

#include "engine/GameObject.h"
#include "engine/graphics/MaterialSlots.h"

void policeChase::Awake() {
    Instance = this;
}

// Clears Instance only while it still points here, so a late destruction cannot wipe out a newer
// chase.
void policeChase::OnDestroy() {
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

policeChase* policeChase::Of(int chase) {
    return chase == 1 ? Instance.get() : nullptr;
}

void policeChase::CarDestroy() {
    busted = true;
    engine::PutMaterial(rend.get(), 0, carBodyMatDestroyed, "rend");
    if (engine::GameObject* fire = fireExplosions.get()) {
        fire->SetActive(true);
    }
    if (engine::AudioSource* a = audioSource.get()) {
        a->Play();
    }
    for (const engine::ObjectRef* p : {&people1, &people2, &people3, &radarringOff}) {
        if (engine::GameObject* o = p->get()) {
            o->SetActive(false);
        }
    }
    if (engine::GameObject* crowd = peopleChase.get()) {
        crowd->SetActive(true);
    }
}
