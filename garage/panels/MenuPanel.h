#pragma once
// What the menu's panel components share: the hub's click sound, the back
// key's setters and the analytics events of a panel button.
#include "engine/Handles.h"

class garage;
class returnButton;

namespace menu_panel {

// The menu hub of the loaded scene, or nullptr.
garage* Hub();
// The hub's `sound_plop`, when the hub and its sound exist.
void PlayPlop();
// Declares the screen now on top, when the scene has a back key.
void Declare(void (returnButton::*setter)());
// An event without parameters (only while analytics is ready).
void Event(const char* name);

} // namespace menu_panel
