#pragma once
// Small helpers of the road scene's components for scene objects that may be
// missing: each skips an unset or destroyed reference.
#include <string>

#include "engine/Handles.h"
#include "engine/Math.h"

namespace road_ui {

void SetActive(const engine::ObjectRef& object, bool active);
bool IsActive(const engine::ObjectRef& object);
// The text of the object's Text component; nothing when it has none.
void SetText(const engine::ObjectRef& object, const std::string& value);
std::string TextOf(const engine::ObjectRef& object);
void SetTextColor(const engine::ObjectRef& object, engine::Color color);

} // namespace road_ui
