/*
 * Reports a fallen animal to animalsRelease, then destroys its object whether or not that counter
 * exists.
 */
#include "road/animalDestroy.h"

#include "engine/Engine.h"
#include "road/animalsRelease.h"

void animalDestroy::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject* other = collision.gameObject;
    if (doOnce || other == nullptr) {
        return;
    }
    if (!other->CompareTag("Grass") && !other->CompareTag("barieraLewa") &&
        !other->CompareTag("barieraPrawa")) {
        return;
    }
    // Set before the report, so touching grass and a barrier in the same step counts one loss.
    doOnce = true;
    if (animalsRelease* load = animalsRelease::Instance.get()) {
        load->CountAnimals();
    }
    engine::Destroy(&gameObject());
}
