#pragma once
// The visible UI of the loaded scenes as text lines, for the terminal and tests:
//   text <object name>: "<text>"
//   button <object name> "<label>" (not interactable)
// Texts that label a button are shown with the button only.
#include <string>
#include <vector>

namespace engine {
class Engine;
namespace ui {
class Button;

std::vector<std::string> VisibleUi(const Engine& engine);
// The first button with that object name (active ones first), or nullptr.
Button* FindButton(const Engine& engine, const std::string& name);
void RegisterUiComponents();
} // namespace ui
} // namespace engine
