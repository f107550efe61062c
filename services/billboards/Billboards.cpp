/*
 * Decides whether a level keeps its billboards, spawns billboard copies along the road and adjusts
 * the frames around ad planes. The spawner reads the vehicle's playerPosXstatic, places a copy at
 * a smaller x and attaches a spawnedAdUpkeep to it; that component then polls the same coordinate
 * until the copy is behind the vehicle. The frame components work independently of the spawner, on
 * the objects their fields refer to or on their own parent. References are checked at each use,
 * because a target may be unset or already gone.
 */
#include "services/billboards/Billboards.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "vehicles/VehicleControl.h"

// ---------------------------------------------------------------- the switch

bool anzu_enabler_rconf::BillboardsEnabled() {
    // Only the presence of the keys counts; their values are not read. With none of the four
    // stored the answer is false, and a single disabler outweighs both enablers.
    const engine::Settings& prefs = engine::Engine::Current().settings();
    return (prefs.HasKey("RCONF_ANZU_ENABLED_1_34") || prefs.HasKey("RCONF_ANZU_ENABLED")) &&
           !prefs.HasKey("RCONF_ANZU_DISABLER_MEM") && !prefs.HasKey("DISABLE_ANZU_BELOW_API20");
}

// Acts once, so a switch that changes later has no effect on a scene already started. An unset
// parent reference leaves the scene as it is.
void anzu_enabler_rconf::Start() {
    if (BillboardsEnabled()) {
        return;
    }
    const engine::ObjectRef& parent =
        engine().activeScene().name == "Desert" ? anzu_objs_race : anzu_objs_farm;
    if (engine::GameObject* o = parent.get()) {
        o->SetActive(false);
    }
}

// ---------------------------------------------------------------- the spawner

void adSpawner::Describe(engine::Fields<adSpawner>& f) {
    f.Field("adPlacement1", &adSpawner::adPlacement1)
        .Field("adPlacement2", &adSpawner::adPlacement2)
        .Field("adPlacement3", &adSpawner::adPlacement3)
        .Field("adPlacement4", &adSpawner::adPlacement4)
        .Field("adPlacement5", &adSpawner::adPlacement5)
        .Method("SpawnAd_Event_16_9", &adSpawner::SpawnAd_Event_16_9)
        .Method("SpawnAd_Event_16_9_L", &adSpawner::SpawnAd_Event_16_9_L)
        .Method("SpawnAd_Event_Bridge", &adSpawner::SpawnAd_Event_Bridge)
        .Method("SpawnAd_Event_S2F", &adSpawner::SpawnAd_Event_S2F);
}

void adSpawner::Awake() {
    Instance = this;
}

void adSpawner::SpawnAd_Event_16_9() { Spawn(adPlacement1, Offset16_9); }
void adSpawner::SpawnAd_Event_16_9_L() { Spawn(adPlacement2, Offset16_9); }
void adSpawner::SpawnAd_Event_Bridge() { Spawn(adPlacement3, OffsetBridge); }
void adSpawner::SpawnAd_Event_S2F() { Spawn(adPlacement5, OffsetS2F); }

// Takes height, depth and rotation from the template and only x from the vehicle. Example: with
// playerPosXstatic at 500 and an offset of 1400, the copy stands at x = -900. The template itself
// is moved there too, so its own x is overwritten by each spawn.
void adSpawner::Spawn(const engine::ObjectRef& placement, float offset) {
    VehicleControl* vehicle = VehicleControl::Instance.get();
    engine::GameObject* templ = placement.get();
    if (vehicle == nullptr || templ == nullptr) {
        return;
    }
    engine::Transform& t = templ->transform();
    engine::Vec3 p = t.position();
    p.x = vehicle->playerPosXstatic - offset;
    t.SetPosition(p);
    engine::GameObject& copy = engine().Instantiate(*templ);
    copy.transform().SetPositionAndRotation(p, t.rotation());
    // Without this component nothing here would remove the copy, and copies would pile up along
    // the road.
    copy.AddComponent<spawnedAdUpkeep>();
}

void spawnedAdUpkeep::Start() {
    // The text must match the name registered in Describe. The first check comes after one
    // interval, not at once.
    InvokeRepeating("Check_Behind", CheckSeconds, CheckSeconds);
}

void spawnedAdUpkeep::Check_Behind() {
    VehicleControl* vehicle = VehicleControl::Instance.get();
    // Driving lowers x, so a larger x lies behind the vehicle. A copy at -900 survives while
    // playerPosXstatic is -1100 (-900 > -900 is false) and goes at the first check below that.
    if (vehicle == nullptr || transform().position().x > vehicle->playerPosXstatic + BehindDistance) {
        engine().Destroy(&gameObject());
    }
}

// ---------------------------------------------------------------- frames

void mediaCheckerFarm_1_34::Describe(engine::Fields<mediaCheckerFarm_1_34>& f) {
    f.Field("billboard_main", &mediaCheckerFarm_1_34::billboard_main)
        .Field("billboard_legs", &mediaCheckerFarm_1_34::billboard_legs)
        .Field("anzu_plane_obj", &mediaCheckerFarm_1_34::anzu_plane_obj)
        .Method("Media_Checker", &mediaCheckerFarm_1_34::Media_Checker)
        .Method("Media_Checker_Off_Objects", &mediaCheckerFarm_1_34::Media_Checker_Off_Objects);
}

void mediaCheckerFarm_1_34::Media_Checker() {
    if (!anzu_plane_obj) {
        return;
    }
    if (engine::GameObject* frame = billboard_main.get()) {
        frame->SetActive(true);
    }
    // Matches the word anywhere in the object's name, so "skyscraper_2(Clone)" counts too; the
    // comparison is case-sensitive.
    if (gameObject().name().find("skyscraper") == std::string::npos) {
        if (engine::GameObject* legs = billboard_legs.get()) {
            legs->SetActive(true);
        }
    }
}

void mediaCheckerFarm_1_34::Media_Checker_Off_Objects() {
    engine().Destroy(&gameObject());
}

void sizeForShrink2Fit::Start() {
    InvokeRepeating("Size_Checker", 0.1f, 0.25f);
}

// Computes from the plane's scale and not from the frame's own, so repeated calls do not add up: a
// plane at scale 2 gives 2.1 every time. Once the plane is gone the frame keeps its last size.
void sizeForShrink2Fit::Size_Checker() {
    if (engine::GameObject* plane = anzu_plane.get()) {
        const engine::Vec3 s = plane->transform().localScale();
        transform().SetLocalScale({s.x * Margin, s.y * Margin, s.z * Margin});
    }
}

void rotateAnzuAd::Start() {
    engine::GameObject* parent = gameObject().parent();
    // The names must match exactly, including "(Clone)"; under any other parent the plane keeps
    // its rotation.
    if (parent == nullptr ||
        (parent->name() != "Building_Cafe(Clone)" && parent->name() != "Shop_A(Clone)")) {
        return;
    }
    const float y = parent->transform().eulerAngles().y;
    // Compares with a tolerance because a floating-point angle need not be exactly 180: 179.995
    // passes, 179.9 does not. The half turn is added to the plane's present rotation.
    if (std::fabs(y - 180.0f) < AngleTolerance) {
        transform().Rotate({0, 180, 0});
    }
}
