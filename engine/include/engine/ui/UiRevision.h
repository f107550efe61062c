#pragma once
// The UI revision: a process-wide count of the changes that may alter what
// the visible UI shows (UiSnapshot.h). Everything the snapshot reads moves
// it when it changes: objects created, destroyed, activated or deactivated,
// renamed, moved in the hierarchy or among their siblings; components added,
// destroyed, enabled or disabled; and the shown values of the widgets (texts,
// interactable flags, toggles, sliders, joysticks, canvas-group alphas).
// Assigning a widget the value it already has moves nothing.
//
// The count only grows, and it is shared by all engines of the process: a
// change in one engine makes a snapshot of another one compute again, which
// costs time but is never wrong. Safe to read from any thread.
#include <cstdint>

namespace engine::ui {

std::uint64_t UiRevision();
void NoteUiChanged();

} // namespace engine::ui
