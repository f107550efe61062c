#pragma once
// A per-type set of the live (enabled) instances of a component type, kept
// by the components themselves: a component calls Join() from its OnEnable
// and Leave() from its OnDisable. Finding every live instance then costs the
// number of live instances, not the number of objects in the scene.
//
// Joining and leaving are O(1) (swap-remove, each member keeps its slot).
// Members are listed in no particular order. The engine disables every
// component before it frees it (also when the engine itself goes), so the
// set never holds a freed component.
#include <cstddef>
#include <vector>

namespace engine {

template <class T> class LiveSet {
public:
    // The live members at this moment. Joining or leaving while walking
    // this list invalidates it: walk a copy (Snapshot) for that.
    static const std::vector<T*>& Members() { return members_; }
    static std::vector<T*> Snapshot() { return members_; }
    static std::size_t Count() { return members_.size(); }
    bool joined() const { return slot_ != kNone; }

protected:
    LiveSet() = default;
    LiveSet(const LiveSet&) : LiveSet() {} // a copy is a new, unjoined member
    LiveSet& operator=(const LiveSet&) { return *this; }
    ~LiveSet() { Leave(); }

    void Join() {
        if (slot_ != kNone) {
            return;
        }
        slot_ = members_.size();
        members_.push_back(static_cast<T*>(this));
    }
    void Leave() {
        if (slot_ == kNone) {
            return;
        }
        T* last = members_.back();
        members_[slot_] = last;
        static_cast<LiveSet*>(last)->slot_ = slot_;
        members_.pop_back();
        slot_ = kNone;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static inline std::vector<T*> members_;
    std::size_t slot_ = kNone;
};

} // namespace engine
