#pragma once
// Multicast events. Handlers can be added and removed from any thread; Raise
// (on the main thread) calls a snapshot of the handlers in the order they
// were added, each guarded, so that a throwing handler stops neither the
// others nor the raiser. A handler may carry a key (its owner) so that it can
// be removed without keeping its id: RemoveKey removes the last handler added
// with that key, like removing a delegate.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Guard.h"

namespace engine {

using HandlerId = std::uint64_t;

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    explicit Event(std::string name = "event") : name_(std::move(name)) {}

    HandlerId Add(Handler handler, const void* key = nullptr) {
        std::lock_guard lock(mutex_);
        const HandlerId id = ++nextId_;
        entries_.push_back(Entry{id, key, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    bool Remove(HandlerId id) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->id == id) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    bool RemoveKey(const void* key) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->key == key) {
                entries_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }
    bool Empty() const { return Count() == 0; }

    void Raise(Args... args) const {
        std::vector<std::shared_ptr<Handler>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot.reserve(entries_.size());
            for (const auto& e : entries_) {
                snapshot.push_back(e.handler);
            }
        }
        for (const auto& h : snapshot) {
            Guard(name_, [&] { (*h)(args...); });
        }
    }

private:
    struct Entry {
        HandlerId id;
        const void* key;
        std::shared_ptr<Handler> handler;
    };
    std::string name_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    HandlerId nextId_ = 0;
};

} // namespace engine
