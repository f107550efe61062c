#pragma once
// The backhoe's arm and bucket. The on-screen slider sets the arm's angle
// (`diggerController`: value 1 is `maxAngleDigger` degrees) and plays the arm
// sound on every change. The bucket (`diggerToucher`) grabs the bale or
// liftable object it touches and holds it until the release button drops
// it; for a second after a drop it grabs nothing. A held object that is
// destroyed frees the bucket at once.
#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Slider.h"
#include "vehicles/FarmMachineHubs.h"

class diggerController : public engine::Component {
public:
    static constexpr const char* kTypeName = "diggerController";
    static void Describe(engine::Fields<diggerController>& f);

    float SliderValue = 0;
    float anglesValue = 0;
    float maxAngleDigger = 60;
    engine::Ref<engine::ui::Slider> mainSlider;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::AudioClip armSound;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The slider's value-change binding: takes the slider's value.
    void DiggerValue();
    void DiggerValue(const engine::ui::Slider& slider) { SliderValue = slider.value(); }
    // The arm sound.
    void ValueChangeCheck();
};

class diggerToucher : public engine::Component, public DiggerRelease {
public:
    static constexpr const char* kTypeName = "diggerToucher";
    static void Describe(engine::Fields<diggerToucher>& f);

    static constexpr double kRegrabPause = 1; // seconds after a drop

    static inline engine::Ref<diggerToucher> Instance;

    // Holding an object, or the pause after a drop runs.
    bool isTouched = false;
    engine::ObjectRef touchedObject;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void ReleaseDigger() override;
    engine::Task WaitMoment();
    bool holding() const { return holding_; }

private:
    void Grab(engine::GameObject& object);
    void HideRelease();
    bool holding_ = false;
};
