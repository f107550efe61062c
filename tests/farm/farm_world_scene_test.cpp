// The farm map's scene data for its zones, ambience and map view: every
// object by name with its component and bindings, and the map view opened
// and closed with its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Looks.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "farm/DealyedActivation2.h"
#include "farm/SwipeManager.h"
#include "farm/TouchCamera.h"
#include "farm/TreeSwinger.h"
#include "farm/blinkLights.h"
#include "farm/cameraCull.h"
#include "farm/garazOpener.h"
#include "farm/pinchMap.h"
#include "farm/roosterSound.h"
#include "farm/triggerBounce.h"
#include "farm/zoneTriggers.h"
#include "vehicles/VehicleCamera.h"

using farm_test::FarmFixture;

namespace {

// Loads the farm map as a returning player and checks that its zones, sounds, lights, scenery and
// trampolines carry the right components with their references filled in. Load must come first in
// each test, since Named searches the loaded objects. Most tests only read the state after one
// frame. The map view test also presses the real buttons and follows the result through the
// cameras, the panel, the hint and the stored settings.
class MainMapWorld : public FarmFixture {
public:
    // A player past the farm tutorial (a new one meets its intro first).
    void Load() {
        settings().SetString("Tutorial_Done", "tudo");
        // The setting above has to be stored before this load, or the scene would start as it does
        // for a new player.
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
    }
    // Returns a reference, so a miss still has to return something: the first object in the scene.
    // Later checks then look at the wrong object, so after a failure trust the "no object" message
    // first. The first match wins when names repeat.
    engine::GameObject& Named(const std::string& name) {
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return *o;
            }
        }
        ADD_FAILURE() << "no object " << name;
        return *e->AllObjects(true).front();
    }
    // False both for a missing box and for a solid one.
    bool Trigger(engine::GameObject& o) {
        const auto* box = o.GetComponent<engine::BoxCollider>();
        return box != nullptr && box->isTrigger();
    }
};

TEST_F(MainMapWorld, TheZonesAreTriggersWithTheirComponents) {
    Load();
    EXPECT_NE(Named("TriggerCemetery").GetComponent<triggerCemetery>(), nullptr);
    EXPECT_NE(Named("TriggerCityEntrance").GetComponent<triggerCityEntrance>(), nullptr);
    EXPECT_NE(Named("TriggerStudFarm").GetComponent<triggerStudFarm>(), nullptr);
    EXPECT_NE(Named("MusicAsiaZone").GetComponent<musicAsiaSwitch>(), nullptr);
    // GarageDoorZone is included here for its trigger only; its component is checked with the rest
    // of the ambience below.
    for (const char* zone : {"TriggerCemetery", "TriggerCityEntrance", "TriggerStudFarm",
                             "MusicAsiaZone", "GarageDoorZone"}) {
        EXPECT_TRUE(Trigger(Named(zone))) << zone;
    }
    mapManager* hub = mapManager::Instance.get();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->musicObject.get(), &Named("Music"));
    EXPECT_EQ(hub->musicBamaCountry.get(), &Named("MusicBamaCountry"));
    EXPECT_EQ(hub->musicAsia.get(), &Named("MusicAsia"));
    // The country music starts on and the Asian music off, the state that belongs outside the
    // Asian zone.
    EXPECT_TRUE(Named("MusicBamaCountry").activeSelf());
    EXPECT_FALSE(Named("MusicAsia").activeSelf());
}

TEST_F(MainMapWorld, TheAmbienceIsBound) {
    Load();
    garazOpener* door = Named("GarageDoorZone").GetComponent<garazOpener>();
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->anim.get(), nullptr);
    // The opener plays these states by name, so the animator in the scene must know both.
    EXPECT_TRUE(door->anim->HasState(garazOpener::kOpenState));
    EXPECT_TRUE(door->anim->HasState(garazOpener::kCloseState));
    ASSERT_NE(door->asource.get(), nullptr);
    EXPECT_EQ(door->asource->clip.name(), "farm_garage_door");

    roosterSound* rooster = Named("Rooster").GetComponent<roosterSound>();
    ASSERT_NE(rooster, nullptr);
    EXPECT_NE(rooster->asorce.get(), nullptr);
    EXPECT_EQ(rooster->roosters.name(), "farm_rooster");
    // After one frame the first crow must already be scheduled, which shows that the component
    // started with the scene.
    EXPECT_TRUE(rooster->IsInvoking("SoundStart"));

    const auto* truck = Named("FireTruck").GetComponent<blinkFiretruck>();
    const auto* road = Named("RoadWorks").GetComponent<blinkRoadLights>();
    const auto* train = Named("TrainCrossroads").GetComponent<blinkTrainCrossroads>();
    // All three are checked together before any of their lights is read through them.
    ASSERT_TRUE(truck != nullptr && road != nullptr && train != nullptr);
    for (const engine::ObjectRef* light : {&truck->leftLightRed, &truck->rightLightRed,
                                           &road->leftLight, &road->rightLight,
                                           &train->leftLightRed, &train->rightLightRed}) {
        EXPECT_NE(light->get(), nullptr);
    }
    // A blinker that misses one of its lights logs a warning, so silence here backs up the
    // bindings checked above.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "blinking lights"));

    const auto* trees = Named("SwayingTrees").GetComponent<TreeSwinger>();
    ASSERT_NE(trees, nullptr);
    // One entry per child, so no tree was left out. The size check after it rules out 0 equal to
    // 0.
    EXPECT_EQ(trees->trees.size(), Named("SwayingTrees").childCount());
    EXPECT_GT(trees->trees.size(), 0u);

    const auto* late = Named("LateScenery").GetComponent<DealyedActivation2>();
    ASSERT_NE(late, nullptr);
    EXPECT_GT(late->delay, 0);
    EXPECT_EQ(late->childs.size(), Named("LateScenery").childCount());
    // The delay is above zero and only one frame has run, so the late scenery must still be
    // hidden.
    EXPECT_FALSE(Named("HayBale0").activeSelf());

    engine::GameObject& driving = Named("DrivingCamera");
    ASSERT_NE(driving.GetComponent<cameraCull>(), nullptr);
    // Layer 21 is cut off at 40 units, which shows that cameraCull has set the distances on this
    // very camera.
    EXPECT_FLOAT_EQ(driving.GetComponent<engine::Camera>()->CullDistance(21), 40);
}

TEST_F(MainMapWorld, TheMapViewOpensAndClosesWithItsButtons) {
    Load();
    engine::GameObject& map = Named("MapCamera");
    TouchCamera* touch = map.GetComponent<TouchCamera>();
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(TouchCamera::Instance.get(), touch);
    EXPECT_EQ(touch->target.get(), &Named("DrivingCamera"));
    EXPECT_EQ(touch->mapPanel.get(), &Named("MapPanel"));
    // The map's touch control waits disabled, so it does not act while the player is driving.
    EXPECT_FALSE(touch->enabled());
    engine::Camera* mapCam = map.GetComponent<engine::Camera>();
    ASSERT_NE(mapCam, nullptr);
    EXPECT_TRUE(mapCam->orthographic);
    VehicleCamera* rig = Named("DrivingCamera").GetComponent<VehicleCamera>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->Cam_Map.get(), mapCam);
    // The rig holds its reference as the base type MapTouchCamera, so the pointer is cast up
    // before comparing.
    EXPECT_EQ(rig->_touchcamera.get(), static_cast<MapTouchCamera*>(touch));
    ASSERT_NE(pinchMap::Instance.get(), nullptr);
    EXPECT_EQ(pinchMap::Instance->pinchObject.get(), &Named("PinchHint"));
    EXPECT_NE(Named("SwipeManager").GetComponent<SwipeManager>(), nullptr);

    // Pressing the button found in the scene tests its binding as well as the view. Click must
    // report true, or nothing was pressed.
    ASSERT_TRUE(Named("MAP").GetComponent<engine::ui::Button>()->Click());
    e->Frame(0.02f);
    EXPECT_TRUE(touch->enabled());
    EXPECT_TRUE(mapCam->enabled());
    // The cameras trade places: the map camera comes on and the driving camera goes off, and
    // closing swaps them back.
    EXPECT_FALSE(Named("DrivingCamera").GetComponent<engine::Camera>()->enabled());
    // activeInHierarchy needs every parent to be on as well, so this shows that the panel can
    // really be seen.
    EXPECT_TRUE(Named("MapPanel").activeInHierarchy());
    EXPECT_TRUE(Named("PinchHint").activeInHierarchy());
    // Opening the map also stores that the pinch hint was shown, so the setting is changed
    // although no pinch was made.
    EXPECT_EQ(settings().GetString("Pinch_Done", ""), "pido");
    // The map camera starts from the driving camera's position plus a fixed offset. Only the
    // height is compared, with half a unit of slack.
    const engine::Vec3 at = Named("DrivingCamera").transform().position() + TouchCamera::kViewOffset;
    EXPECT_NEAR(map.transform().position().y, at.y, 0.5);

    // Closing must undo each of the switches above; the stored hint setting is not looked at
    // again.
    ASSERT_TRUE(Named("MAP_CLOSE").GetComponent<engine::ui::Button>()->Click());
    e->Frame(0.02f);
    EXPECT_FALSE(touch->enabled());
    EXPECT_FALSE(mapCam->enabled());
    EXPECT_TRUE(Named("DrivingCamera").GetComponent<engine::Camera>()->enabled());
    EXPECT_FALSE(Named("MapPanel").activeInHierarchy());
}

TEST_F(MainMapWorld, TheTrampolinesAreTheHubsGroup) {
    Load();
    mapManager* hub = mapManager::Instance.get();
    ASSERT_NE(hub, nullptr);
    engine::GameObject& group = Named("Trampolines");
    EXPECT_EQ(hub->trampolines_obj.get(), &group);
    EXPECT_EQ(hub->sound_trampoline.name(), "farm_trampoline");
    const auto* manager = group.GetComponent<trampolineManager>();
    ASSERT_NE(manager, nullptr);
    // The size is asserted before the entries are indexed. Their order matters here: Trampoline is
    // first and Trampoline2 second.
    ASSERT_EQ(manager->trampolines.size(), 2u);
    EXPECT_EQ(manager->trampolines[0].get(), &Named("Trampoline"));
    EXPECT_EQ(manager->trampolines[1].get(), &Named("Trampoline2"));
    for (const char* name : {"Trampoline", "Trampoline2"}) {
        EXPECT_TRUE(Trigger(Named(name))) << name;
        ASSERT_NE(Named(name).GetComponent<triggerBounce>(), nullptr) << name;
        // The same 90000 the trampoline tests reckon with, so a change of this value in the scene
        // shows up here.
        EXPECT_FLOAT_EQ(Named(name).GetComponent<triggerBounce>()->bounceAmount, 90000);
    }
}

} // namespace
