#pragma once
// Small helpers of the menu's components for scene objects that may be
// missing: each skips an unset or destroyed reference.
#include <string>
#include <string_view>

#include "engine/Handles.h"
#include "engine/ui/SceneUi.h"
#include "engine/ui/Text.h"

namespace garage_ui {

using engine::ui::IsActive;
using engine::ui::SetActive;
void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value);
// The first object of the loaded scenes with that name, inactive ones too,
// in scene order; nullptr (and a warning) when there is none.
engine::GameObject* FindByName(std::string_view name);
// The text of `object`, or an empty reference.
engine::Ref<engine::ui::Text> TextOf(engine::GameObject* object);

} // namespace garage_ui
