#pragma once
// The visible UI of the loaded scenes as text lines, for the terminal and
// tests, in drawing order (objects depth-first, children in sibling order,
// so what is drawn on top comes later):
//   text <object name>: "<text>"
//   button <object name> "<label>" (not interactable)
//   toggle <object name> "<label>" on|off (not interactable)
//   slider <object name> <value> (<min>..<max>) (not interactable)
//   joystick <object name> <horizontal> <vertical>
// A widget is shown while its component is enabled and its object active in
// the hierarchy, and no canvas group on it or above it is faded to alpha 0. Texts that label a button or a toggle are shown with it
// only. Numbers have at most three decimals.
#include <string>
#include <vector>

namespace engine {
class Engine;
namespace ui {
class Button;
class Toggle;
class Slider;
class Joystick;

std::vector<std::string> VisibleUi(const Engine& engine);
// The first widget of that kind on an object with that name (objects active
// in the hierarchy first), or nullptr.
Button* FindButton(const Engine& engine, const std::string& name);
Toggle* FindToggle(const Engine& engine, const std::string& name);
Slider* FindSlider(const Engine& engine, const std::string& name);
Joystick* FindJoystick(const Engine& engine, const std::string& name);
// "0.5", "3", "-0.125": a number as the UI lines show it.
std::string FormatUiNumber(float value);
void RegisterUiComponents();
} // namespace ui
} // namespace engine
