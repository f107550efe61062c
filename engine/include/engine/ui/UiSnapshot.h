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
//
// VisibleUi walks every object; a UiSnapshot keeps the lines and walks again
// only when the UI revision (UiRevision.h) moved, so a frame that changed
// nothing the UI shows costs next to nothing.
#include <cstdint>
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

// The visible UI of one engine, kept between looks.
class UiSnapshot {
public:
    explicit UiSnapshot(const Engine& engine) : engine_(engine) {}

    // Brings the lines up to date (computing them again only when the UI
    // revision moved since the last look) and says whether they differ from
    // what the last look found. The first look counts as a change.
    bool Update();
    const std::vector<std::string>& lines() const { return lines_; }
    // How many times the lines were computed.
    std::uint64_t computations() const { return computations_; }

private:
    const Engine& engine_;
    std::vector<std::string> lines_;
    std::uint64_t revision_ = 0;
    std::uint64_t computations_ = 0;
};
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
