/*
 * Gives components one-line access to scene objects that may be missing: each function resolves
 * its reference once and does nothing when the object, or the text, image or sound source it
 * needs, is absent. The setters return nothing, so a caller does not learn that a call was
 * skipped.
 */
#include "farm/FarmUi.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace farm_ui {

void SetActive(const engine::ObjectRef& object, bool active) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

bool IsActive(const engine::ObjectRef& object) {
    // A missing object reads as inactive, the same as a hidden one.
    const engine::GameObject* o = object.get();
    return o != nullptr && o->activeInHierarchy();
}

void SetText(const engine::ObjectRef& object, const std::string& value) {
    if (engine::GameObject* o = object.get()) {
        if (auto* text = o->GetComponent<engine::ui::Text>()) {
            text->text = value;
        }
    }
}

void SetSprite(const engine::ObjectRef& object, const std::string& sprite) {
    if (engine::GameObject* o = object.get()) {
        if (auto* image = o->GetComponent<engine::ui::Image>()) {
            image->sprite = sprite;
        }
    }
}

void PlayOnce(const engine::Ref<engine::AudioSource>& source, const engine::AudioClip& clip) {
    if (engine::AudioSource* s = source.get()) {
        s->PlayOneShot(clip);
    }
}

} // namespace farm_ui
