#pragma once
// The farm's components use the engine's helpers for scene objects that may
// be missing (each skips an unset or destroyed reference).
#include "engine/ui/SceneUi.h"

namespace farm_ui {

using engine::ui::IsActive;
using engine::ui::PlayOnce;
using engine::ui::SetActive;
using engine::ui::SetSprite;
using engine::ui::SetText;

} // namespace farm_ui
