#pragma once
// The analytics readiness flag of the start-up. It is false from the start
// of each analytics start-up (one per visit of the menu) until the analytics
// SDK's dependency check has succeeded; nothing but the start-up writes it.
// The check's continuation runs on a worker thread of the SDK, so the flag is
// an atomic: it is stored with release order there and loaded with acquire
// order by every reader on the main thread.
#include <atomic>

class firebase_init_kvt {
public:
    static std::atomic<bool> isFirebaseInit;

    // Analytics may be called.
    static bool AnalyticsReady() { return isFirebaseInit.load(std::memory_order_acquire); }
    static void SetAnalyticsReady(bool ready) {
        isFirebaseInit.store(ready, std::memory_order_release);
    }
};
