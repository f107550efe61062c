// The walking camera: its three views, placement, pitch, near clip and the
// callbacks it lends the farmer.
#include <cmath>

#include <gtest/gtest.h>

#include "FarmerRig.h"
#include "engine/graphics/Looks.h"
#include "onfoot/FarmerCameraRig.h"

using engine::Quat;
using engine::Vec3;

namespace {

// Adds to the farmer rig a camera with the walking rig on it and, as asked, the two view points on
// his head. The points are made before the rig component, and no walk is running when the
// constructor returns, so each test chooses when the rig takes over the camera.
struct CameraRig : onfoot_test::FarmerRig {
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    FarmerCameraRig* rig = nullptr;

    explicit CameraRig(bool view1 = true, bool view2 = true) {
        OnFootState::EndWalk();
        if (view1) {
            Point("View1", {0, 1.2f, 1.5f}, Quat::Euler(0, 180, 0)); // looks back at him
        }
        if (view2) {
            Point("View2", {0, 1.7f, 0.2f}, Quat::identity()); // at the eyes
        }
        cameraObject = &engine->CreateObject("MainCamera");
        camera = &cameraObject->AddComponent<engine::Camera>();
        // Differs from the walking values 0.5 and 0.7, so a test can tell when the driving value
        // has been put back.
        camera->nearClipPlane = 0.3f;
        rig = &cameraObject->AddComponent<FarmerCameraRig>();
        Steps(2);
    }
    // Each call makes its own "Head", so with both points the farmer has two children of that
    // name, holding one point each. The holder keeps its default local pose, so the given position
    // is measured from the farmer's own origin.
    void Point(const char* name, Vec3 local, Quat rot) {
        engine::GameObject& holder = engine->CreateObject("Head");
        holder.SetParent(farmer, false);
        engine::GameObject& p = engine->CreateObject(name);
        p.SetParent(&holder, false);
        p.transform().SetLocalPosition(local);
        p.transform().SetLocalRotation(rot);
    }
    // Runs one frame after the change, so the rig has had an update before a test looks at the
    // camera; StopWalk does the same.
    void StartWalk() {
        OnFootState::BeginWalk(0);
        Steps(1);
    }
    void StopWalk() {
        OnFootState::EndWalk();
        Steps(1);
    }
    Vec3 CameraPos() const { return cameraObject->transform().position(); }
};

void ExpectNear(Vec3 a, Vec3 b, float tol = 0.01f) {
    EXPECT_NEAR(Distance(a, b), 0, tol) << "got (" << a.x << ", " << a.y << ", " << a.z << ")";
}

} // namespace

TEST(FarmerCameraRig, CyclesTheAvailableViews) {
    struct Row {
        const char* what;
        bool view1, view2;
        std::vector<int> views; // after each press
    };
    // A view whose point is absent is skipped: without View2 the presses go 1, 0, 1, and without
    // both points the view stays at 0, the orbit.
    const Row rows[] = {
        {"both points", true, true, {1, 2, 0, 1}},
        {"no View2", true, false, {1, 0, 1}},
        {"no points", false, false, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CameraRig c(r.view1, r.view2);
        c.rig->CycleView();
        EXPECT_EQ(c.rig->view(), 0) << "nothing while nobody walks";
        c.StartWalk();
        for (int expected : r.views) {
            c.rig->CycleView();
            EXPECT_EQ(c.rig->view(), expected);
            // Read straight after the press with no frame between, so CycleView itself must set
            // the near clip.
            EXPECT_FLOAT_EQ(c.camera->nearClipPlane, expected == 2 ? 0.7f : 0.5f);
        }
    }
}

TEST(FarmerCameraRig, PlacesTheCameraForEachViewAfterASnap) {
    CameraRig c;
    c.farmer->transform().SetPosition({10, 0, 5});
    // Transform and body are moved together, so both agree on where he stands when the next frame
    // runs.
    c.body->SetPosition({10, 0, 5});
    c.StartWalk();
    const float p = 9.74f * 3.14159265f / 180;
    // Without the snap, one frame of easing would leave the camera partway to its place.
    c.rig->Snap();
    c.Steps(1);
    // Orbit: behind and above him, looking down by the start pitch.
    ExpectNear(c.CameraPos(), {10, 2.69f + 4.66f * std::sin(p), 5 - 4.66f * std::cos(p)});
    EXPECT_NEAR(engine::Angle(c.cameraObject->transform().rotation(), Quat::Euler(9.74f, 0, 0)), 0,
                0.1f);
    // Front: the View1 point's rotation (facing him) with the tilt; 3.29 from
    // the pivot 0.99 above his feet.
    c.rig->CycleView();
    c.rig->Snap();
    c.Steps(1);
    // The tilt is applied first and the half turn after it, so the camera still looks down at him
    // from the front. That puts it at about (10, 1.55, 8.24).
    const Quat front = Quat::Euler(0, 180, 0) * Quat::Euler(9.74f, 0, 0);
    ExpectNear(c.CameraPos(), Vec3{10, 0.99f, 5} + (front * Vec3::back()) * 3.29f);
    EXPECT_GT(c.CameraPos().z, 5) << "in front of him";
    // First person: at the eyes exactly.
    c.rig->CycleView();
    c.rig->Snap();
    c.Steps(1);
    ExpectNear(c.CameraPos(), {10, 1.7f, 5.2f});
}

TEST(FarmerCameraRig, EasesTheRotationButKeepsTheDistance) {
    CameraRig c;
    c.cameraObject->transform().SetRotation(Quat::Euler(0, 90, 0)); // the driving view
    c.StartWalk();
    const Quat first = c.cameraObject->transform().rotation();
    EXPECT_GT(engine::Angle(first, Quat::Euler(9.74f, 0, 0)), 30) << "eases over from driving";
    // The orbit's pivot is 2.69 above his feet. The camera must be at the full 4.66 from it in the
    // first frame, while the rotation is still far off, so the position has to follow from the
    // eased rotation and not be eased by itself.
    const Vec3 pivot = c.Feet() + Vec3{0, 2.69f, 0};
    EXPECT_NEAR(Distance(c.CameraPos(), pivot), 4.66f, 1e-3f);
    // A paused frame: no turn, same distance.
    c.engine->time().timeScale = 0;
    c.Steps(1);
    EXPECT_NEAR(engine::Angle(c.cameraObject->transform().rotation(), first), 0, 1e-3f);
    EXPECT_NEAR(Distance(c.CameraPos(), pivot), 4.66f, 1e-3f);
    c.engine->time().timeScale = 1;
    c.Steps(60);
    EXPECT_NEAR(engine::Angle(c.cameraObject->transform().rotation(), Quat::Euler(9.74f, 0, 0)), 0,
                0.5f);
}

TEST(FarmerCameraRig, PitchClampsAndRestartsWithEveryWalk) {
    CameraRig c;
    c.StartWalk();
    EXPECT_FLOAT_EQ(c.rig->pitch(), 9.74f);
    // One unit of drag is 19.8 degrees, taken away from the pitch: 0.1 gives 9.74 - 1.98 = 7.76.
    // The drags of 10 below would move it by 198 degrees, so they end at the limits, -30 looking
    // up and 20 looking down.
    c.rig->AddPitch(0.1f);
    EXPECT_NEAR(c.rig->pitch(), 9.74f - 1.98f, 1e-4f) << "dragging up looks up";
    c.rig->AddPitch(10);
    EXPECT_FLOAT_EQ(c.rig->pitch(), -30);
    c.rig->AddPitch(-10);
    EXPECT_FLOAT_EQ(c.rig->pitch(), 20);
    c.rig->CycleView();
    c.rig->CycleView(); // first person
    c.StopWalk();
    EXPECT_FLOAT_EQ(c.camera->nearClipPlane, 0.3f) << "the driving camera's own value is back";
    // The pitch was left at its limit of 20, so reading 9.74 after this shows that the new walk
    // reset it.
    c.StartWalk();
    EXPECT_FLOAT_EQ(c.rig->pitch(), 9.74f);
    EXPECT_EQ(c.rig->view(), 2) << "the chosen view stays for the scene";
    EXPECT_FLOAT_EQ(c.camera->nearClipPlane, 0.7f);
}

TEST(FarmerCameraRig, LendsItsCallbacksAndTakesBackOnlyItsOwn) {
    CameraRig c;
    c.StartWalk();
    ASSERT_TRUE(c.controller->TurnReference);
    ASSERT_TRUE(c.controller->PitchStep);
    c.controller->PitchStep(0.5f);
    EXPECT_NEAR(c.rig->pitch(), 9.74f - 9.9f, 1e-4f);
    // The turn pad now turns him against the camera's rotation.
    EXPECT_NEAR(engine::Angle(c.controller->TurnReference(), c.rig->GetTurnReference()), 0, 1e-4f);
    c.StopWalk();
    EXPECT_FALSE(c.controller->TurnReference);
    EXPECT_FALSE(c.controller->PitchStep);

    c.StartWalk();
    bool other = false;
    // Replaces the rig's callback in mid-walk. At the end of the walk the rig must notice that
    // this one isn't its own and leave it; calling it afterwards and checking the flag shows that
    // it is this very callback and not just some callback.
    c.controller->PitchStep = [&](float) { other = true; };
    c.StopWalk();
    ASSERT_TRUE(c.controller->PitchStep) << "someone else's callback stays";
    c.controller->PitchStep(1);
    EXPECT_TRUE(other);
}

TEST(FarmerCameraRig, WarnsWithoutCameraOrDrivingHub) {
    // A plain engine without the fixture, so there is no VehicleCamera for Ensure to find.
    auto e = testing_support::MakeEngine();
    e->Frame(0);
    engine::LogCapture log;
    FarmerCameraRig::Ensure();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "OnFoot: no VehicleCamera, so no walking camera"));
    // The object has no Camera, so by the end of its first frame the rig must have warned and
    // switched itself off.
    auto& rig = e->CreateObject("NoCamera").AddComponent<FarmerCameraRig>();
    e->Frame(0.02f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "OnFoot: FarmerCameraRig needs the Camera on the same object"));
    EXPECT_FALSE(rig.enabled());
}
