/*
 * Numbers threads from 1 as each first asks for its id; until RecordMainThread runs, the stored 0
 * makes OnMainThread true on every thread.
 */
#include "engine/Threading.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::int32_t> g_nextThreadId{1};
std::atomic<std::int32_t> g_mainThread{0};
} // namespace

std::int32_t CurrentThreadId() {
    thread_local std::int32_t id = g_nextThreadId.fetch_add(1);
    return id;
}

void RecordMainThread() {
    g_mainThread.store(CurrentThreadId());
}

bool OnMainThread() {
    const std::int32_t main = g_mainThread.load();
    return main == 0 || main == CurrentThreadId();
}

} // namespace engine
