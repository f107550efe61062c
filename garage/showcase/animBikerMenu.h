#pragma once
// The rider beside the menu's vehicle: an idle animation drawn at random
// every 7 s (the first after 6 s); he salutes when a vehicle is unlocked and
// falls on the 33rd draw, and neither restarts the idle animations.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Animator.h"
#include "garage/GarageHubs.h"

class animBikerMenu : public engine::Component, public MenuRiderHub {
public:
    static constexpr const char* kTypeName = "animBikerMenu";
    static void Describe(engine::Fields<animBikerMenu>& f);

    static constexpr float kFirstIdleSeconds = 6;
    static constexpr float kIdleSeconds = 7;
    static constexpr int kDrawsBeforeTheFall = 33;
    static constexpr float kFadeSeconds = 0.3f;

    static inline engine::Ref<animBikerMenu> Instance;

    engine::Ref<engine::Animator> anim;
    engine::ObjectRef particleExplo;
    int counterTimer = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RandomAnims();
    void PlayCrossArmsIdle();
    void PlayCheckWatch();
    void PlayCrossArmsHigh();
    void PlayIdleAfterWatch();
    void PlaySalute() override;
    void PlayDeathFalling();

private:
    void Fade(const char* state);
};
