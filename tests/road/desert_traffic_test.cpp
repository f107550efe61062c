// The traffic in the real road scene "Desert": the traffic spawner's lanes,
// flags, waves and templates are bound, every template carries the parts
// its traffic behaviour uses (lights, wreck look, fire, sounds listed in the
// clip table, a frozen body with its box on the road surface); the faded-in
// buildings' material can fade; in a race the traffic comes and stays
// bounded, also for a player driving at traffic speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "road/CarSpawner.h"
#include "road/EnvironmentSpawner.h"
#include "road/MoveObject.h"
#include "road/RoadFixture.h"
#include "road/color_traffic.h"
#include "road/deleteParticles.h"
#include "road/destroyBuildings.h"
#include "road/destroyBuildingsAlpha.h"
#include "vehicles/BikeAnimation.h"
#include "vehicles/VehicleControl.h"

namespace road_test {
namespace {

using engine::GameObject;
using engine::Vec3;

class DesertTraffic : public RoadFixture {
public:
    CarSpawner& Spawner() {
        CarSpawner* s = CarSpawner::Instance.get();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    VehicleControl& Vehicle() { return *VehicleControl::Instance.get(); }
    // Carries the vehicle `step` units along −x per frame of one physics step.
    void CarryVehicle(float step, int frames, const std::function<void(int)>& check = {}) {
        engine::Rigidbody* rb = Vehicle().gameObject().GetComponent<engine::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        rb->SetIsKinematic(true);
        Vec3 p = rb->transform().position();
        for (int i = 0; i < frames; ++i) {
            p.x -= step;
            rb->SetPosition(p);
            e->Frame(0.02f);
            if (check) {
                check(i);
            }
            p = rb->transform().position(); // (moved by the shift)
        }
    }
};

TEST_F(DesertTraffic, TheSpawnersLanesFlagsAndWavesAreBound) {
    Load();
    CarSpawner& s = Spawner();
    EXPECT_EQ(s.carSpawnPos1, Vec3(-300, 0, 3.6f));
    EXPECT_EQ(s.carSpawnPos2, Vec3(-300, 0, -1.2f));
    EXPECT_EQ(s.carSpawnPos3, Vec3(-300, 0, -6.0f));
    EXPECT_EQ(s.carSpawnPos4, Vec3(-300, 0, -10.9f));
    EXPECT_FALSE(s.leftSameDirection) << "the left lanes are oncoming";
    EXPECT_TRUE(s.rightSameDirection);
    EXPECT_GE(s.minCarsPerWave, 1);
    EXPECT_GT(s.maxCarsPerWave, s.minCarsPerWave);
    EXPECT_GT(s.minCarSpawnWait, 0);
    EXPECT_GE(s.maxCarSpawnWait, s.minCarSpawnWait);
    std::set<std::string> names;
    for (const engine::ObjectRef& t : s.cars) {
        ASSERT_NE(t.get(), nullptr);
        EXPECT_FALSE(t->activeInHierarchy()) << t->name() << ": a template stays inactive";
        names.insert(t->name());
    }
    for (const char* named :
         {"HARVESTER_SF_traffic", "TRACTOR_NEW_traffic", "Pig_car", "Bull_car"}) {
        EXPECT_TRUE(names.contains(named)) << named;
    }
}

TEST_F(DesertTraffic, EveryTemplateCarriesWhatItsTrafficBehaviourUses) {
    Load();
    const std::vector<std::string> clips =
        engine::AssetTables::Of(*e).Names(engine::AssetKind::Clip);
    const auto listed = [&clips](const engine::AudioClip& c) {
        return c && std::find(clips.begin(), clips.end(), c.name()) != clips.end();
    };
    for (const engine::ObjectRef& ref : Spawner().cars) {
        const GameObject& t = *ref.get();
        SCOPED_TRACE(t.name());
        EXPECT_EQ(t.GetComponentsInChildren<RoadObjectUpkeep>(true).size(), 1u);
        const MoveObject* m = t.GetComponent<MoveObject>();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->car);
        EXPECT_TRUE(m->switchLine);
        EXPECT_FALSE(m->isObstacleRoad);
        EXPECT_GE(m->vehicleLength, 6);
        // The wreck look, the fire and the sounds.
        ASSERT_NE(m->rend.get(), nullptr);
        EXPECT_TRUE(m->rend->gameObject().IsChildOf(t));
        EXPECT_TRUE(m->rend->sharedMaterial());
        EXPECT_TRUE(m->carBodyMatDestroyed);
        const GameObject* fire = m->fireExplosions.get();
        ASSERT_NE(fire, nullptr);
        EXPECT_TRUE(fire->IsChildOf(t));
        EXPECT_FALSE(fire->activeSelf());
        EXPECT_NE(fire->GetComponent<deleteParticles>(), nullptr);
        EXPECT_NE(t.GetComponent<engine::AudioSource>(), nullptr);
        EXPECT_TRUE(listed(m->horn)) << m->horn.name();
        EXPECT_TRUE(listed(m->explosion)) << m->explosion.name();
        // The lights it looks up by name.
        EXPECT_NE(t.Find("light left"), nullptr);
        EXPECT_NE(t.Find("light right"), nullptr);
        const bool animal = t.name() == "Pig_car" || t.name() == "Bull_car";
        EXPECT_EQ(t.Find("light front") != nullptr, !animal);
        EXPECT_EQ(t.Find("light back") != nullptr, !animal);
        EXPECT_EQ(t.Find("DustParticle") != nullptr, animal);
        // A body that nothing moves but its own behaviour, with its box on
        // the road surface (its pivot at y 0 keeps it in the height band).
        const auto* rb = t.GetComponent<engine::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_FALSE(rb->useGravity());
        EXPECT_EQ(rb->constraints(), engine::kFreezeAll);
        const auto* box = t.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger());
        EXPECT_GE(box->center().y - box->size().y / 2, 0.0f);
        EXPECT_GT(box->center().y + box->size().y / 2, MoveObject::kRayHeight)
            << "the rays start inside the own box";
        EXPECT_EQ(t.layer(), 0) << "the rider's crash test sees it";
    }
}

TEST_F(DesertTraffic, TheNamedVehiclesHaveTheirRepaintAndRider) {
    Load();
    const GameObject* harvester = nullptr;
    const GameObject* tractor = nullptr;
    for (const engine::ObjectRef& ref : Spawner().cars) {
        if (ref->name() == "HARVESTER_SF_traffic") {
            harvester = ref.get();
        } else if (ref->name() == "TRACTOR_NEW_traffic") {
            tractor = ref.get();
        }
    }
    ASSERT_NE(harvester, nullptr);
    ASSERT_NE(tractor, nullptr);
    const auto* h = harvester->GetComponent<color_harvester_traffic>();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->harv_2nd_color);
    for (const auto* r : {h->Class_body_Renderer.get(), h->Class_header_Renderer.get(),
                          h->Class_rura_Renderer.get()}) {
        ASSERT_NE(r, nullptr);
        EXPECT_GE(r->materialCount(), 1u);
    }
    const auto* c = tractor->GetComponent<color_tractor_traffic>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->tractor_2nd_color);
    for (const auto* r : {c->JD_body_Renderer.get(), c->JD_roof_Renderer.get(),
                          c->JD_bl_tyl_Renderer.get(), c->JD_bp_tyl_Renderer.get()}) {
        ASSERT_NE(r, nullptr);
        EXPECT_GE(r->materialCount(), 1u);
    }
    ASSERT_NE(c->JD_Roof.get(), nullptr);
    EXPECT_FALSE(c->JD_Roof->activeSelf());
    EXPECT_NE(c->JD_zderzak.get(), nullptr);
    for (const GameObject* v : {harvester, tractor}) {
        const auto* rider = v->GetComponentInChildren<BikeAnimation>(true);
        ASSERT_NE(rider, nullptr) << v->name();
        EXPECT_TRUE(rider->isTraffic);
        EXPECT_NE(rider->player.get(), nullptr);
    }
}

TEST_F(DesertTraffic, TheFadedInBuildingsHaveAMaterialThatCanFade) {
    Load();
    EnvironmentSpawner* s = EnvironmentSpawner::Instance.get();
    ASSERT_NE(s, nullptr);
    int faded = 0;
    for (const engine::ObjectRef& ref : s->objects) {
        const GameObject& t = *ref.get();
        if (t.GetComponent<destroyBuildingsAlpha>() == nullptr) {
            continue;
        }
        SCOPED_TRACE(t.name());
        ++faded;
        EXPECT_EQ(t.GetComponent<destroyBuildings>(), nullptr);
        const auto* r = t.GetComponent<engine::Renderer>();
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->sharedMaterial());
        EXPECT_TRUE(r->sharedMaterial().shader());
        EXPECT_NE(r->sharedMaterial().shader().name(), destroyBuildingsAlpha::kPlainShader)
            << "the fade needs a shader of its own until it ends";
        EXPECT_TRUE(engine::Shader::Find(destroyBuildingsAlpha::kPlainShader));
        EXPECT_FALSE(t.name().starts_with("Mountain")) << "mountains stand 390 ahead, past 360";
    }
    EXPECT_GE(faded, 3);
}

// ---- Traffic in a race
struct PaceCase {
    const char* name;
    float speed;    // the road speed published (km/h on the HUD)
    float perFrame; // units the vehicle is carried per 0.02 s frame
    int maxLive;
};

class DesertTrafficPace : public DesertTraffic, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(DesertTrafficPace, TrafficComesAndStaysBounded) {
    const PaceCase& c = GetParam();
    Open();
    HoldSpeed(c.speed);
    int most = 0;
    CarryVehicle(c.perFrame, 50 * 120,
                 [&](int) { most = std::max(most, static_cast<int>(MoveObject::Count())); });
    EXPECT_GE(Spawner().created(), 8) << "traffic keeps coming";
    EXPECT_GE(most, 1);
    EXPECT_LE(most, c.maxLive);
}

INSTANTIATE_TEST_SUITE_P(Table, DesertTrafficPace,
                         ::testing::Values(PaceCase{"standingStill", 0, 0, 8},
                                           // The same speed as the traffic with the player: the
                                           // lane points stay taken, so no copies pile up there.
                                           PaceCase{"atTrafficSpeed", 27, 0.2f, 16},
                                           PaceCase{"atTheUrsussTopSpeed", 110, 0.82f, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace road_test
