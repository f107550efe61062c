// The walking farmer's state as the vehicles and the farm's triggers ask it.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "onfoot/OnFootState.h"
#include "support/TestEngine.h"

namespace {

struct Walk {
    Walk(bool walking, int grace) {
        if (walking) {
            OnFootState::BeginWalk(grace);
        } else {
            OnFootState::EndWalk();
        }
    }
    ~Walk() { OnFootState::EndWalk(); }
};

} // namespace

TEST(OnFootState, WalkerAndFarmerByLayerWalkAndGrace) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    engine::GameObject& farmer = e->CreateObject("Farmer");
    farmer.SetLayer(OnFootState::kFarmerLayer);
    engine::BoxCollider& body = farmer.AddComponent<engine::BoxCollider>();
    engine::GameObject& other = e->CreateObject("Cow");
    struct Row {
        bool walking;
        int grace;
        const engine::GameObject* object;
        bool walker;
        bool isFarmer;
    };
    const Row rows[] = {
        {true, 0, &farmer, true, true},    {true, -1, &farmer, true, true},
        {true, 3, &farmer, false, true}, // exit grace: not yet a walker
        {false, 0, &farmer, false, false}, {true, 0, &other, false, false},
        {true, 0, nullptr, false, false},
    };
    for (const Row& row : rows) {
        Walk w(row.walking, row.grace);
        SCOPED_TRACE(testing::Message()
                     << "walking " << row.walking << " grace " << row.grace << " object "
                     << (row.object ? row.object->name() : "none"));
        EXPECT_EQ(OnFootState::IsWalker(row.object), row.walker);
        EXPECT_EQ(OnFootState::IsFarmer(row.object), row.isFarmer);
        if (row.object == &farmer) {
            EXPECT_EQ(OnFootState::IsWalker(&body), row.walker);
        }
    }
    EXPECT_FALSE(OnFootState::IsWalker(static_cast<const engine::Collider*>(nullptr)));
}

TEST(OnFootState, ReleaseAndEndOfWalk) {
    int released = 0;
    const auto id = OnFootState::inputReleased.Add([&] { ++released; });
    {
        Walk w(false, 0);
        OnFootState::ReleaseInput();
        EXPECT_EQ(released, 0) << "nobody walks";
        VehicleEnterExit::EndWalkForSelect(3);
        EXPECT_FALSE(OnFootState::IsWalking());
    }
    {
        Walk w(true, 0);
        OnFootState::ReleaseInput();
        EXPECT_EQ(released, 1);
        VehicleEnterExit::EndWalkForSelect(3);
        EXPECT_FALSE(OnFootState::IsWalking());
        OnFootState::ReleaseInput();
        EXPECT_EQ(released, 1);
    }
    OnFootState::inputReleased.Remove(id);
}
