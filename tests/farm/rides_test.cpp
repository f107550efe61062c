// The rides on hand-built objects: boarding and leaving the train, ship and
// plane (cameras, buttons, the first-time dialogs), the oil delivery's
// alternation with the ship it sends out, and the plane's eject and touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "farm/CarPath.h"
#include "farm/RideHubs.h"
#include "farm/planeCAM.h"
#include "farm/trainCAM.h"
#include "farm/trainOilTriggers.h"
#include "farm/trainSounds.h"
#include "farm/trigger_entership.h"
#include "onfoot/OnFootState.h"
#include "startup/firebase_init_kvt.h"

using farm_test::FarmFixture;

namespace {

// Builds the rides from bare objects, with straight paths of known speed, so that positions can be
// worked out by hand. The base fixture makes the hub, the chase camera and the player's vehicle;
// the builders add the train, the stations with their ship, or the plane. Tests mostly call the
// trigger and button methods directly and then run frames for whatever needs time. This component
// stands in for the dialogs and the exit ad: it notes the dialogs in the order they were asked for
// and counts the ads.
class Dialogs : public engine::Component, public FarmTrainDialogs, public FarmTrainExitAds {
public:
    void ShowOil_Train_Dialog() override { shown.push_back("train"); }
    void ShowOil_TrainCollected_Dialog() override { shown.push_back("collected"); }
    void ShowOil_TrainEndStation_Dialog() override { shown.push_back("endStation"); }
    void ShowInterstitial_ExitTrain() override { ++exits; }
    std::vector<std::string> shown;
    int exits = 0;
};

class Rides : public FarmFixture {
public:
    // The static delivery flags are cleared before any trigger is built. The dialog hooks are
    // filled here too, so every ride built later reports to the recorder.
    void SetUp() override {
        FarmFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
        trainEndStationTrigger::ResetProcessState();
        hub = &MakeHub();
        dialogs = &Object("Dialogs").AddComponent<Dialogs>();
        // One component serves both interfaces, so both references point to the same object and a
        // test reads everything from it.
        RideHubs::dialogs = engine::Ref<FarmTrainDialogs>(dialogs);
        RideHubs::exitAds = engine::Ref<FarmTrainExitAds>(dialogs);
        chase = &Object("DrivingCamera");
        // The bike tag is what makes this collider count as the player's vehicle; an untagged one
        // does not board.
        vehicle = &Collider("Ursus", "bike");
    }
    // The walk, the two hooks and the delivery flags are static and outlive the scene. The hooks
    // are emptied before the base fixture is taken down, so they do not keep pointing at this
    // test's recorder.
    void TearDown() override {
        OnFootState::EndWalk();
        RideHubs::dialogs = {};
        RideHubs::exitAds = {};
        trainEndStationTrigger::ResetProcessState();
        FarmFixture::TearDown();
    }
    // Shares its name with the engine type, which is why the type is written with its namespace in
    // this fixture. The collider gets no trigger setting, as the tests pass it to the handlers
    // themselves.
    engine::Collider& Collider(const std::string& name, const std::string& tag) {
        engine::GameObject& o = Object(name);
        o.SetTag(tag);
        return o.AddComponent<engine::BoxCollider>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            e->Frame(0.02f);
        }
    }
    // Rounds to whole frames of 0.02 s, so 3.9 s are 195 frames and 0.2 s are 10.
    void RunSeconds(float s) { Step(static_cast<int>(s / 0.02f + 0.5f)); }
    // Looks at the object's own switch and ignores its parents. That matters for the camera
    // buttons: after Train_Off their parent is hidden, yet the first one must be switched on for
    // the next ride.
    bool On(const engine::GameObject* o) { return o != nullptr && o->activeSelf(); }
    // Counts by the name of the object that sounds and by clip, so the names given in the builders
    // are part of the checks.
    std::size_t OneShots(const std::string& object, const std::string& clip) {
        return engine::AudioSystem::Of(*e).log().Count(object, clip);
    }
    // A path follower over two nodes 1000 m apart, disabled until enabled.
    CarPath& Path(const std::string& name, float speed) {
        engine::GameObject& a = Object(name + "Node0");
        engine::GameObject& b = Object(name + "Node1");
        b.transform().SetPosition({0, 0, 1000});
        // Created inactive and switched on at the end, so the follower starts only when its nodes
        // and speeds are in place.
        engine::GameObject& o = Object(name, nullptr, false);
        CarPath& path = o.AddComponent<CarPath>();
        path.Nodes = {engine::ObjectRef(a), engine::ObjectRef(b)};
        for (engine::GameObject* n : {&a, &b}) {
            // The speed is written to the node, to the list entry and below as the single speed,
            // so all three agree whichever is read.
            n->AddComponent<NodeScript>().Speed = speed;
            path.NodesProperties.push_back({engine::ObjectRef(*n), speed});
        }
        path.SingleSpeedForAllNodes = true;
        path.SingleSpeed = speed;
        // Disabled before the object becomes active. Otherwise it would set off before anyone
        // boards.
        path.SetEnabled(false);
        o.SetActive(true);
        return path;
    }

    // ---- The train
    trainCAM& Train() {
        engine::GameObject& loco = Path("Train", 15).gameObject();
        engine::AudioSource& running = loco.AddComponent<engine::AudioSource>();
        running.clip = engine::AudioClip::Find("farm_train_running");
        running.loop = true;
        running.playOnAwake = false;
        // Disabled and not playing by itself, so any running sound in a test comes from the ride's
        // own methods.
        running.SetEnabled(false);
        // Inactive until every reference is set, because the component's start-up may rely on
        // them.
        engine::GameObject& boarding = Object("TrainBoarding", nullptr, false);
        trainCAM& t = boarding.AddComponent<trainCAM>();
        t.CamMoto = *chase;
        t.CamTrain = Object("CamTrain", &loco, false);
        t.CamTrain2 = Object("CamTrain2", &loco, false);
        t.UI_ButtonsSteering = *gameGUI;
        t._carPathScript = engine::Ref<CarPath>(loco.GetComponent<CarPath>());
        t.button_Train = Object("TrainButtons", nullptr, false);
        // The horn has its own object and source, apart from the running sound, so it appears in
        // the audio log as TrainHorn.
        engine::GameObject& horn = Object("TrainHorn", &loco);
        t.trainHorn = engine::Ref<engine::AudioSource>(&horn.AddComponent<engine::AudioSource>());
        t.trainSoundGlobal = engine::Ref<engine::AudioSource>(loco.GetComponent<engine::AudioSource>());
        t.horn = engine::AudioClip::Find("farm_train_horn");
        t.lightsTrain = Object("LightsTrain", &loco, false);
        // The starting state is unloaded: barrels on the ground shown, barrels on the train
        // hidden.
        t.train_barrels_ground = Object("TrainBarrelsGround");
        t.train_barrels = Object("TrainBarrels", &loco, false);
        // The names cross on purpose of use: cam1_button is the button visible during the first
        // view, and it leads to the second. So it holds TRAIN_VIEW2, and cam2_button holds
        // TRAIN_VIEW1.
        t.cam1_button = Object("TRAIN_VIEW2", t.button_Train.get());
        t.cam2_button = Object("TRAIN_VIEW1", t.button_Train.get(), false);
        t.dialog_firstdrive = Object("TrainFirstDialog", nullptr, false);
        boarding.SetActive(true);
        return t;
    }
    // The oil station, the port and the ship they send.
    void Stations() {
        station = &Object("TrainOilStation").AddComponent<trainBarrelTrigger>();
        engine::GameObject& portObject = Object("TrainPort", nullptr, false);
        port = &portObject.AddComponent<trainEndStationTrigger>();
        ship = &Path("Ship", 9);
        ship->gameObject().AddComponent<engine::AudioSource>();
        port->_shipAudioS =
            engine::Ref<engine::AudioSource>(ship->gameObject().GetComponent<engine::AudioSource>());
        port->_horn_ship = engine::AudioClip::Find("farm_ship_horn");
        port->_shipcarpath = engine::Ref<CarPath>(ship);
        portObject.SetActive(true);
        wagon = &Collider("BarrelWagon", "train_barrel");
    }

    mapManager* hub = nullptr;
    Dialogs* dialogs = nullptr;
    engine::GameObject* chase = nullptr;
    engine::Collider* vehicle = nullptr;
    // Null until Stations() has run, and so are the port, the ship and the wagon below.
    trainBarrelTrigger* station = nullptr;
    trainEndStationTrigger* port = nullptr;
    CarPath* ship = nullptr;
    engine::Collider* wagon = nullptr;
};

// Covers one whole ride: on, second view, off, and the train going on alone.
TEST_F(Rides, BoardingTheTrainSwitchesToItsCameraAndStartsIt) {
    trainCAM& t = Train();
    CarPath& path = *t._carPathScript.get();
    t.OnTriggerEnter(*vehicle);
    EXPECT_TRUE(t.isTrainOn);
    EXPECT_FALSE(chase->activeSelf());
    EXPECT_TRUE(On(t.CamTrain.get()));
    EXPECT_FALSE(On(t.CamTrain2.get()));
    EXPECT_FALSE(gameGUI->activeSelf());
    EXPECT_TRUE(On(t.button_Train.get()));
    EXPECT_TRUE(path.enabled());
    EXPECT_TRUE(t.trainSoundGlobal->enabled());
    EXPECT_TRUE(t.trainSoundGlobal->isPlaying());
    EXPECT_EQ(Events("gamemode_farm_train"), 1);
    RunSeconds(2);
    // Half a metre is less than two frames of 0.3 m, so it forgives a late first step but not a
    // wrong speed.
    EXPECT_NEAR(path.gameObject().transform().position().z, 30, 0.5f); // 15 m/s
    EXPECT_FALSE(On(t.lightsTrain.get())); // daylight

    // The change of view takes both calls; the checks after them look at the cameras and the
    // buttons together.
    t.Train_Cam2();
    t.Button_Cam2();
    EXPECT_TRUE(On(t.CamTrain2.get()));
    EXPECT_FALSE(On(t.CamTrain.get()));
    EXPECT_TRUE(On(t.cam2_button.get()));
    EXPECT_FALSE(On(t.cam1_button.get()));

    // Left from the second view on purpose. Both cameras must go off and the buttons must return
    // to the first view.
    t.Train_Off();
    EXPECT_FALSE(t.isTrainOn);
    EXPECT_TRUE(chase->activeSelf());
    EXPECT_FALSE(On(t.CamTrain.get()));
    EXPECT_FALSE(On(t.CamTrain2.get()));
    EXPECT_TRUE(gameGUI->activeSelf());
    EXPECT_FALSE(On(t.button_Train.get()));
    EXPECT_TRUE(On(t.cam1_button.get()));
    EXPECT_FALSE(On(t.cam2_button.get()));
    EXPECT_EQ(dialogs->exits, 1);
    EXPECT_EQ(Events("gamemode_farm_train_off"), 1);
    // The train runs on without its rider.
    const float z = path.gameObject().transform().position().z;
    RunSeconds(1);
    EXPECT_NEAR(path.gameObject().transform().position().z, z + 15, 0.5f);
}

// Two limits with different lifetimes are tested: boarding is barred while the ride is on, and the
// dialog is barred by a stored setting.
TEST_F(Rides, TheTrainBoardsOnceWhileOnAndShowsItsFirstDialogOnceEver) {
    trainCAM& t = Train();
    t.OnTriggerEnter(*vehicle);
    EXPECT_TRUE(On(t.dialog_firstdrive.get()));
    // The mark is stored when the dialog appears, before the player closes it.
    EXPECT_EQ(settings().GetString(trainCAM::kFirstDialogKey, ""), "fdtd");
    t.Exit_Dialog_FirstDrive();
    EXPECT_FALSE(On(t.dialog_firstdrive.get()));
    // Lets a frame pass, so that the next entry is refused because the ride is on and not because
    // it falls in the same frame.
    Step();
    t.OnTriggerEnter(*vehicle); // still on: nothing
    EXPECT_EQ(Events("gamemode_farm_train"), 1);
    t.Train_Off();
    Step();
    // The farmer carries no bike tag. He is known by his layer, and the walk is begun first so
    // that he counts as the player.
    OnFootState::BeginWalk(0);
    engine::GameObject& farmer = Object("Farmer");
    farmer.SetLayer(OnFootState::kFarmerLayer);
    t.OnTriggerEnter(farmer.AddComponent<engine::BoxCollider>()); // the walker boards too
    EXPECT_TRUE(t.isTrainOn);
    EXPECT_EQ(Events("gamemode_farm_train"), 2);
    EXPECT_FALSE(On(t.dialog_firstdrive.get())); // shown on the first boarding only
}

TEST_F(Rides, OnlyThePlayerBoardsAndTrainLightsBurnAtNight) {
    // Night is set before the train is built and boarded. The first test shows the lights staying
    // off without it.
    settings().SetInt("Weather_Night", 1);
    trainCAM& t = Train();
    // A collider with another tag enters first, and the frame after it separates this entry from
    // the real one.
    t.OnTriggerEnter(Collider("Cow", "Untagged"));
    EXPECT_FALSE(t.isTrainOn);
    Step();
    t.OnTriggerEnter(*vehicle);
    EXPECT_TRUE(On(t.lightsTrain.get()));
    t.Train_Off();
    EXPECT_FALSE(On(t.lightsTrain.get()));
}

TEST_F(Rides, TrainStopCreepsAndStartRunsAgainWithItsSound) {
    trainCAM& t = Train();
    t.OnTriggerEnter(*vehicle);
    Step();
    t.Train_Stop();
    EXPECT_FALSE(t.trainSoundGlobal->isPlaying());
    const float z = t._carPathScript->gameObject().transform().position().z;
    RunSeconds(10);
    // A stopped train keeps creeping at about 0.01 m/s, so 10 s add 0.1 m and not 150 m.
    EXPECT_NEAR(t._carPathScript->gameObject().transform().position().z, z + 0.1f, 0.01f);
    t.Train_Start();
    EXPECT_TRUE(t.trainSoundGlobal->isPlaying());
    t.Train_Horn();
    EXPECT_EQ(OneShots("TrainHorn", "farm_train_horn"), 1u);
}

// The delivery: the wagon at the station (S) or the port (P), in turn.
struct DeliveryCase {
    std::string name;
    // One letter for each visit, S for the station and anything else for the port. For SP, one
    // load and one unload are expected.
    std::string visits;
    int loads;
    int unloads;
};

class Delivery : public Rides, public ::testing::WithParamInterface<DeliveryCase> {};

// A step only acts when it is its turn. In SSPPSSPP the second letter of each pair does nothing,
// which leaves two loads, two unloads and 40 oil. P alone unloads at once, so it gives 20 oil
// without any load.
TEST_P(Delivery, LoadsAndUnloadsAlternate) {
    const DeliveryCase& c = GetParam();
    trainCAM& t = Train();
    Stations();
    for (char v : c.visits) {
        if (v == 'S') {
            station->OnTriggerEnter(*wagon);
        } else {
            port->OnTriggerEnter(*wagon);
        }
        // A frame after each visit keeps the visits apart.
        Step();
    }
    EXPECT_EQ(Events("train_oilstation"), c.loads);
    EXPECT_EQ(Events("train_endstation"), c.unloads);
    EXPECT_EQ(settings().GetInt("SaveOilScore", 0), 20 * c.unloads);
    // The static flag and the barrels on the train must tell the same story: set and shown after a
    // load, clear and hidden after an unload.
    EXPECT_EQ(On(t.train_barrels.get()), trainBarrelTrigger::doOnceBarrelTrigger);
    // Exactly one of the two barrel groups is visible, whatever the order of visits.
    EXPECT_NE(On(t.train_barrels.get()), On(t.train_barrels_ground.get()));
}

// The case name becomes the test name, so it must be unique and made of letters and digits, as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Table, Delivery,
    ::testing::Values(DeliveryCase{"StationThenPort", "SP", 1, 1},
                      DeliveryCase{"StationTwiceLoadsOnce", "SS", 1, 0},
                      DeliveryCase{"PortTwiceUnloadsOnce", "SPP", 1, 1},
                      DeliveryCase{"TheFirstReachedActsEvenThePort", "P", 0, 1},
                      DeliveryCase{"RoundAfterRound", "SPSPSP", 3, 3},
                      DeliveryCase{"RepeatedVisitsInBetween", "SSPPSSPP", 2, 2}),
    [](const ::testing::TestParamInfo<DeliveryCase>& info) { return info.param.name; });

// The oil and the dialog come at once at the port; the ship waits. The checks at 3.9 s and 4.1 s
// enclose the moment of departure.
TEST_F(Rides, AnUnloadSendsTheShipFourSecondsLaterWithItsHorn) {
    Train();
    Stations();
    station->OnTriggerEnter(*wagon);
    EXPECT_EQ(dialogs->shown, (std::vector<std::string>{"collected"}));
    Step();
    port->OnTriggerEnter(*wagon);
    EXPECT_EQ(dialogs->shown, (std::vector<std::string>{"collected", "endStation"}));
    EXPECT_EQ(settings().GetInt("SaveOilScore", 0), 20);
    EXPECT_EQ(IntParam("train_endstation", "amount"), 20);
    EXPECT_TRUE(trainEndStationTrigger::firstDeliveryShip);
    RunSeconds(3.9f);
    EXPECT_FALSE(ship->enabled());
    EXPECT_EQ(OneShots("Ship", "farm_ship_horn"), 0u);
    RunSeconds(0.2f);
    EXPECT_TRUE(ship->enabled());
    EXPECT_EQ(OneShots("Ship", "farm_ship_horn"), 1u);
    RunSeconds(1);
    EXPECT_TRUE(ship->moving());
    // At 9 m/s since the departure, 4 s after the unload: about 1.1 s.
    EXPECT_NEAR(ship->gameObject().transform().position().z, 9.9f, 0.5f);
}

// Tells a ship that sails on from one that is sent back to the port and started afresh.
TEST_F(Rides, ADeliveryWhileTheShipSailsOnlySetsItsSpeed) {
    Train();
    Stations();
    station->OnTriggerEnter(*wagon);
    Step();
    port->OnTriggerEnter(*wagon);
    // Brings the ship just past its departure, so the next 10 s are spent sailing and it is about
    // 91 m out when it is stopped.
    RunSeconds(4.1f);
    RunSeconds(10);
    port->ShipStop(); // the ship creeps
    Step();
    const float z = ship->gameObject().transform().position().z;
    station->OnTriggerEnter(*wagon);
    Step();
    port->OnTriggerEnter(*wagon);
    // Made of 4 s of waiting, when the ship creeps 0.04 m, and 1.1 s at 9 m/s, or 9.9 m. A restart
    // at the port would end near 10 m and not near 101 m.
    RunSeconds(5.1f);
    // 9 m/s on from where it was (after 4 s creeping), not from the port.
    EXPECT_NEAR(ship->gameObject().transform().position().z, z + 0.04f + 9 * 1.1f, 0.5f);
    EXPECT_EQ(OneShots("Ship", "farm_ship_horn"), 3u); // two departures and the stop
}

TEST_F(Rides, TheStationsShowTheOilTrainDialogToTheVehicleOncePerScene) {
    Train();
    Stations();
    station->OnTriggerEnter(*vehicle);
    Step();
    station->OnTriggerEnter(*vehicle);
    port->OnTriggerEnter(*vehicle);
    Step();
    port->OnTriggerEnter(*vehicle);
    // Four entries give two dialogs, one for each station. The vehicle is not the barrel wagon, so
    // nothing is collected or unloaded.
    EXPECT_EQ(dialogs->shown, (std::vector<std::string>{"train", "train"}));
}

// Station, port and station again leave both the load flag and the first-delivery flag set, so
// that their clearing can be seen.
TEST_F(Rides, ASceneStartArmsTheDeliveryAndClearsTheShipsDeliveryFlag) {
    Train();
    Stations();
    station->OnTriggerEnter(*wagon);
    Step();
    port->OnTriggerEnter(*wagon);
    Step();
    station->OnTriggerEnter(*wagon);
    ASSERT_TRUE(trainEndStationTrigger::firstDeliveryShip);
    ASSERT_TRUE(trainBarrelTrigger::doOnceBarrelTrigger);
    // The scene loaded again: its triggers are created anew.
    Object("TrainOilStation2").AddComponent<trainBarrelTrigger>();
    // Creating the component is enough; no frame is run before the flags are read.
    Object("TrainPort2").AddComponent<trainEndStationTrigger>();
    EXPECT_FALSE(trainBarrelTrigger::doOnceBarrelTrigger);
    EXPECT_FALSE(trainEndStationTrigger::doOnceEndStationTrigger);
    EXPECT_FALSE(trainEndStationTrigger::firstDeliveryShip);
}

// Boards twice, once before and once after a delivery, and compares the dialog.
TEST_F(Rides, TheShipBoardsOnEveryEntryWithItsDialogBeforeTheFirstDelivery) {
    Train();
    Stations();
    engine::GameObject& gangwayObject = Object("ShipGangway", nullptr, false);
    trigger_entership& g = gangwayObject.AddComponent<trigger_entership>();
    g.CamMoto = *chase;
    // A child of the ship, so the view travels with it.
    g.CamShip = Object("CamShip", &ship->gameObject(), false);
    g.UI_ButtonsSteering = *gameGUI;
    g.button_ship = Object("ShipButtons", nullptr, false);
    g._trainEndStationTrigger = engine::Ref<trainEndStationTrigger>(port);
    g.dialog_firstenter = Object("ShipFirstDialog", nullptr, false);
    engine::GameObject& gulls = Object("Seagulls", &ship->gameObject());
    engine::AudioSource& seagulls = gulls.AddComponent<engine::AudioSource>();
    // Off before boarding, so the checks can see the gangway turn the gulls on and off.
    seagulls.SetEnabled(false);
    g._seagulls = engine::Ref<engine::AudioSource>(&seagulls);
    gangwayObject.SetActive(true);

    g.OnTriggerEnter(*vehicle);
    EXPECT_TRUE(g.onBoard());
    EXPECT_FALSE(chase->activeSelf());
    EXPECT_TRUE(On(g.CamShip.get()));
    EXPECT_FALSE(gameGUI->activeSelf());
    EXPECT_TRUE(On(g.button_ship.get()));
    EXPECT_TRUE(seagulls.enabled());
    EXPECT_TRUE(On(g.dialog_firstenter.get()));
    EXPECT_EQ(Events("ship_enter"), 1);
    // Closed here, so a dialog seen after the second boarding could only have come from that
    // boarding.
    g.Exit_Dialog_FirstEnter();
    g.ShipExit();
    EXPECT_TRUE(chase->activeSelf());
    EXPECT_FALSE(On(g.CamShip.get()));
    EXPECT_TRUE(gameGUI->activeSelf());
    EXPECT_FALSE(On(g.button_ship.get()));
    EXPECT_FALSE(seagulls.enabled());

    station->OnTriggerEnter(*wagon);
    Step();
    port->OnTriggerEnter(*wagon);
    Step();
    g.OnTriggerEnter(*vehicle); // after a delivery: boards, no dialog
    EXPECT_TRUE(g.onBoard());
    EXPECT_FALSE(On(g.dialog_firstenter.get()));
    EXPECT_EQ(Events("ship_enter"), 2);
}

// The point does not own a sound. It goes through the port, whose audio source sits on the ship,
// so the horn is logged under Ship.
TEST_F(Rides, HornPointsSoundTheShipsHornForItsHornObjectOnly) {
    Train();
    Stations();
    triggerStopShip& point = Object("ShipHornPoint").AddComponent<triggerStopShip>();
    point._trainEndScript = engine::Ref<trainEndStationTrigger>(port);
    point.OnTriggerEnter(Collider("ShipHull", "Untagged"));
    point.OnTriggerEnter(*vehicle);
    EXPECT_EQ(OneShots("Ship", "farm_ship_horn"), 0u);
    point.OnTriggerEnter(Collider("ShipHorn", "ship_horn"));
    EXPECT_EQ(OneShots("Ship", "farm_ship_horn"), 1u);
}

// ---- The plane

class PlaneRide : public Rides {
public:
    // Builds the plane and its boarding volume, which starts inactive and is switched on when all
    // its references are set. It also fills the two pointers below.
    planeCAM& Plane() {
        CarPath& path = Path("Plane", 40);
        engine::GameObject& plane = path.gameObject();
        body = &plane.AddComponent<engine::Rigidbody>();
        // While the follower carries the plane, physics must not move it. The eject test later
        // checks that the body has been released from this state.
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        plane.AddComponent<engine::BoxCollider>();
        engine::AudioSource& sound = plane.AddComponent<engine::AudioSource>();
        sound.clip = engine::AudioClip::Find("farm_plane_engine");
        sound.loop = true;
        sound.playOnAwake = false;
        hit = &plane.AddComponent<plane_collision>();
        // The collision part and the ride share one audio source, so the engine, the engine-off
        // clip and the crash all appear under Plane in the log.
        hit->planeS = engine::Ref<engine::AudioSource>(&sound);
        hit->plane_crash = engine::AudioClip::Find("farm_plane_crash");
        hit->particleFire = Object("PlaneFire", &plane, false);
        engine::GameObject& boarding = Object("PlaneBoarding", nullptr, false);
        planeCAM& p = boarding.AddComponent<planeCAM>();
        p.CamMoto = *chase;
        p.CamPlane = Object("CamPlane", &plane, false);
        p.UI_ButtonsSteering = *gameGUI;
        p._carPathScript = engine::Ref<CarPath>(&path);
        p.button_Plane = Object("PlaneButtons", nullptr, false);
        // Below the button group but switched by itself, because the eject hides this button
        // alone.
        p.button_eject = Object("PLANE_EJECT", p.button_Plane.get());
        p.auraParticle = Object("PlaneAura", &plane);
        p.planeSoundGlobal = engine::Ref<engine::AudioSource>(&sound);
        p.plane_engineoff = engine::AudioClip::Find("farm_plane_engineoff");
        p.rbPlane = engine::Ref<engine::Rigidbody>(body);
        p._animator = engine::Ref<engine::Animator>(&Object("Propeller", &plane).AddComponent<engine::Animator>());
        p._transformPlane = plane;
        p._NodeParents = Object("PlaneRoute");
        p.lightsPlane = Object("LightsPlane", &plane, false);
        boarding.SetActive(true);
        return p;
    }
    // Null until Plane() has run, as is the collision part below it.
    engine::Rigidbody* body = nullptr;
    plane_collision* hit = nullptr;
};

TEST_F(PlaneRide, BoardingStartsTheFlightAndLeavingLetsItFlyOn) {
    planeCAM& p = Plane();
    EXPECT_FALSE(hit->Flying());
    p.OnTriggerEnter(*vehicle);
    EXPECT_TRUE(p.isPlaneOn);
    EXPECT_TRUE(hit->Flying());
    EXPECT_FALSE(chase->activeSelf());
    EXPECT_TRUE(On(p.CamPlane.get()));
    EXPECT_FALSE(gameGUI->activeSelf());
    EXPECT_TRUE(On(p.button_Plane.get()));
    EXPECT_TRUE(p.planeSoundGlobal->isPlaying());
    EXPECT_EQ(Events("gamemode_farm_plane"), 1);
    RunSeconds(1);
    // One second at 40 m/s; a single frame is 0.8 m, which the tolerance of 1 m covers.
    EXPECT_NEAR(body->gameObject().transform().position().z, 40, 1);
    Step();
    // The event count stays at 1, which shows that the entry was turned away and not handled a
    // second time.
    p.OnTriggerEnter(*vehicle); // on already
    EXPECT_EQ(Events("gamemode_farm_plane"), 1);
    p.Plane_Off();
    EXPECT_FALSE(p.isPlaneOn);
    EXPECT_TRUE(chase->activeSelf());
    EXPECT_FALSE(On(p.CamPlane.get()));
    EXPECT_TRUE(gameGUI->activeSelf());
    EXPECT_FALSE(On(p.button_Plane.get()));
    const float z = body->gameObject().transform().position().z;
    RunSeconds(1);
    // Leaving only gives up the camera and the controls; the follower keeps its speed.
    EXPECT_NEAR(body->gameObject().transform().position().z, z + 40, 1); // flies on
}

// The eject ends the route for good: the follower is removed, the body is left to physics, and the
// ride can no longer be boarded.
TEST_F(PlaneRide, EjectCrashesThePlaneForGood) {
    planeCAM& p = Plane();
    p.OnTriggerEnter(*vehicle);
    RunSeconds(1);
    p.Plane_Eject();
    EXPECT_TRUE(p.crash);
    EXPECT_FALSE(On(p.auraParticle.get()));
    EXPECT_FALSE(On(p.button_eject.get()));
    EXPECT_FALSE(p._animator->enabled());
    EXPECT_EQ(OneShots("Plane", "farm_plane_engineoff"), 1u);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(On(p._NodeParents.get()));
    EXPECT_EQ(Events("gamemode_farm_planeCrash"), 1);
    // The follower is gone by the next frame, so the reference is read only after this step.
    Step();
    EXPECT_EQ(p._carPathScript.get(), nullptr); // the follower is gone
    EXPECT_TRUE(hit->Flying());
    // 10000 N*s on 1 kg along its heading (+z), then falling.
    EXPECT_GT(body->velocity().z, 100);
    // A stop after the follower was removed does nothing, nor does a second eject.
    p.Plane_Stop();
    p.Plane_Eject();
    EXPECT_EQ(OneShots("Plane", "farm_plane_engineoff"), 1u);
    EXPECT_EQ(Events("gamemode_farm_planeCrash"), 1);
    // No boarding again, even after leaving the ride.
    p.Plane_Off();
    Step();
    p.OnTriggerEnter(*vehicle);
    EXPECT_FALSE(p.isPlaneOn);
    EXPECT_EQ(Events("gamemode_farm_plane"), 1);
    // The engine fell silent: only the engine-off clip played, and it is over.
    RunSeconds(2.1f);
    EXPECT_FALSE(p.planeSoundGlobal->isPlaying());
}

// Stopping takes the follower away, so starting again brings back the sound but no movement.
TEST_F(PlaneRide, PlaneStopRemovesTheFollowerOnce) {
    planeCAM& p = Plane();
    p.OnTriggerEnter(*vehicle);
    RunSeconds(1);
    p.Plane_Stop();
    EXPECT_FALSE(p.planeSoundGlobal->isPlaying());
    Step();
    EXPECT_EQ(p._carPathScript.get(), nullptr);
    const float z = body->gameObject().transform().position().z;
    p.Plane_Stop();
    p.Plane_Start(); // the sound only
    EXPECT_TRUE(p.planeSoundGlobal->isPlaying());
    RunSeconds(1);
    // An exact comparison is right here: with no follower left and a kinematic body, nothing
    // changes the position.
    EXPECT_FLOAT_EQ(body->gameObject().transform().position().z, z);
}

TEST_F(PlaneRide, TouchesSoundTheCrashButNotForThePlayer) {
    Plane();
    // Fills in a collision by hand and calls the handler, so each kind of touch can be tested
    // without flying the plane into it.
    auto touch = [&](engine::Collider& other) {
        engine::Collision c;
        c.collider = &other;
        c.gameObject = &other.gameObject();
        c.rigidbody = other.attachedRigidbody();
        hit->OnCollisionEnter(c);
    };
    touch(*vehicle);
    // Without a walk the farmer's layer would not be enough to make him the player, so it is begun
    // before his touch.
    OnFootState::BeginWalk(0);
    engine::GameObject& farmer = Object("Farmer");
    farmer.SetLayer(OnFootState::kFarmerLayer);
    touch(farmer.AddComponent<engine::BoxCollider>());
    EXPECT_EQ(OneShots("Plane", "farm_plane_crash"), 0u);
    EXPECT_FALSE(On(hit->particleFire.get()));
    touch(Collider("Ground", "Untagged"));
    EXPECT_EQ(OneShots("Plane", "farm_plane_crash"), 1u);
    EXPECT_TRUE(On(hit->particleFire.get()));
    // Put out by hand, so that a second lighting would be noticed at the next touch.
    hit->particleFire->SetActive(false);
    touch(Collider("Tree", "Untagged"));
    EXPECT_EQ(OneShots("Plane", "farm_plane_crash"), 2u);
    EXPECT_FALSE(On(hit->particleFire.get())); // the fire only at the first touch
}

// The source does not play by itself, so the first horn comes from the component. The second is
// due 10 s later, and the run ends long before a third.
TEST_F(Rides, TheTrainHornSoundsAtOnceAndEveryTenSeconds) {
    engine::GameObject& o = Object("HornTrain", nullptr, false);
    engine::AudioSource& s = o.AddComponent<engine::AudioSource>();
    s.clip = engine::AudioClip::Find("farm_train_horn");
    s.playOnAwake = false;
    o.AddComponent<hornTrain>();
    o.SetActive(true);
    Step();
    EXPECT_EQ(engine::AudioSystem::Of(*e).log().Count("HornTrain", "farm_train_horn"), 1u);
    RunSeconds(10.05f);
    EXPECT_EQ(engine::AudioSystem::Of(*e).log().Count("HornTrain", "farm_train_horn"), 2u);
}

// As a trigger the board no longer blocks what passes. The vehicle leaves it solid, and so does an
// untagged object named Train, which shows that the wagon's tag decides and not a name.
TEST_F(Rides, ACrossingTouchedByAWagonLetsTheTrainThrough) {
    engine::GameObject& o = Object("TrainCrossingBoard");
    engine::BoxCollider& box = o.AddComponent<engine::BoxCollider>();
    ignoreTrainCollision& crossing = o.AddComponent<ignoreTrainCollision>();
    crossing._boxcol = engine::Ref<engine::BoxCollider>(&box);
    auto touch = [&](engine::Collider& other) {
        engine::Collision c;
        c.collider = &other;
        c.gameObject = &other.gameObject();
        crossing.OnCollisionEnter(c);
    };
    touch(*vehicle);
    touch(Collider("Train", "Untagged"));
    EXPECT_FALSE(box.isTrigger());
    touch(Collider("Wagon1", "train_trailer"));
    EXPECT_TRUE(box.isTrigger());
}

} // namespace
