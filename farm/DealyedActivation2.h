#pragma once
// A group of objects that appear after a delay: the children are hidden
// before the first frame and shown `delay` seconds later in a random order
// (in batches, normally all in one). The order is drawn from the group's own
// random source, so the rest of the game's draws stay as they were.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Random.h"
#include "engine/Reflection.h"

class DealyedActivation2 : public engine::Component {
public:
    static constexpr const char* kTypeName = "DealyedActivation2";
    static void Describe(engine::Fields<DealyedActivation2>& f) {
        f.Field("delay", &DealyedActivation2::delay);
    }
    static constexpr int kBatchFactor = 200;
    static constexpr std::uint64_t kOrderSeed = 0xde1a7ed;

    float delay = 0;
    std::vector<engine::ObjectRef> childs;

    void Start() override;
    // Children shown per wait: delay / frame time (nearest, halves to even)
    // times 200, at least 1; 1 when the frame time gives no finite number.
    static int BatchSize(float delay, float frameTime);
    // Children are still waiting to appear.
    bool enabling() const { return IsRunning(enable_); }

private:
    engine::Task Enable();
    engine::TaskRef enable_;
    engine::Random order_{kOrderSeed};
    std::uint64_t seed_ = kOrderSeed;
};
