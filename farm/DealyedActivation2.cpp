/*
 * Hides the object's children at the start and shows them again in random order after a wait.
 * Start fills the list and launches the coroutine, which draws from it batch by batch until it is
 * empty.
 */
#include "farm/DealyedActivation2.h"

#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"

void DealyedActivation2::Start() {
    childs.clear();
    for (engine::GameObject* child : gameObject().children()) {
        childs.emplace_back(child);
        child->SetActive(false);
    }
    enable_ = StartCoroutine(Enable());
}

int DealyedActivation2::BatchSize(float delay, float frameTime) {
    const double q = std::nearbyint(static_cast<double>(delay) / frameTime);
    if (!std::isfinite(q)) {
        return 1;
    }
    // With delay 0.5 and frame time 0.02, q is 25 and the batch 5000; delay 0 gives 0, raised to 1
    // so that the loop in Enable still advances.
    const double batch = q * kBatchFactor;
    if (batch <= 1) {
        return 1;
    }
    return batch >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                    : static_cast<int>(batch);
}

engine::Task DealyedActivation2::Enable() {
    const int batch = BatchSize(delay, engine().time().deltaTime);
    while (!childs.empty()) {
        co_await engine::WaitForSeconds(delay);
        for (int i = 0; i < batch && !childs.empty(); ++i) {
            const int pick = order_.Range(0, static_cast<int>(childs.size()));
            // A child that is gone by now is skipped, but it still leaves the list and uses up a
            // place in the batch.
            if (engine::GameObject* child = childs[static_cast<std::size_t>(pick)].get()) {
                child->SetActive(true);
            }
            childs.erase(childs.begin() + pick);
            order_.Seed(++seed_);
        }
    }
}
