/*
 * Two components work the digger. The arm turns SliderValue into a pitch angle every frame and
 * plays a sound when the slider moves. The bucket grabs the first liftable object it touches,
 * carries it as a child and lets it go on ReleaseDigger. Two flags drive the bucket: holding_
 * means an object is attached, while isTouched blocks new grabs and also stays set during the
 * pause after a release.
 */
#include "farm/diggerController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "farm/FarmJobHints.h"
#include "farm/FarmUi.h"

// ------------------------------------------------------------------ the arm

void diggerController::Describe(engine::Fields<diggerController>& f) {
    f.Field("SliderValue", &diggerController::SliderValue)
        .Field("maxAngleDigger", &diggerController::maxAngleDigger)
        .Field("mainSlider", &diggerController::mainSlider)
        .Field("_audioSource", &diggerController::_audioSource)
        .Field("armSound", &diggerController::armSound);
    // The cast picks the overload without arguments, since the name alone is ambiguous.
    f.Method("DiggerValue", static_cast<void (diggerController::*)()>(&diggerController::DiggerValue))
        .Method("ValueChangeCheck", &diggerController::ValueChangeCheck);
}

void diggerController::Start() {
    if (engine::ui::Slider* s = mainSlider.get()) {
        s->changed.Add([this](float) { ValueChangeCheck(); }, this);
    }
}

void diggerController::OnDestroy() {
    if (engine::ui::Slider* s = mainSlider.get()) {
        // The listener captures this, so it must go before the component does; the key given in
        // Start finds it again.
        s->changed.RemoveKey(this);
    }
}

void diggerController::DiggerValue() {
    if (const engine::ui::Slider* s = mainSlider.get()) {
        DiggerValue(*s);
    }
}

void diggerController::ValueChangeCheck() {
    farm_ui::PlayOnce(_audioSource, armSound);
}

void diggerController::Update() {
    // The angle is set outright, not accumulated: a SliderValue of 0.5 with a maxAngleDigger of 60
    // gives 30 degrees. The other two axes are kept.
    anglesValue = SliderValue * maxAngleDigger;
    engine::Transform& tr = transform();
    const engine::Vec3 e = tr.localEulerAngles();
    tr.SetLocalEulerAngles({anglesValue, e.y, e.z});
}

// ------------------------------------------------------------------ the bucket

void diggerToucher::Describe(engine::Fields<diggerToucher>& f) {
    f.Field("isTouched", &diggerToucher::isTouched);
    f.Method("ReleaseDigger", &diggerToucher::ReleaseDigger);
}

void diggerToucher::Awake() {
    Instance = this;
    FarmMachineHubs::digger = this;
}

void diggerToucher::OnDestroy() {
    if (Instance.get() == this) {
        Instance.reset();
    }
    if (FarmMachineHubs::digger.get() == this) {
        FarmMachineHubs::digger.reset();
    }
}

// Triggers and solid colliders both lead to Grab, and the second contact with the same object is
// stopped there by isTouched.
void diggerToucher::OnTriggerEnter(engine::Collider& other) {
    Grab(other.gameObject());
}

void diggerToucher::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider != nullptr) {
        Grab(collision.collider->gameObject());
    }
}

void diggerToucher::Grab(engine::GameObject& touched) {
    if (isTouched) {
        return;
    }
    auto liftable = [](const engine::GameObject& o) {
        return o.CompareTag("snopek") || o.CompareTag("canLiftUp");
    };
    // A collider may sit below the body it belongs to: the object lifted is
    // the tagged one, the collider's own or its body's.
    engine::GameObject* object = &touched;
    if (!liftable(touched)) {
        // The search goes up through the parents, and the body found must itself carry one of the
        // tags.
        const engine::Rigidbody* body = touched.GetComponentInParent<engine::Rigidbody>();
        object = body != nullptr ? &body->gameObject() : nullptr;
        if (object == nullptr || !liftable(*object)) {
            return;
        }
    }
    engine::Rigidbody* rb = object->GetComponent<engine::Rigidbody>();
    isTouched = true;
    holding_ = true;
    object->SetParent(&gameObject(), true);
    if (rb != nullptr) {
        // A kinematic body is not moved by forces or gravity, so the load follows the bucket. An
        // object without a body is carried all the same.
        rb->SetIsKinematic(true);
    }
    touchedObject = *object;
    if (FarmJobHints* hints = FarmJobHints::Instance.get()) {
        hints->ShowButton_Release();
    }
}

void diggerToucher::Update() {
    // The held object went (sold, cleared): the bucket is free again.
    if (holding_ && touchedObject.get() == nullptr) {
        holding_ = false;
        isTouched = false;
        HideRelease();
    }
}

void diggerToucher::HideRelease() {
    if (FarmJobHints* hints = FarmJobHints::Instance.get()) {
        hints->HideButton_Release();
    }
}

void diggerToucher::ReleaseDigger() {
    // During the pause isTouched is still set but holding_ is not, so a second press does nothing.
    if (!isTouched || !holding_) {
        return;
    }
    holding_ = false;
    if (engine::GameObject* object = touchedObject.get()) {
        object->SetParent(nullptr, true);
        if (engine::Rigidbody* rb = object->GetComponent<engine::Rigidbody>()) {
            rb->SetIsKinematic(false);
        }
    } else {
        // Gone while held: nothing to drop and no pause to wait.
        isTouched = false;
        HideRelease();
        return;
    }
    touchedObject.reset();
    HideRelease();
    // isTouched stays set until this finishes; otherwise the bucket could seize the dropped object
    // again at once.
    StartCoroutine(WaitMoment());
}

engine::Task diggerToucher::WaitMoment() {
    co_await engine::WaitForSeconds(kRegrabPause);
    isTouched = false;
}
