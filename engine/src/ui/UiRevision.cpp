/*
 * Keeps one process-wide counter, raised on UI changes, by which readers notice that something
 * changed.
 */
#include "engine/ui/UiRevision.h"

#include <atomic>

namespace engine::ui {

namespace {
std::atomic<std::uint64_t> g_revision{1};
} // namespace

std::uint64_t UiRevision() {
    return g_revision.load(std::memory_order_relaxed);
}

void NoteUiChanged() {
    g_revision.fetch_add(1, std::memory_order_relaxed);
}

} // namespace engine::ui
