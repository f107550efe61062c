/*
 * Both trigger handlers filter for the player, each with its own entry record, and pass a state
 * name to Move(), which plays the sound and the animation independently, so either may be missing.
 */
#include "farm/garazOpener.h"

#include "farm/zoneTriggers.h"

void garazOpener::Awake() {
    asource = GetComponent<engine::AudioSource>();
}

void garazOpener::OnTriggerEnter(engine::Collider& other) {
    if (zone_triggers::IsPlayer(other) && entries_.First(other)) {
        Move(kOpenState);
    }
}

void garazOpener::OnTriggerExit(engine::Collider& other) {
    if (zone_triggers::IsPlayer(other) && exits_.First(other)) {
        Move(kCloseState);
    }
}

void garazOpener::Move(const char* state) {
    if (engine::AudioSource* a = asource.get()) {
        a->Play();
    }
    if (engine::Animator* a = anim.get()) {
        a->Play(state);
    }
}
