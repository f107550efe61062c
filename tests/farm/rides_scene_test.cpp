// The rides in the farm map's scene data: their objects, components and
// bindings, a whole train round with the oil delivery and the ship it sends
// out, and a flight with the eject.
#include <gtest/gtest.h>

#include <string>

#include "FarmFixture.h"
#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "farm/CarPath.h"
#include "farm/planeCAM.h"
#include "farm/trainCAM.h"
#include "farm/trainOilTriggers.h"
#include "farm/trainSounds.h"
#include "farm/trigger_entership.h"
#include "startup/firebase_init_kvt.h"

using farm_test::FarmFixture;

namespace {

// Loads the real farm map for every test and first checks how the train, ship and plane are wired.
// Two long runs then start a ride by its own method and let the followers, triggers and physics do
// the rest. They read the results from the settings, the events, the audio log and the positions.
// The elapsed time adds up over the successive runs of one test, so changing one duration moves
// every later check.
class MainMapRides : public FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
        // The delivery flags are static and would carry over from an earlier test in the same
        // process. They are cleared before the map is loaded and again in TearDown.
        trainEndStationTrigger::ResetProcessState();
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap")) << log.Dump();
        e->Frame(0.02f);
    }
    void TearDown() override {
        trainEndStationTrigger::ResetProcessState();
        FarmFixture::TearDown();
    }
    // Returns a reference, so a missing name cannot be reported as null. It records a failure and
    // hands back the first object of the scene, which lets the remaining checks run.
    engine::GameObject& Named(const std::string& name) {
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return *o;
            }
        }
        ADD_FAILURE() << "no object " << name;
        return *e->AllObjects(true).front();
    }
    // Gives the single T of the scene. Some callers ignore the result and use the call only to
    // check that there is exactly one.
    template <class T> T& Only() {
        auto all = e->FindObjectsOfType<T>(true);
        EXPECT_EQ(all.size(), 1u);
        return *all.front();
    }
    void RunSeconds(float s) {
        // The half rounds to the nearest frame: 25 s are 1250 frames, even if the float division
        // ends just below that and a plain cast would drop one.
        const int frames = static_cast<int>(s / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            e->Frame(0.02f);
        }
    }
    // Asks for active parents as well, so an object below a hidden parent counts as off.
    bool On(const engine::ObjectRef& o) { return o.get() != nullptr && o->activeInHierarchy(); }
    // The method of a button's first binding, when it calls a T.
    template <class T> std::string Binding(const std::string& name) {
        const auto* b = Named(name).GetComponent<engine::ui::Button>();
        if (b == nullptr || b->onClick.empty()) {
            return "<none>";
        }
        const engine::MethodBinding& m = b->onClick.front();
        // The cast proves that the listener is a T, so a method of the same name on another class
        // does not pass.
        return dynamic_cast<const T*>(m.target.get()) == nullptr ? "<another target>" : m.method;
    }
};

TEST_F(MainMapRides, EveryRideHasItsPartsBound) {
    trainCAM& train = Only<trainCAM>();
    EXPECT_EQ(trainCAM::Instance.get(), &train);
    EXPECT_EQ(train.CamMoto.get(), &Named("DrivingCamera"));
    for (const engine::ObjectRef* r :
         {&train.CamTrain, &train.CamTrain2, &train.UI_ButtonsSteering, &train.button_Train,
          &train.lightsTrain, &train.train_barrels_ground, &train.train_barrels,
          &train.cam1_button, &train.cam2_button, &train.dialog_firstdrive}) {
        EXPECT_NE(r->get(), nullptr);
    }
    ASSERT_NE(train._carPathScript.get(), nullptr);
    EXPECT_FALSE(train._carPathScript->enabled()); // stands until the first boarding
    EXPECT_TRUE(train._carPathScript->SingleSpeedForAllNodes);
    EXPECT_TRUE(train._carPathScript->Repeat);
    EXPECT_NE(train.trainHorn.get(), nullptr);
    EXPECT_NE(train.trainSoundGlobal.get(), nullptr);
    // The barrels exist twice, on the ground and on the wagon, and a delivery switches between the
    // two. The map starts unloaded.
    EXPECT_TRUE(On(train.train_barrels_ground));
    EXPECT_FALSE(On(train.train_barrels));
    // The triggers go by tag and not by name: the stations answer to the barrel wagon, the
    // crossing to a trailer.
    EXPECT_EQ(Named("BarrelWagon").tag(), "train_barrel");
    EXPECT_EQ(Named("Wagon1").tag(), "train_trailer");
    EXPECT_EQ(Named("Wagon3").tag(), "train_trailer");
    EXPECT_TRUE(Named("TrainBoarding").GetComponent<engine::BoxCollider>()->isTrigger());
    // Kinematic, so forces and gravity do not push the train off the path it follows.
    EXPECT_TRUE(Named("Train").GetComponent<engine::Rigidbody>()->isKinematic());

    trainEndStationTrigger& port = Only<trainEndStationTrigger>();
    Only<trainBarrelTrigger>();
    ASSERT_NE(port._shipcarpath.get(), nullptr);
    EXPECT_EQ(&port._shipcarpath->gameObject(), &Named("Ship"));
    EXPECT_FALSE(port._shipcarpath->enabled());
    EXPECT_NE(port._shipAudioS.get(), nullptr);
    EXPECT_EQ(e->FindObjectsOfType<triggerStopShip>(true).size(), 2u);
    EXPECT_EQ(Named("ShipHorn").tag(), "ship_horn");
    // The gangway must refer to the same port object that sends the ship.
    trigger_entership& gangway = Only<trigger_entership>();
    EXPECT_EQ(gangway._trainEndStationTrigger.get(), &port);
    EXPECT_NE(gangway._seagulls.get(), nullptr);
    EXPECT_FALSE(gangway._seagulls->enabled());

    planeCAM& plane = Only<planeCAM>();
    ASSERT_NE(plane._carPathScript.get(), nullptr);
    EXPECT_FALSE(plane._carPathScript->enabled());
    ASSERT_NE(plane.rbPlane.get(), nullptr);
    EXPECT_TRUE(plane.rbPlane->isKinematic());
    EXPECT_NE(plane._animator.get(), nullptr);
    EXPECT_NE(plane.rbPlane->GetComponent<plane_collision>(), nullptr);
    EXPECT_EQ(OnFootHubs::plane.get(), plane.rbPlane->GetComponent<plane_collision>());
    Only<hornTrain>();
    Only<ignoreTrainCollision>();

    EXPECT_EQ(Binding<trainCAM>("TRAIN_EXIT"), "Train_Off");
    EXPECT_EQ(Binding<trainCAM>("TRAIN_START"), "Train_Start");
    EXPECT_EQ(Binding<trainCAM>("TRAIN_STOP"), "Train_Stop");
    EXPECT_EQ(Binding<trainCAM>("TRAIN_HORN"), "Train_Horn");
    EXPECT_EQ(Binding<trainCAM>("TRAIN_VIEW2"), "Train_Cam2");
    EXPECT_EQ(Binding<trainCAM>("TRAIN_VIEW1"), "Train_Cam1");
    EXPECT_EQ(Binding<trigger_entership>("SHIP_EXIT"), "ShipExit");
    EXPECT_EQ(Binding<planeCAM>("PLANE_EXIT"), "Plane_Off");
    EXPECT_EQ(Binding<planeCAM>("PLANE_STOP"), "Plane_Stop");
    EXPECT_EQ(Binding<planeCAM>("PLANE_EJECT"), "Plane_Eject");
    // Left to the end, so it also covers errors logged while the map was loading.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u) << log.Dump();
}

// The checks fall at 25, 45, 53, 70, 73, 113 and 133 s after the start. Each lies a little after
// the event it waits for, except the one at 70 s, which lies just before the end of the round.
TEST_F(MainMapRides, ATrainRoundDeliversOilAndSendsTheShip) {
    trainCAM& train = Only<trainCAM>();
    trainEndStationTrigger& port = Only<trainEndStationTrigger>();
    CarPath& loco = *train._carPathScript.get();
    CarPath& ship = *port._shipcarpath.get();
    // Taken before the train moves, to measure at the end of the round how close it came back.
    const engine::Vec3 start = loco.gameObject().transform().position();
    train.Train_On();
    // Loaded at the oil station after about 20 s.
    RunSeconds(25);
    EXPECT_TRUE(On(train.train_barrels)) << "not loaded at the oil station";
    EXPECT_FALSE(On(train.train_barrels_ground));
    EXPECT_EQ(Events("train_oilstation"), 1);
    // Loading alone earns nothing; the 20 units are credited at the port.
    EXPECT_EQ(settings().GetInt("SaveOilScore", 0), 0);
    // Unloaded at the port after about 41 s.
    RunSeconds(20);
    EXPECT_EQ(settings().GetInt("SaveOilScore", 0), 20) << "not unloaded at the port";
    EXPECT_FALSE(On(train.train_barrels));
    EXPECT_TRUE(On(train.train_barrels_ground));
    EXPECT_TRUE(trainEndStationTrigger::firstDeliveryShip);
    // The ship has left (4 s after the unload) and sounded its horn at a horn point.
    RunSeconds(8);
    // At 53 s: the unload at about 41 s plus the 4 s wait puts the departure at about 45 s.
    EXPECT_TRUE(ship.enabled());
    EXPECT_TRUE(ship.moving());
    EXPECT_GT(engine::AudioSystem::Of(*e).log().Count("Ship", "farm_ship_horn"), 0u);
    // The round ends where it began, about 71 s after the start, and the next begins.
    RunSeconds(17);
    // At 70 s the first round is not yet complete; 3 s later it is. The pair encloses the end of
    // the round at about 71 s.
    EXPECT_EQ(loco.follower().rounds(), 0);
    RunSeconds(3);
    EXPECT_EQ(loco.follower().rounds(), 1);
    // The train is already some 2 s into its next round, hence the wide limit.
    EXPECT_LT(engine::Distance(loco.gameObject().transform().position(), start), 50.0f);
    // The ship is back at the port (some 60 s after it left).
    RunSeconds(40);
    // At 113 s, about 8 s after the ship is due back from a departure at 45 s and a 60 s trip.
    EXPECT_FALSE(ship.moving());
    EXPECT_GE(engine::AudioSystem::Of(*e).log().Count("Ship", "farm_ship_horn"), 3u);
    // The crossing's board let the first wagon through.
    EXPECT_TRUE(Named("TrainCrossingBoard").GetComponent<engine::BoxCollider>()->isTrigger());
    // A second round loads and unloads again (at about 92 s and 112 s).
    RunSeconds(20);
    // Two deliveries of 20 each, which shows that the load and unload steps were armed again after
    // the first round.
    EXPECT_EQ(settings().GetInt("SaveOilScore", 0), 40);
    EXPECT_EQ(Events("train_oilstation"), 2);
}

TEST_F(MainMapRides, AFlightClimbsAndTheEjectedPlaneCrashesOnTheGround) {
    planeCAM& plane = Only<planeCAM>();
    engine::Rigidbody& body = *plane.rbPlane.get();
    // The walking farmer passes through the plane only once it flies.
    ASSERT_NE(OnFootHubs::plane.get(), nullptr);
    EXPECT_FALSE(OnFootHubs::plane->Flying());
    // Called directly, so the flight begins without a vehicle entering the boarding volume.
    plane.Plane_On();
    RunSeconds(12);
    EXPECT_TRUE(OnFootHubs::plane->Flying());
    EXPECT_GT(body.transform().position().y, 30) << "not in the air";
    plane.Plane_Eject();
    // Nothing carries the plane after the eject. These 15 s let it fall, hit the ground and start
    // its fire.
    RunSeconds(15);
    EXPECT_LT(body.transform().position().y, 10) << "did not fall";
    EXPECT_GT(engine::AudioSystem::Of(*e).log().Count("Plane", "farm_plane_crash"), 0u);
    EXPECT_TRUE(Named("PlaneFire").activeInHierarchy());
    EXPECT_TRUE(OnFootHubs::plane->Flying()); // its follower is gone: nothing holds it
}

} // namespace
