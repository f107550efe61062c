// Physics components read from a scene file (assets/tests/physics/components.json).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PhysicsFixture.h"
#include "engine/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HitchJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;
using namespace physics_test;

// Feeds scene files and raw mesh data to the engine and checks both outcomes: good input must
// reach the components with its numbers and then simulate, and bad input must be logged and leave
// no collider or object behind. The scene tests register the component types before loading and
// find objects by name afterwards. Where messages matter, a LogCapture is opened before the load
// so that it sees them. Steps are run before contacts, joints or rays are judged, since those
// depend on the simulation.
TEST(PhysicsSceneFile, FieldsAreReadAndTheSceneRuns) {
    RegisterPhysicsComponents();
    LogCapture capture;
    World w;
    ASSERT_TRUE(w.engine->LoadSceneNow(
        (testing_support::AssetDir() / "tests/physics/components.json").string()));
    w.engine->Frame(0);

    Rigidbody* ball = w.engine->Find("Ball")->GetComponent<Rigidbody>();
    EXPECT_EQ(ball->mass(), 3);
    EXPECT_FLOAT_EQ(ball->drag(), 0.1f);
    EXPECT_FLOAT_EQ(ball->angularDrag(), 0.2f);
    EXPECT_EQ(w.engine->Find("Ball")->GetComponent<SphereCollider>()->radius(), 0.5f);
    Rigidbody* post = w.engine->Find("Post")->GetComponent<Rigidbody>();
    EXPECT_TRUE(post->isKinematic());
    EXPECT_FALSE(post->useGravity());
    auto* capsule = w.engine->Find("Post")->GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->radius(), 0.3f);
    EXPECT_TRUE(w.engine->Find("Gate")->GetComponent<BoxCollider>()->isTrigger());
    Rigidbody* tractor = w.engine->Find("Tractor")->GetComponent<Rigidbody>();
    EXPECT_EQ(tractor->constraints(), kFreezeRotation);
    auto* hitch = w.engine->Find("Plough")->GetComponent<HitchJoint>();
    EXPECT_EQ(hitch->connectedBody(), tractor);
    // Index 1 is limited to 40 while index 0 is locked, so this also shows that the angular
    // settings are read per axis and not as one value for the whole joint.
    EXPECT_EQ(hitch->angularMotion(1), JointMotion::Limited);
    EXPECT_EQ(hitch->angularLimit(1), 40);
    EXPECT_EQ(hitch->angularMotion(0), JointMotion::Locked);
    auto* bone = w.engine->Find("Arm")->GetComponent<CharacterJoint>();
    EXPECT_EQ(bone->highTwistLimit(), 30);
    EXPECT_EQ(bone->swing2Limit(), 10);
    auto* wheel = w.engine->Find("Wheel")->GetComponent<WheelCollider>();
    EXPECT_FLOAT_EQ(wheel->radius(), 0.45f);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring().targetPosition, 0.4f);
    EXPECT_FLOAT_EQ(wheel->forwardFriction().asymptoteValue, 5000);
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction().extremumSlip, 0.2f);

    // The loaded values are all checked before this point, so what is compared above is the file's
    // data and not something the simulation has changed. At 0.02 s a step, 200 steps give the ball
    // four seconds to leave the ramp.
    w.Steps(200);
    // The ball rolled down the mesh ramp and on along the floor.
    EXPECT_GT(ball->position().x, 0.0f);
    // The ball's radius is 0.5, so a centre at 0.5 means that it lies on a floor at height 0 and
    // neither sank in nor is still on the ramp.
    EXPECT_NEAR(ball->position().y, 0.5f, 0.05f);
    EXPECT_TRUE(hitch->connected());
    EXPECT_TRUE(bone->connected());
    EXPECT_EQ(wheel->attachedRigidbody(), tractor);
    EXPECT_TRUE(wheel->isGrounded());
    // Inline mesh data: the little pad is there (rays from above hit it).
    RaycastHit hit;
    // An ASSERT, because the next line reads hit.collider, which means something only after a hit.
    ASSERT_TRUE(Physics::Raycast({19.8f, 3, 0.2f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Pad");
    // The broken mesh file: a clear error, no collider, nothing else harmed.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken_mesh.json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "out of range"));
    // Starting at height 3 with a length of 10, the ray reaches down to -7, so it would meet a
    // collider lying near the floor here.
    EXPECT_FALSE(Physics::Raycast({0.2f, 3, 50.2f}, {0, -1, 0}, hit, 10));
}

// Gives MeshCollider index lists and files it must refuse, plus an empty mesh that is no error.
// Each row must end in the same state: a collider without triangles that rays pass through and
// that can still be asked for its bounds.
TEST(PhysicsSceneFile, BadMeshDataTable) {
    // The arrays are handed over in each case, the file only when its name is not empty. A null
    // expectError leaves out the error check and keeps the shared checks below.
    struct Case {
        const char* what;
        std::vector<Vec3> vertices;
        std::vector<int> triangles;
        std::string file;
        const char* expectError;
    };
    const Case cases[] = {
        {"count not a multiple of three",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {0, 1},
         "",
         "not a multiple of 3"},
        {"negative index", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, -1}, "", "out of range"},
        {"missing file", {}, {}, "tests/physics/no_such_mesh.json", "cannot be read"},
        {"not a mesh document", {}, {}, "tests/physics/flat_drive.json", "expected {"},
        {"empty", {}, {}, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Capture and world are made anew for each row, so a message or collider from one case
        // cannot satisfy or spoil the next.
        LogCapture capture;
        World w;
        GameObject& o = w.Object("m", {0, 0, 0});
        auto& mesh = o.AddComponent<MeshCollider>();
        mesh.SetMesh(c.vertices, c.triangles);
        if (!c.file.empty()) {
            mesh.SetMeshFile(c.file);
        }
        w.Steps(2);
        if (c.expectError != nullptr) {
            EXPECT_TRUE(capture.Contains(LogLevel::Error, c.expectError)) << capture.Dump();
        }
        // This holds for the rows with an error and for the empty row alike: refused data is
        // dropped whole, and no valid part of it is kept.
        EXPECT_TRUE(capture.Contains("no triangles"));
        // The vertices of the first two rows span a triangle with corners (0,0), (1,0) and (0,1)
        // in x and z. The point (0.2, 0.2) lies inside it, so the ray would hit if that triangle
        // had been built.
        EXPECT_FALSE(Physics::Raycast({0.2f, 3, 0.2f}, {0, -1, 0}));
        (void)mesh.bounds(); // safe on an empty mesh
    }
}

TEST(PhysicsSceneFile, ReloadingAndCopyingTheScene) {
    RegisterPhysicsComponents();
    World w;
    const std::string file =
        (testing_support::AssetDir() / "tests/physics/flat_drive.json").string();
    ASSERT_TRUE(w.engine->LoadSceneNow(file));
    w.Steps(20);
    // A copy of the car, its wheels and settings, placed beside it.
    GameObject& copy = w.engine->Instantiate(*w.engine->Find("Car"));
    // Ten metres along x keeps the copy clear of the original car, and 0.5 is the height at which
    // this car rests, so it has hardly any settling to do.
    copy.transform().SetPosition({10, 0.5f, 0});
    w.Steps(50);
    auto* rb = copy.GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass(), 1200);
    auto wheels = copy.GetComponentsInChildren<WheelCollider>();
    ASSERT_EQ(wheels.size(), 4u);
    for (WheelCollider* wc : wheels) {
        // The copied wheels must belong to the copied body. If they still pointed at the original,
        // the copy would have no suspension of its own.
        EXPECT_EQ(wc->attachedRigidbody(), rb);
        EXPECT_TRUE(wc->isGrounded());
        EXPECT_FLOAT_EQ(wc->suspensionSpring().spring, 25000);
    }
    EXPECT_NEAR(rb->position().y, 0.5f, 0.01f);
    // Loading the scene again replaces everything cleanly.
    ASSERT_TRUE(w.engine->LoadSceneNow(file));
    w.Steps(20);
    // The car is looked up again by name, because the second load replaced the objects that the
    // earlier pointers referred to.
    EXPECT_NEAR(w.engine->Find("Car")->transform().position().y, 0.5f, 0.01f);
    // Before the reload there were two bodies, the car and its copy. One is left, so objects made
    // at run time go away with the old scene too.
    EXPECT_EQ(w.engine->FindObjectsOfType<Rigidbody>().size(), 1u);
}

TEST(PhysicsSceneFile, BodyAndWheelNumbersMustBePositive) {
    struct Case {
        const char* what;
        const char* component;
        const char* fields;
        const char* field;
    };
    // The value 1e300 is a valid JSON number but lies far above the largest float, about 3.4e38,
    // so as a float it would be infinite. That is why it belongs with the zero and negative rows.
    const Case cases[] = {
        {"zero mass", "Rigidbody", R"({"mass": 0})", "/mass"},
        {"negative mass", "Rigidbody", R"({"mass": -5})", "/mass"},
        {"infinite mass", "Rigidbody", R"({"mass": 1e300})", "/mass"},
        {"zero wheel radius", "WheelCollider", R"({"radius": 0})", "/radius"},
        {"negative wheel mass", "WheelCollider", R"({"mass": -20})", "/mass"},
        {"no suspension travel", "WheelCollider", R"({"suspensionDistance": 0})",
         "/suspensionDistance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The process id keeps test processes running side by side from writing the same file. The
        // cases of one process can share the name because they run one after another.
        const auto file = std::filesystem::temp_directory_path() /
                          ("physics-numbers-" + std::to_string(::getpid()) + ".json");
        {
            // The inner block ends the stream's life, which flushes and closes the file before the
            // engine opens it.
            std::ofstream out(file);
            // For the first row this writes one object "Car" with one component of type
            // "Rigidbody" whose fields are {"mass": 0}. The closing text ends the component, its
            // list, the object, the object list and the document, in that order.
            out << R"({"objects": [{"id": "car", "name": "Car", "components": [{"type": ")"
                << c.component << R"(", "fields": )" << c.fields << "}]}]}";
        }
        RegisterPhysicsComponents();
        LogCapture capture;
        World w;
        EXPECT_FALSE(w.engine->LoadSceneNow(file.string()));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, file.filename().string())) << capture.Dump();
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.field)) << capture.Dump();
        // Any of the three wordings will do, since a number that is too small and one that is not
        // finite may be refused with different messages.
        EXPECT_TRUE((capture.Contains(LogLevel::Error, "must be greater than 0") ||
                     capture.Contains(LogLevel::Error, "must be a finite number above 0") ||
                     capture.Contains(LogLevel::Error, "expected a finite number")));
        EXPECT_EQ(w.engine->Find("Car"), nullptr);
        // The checks in this loop are all EXPECTs, so a failing case still gets here and removes
        // its file.
        std::filesystem::remove(file);
    }
}
