#pragma once
// The engine's notion of the main thread: recorded once when the engine
// starts. Game state (the settings store, objects) is touched there only.
#include <cassert>
#include <cstdint>

namespace engine {

// Records the calling thread as the main thread.
void RecordMainThread();
// True on the recorded main thread, and on every thread while none is recorded.
bool OnMainThread();
// A small positive id of the calling thread (1, 2, ... in order of first use).
std::int32_t CurrentThreadId();

} // namespace engine

#ifdef NDEBUG
#define ENGINE_ASSERT_MAIN_THREAD() ((void)0)
#else
#define ENGINE_ASSERT_MAIN_THREAD() assert(::engine::OnMainThread() && "main thread only")
#endif
