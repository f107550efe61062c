/*
 * Pairs enters with leaves by collider id: Enter records an accepted walker once, and Exit
 * succeeds only for a recorded id.
 */
#include "onfoot/WalkerPresence.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "onfoot/OnFootState.h"

bool WalkerPresence::Enter(const engine::Collider* collider) {
    if (!OnFootState::IsWalker(collider)) {
        return false;
    }
    const engine::ComponentId id = collider->id();
    if (std::find(inside_.begin(), inside_.end(), id) != inside_.end()) {
        return false;
    }
    inside_.push_back(id);
    return true;
}

bool WalkerPresence::Exit(const engine::Collider* collider) {
    if (collider == nullptr) {
        return false;
    }
    // The walker test is not repeated here, so a leave still counts if the collider no longer
    // passes it.
    const auto it = std::find(inside_.begin(), inside_.end(), collider->id());
    if (it == inside_.end()) {
        return false;
    }
    inside_.erase(it);
    return true;
}
