// The farm map's machines and their jobs as scene data: the four machines
// parked behind their tractors with joints, hitch points and parts, the
// tractors' hitch triggers, the rice paddy's crew and markers, the sown field
// and the tank's spray, the backhoe's arm and bucket with its controls.
#include <gtest/gtest.h>

#include <string>

#include "FarmFixture.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HitchJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "farm/asianWorkers.h"
#include "farm/attachVehicle.h"
#include "farm/diggerController.h"
#include "farm/hakScript.h"
#include "farm/oilScript.h"
#include "farm/plugTriger.h"
#include "farm/prasaController.h"
#include "farm/wateringController.h"
#include "vehicles/VehicleCamera.h"

using farm_test::FarmFixture;

namespace {

// Loads the farm map afresh for each test and runs one frame, then the tests read the scene's
// objects and the links between them. Nothing is driven here; the jobs themselves are played
// through in the other farm tests.
class MachinesScene : public FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on the
        // map being loaded.
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        e->Frame(0.02f);
    }
    // Returns the first object with the name, or null. A machine and its hitch point share one
    // name, so withJoint asks for the one that carries a HitchJoint, which is the machine itself.
    engine::GameObject* Named(const std::string& name, bool withJoint = false) {
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->name() == name &&
                (!withJoint || o->GetComponent<engine::HitchJoint>() != nullptr)) {
                return o;
            }
        }
        return nullptr;
    }
};

// Pairs a machine with the tractor it is parked behind, both by their object names in the scene.
struct ParkedCase {
    const char* machine;
    const char* tractor;
};
class ParkedMachine : public MachinesScene, public testing::WithParamInterface<ParkedCase> {};

TEST_P(ParkedMachine, StandsBehindItsTractorWithJointAndHitchPoint) {
    engine::GameObject* machine = Named(GetParam().machine, true);
    ASSERT_NE(machine, nullptr);
    engine::GameObject* tractor = e->Find(GetParam().tractor);
    ASSERT_NE(tractor, nullptr);
    attachVehicleBase* hitch = machine->GetComponent<attachVehicleBase>();
    ASSERT_NE(hitch, nullptr);
    EXPECT_EQ(hitch->machineRb.get(), machine->GetComponent<engine::Rigidbody>());
    // Parked means a kinematic body and a joint with nothing connected to it, so the machine stays
    // put until a tractor hitches it.
    EXPECT_TRUE(machine->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(machine->GetComponent<engine::HitchJoint>()->connectedBody(), nullptr);

    engine::GameObject* hak = nullptr;
    int solid = 0;
    // One pass over the machine's colliders looks for two things: the hitch point, which is tagged
    // hak and must be a trigger, and at least one solid collider that gives the machine a body to
    // bump into.
    for (engine::Collider* c : machine->GetComponentsInChildren<engine::Collider>(true)) {
        if (c->gameObject().CompareTag("hak")) {
            hak = &c->gameObject();
            EXPECT_TRUE(c->isTrigger());
        }
        solid += c->isTrigger() ? 0 : 1;
    }
    ASSERT_NE(hak, nullptr);
    EXPECT_EQ(hak->name(), GetParam().machine);
    EXPECT_GE(solid, 1);

    // The tractor's hitch trigger is a short reverse away from the hitch point.
    hakScript* trigger = tractor->GetComponentInChildren<hakScript>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_NE(trigger->GetComponent<engine::Collider>(), nullptr);
    EXPECT_TRUE(trigger->GetComponent<engine::Collider>()->isTrigger());
    // The gap runs from the tractor's trigger to the machine's hitch point. With the tractor
    // facing -x, a positive x means the machine is behind it. Between 1 and 2.5 units they do not
    // touch at the start, yet a short reverse joins them; z must match within 0.01 so that
    // reversing straight, without steering, meets the point.
    const engine::Vec3 gap = hak->transform().position() - trigger->transform().position();
    EXPECT_NEAR(std::abs(gap.z), 0, 0.01f);
    EXPECT_GT(gap.x, 1.0f) << "behind the tractor (it faces -x), not touching";
    EXPECT_LT(gap.x, 2.5f);
}

// The last argument names each case after its machine. Trailer_3 is shortened to Trailer because
// gtest does not allow underscores in these names.
INSTANTIATE_TEST_SUITE_P(Machines, ParkedMachine,
                         testing::Values(ParkedCase{"Trailer_3", "TRACTOR_CLASSIC"},
                                         ParkedCase{"CYSTERNA", "TRACTOR_BACKHOE"},
                                         ParkedCase{"PRASA", "TRACTOR_NEW"},
                                         ParkedCase{"PLUG", "TRACTOR_FL"}),
                         [](const testing::TestParamInfo<ParkedCase>& info) {
                             std::string n = info.param.machine;
                             return n == "Trailer_3" ? std::string("Trailer") : n;
                         });

TEST_F(MachinesScene, TheMachinesPartsAreWired) {
    attachVehicle_przyczepa& trailer = *attachVehicle_przyczepa::Instance;
    // The rear lights are off while the trailer is parked with no tractor.
    EXPECT_FALSE(trailer.rearLights->activeSelf());
    EXPECT_NE(trailer.coverPrzyczepy.get(), nullptr);
    // The trailer is registered in two places, here for its cover and at the end of this test as
    // the trailer among the farm machines. Both must lead to the same component.
    EXPECT_EQ(VehicleHubs::trailerCover.get(), &trailer);
    bool oilTrigger = false;
    for (engine::Collider* c : trailer.gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        oilTrigger = oilTrigger || c->gameObject().CompareTag("przyczepatrigger");
    }
    EXPECT_TRUE(oilTrigger) << "the oil field sees the trailer";
    // The barrels loaded at the oil field ride on the trailer.
    EXPECT_EQ(oilScript::Instance->barrels_przyczepa->transform().parent(),
              &trailer.gameObject().transform());

    attachVehicle_cysterna& tank = *attachVehicle_cysterna::Instance;
    ASSERT_NE(tank.waterParticle.get(), nullptr);
    // The spray is inactive on a parked tank. Its wateringController is therefore looked up with
    // true, so that inactive objects are searched as well.
    EXPECT_FALSE(tank.waterParticle->activeSelf());
    EXPECT_NE(tank.waterParticle->GetComponentInChildren<wateringController>(true), nullptr);

    attachVehicle& baler = *attachVehicle::Instance;
    ASSERT_NE(baler.asor.get(), nullptr);
    EXPECT_FALSE(baler.asor->enabled());
    prasaController* intake = baler.gameObject().GetComponentInChildren<prasaController>();
    ASSERT_NE(intake, nullptr);
    EXPECT_NE(intake->snopekPrefab.get(), nullptr);
    // Bales made from this prefab carry the snopek tag, which is also the tag the backhoe's bucket
    // lifts, so a change of tag here would leave new bales on the ground.
    EXPECT_EQ(intake->snopekPrefab->tag(), "snopek");
    EXPECT_EQ(intake->snopekParent.get(), e->Find("HayPile"));

    EXPECT_NE(attachVehicle_plug::Instance->gameObject().GetComponentInChildren<plugTriger>(),
              nullptr);
    // Other code reaches the machines through these hubs, so each hub must hold the very component
    // that sits in the scene, not merely something that is not null.
    EXPECT_EQ(FarmMachineHubs::baler.get(), &baler);
    EXPECT_EQ(FarmMachineHubs::trailer.get(), &trailer);
    EXPECT_EQ(FarmMachineHubs::tank.get(), &tank);
    EXPECT_EQ(FarmMachineHubs::plough.get(), attachVehicle_plug::Instance.get());
}

TEST_F(MachinesScene, ThePaddyHasItsCrewMarkersAndUnplantedEars) {
    asianWorkersSetup& crew = *e->FindObjectsOfType<asianWorkersSetup>(true).front();
    // The loop goes over the addresses of the six worker fields, so each field is checked where it
    // stands and an unassigned one fails the null check below.
    for (const auto* w : {&crew.worker1, &crew.worker2, &crew.worker3, &crew.worker4,
                          &crew.worker5, &crew.worker6}) {
        engine::Animator* a = w->get();
        ASSERT_NE(a, nullptr);
        // Animator parameters are found by name, so a misspelt or missing one would leave a worker
        // standing still. The three are those for the walk out, the walk to the seat and sitting
        // down.
        for (const char* p : {"StartWalk", "StartWalkToSit", "Sit"}) {
            EXPECT_TRUE(a->HasParameter(p)) << p;
        }
        // Root motion is off while the crew waits and is switched on when the entrance starts the
        // walk, so that idle workers do not drift from their places.
        EXPECT_FALSE(a->applyRootMotion);
        asianWorkerController* t = a->GetComponent<asianWorkerController>();
        ASSERT_NE(t, nullptr);
        // Each worker points back to the one crew setup, which is how six separate workers can
        // start a single shared growth.
        EXPECT_EQ(t->_asianWorkersSetup.get(), &crew);
    }
    EXPECT_EQ(crew.riceField.get(), e->Find("RiceField"));
    EXPECT_TRUE(crew.water_field->activeSelf());
    EXPECT_EQ(crew.rice_grown.name(), "rice_grown");
    // This link decides which cutter is told that the rice is ready, so it has to be the Bizon's.
    EXPECT_EQ(crew._koszenieScriptBizon.get(),
              e->Find("BizonCutter")->GetComponent<koszenieScript>());
    triggerRiceField& entrance = *e->FindObjectsOfType<triggerRiceField>(true).front();
    EXPECT_EQ(entrance._asianWorkersSetup.get(), &crew);
    EXPECT_NE(e->Find("StopAsianWorker"), nullptr);
    // The markers where the crew stops and sits are recognised by tag, so both the name and the
    // tag have to match.
    EXPECT_EQ(e->Find("StopAsianWorker")->tag(), "stop_asianworker");
    EXPECT_EQ(e->Find("SitAsianWorker")->tag(), "sit_asianworker");
    int ears = 0;
    for (engine::GameObject* o : e->AllObjects(true)) {
        if (o->CompareTag("klos_rice")) {
            ++ears;
            ASSERT_NE(o->GetComponent<engine::MeshRenderer>(), nullptr);
            // The ears are children of the field, so raising the field in growth lifts them all
            // with it.
            EXPECT_EQ(o->transform().parent(), &crew.riceField->transform());
        }
    }
    // The exact number guards the scene data. It is well above the 177 ears that the job test
    // needs to fill the Bizon's tank.
    EXPECT_EQ(ears, 540);
}

TEST_F(MachinesScene, TheBackhoeHasItsArmBucketAndControls) {
    engine::GameObject& backhoe = *e->Find("TRACTOR_BACKHOE");
    diggerController* arm = backhoe.GetComponentInChildren<diggerController>();
    ASSERT_NE(arm, nullptr);
    // The angle at the slider's far end: a value of 1 turns the arm by 60 degrees.
    EXPECT_FLOAT_EQ(arm->maxAngleDigger, 60);
    engine::GameObject* sliderObject = Named("BackhoeArm");
    ASSERT_NE(sliderObject, nullptr);
    engine::ui::Slider* slider = sliderObject->GetComponent<engine::ui::Slider>();
    EXPECT_EQ(arm->mainSlider.get(), slider);
    // The slider calls the arm through a method name kept as text, so renaming DiggerValue without
    // changing the scene would cut the link. Exactly one listener is expected, since a second
    // would run the handler twice for each move.
    ASSERT_EQ(slider->onValueChanged.size(), 1u);
    EXPECT_EQ(slider->onValueChanged[0].method, "DiggerValue");
    ASSERT_NE(diggerToucher::Instance.get(), nullptr);
    // The bucket hangs on the arm and a held bale hangs on the bucket, so turning the arm is
    // enough to lift the bale.
    EXPECT_EQ(diggerToucher::Instance->transform().parent(), &arm->transform());
    EXPECT_EQ(FarmMachineHubs::digger.get(), diggerToucher::Instance.get());
    for (const char* b : {"BACKHOE_RELEASE", "DETACH"}) {
        ASSERT_NE(Named(b), nullptr) << b;
        EXPECT_NE(Named(b)->GetComponent<engine::ui::Button>(), nullptr) << b;
    }
    int bales = 0;
    for (engine::GameObject* o : e->AllObjects(true)) {
        // Inactive objects with the tag are left out, because the bucket needs at least one bale
        // that is really on the field.
        bales += (o->CompareTag("snopek") && o->activeSelf()) ? 1 : 0;
    }
    EXPECT_GE(bales, 1);
}

} // namespace
