/*
 * Lets scene code change objects through references that may be empty. Each call looks up its
 * target first; if the object or the needed component is missing, setters do nothing and queries
 * return false or an empty string.
 */
#include "engine/ui/SceneUi.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
template <typename C>
C* ComponentOf(const ObjectRef& object) {
    GameObject* o = object.get();
    // Looks on the object itself, not on its children.
    return o != nullptr ? o->GetComponent<C>() : nullptr;
}
} // namespace

void SetActive(const ObjectRef& object, bool active) {
    if (GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

bool IsActive(const ObjectRef& object) {
    const GameObject* o = object.get();
    // Asks about the whole hierarchy, so it can be false right after SetActive(true) if a parent
    // is inactive.
    return o != nullptr && o->activeInHierarchy();
}

void SetText(const ObjectRef& object, const std::string& value) {
    if (auto* t = ComponentOf<Text>(object)) {
        t->text = value;
    }
}

std::string TextOf(const ObjectRef& object) {
    if (const auto* t = ComponentOf<Text>(object)) {
        return t->text;
    }
    // Callers cannot tell a missing text from an empty one.
    return {};
}

void SetTextColor(const ObjectRef& object, Color color) {
    if (auto* t = ComponentOf<Text>(object)) {
        t->color = color;
    }
}

void SetSprite(const ObjectRef& object, const std::string& sprite) {
    if (auto* image = ComponentOf<Image>(object)) {
        image->sprite = sprite;
    }
}

void PlayOnce(const Ref<AudioSource>& source, const AudioClip& clip) {
    if (AudioSource* s = source.get()) {
        s->PlayOneShot(clip);
    }
}

} // namespace engine::ui
