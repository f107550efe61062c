#pragma once
// The road scene's components use the engine's helpers for scene objects that
// may be missing (each skips an unset or destroyed reference).
#include "engine/ui/SceneUi.h"

namespace road_ui {

using engine::ui::IsActive;
using engine::ui::SetActive;
using engine::ui::SetText;
using engine::ui::SetTextColor;
using engine::ui::TextOf;

} // namespace road_ui
