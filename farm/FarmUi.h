#pragma once
// Small helpers of the farm's components for scene objects that may be
// missing: each skips an unset or destroyed reference.
#include <string>

#include "engine/Handles.h"
#include "engine/audio/Audio.h"

namespace farm_ui {

void SetActive(const engine::ObjectRef& object, bool active);
bool IsActive(const engine::ObjectRef& object);
// The UI text on `object`.
void SetText(const engine::ObjectRef& object, const std::string& value);
// The sprite of the UI image on `object`.
void SetSprite(const engine::ObjectRef& object, const std::string& sprite);
void PlayOnce(const engine::Ref<engine::AudioSource>& source, const engine::AudioClip& clip);

} // namespace farm_ui
