// The rice paddy's crew and its growing, watering with the water tank, and
// the backhoe's arm and bucket: on the farm map where the scene's data
// matters, on hand-built objects for the bucket's and the spray's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FarmFixture.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "farm/FarmJobHints.h"
#include "farm/asianWorkers.h"
#include "farm/attachVehicle.h"
#include "farm/diggerController.h"
#include "farm/koszenieScript.h"
#include "farm/wateringController.h"
#include "onfoot/OnFootState.h"
#include "startup/firebase_init_kvt.h"
#include "vehicles/VehicleCamera.h"

using farm_test::FarmFixture;

namespace {

// Stands in for the game's hint display and keeps each call as a short string in the order it
// came. Tests can count one hint with Count, compare the whole list, or read calls.back() for the
// latest one.
class HintRecorder : public engine::Component, public FarmJobHints {
public:
    void SeedRice() override { calls.push_back("seed rice"); }
    void readyRice() override { calls.push_back("rice ready"); }
    void WaterField() override { calls.push_back("water field"); }
    void ShowButton_Release() override { calls.push_back("release on"); }
    void HideButton_Release() override { calls.push_back("release off"); }
    std::vector<std::string> calls;
    int Count(const std::string& c) const {
        int n = 0;
        for (const std::string& s : calls) {
            n += s == c ? 1 : 0;
        }
        return n;
    }
};

class FarmJobs : public FarmFixture {
public:
    // The analytics flag and cysternaConnected are static, so they outlive a single test. They are
    // set here after the base fixture is up, and TearDown puts them back so that the next test
    // starts from the same state.
    void SetUp() override {
        FarmFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
        attachVehicle_cysterna::cysternaConnected = false;
    }
    // EndWalk undoes the BeginWalk of the on-foot test and also runs after tests that never
    // walked. The base fixture is taken down last, once the static state is back.
    void TearDown() override {
        firebase_init_kvt::SetAnalyticsReady(false);
        attachVehicle_cysterna::cysternaConnected = false;
        OnFootState::EndWalk();
        FarmFixture::TearDown();
    }
    // Each call adds a new recorder and points FarmJobHints::Instance at it, so a recorder handed
    // out earlier in the same test gets no further calls made through Instance.
    HintRecorder& Hints() {
        HintRecorder& h = Object("Hints").AddComponent<HintRecorder>();
        FarmJobHints::Instance = h;
        return h;
    }
    // selectedCar has to be stored before the scene loads, since it chooses the vehicle the map
    // starts with. The recorder is made after the load, so that it is the one in
    // FarmJobHints::Instance while the test runs. One second of frames then lets the scene settle.
    void LoadFarm(int selectedCar) {
        settings().SetInt("selectedCar", selectedCar);
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        hints = &Hints();
        Run(1.0f);
    }
    // Advances the game in fixed steps of 0.02 s. Adding 0.5 before the cast rounds to the nearest
    // count, because a float quotient just under a whole number would otherwise lose a frame:
    // Run(0.5f) gives 25 frames and Run(4.5f) gives 225.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            e->Frame(0.02f);
        }
    }
    // Returns a snapshot. The jobs change tags as they work, so a test calls this again after each
    // stage instead of keeping an old list.
    std::vector<engine::GameObject*> Tagged(const char* tag) {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : e->AllObjects(true)) {
            if (o->CompareTag(tag)) {
                out.push_back(o);
            }
        }
        return out;
    }
    // Finds the collider a vehicle would enter a trigger with. The first pass wants a solid one
    // named after the vehicle, such as HARVESTER_Body; if there is none, the second pass accepts
    // one named just Body.
    engine::Collider& SolidColliderOf(engine::GameObject& o) {
        // The body's own box (wheels are colliders too, untagged).
        for (engine::Collider* c : o.GetComponentsInChildren<engine::Collider>(true)) {
            if (!c->isTrigger() && c->gameObject().name() == o.name() + "_Body") {
                return *c;
            }
        }
        for (engine::Collider* c : o.GetComponentsInChildren<engine::Collider>(true)) {
            if (!c->isTrigger() && c->gameObject().name() == "Body") {
                return *c;
            }
        }
        ADD_FAILURE() << "no solid collider on " << o.name();
        // ADD_FAILURE records the failure but does not leave the function, and a reference must
        // still be returned, so the first collider found is handed back.
        return *o.GetComponentInChildren<engine::Collider>();
    }

    HintRecorder* hints = nullptr;
};

// ------------------------------------------------------------------ the paddy

TEST_F(FarmJobs, ThePaddyIsPlantedOnceAndTheRiceGrowsOnceForTheBizon) {
    // Follows one planting from start to end: entrance, walk, seats, growth in two rises, then the
    // signal to the cutter. The ear count taken here is compared again after planting, so no ear
    // may be lost on the way.
    LoadFarm(1);
    asianWorkersSetup& crew = *e->FindObjectsOfType<asianWorkersSetup>(true).front();
    triggerRiceField& entrance = *e->FindObjectsOfType<triggerRiceField>(true).front();
    koszenieScript& bizonCutter = *crew._koszenieScriptBizon;
    const std::size_t ears = Tagged("klos_rice").size();
    ASSERT_GE(ears, 177u) << "the paddy fills the Bizon's tank";
    EXPECT_TRUE(Tagged("koszenie_rice").empty());
    EXPECT_EQ(crew.rice_mat.mainTexture().name(), "rice_seed");
    EXPECT_FALSE(bizonCutter.riceReady);
    // Before planting the ears exist in the scene but are not drawn; the same check after planting
    // expects them enabled under their new tag.
    for (engine::GameObject* ear : Tagged("klos_rice")) {
        ASSERT_FALSE(ear->GetComponent<engine::MeshRenderer>()->enabled());
    }

    // Something that is neither a vehicle nor the farmer does not count.
    engine::GameObject& stray = Object("Stray");
    entrance.OnTriggerEnter(stray.AddComponent<engine::BoxCollider>());
    EXPECT_FALSE(crew.workersGone);

    engine::GameObject& bizon = *e->Find("HARVESTER");
    // The handler is called directly with the harvester's body, so no driving is needed. One entry
    // must start the crew, switch off the entrance object, show the hint and log the event.
    entrance.OnTriggerEnter(SolidColliderOf(bizon));
    EXPECT_TRUE(crew.workersGone);
    EXPECT_FALSE(entrance.gameObject().activeSelf());
    EXPECT_EQ(hints->Count("seed rice"), 1);
    EXPECT_EQ(Events("farm_rice_seed"), 1);
    EXPECT_TRUE(crew.worker1->applyRootMotion);
    EXPECT_TRUE(crew.worker6->GetBool("StartWalk"));
    // Driving in a second time does nothing.
    entrance.OnTriggerEnter(SolidColliderOf(bizon));
    // A direct call reaches the handler even though the entrance object is now inactive, so these
    // counts show that the handler itself ignores a repeat, not just that physics no longer
    // reports it.
    EXPECT_EQ(Events("farm_rice_seed"), 1);
    EXPECT_EQ(hints->Count("seed rice"), 1);

    // The crew walks the paddy and sits down; every ear is planted.
    const float fieldY = crew.riceField->transform().position().y;
    // Waits for at most 3000 frames, which is 60 s of game time, and stops as soon as growth
    // starts. The assertion after the loop tells the two endings apart.
    for (int i = 0; i < 60 * 50 && !crew.growingStarted; ++i) {
        e->Frame(0.02f);
    }
    ASSERT_TRUE(crew.growingStarted) << "the crew never reached its seats";
    // Planting moves the ears from one tag to the other, so the old tag must be empty and the new
    // one must hold exactly the number counted at the start.
    EXPECT_TRUE(Tagged("klos_rice").empty());
    EXPECT_EQ(Tagged("koszenie_rice").size(), ears);
    for (engine::GameObject* ear : Tagged("koszenie_rice")) {
        ASSERT_TRUE(ear->GetComponent<engine::MeshRenderer>()->enabled());
    }
    EXPECT_FALSE(crew.worker3->applyRootMotion);
    // Let the other workers reach the seats too: still one growing.
    Run(1.0f);
    // Repeats the call for sitting down while growth is already under way. A second growth started
    // here would raise the field twice, which the last height check would catch.
    crew.Workers_Sit();
    // One second into the growth nothing has changed yet: the field is at its old height and the
    // water is still shown.
    EXPECT_NEAR(crew.riceField->transform().position().y, fieldY, 1e-4f);
    EXPECT_TRUE(crew.water_field->activeSelf());
    Run(4.5f); // 5.5 s in
    // The first rise of 0.29 falls between 1.0 s and 5.5 s, and the water is gone by then, while
    // the texture is still that of the seedlings.
    EXPECT_NEAR(crew.riceField->transform().position().y, fieldY + 0.29f, 1e-4f);
    EXPECT_FALSE(crew.water_field->activeSelf());
    EXPECT_EQ(crew.rice_mat.mainTexture().name(), "rice_seed");
    Run(5.0f); // 10.5 s
    // The second rise adds 0.27, for 0.56 in total, and now the texture changes too. The cutter is
    // not released yet; that comes between 10.5 s and 12.5 s.
    EXPECT_NEAR(crew.riceField->transform().position().y, fieldY + 0.56f, 1e-4f);
    EXPECT_EQ(crew.rice_mat.mainTexture().name(), "rice_grown");
    EXPECT_FALSE(bizonCutter.riceReady);
    Run(2.0f); // 12.5 s
    EXPECT_TRUE(bizonCutter.riceReady);
    EXPECT_EQ(hints->Count("rice ready"), 1);
    // Fifteen more seconds are longer than the 12.5 s a whole growth takes, so a second one begun
    // by the repeated call would have finished and would show in the height or in the hint count.
    Run(15.0f);
    EXPECT_NEAR(crew.riceField->transform().position().y, fieldY + 0.56f, 1e-4f)
        << "the field grew more than once";
    EXPECT_EQ(hints->Count("rice ready"), 1);
}

TEST_F(FarmJobs, TheFarmerOnFootStartsTheCrewToo) {
    LoadFarm(0);
    asianWorkersSetup& crew = *e->FindObjectsOfType<asianWorkersSetup>(true).front();
    triggerRiceField& entrance = *e->FindObjectsOfType<triggerRiceField>(true).front();
    engine::GameObject& farmer = Object("Farmer");
    // Layer 24 is the farmer's layer, but the layer alone is not enough: the same body is refused
    // first and accepted only after BeginWalk. The refused entry must also leave the entrance
    // usable.
    farmer.SetLayer(24);
    engine::BoxCollider& body = farmer.AddComponent<engine::BoxCollider>();
    entrance.OnTriggerEnter(body);
    EXPECT_FALSE(crew.workersGone) << "a figure on the farmer's layer that does not walk";
    OnFootState::BeginWalk(0);
    entrance.OnTriggerEnter(body);
    EXPECT_TRUE(crew.workersGone);
}

// ------------------------------------------------------------------ watering

struct WaterCase {
    const char* name;
    const char* tag;
    float heightBefore;
    const char* tagAfter;
    float heightAfter;
    bool shownAfter;
};
class Watering : public FarmJobs, public testing::WithParamInterface<WaterCase> {};

TEST_P(Watering, TheSprayGrowsCropsAndMakesSownStalksWheat) {
    const WaterCase& c = GetParam();
    engine::GameObject& spray = Object("Spray");
    spray.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
    wateringController& water = spray.AddComponent<wateringController>();
    engine::GameObject& crop = Object("Crop");
    crop.SetTag(c.tag);
    // The x and z scales differ from each other and from the heights, so a change on the wrong
    // axis would show in the comparison below.
    crop.transform().SetLocalScale({0.5f, c.heightBefore, 0.7f});
    engine::MeshRenderer& r = crop.AddComponent<engine::MeshRenderer>();
    // Starts hidden, so a renderer found enabled afterwards can only have been switched on by the
    // spray.
    r.SetEnabled(false);
    water.OnTriggerEnter(crop.AddComponent<engine::BoxCollider>());
    EXPECT_EQ(crop.tag(), c.tagAfter);
    EXPECT_EQ(crop.transform().localScale(), engine::Vec3(0.5f, c.heightAfter, 0.7f));
    EXPECT_EQ(r.enabled(), c.shownAfter);
}

// Wheat and corn that already stand are set to height 5, not multiplied: 1, 2 and 5 all end at 5.
// A sown stalk keeps its height of 1 but gets the wheat tag and becomes visible, so a later touch
// would treat it as standing wheat.
INSTANTIATE_TEST_SUITE_P(
    Crops, Watering,
    testing::Values(WaterCase{"StandingWheat", "koszenie", 1, "koszenie", 5, false},
                    WaterCase{"StandingCorn", "koszenie_corn", 2, "koszenie_corn", 5, false},
                    WaterCase{"GrownWheatStays", "koszenie", 5, "koszenie", 5, false},
                    WaterCase{"SownStalkBecomesWheat", "klos_siew", 1, "koszenie", 1, true},
                    WaterCase{"RiceIsNotWatered", "koszenie_rice", 1, "koszenie_rice", 1, false},
                    WaterCase{"OtherThings", "Untagged", 1, "Untagged", 1, false}),
    [](const testing::TestParamInfo<WaterCase>& info) { return std::string(info.param.name); });

TEST_F(FarmJobs, TheWateringHintShowsOnceAndNotWhileTheTankIsHitched) {
    HintRecorder& h = Hints();
    engine::GameObject& field = Object("WateringField");
    wateringFieldTrigger& t = field.AddComponent<wateringFieldTrigger>();
    engine::BoxCollider& anything = Object("Anything").AddComponent<engine::BoxCollider>();
    // The first touch comes while the tank is hitched and must not use up the one showing. Of the
    // two touches after unhitching, the first shows the hint and the second does not.
    attachVehicle_cysterna::cysternaConnected = true;
    t.OnTriggerEnter(anything);
    EXPECT_EQ(h.Count("water field"), 0);
    attachVehicle_cysterna::cysternaConnected = false;
    t.OnTriggerEnter(anything);
    t.OnTriggerEnter(anything);
    EXPECT_EQ(h.Count("water field"), 1);
}

TEST_F(FarmJobs, TheHitchedTankWatersTheSownFieldAsTheBackhoePullsIt) {
    LoadFarm(4);
    attachVehicle_cysterna& tank = *attachVehicle_cysterna::Instance;
    const std::size_t sown = Tagged("klos_siew").size();
    ASSERT_GT(sown, 0u);
    VehicleCamera::Instance->CarAccelBack(-1);
    // Backs up for at most 200 frames, or 4 s, until the joint takes hold. The reverse pedal is
    // let go before the forward one is pressed.
    for (int i = 0; i < 200 && !tank.isConnected; ++i) {
        e->Frame(0.02f);
    }
    VehicleCamera::Instance->CarAccelBack(0);
    ASSERT_TRUE(tank.isConnected);
    EXPECT_EQ(hints->Count("water field"), 0);
    // Straight ahead over the bales and the sown field, about 75 m.
    VehicleCamera::Instance->CarAccelForward(1);
    const engine::GameObject& backhoe = *e->Find("TRACTOR_BACKHOE");
    // The tractor drives towards negative x, so the loop ends once x is at or below -80, or after
    // 2400 frames (48 s). The check after it tells arrival from running out of time.
    for (int i = 0; i < 60 * 40 && backhoe.transform().position().x > -80; ++i) {
        e->Frame(0.02f);
    }
    VehicleCamera::Instance->CarAccelForward(0);
    EXPECT_LE(backhoe.transform().position().x, -80);
    // A watered stalk loses the klos_siew tag, so the ones still tagged are those the spray
    // missed. Fewer than a quarter may remain.
    EXPECT_LT(Tagged("klos_siew").size(), sown / 4) << "most stalks watered";
    EXPECT_EQ(hints->Count("water field"), 0) << "no hint while the tank is hitched";
}

// ------------------------------------------------------------------ the backhoe

class Backhoe : public FarmJobs {
public:
    // Builds a bucket under an arm without loading the map. One frame runs before the test body,
    // and by then the bucket has to be registered as FarmMachineHubs::digger.
    void SetUp() override {
        FarmJobs::SetUp();
        h = &Hints();
        engine::GameObject& arm = Object("DiggerArm");
        bucketObject = &Object("DiggerBucket", &arm);
        bucketObject->AddComponent<engine::BoxCollider>().SetIsTrigger(true);
        bucket = &bucketObject->AddComponent<diggerToucher>();
        e->Frame(0.02f);
    }
    // Makes an object the bucket may meet. The tag decides whether it can be lifted, and body =
    // false leaves out the Rigidbody for the case of an object without physics.
    engine::GameObject& Bale(const char* name, const char* tag = "snopek", bool body = true) {
        engine::GameObject& b = Object(name);
        b.SetTag(tag);
        if (body) {
            b.AddComponent<engine::Rigidbody>().SetMass(20);
        }
        b.AddComponent<engine::BoxCollider>();
        return b;
    }
    // Calls the trigger handler directly, so the positions of the bucket and the object do not
    // matter. The object needs a collider, which Bale gives it.
    void Touch(engine::GameObject& o) { bucket->OnTriggerEnter(*o.GetComponent<engine::Collider>()); }

    HintRecorder* h = nullptr;
    engine::GameObject* bucketObject = nullptr;
    diggerToucher* bucket = nullptr;
};

TEST_F(Backhoe, TheBucketHoldsOneBaleDropsItAndPausesASecond) {
    ASSERT_EQ(FarmMachineHubs::digger.get(), bucket);
    engine::GameObject& bale = Bale("Bale");
    engine::GameObject& other = Bale("Other");
    Touch(Bale("Stone", "Untagged"));
    EXPECT_FALSE(bucket->isTouched);
    // Releasing an empty bucket must not send a hint either, so the call list is still empty after
    // both the stone and this call.
    bucket->ReleaseDigger(); // empty: nothing
    EXPECT_EQ(h->calls.size(), 0u);

    Touch(bale);
    EXPECT_TRUE(bucket->isTouched);
    EXPECT_EQ(bale.transform().parent(), &bucketObject->transform());
    // While held, the bale is a kinematic child of the bucket: it follows the bucket's transform
    // and gravity does not pull it away. Release has to undo both the parent and the kinematic
    // flag.
    EXPECT_TRUE(bale.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(bucket->touchedObject.get(), &bale);
    EXPECT_EQ(h->calls, (std::vector<std::string>{"release on"}));
    Touch(other);
    EXPECT_EQ(bucket->touchedObject.get(), &bale) << "one at a time";
    EXPECT_EQ(other.transform().parent(), nullptr);

    bucket->ReleaseDigger();
    EXPECT_EQ(bale.transform().parent(), nullptr);
    EXPECT_FALSE(bale.GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(h->calls.back(), "release off");
    // Half a second after the drop a touch is refused; 0.6 s later, 1.1 s after the drop, the same
    // bale is taken. The pause keeps the bucket from catching again what it has just let go.
    Run(0.5f);
    Touch(other);
    EXPECT_EQ(other.transform().parent(), nullptr) << "no grab within a second of a drop";
    Run(0.6f);
    EXPECT_FALSE(bucket->isTouched);
    Touch(other);
    EXPECT_EQ(other.transform().parent(), &bucketObject->transform());
}

TEST_F(Backhoe, AHeldBaleThatGoesFreesTheBucket) {
    engine::GameObject& bale = Bale("Bale");
    Touch(bale);
    ASSERT_TRUE(bucket->isTouched);
    // The bale is destroyed without a release, so the bucket has to notice for itself. It gets two
    // frames to do so, and must then hide the release button and accept the next bale at once.
    e->Destroy(&bale);
    e->Frame(0.02f);
    e->Frame(0.02f);
    EXPECT_FALSE(bucket->isTouched);
    EXPECT_EQ(h->calls.back(), "release off");
    bucket->ReleaseDigger(); // nothing held: nothing happens
    engine::GameObject& next = Bale("Next");
    Touch(next);
    EXPECT_EQ(bucket->touchedObject.get(), &next);
}

TEST_F(Backhoe, ALiftableObjectWithoutABodyIsLiftedAndDropped) {
    engine::GameObject& crate = Bale("Crate", "canLiftUp", false);
    Touch(crate);
    EXPECT_EQ(crate.transform().parent(), &bucketObject->transform());
    bucket->ReleaseDigger();
    EXPECT_EQ(crate.transform().parent(), nullptr);
    // The release must not add a Rigidbody to an object that had none, so the crate is simply left
    // without a parent.
    EXPECT_EQ(crate.GetComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(Backhoe, TheSliderSetsTheArmAngleAndPlaysTheArmSound) {
    engine::GameObject& sliderObject = Object("DiggerSlider");
    engine::ui::Slider& slider = sliderObject.AddComponent<engine::ui::Slider>();
    engine::GameObject& arm = Object("Arm");
    // The 30 degrees about y are there to show that moving the arm changes x and leaves the other
    // axis alone.
    arm.transform().SetLocalEulerAngles({0, 30, 0});
    engine::AudioSource& sound = arm.AddComponent<engine::AudioSource>();
    diggerController& d = arm.AddComponent<diggerController>();
    d.mainSlider = slider;
    d._audioSource = sound;
    d.armSound = engine::AudioClip::Find("backhoe_arm");
    e->Frame(0.02f);
    slider.SetValue(0.5f);
    // This slider has no listener wired to the arm, so the test calls DiggerValue itself. The
    // angle is the slider's value times 60: 0.5 gives 30 degrees and 1 gives 60. The transform is
    // read after one more frame.
    d.DiggerValue();
    e->Frame(0.02f);
    EXPECT_FLOAT_EQ(d.anglesValue, 30);
    EXPECT_NEAR(arm.transform().localEulerAngles().x, 30, 1e-3f);
    EXPECT_NEAR(arm.transform().localEulerAngles().y, 30, 1e-3f);
    EXPECT_EQ(engine::AudioSystem::Of(*e).log().Count("Arm", "backhoe_arm"), 1u);
    slider.SetValue(1);
    d.DiggerValue();
    e->Frame(0.02f);
    EXPECT_NEAR(arm.transform().localEulerAngles().x, 60, 1e-3f);
    EXPECT_EQ(engine::AudioSystem::Of(*e).log().Count("Arm", "backhoe_arm"), 2u);
}

TEST_F(FarmJobs, TheBackhoeLiftsABaleOnTheFarm) {
    LoadFarm(4);
    diggerToucher& bucket = *diggerToucher::Instance;
    engine::ui::Slider& slider = *e->Find("BackhoeArm")->GetComponent<engine::ui::Slider>();
    // Lower the bucket and drive to the first bale.
    ASSERT_TRUE(slider.Slide(1));
    VehicleCamera::Instance->CarAccelForward(1);
    // Drives for at most 900 frames, or 18 s, with the bucket lowered until it holds something.
    for (int i = 0; i < 60 * 15 && !bucket.holding(); ++i) {
        e->Frame(0.02f);
    }
    VehicleCamera::Instance->CarAccelForward(0);
    // With the brake on, the rise measured below comes from the arm and not from the tractor still
    // rolling.
    VehicleCamera::Instance->CarHandBrake(true);
    ASSERT_TRUE(bucket.holding()) << "the bucket met no bale";
    engine::GameObject& bale = *bucket.touchedObject;
    EXPECT_EQ(bale.tag(), "snopek");
    EXPECT_EQ(hints->Count("release on"), 1);
    const float lowY = bale.transform().position().y;
    ASSERT_TRUE(slider.Slide(0));
    Run(0.5f);
    EXPECT_GT(bale.transform().position().y, lowY + 1.0f) << "the arm lifts the bale";
    // Releases through VehicleCamera, not through the bucket, so that the logged event is covered
    // as well as the drop.
    VehicleCamera::Instance->Release_Digger();
    EXPECT_EQ(Events("gamemode_farm_drop_backhoe"), 1);
    Run(3.0f);
    EXPECT_EQ(bale.transform().parent(), nullptr);
    EXPECT_LT(bale.transform().position().y, 1.0f) << "dropped to the ground";
}

} // namespace
