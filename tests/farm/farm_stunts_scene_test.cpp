// The farm map's scene data for its fire ring, ramp and fall-out zone: the
// objects by name with their triggers and components, on the Ursus's way.
#include <gtest/gtest.h>

#include <string>

#include "FarmFixture.h"
#include "engine/physics/BoxCollider.h"
#include "farm/respawner.h"
#include "farm/stuntTriggers.h"

using farm_test::FarmFixture;

namespace {

class MainMapStunts : public FarmFixture {
public:
    void Load() {
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
    }
    engine::GameObject* Named(const std::string& name) {
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return o;
            }
        }
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    const engine::BoxCollider* Trigger(engine::GameObject& o) {
        const auto* box = o.GetComponent<engine::BoxCollider>();
        return box != nullptr && box->isTrigger() ? box : nullptr;
    }
};

TEST_F(MainMapStunts, TheFireRingAndTheRampAreTriggersWithTheirStuntNumbers) {
    Load();
    engine::GameObject* ring = Named("Fire_Ring");
    ASSERT_NE(ring, nullptr);
    EXPECT_NE(ring->GetComponent<triggerFireRing>(), nullptr);
    EXPECT_NE(Trigger(*ring), nullptr);
    EXPECT_EQ(triggerFireRing::StuntNumber(ring->name()), 1);
    // Across the Ursus's road (z = -36), high enough to drive through.
    EXPECT_NEAR(ring->transform().position().z, -36, 1e-3);
    EXPECT_GE(Trigger(*ring)->size().y * 0.5f + ring->transform().position().y, 4.0f);
    ASSERT_NE(mapManager::Instance.get(), nullptr);
    EXPECT_EQ(mapManager::Instance->sound_firering.name(), "farm_firering");

    engine::GameObject* top = Named("collider_firebase");
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top->GetComponent<trigger_ramp>(), nullptr);
    EXPECT_NE(Trigger(*top), nullptr);
    engine::GameObject* ramp = Named("Ramp");
    ASSERT_NE(ramp, nullptr);
    const auto* wedge = ramp->GetComponent<engine::BoxCollider>();
    ASSERT_NE(wedge, nullptr);
    EXPECT_FALSE(wedge->isTrigger()) << "a ramp to drive on";
}

TEST_F(MainMapStunts, TheFallOutZoneLiesUnderTheWholeMap) {
    Load();
    engine::GameObject* zone = Named("FallOutZone");
    ASSERT_NE(zone, nullptr);
    EXPECT_NE(zone->GetComponent<respawner>(), nullptr);
    const engine::BoxCollider* box = Trigger(*zone);
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->size().x, 8000);
    EXPECT_GE(box->size().z, 8000);
    EXPECT_LT(zone->transform().position().y + box->size().y * 0.5f, -20) << "well below the ground";
}

} // namespace
