// The farm map's scene data for its fire ring, ramp, fall-out zone and
// themed barrels: the objects by name with their triggers, components and
// bindings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FarmFixture.h"
#include "engine/graphics/Looks.h"
#include "engine/physics/BoxCollider.h"
#include "farm/barrelObj.h"
#include "farm/collapseSkyscrapers.h"
#include "farm/policeChase.h"
#include "farm/respawner.h"
#include "farm/stuntTriggers.h"

using farm_test::FarmFixture;

namespace {

// Loads the farm map through the engine, runs one frame and then checks the finished objects, so
// it tests the scene data together with whatever the components set up on loading. Each test calls
// Load first, because Named searches the objects the engine holds at that moment. Named hands back
// a pointer that the tests assert on before using it, and Trigger narrows an object to its box
// collider. From there the checks follow bindings and the static Instance pointers without setting
// anything off.
class MainMapStunts : public FarmFixture {
public:
    // A failed ASSERT here leaves only Load, not the test that called it, so the first Named after
    // a failed load reports missing objects as well.
    void Load() {
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
    }
    // The first match in engine order wins. A miss records a failure that does not stop the test,
    // hence the ASSERT_NE on the result in the callers. Inactive objects are found too: BarrelText
    // is looked up this way while it is switched off.
    engine::GameObject* Named(const std::string& name) {
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return o;
            }
        }
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    // Null means either no box or a solid one, so a single null check covers both.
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
    // Half the box height plus the object's height gives the upper edge: a box 6 high centred at y
    // 1 reaches 4 and just passes.
    EXPECT_GE(Trigger(*ring)->size().y * 0.5f + ring->transform().position().y, 4.0f);
    ASSERT_NE(mapManager::Instance.get(), nullptr);
    EXPECT_EQ(mapManager::Instance->sound_firering.name(), "farm_firering");

    // The ramp is two objects: this trigger notes the pass, and the solid Ramp carries the wheels.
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
    // This is the upper face of the box. A zone centred at y -60 and 40 high tops out at -40,
    // which passes; the same zone at -35 would reach -15 and fail.
    EXPECT_LT(zone->transform().position().y + box->size().y * 0.5f, -20) << "well below the ground";
}

TEST_F(MainMapStunts, TheThemedBarrelsAreBoundOffTheRoad) {
    Load();
    const struct {
        const char* name;
        // A pointer to a data member, so one loop can read a different flag of barrelObj for each
        // row.
        bool barrelObj::*theme;
    } barrels[] = {{"NightBarrel", &barrelObj::case_ambientLightNight},
                   {"FogBarrel", &barrelObj::case_fog},
                   {"PoliceBarrel", &barrelObj::case_policeChase},
                   {"SkyscraperBarrel", &barrelObj::case_skryscraperCollapse}};
    for (const auto& b : barrels) {
        engine::GameObject* o = Named(b.name);
        ASSERT_NE(o, nullptr);
        const barrelObj* barrel = o->GetComponent<barrelObj>();
        ASSERT_NE(barrel, nullptr) << b.name;
        EXPECT_TRUE(barrel->*b.theme) << b.name;
        EXPECT_FALSE(barrel->once);
        EXPECT_NE(barrel->explosion.get(), nullptr) << b.name;
        ASSERT_NE(barrel->exploParticle.get(), nullptr) << b.name;
        EXPECT_FALSE(barrel->exploParticle->activeSelf());
        // All four barrels share the one text object and the one sun, so a change to either
        // reaches every theme.
        EXPECT_EQ(barrel->textBarrels.get(), Named("BarrelText"));
        EXPECT_EQ(barrel->sunlight.get(), Named("Sun")->GetComponent<engine::Light>());
        EXPECT_NE(barrel->cameraMain.get(), nullptr);
        const auto* box = o->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger()) << "touched, not entered";
        // Distance from the road's centre line on either side: a barrel at z -45 is 9 away and
        // passes, one at -30 is only 6 away and fails.
        EXPECT_GT(std::abs(o->transform().position().z - -36), 8) << "off the Ursus's road";
    }
    EXPECT_FALSE(Named("BarrelText")->activeSelf());

    // Asserted before the reference below is taken, since that dereferences the pointer.
    ASSERT_NE(policeChase::Instance.get(), nullptr);
    const policeChase& chase = *policeChase::Instance;
    EXPECT_NE(chase.rend.get(), nullptr);
    EXPECT_EQ(chase.carBodyMatDestroyed.name(), "police_car_burnt");
    ASSERT_NE(chase.fireExplosions.get(), nullptr);
    EXPECT_FALSE(chase.fireExplosions->activeSelf());
    ASSERT_NE(chase.peopleChase.get(), nullptr);
    EXPECT_FALSE(chase.peopleChase->activeSelf());
    for (const engine::ObjectRef* p : {&chase.people1, &chase.people2, &chase.people3}) {
        ASSERT_NE(p->get(), nullptr);
        // activeSelf reads each object's own flag, so the three can be on although peopleChase
        // itself is off.
        EXPECT_TRUE((*p)->activeSelf());
    }

    ASSERT_NE(collapseSkyscrapers::Instance.get(), nullptr);
    const collapseSkyscrapers& tower = *collapseSkyscrapers::Instance;
    ASSERT_NE(tower.skyscraper1.get(), nullptr);
    // The tower has to start exactly at kTop, with its destroy flag still down.
    EXPECT_FLOAT_EQ(tower.skyscraper1->transform().position().y, collapseSkyscrapers::kTop);
    EXPECT_NE(tower.asorc.get(), nullptr);
    EXPECT_FALSE(tower.destroySkyscrapers);
}

} // namespace
