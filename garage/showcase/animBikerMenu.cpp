/*
 * Plays the menu rider's animations on a timer. Start schedules RandomAnims, which draws one of
 * three idle poses and counts the draws, and the poses all go through Fade. PlaySalute and
 * PlayDeathFalling cancel that timer before they fade, so no later draw replaces their animation.
 * Awake and OnDestroy keep the two static handles, Instance and GarageHubs::rider, in step with
 * the object's life.
 */
#include "garage/showcase/animBikerMenu.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "garage/GarageUi.h"

void animBikerMenu::Describe(engine::Fields<animBikerMenu>& f) {
    f.Field("anim", &animBikerMenu::anim).Field("particleExplo", &animBikerMenu::particleExplo);
    f.Method("RandomAnims", &animBikerMenu::RandomAnims)
        .Method("PlayCrossArmsIdle", &animBikerMenu::PlayCrossArmsIdle)
        .Method("PlayCheckWatch", &animBikerMenu::PlayCheckWatch)
        .Method("PlayCrossArmsHigh", &animBikerMenu::PlayCrossArmsHigh)
        .Method("PlayIdleAfterWatch", &animBikerMenu::PlayIdleAfterWatch)
        .Method("PlaySalute", &animBikerMenu::PlaySalute)
        .Method("PlayDeathFalling", &animBikerMenu::PlayDeathFalling);
}

void animBikerMenu::Awake() {
    Instance = this;
    // A rider that is registered and alive stays (one menu at a time).
    if (!GarageHubs::rider.alive()) {
        GarageHubs::rider = engine::Ref<MenuRiderHub>(this);
    }
}

void animBikerMenu::OnDestroy() {
    // Each handle is cleared only while it still points here, so destroying an old rider doesn't
    // unregister a newer one.
    if (Instance.get() == this) {
        Instance.reset();
    }
    if (GarageHubs::rider.get() == this) {
        GarageHubs::rider.reset();
    }
}

void animBikerMenu::Start() {
    if (!anim) {
        anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    }
    // PlaySalute and PlayDeathFalling cancel by this same string, so the three must change
    // together.
    InvokeRepeating("RandomAnims", kFirstIdleSeconds, kIdleSeconds);
}

void animBikerMenu::RandomAnims() {
    const int r = engine::Rng().Range(0, 3);
    ++counterTimer;
    if (r == 2) {
        PlayCrossArmsHigh();
    } else if (r == 1) {
        PlayCheckWatch();
    } else {
        PlayCrossArmsIdle();
    }
    // The 33rd draw comes 6 + 32 * 7 = 230 s after Start. Its idle pose is faded in first and the
    // fall replaces it within the same call.
    if (counterTimer == kDrawsBeforeTheFall) {
        PlayDeathFalling();
    }
}

void animBikerMenu::Fade(const char* state) {
    if (engine::Animator* animator = anim.get()) {
        animator->CrossFade(state, kFadeSeconds);
    }
}

void animBikerMenu::PlayCrossArmsIdle() {
    Fade("crossedarms");
}
void animBikerMenu::PlayCheckWatch() {
    Fade("checkwatch");
}
void animBikerMenu::PlayCrossArmsHigh() {
    Fade("crossarmshigh");
}
void animBikerMenu::PlayIdleAfterWatch() {
    Fade("idleafterwatch");
}

void animBikerMenu::PlaySalute() {
    CancelInvoke("RandomAnims");
    Fade("salute");
}

void animBikerMenu::PlayDeathFalling() {
    CancelInvoke("RandomAnims");
    garage_ui::SetActive(particleExplo, true);
    Fade("death_falling");
}
