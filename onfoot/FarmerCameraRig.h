#pragma once
// The walking camera: while the farmer walks, the main camera stops
// following the vehicle and follows him in one of three views: an orbit view
// behind and above him (0), a front view (1, needs his camera point "View1")
// and a first-person view (2, needs "View2"). It sits on the driving camera
// hub's object and runs after every other per-frame work, so that its
// placement overrides the driving camera's. Only the rotation eases; the
// position follows from the eased rotation every frame.
#include <functional>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/graphics/Looks.h"

class FarmerController;

class FarmerCameraRig : public engine::Component {
public:
    static constexpr const char* kTypeName = "FarmerCameraRig";
    static void Describe(engine::Fields<FarmerCameraRig>& f) {
        f.Method("CycleView", &FarmerCameraRig::CycleView);
    }
    static constexpr int kExecutionOrder = engine::kRunLast;

    static constexpr float Smooth = 5.0f;
    static constexpr float OrbitHeight = 2.69f;
    static constexpr float OrbitDistance = 4.66f;
    static constexpr float FrontHeight = 0.99f;
    static constexpr float FrontDistance = 3.29f;
    static constexpr float StartPitch = 9.74f;
    static constexpr float MinPitch = -30.0f;
    static constexpr float MaxPitch = 20.0f;
    static constexpr float InvertAxis = 1.0f;
    static constexpr float PitchPerStep = 19.8f;
    static constexpr float NearClip = 0.5f;
    static constexpr float NearClipFirstPerson = 0.7f;
    static constexpr int ViewCount = 3;

    static inline engine::Ref<FarmerCameraRig> Instance;

    // Makes sure the driving camera hub carries a rig.
    static void Ensure();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void CycleView();
    void Snap() { snap_ = true; }
    engine::Quat GetTurnReference() const { return rotation_; }
    void AddPitch(float v);

    int view() const { return view_; }
    float pitch() const { return pitch_; }
    bool active() const { return active_; }

private:
    void Begin(FarmerController& controller);
    void Place();
    void End();
    bool Available(int view) const;
    void ApplyNearClip();

    engine::Ref<engine::Camera> cam_;
    engine::ObjectRef farmerTransform_;
    engine::Ref<FarmerController> controller_;
    engine::ObjectRef view1_, view2_;
    engine::Quat rotation_ = engine::Quat::identity();
    float pitch_ = StartPitch;
    int view_ = 0;
    bool active_ = false;
    bool snap_ = false;
    float savedNearClip_ = 0;

public:
    // The two callbacks lent to the controller; they name their rig, so that
    // End takes back only its own.
    struct TurnReferenceCall {
        FarmerCameraRig* rig;
        engine::Quat operator()() const { return rig->GetTurnReference(); }
    };
    struct PitchStepCall {
        FarmerCameraRig* rig;
        void operator()(float v) const { rig->AddPitch(v); }
    };
};
