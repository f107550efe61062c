#pragma once
// Helpers for scene objects a component holds by reference and that may be
// missing: each skips an unset or destroyed reference (and an object without
// the component it acts on) instead of failing.
#include <string>

#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/audio/Audio.h"

namespace engine::ui {

void SetActive(const ObjectRef& object, bool active);
// Active in the hierarchy; false for a missing object.
bool IsActive(const ObjectRef& object);
// The text of the object's Text component.
void SetText(const ObjectRef& object, const std::string& value);
// The text of the object's Text component; empty when there is none.
std::string TextOf(const ObjectRef& object);
void SetTextColor(const ObjectRef& object, Color color);
// The sprite of the object's Image component.
void SetSprite(const ObjectRef& object, const std::string& sprite);
void PlayOnce(const Ref<AudioSource>& source, const AudioClip& clip);

} // namespace engine::ui
