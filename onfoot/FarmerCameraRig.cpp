/*
 * Takes over the main camera while the farmer walks and gives it back afterwards. LateUpdate is
 * the switch: it calls Begin when walking starts or the controller changes, Place every walking
 * frame, and End once walking stops. Place eases one shared rotation towards the current view's
 * target, and the controller reads that same rotation back through a lent callback to turn the
 * farmer, so camera and steering depend on each other. Pitch flows the other way, from the turn
 * pad through AddPitch into the next Place.
 */
#include "onfoot/FarmerCameraRig.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "onfoot/FarmerController.h"
#include "onfoot/OnFootState.h"
#include "vehicles/VehicleCamera.h"

using engine::Quat;
using engine::Vec3;

namespace {

// The first descendant of that name, depth first: each child's name before
// its own children, children in order.
engine::GameObject* FindDescendant(const engine::GameObject& root, std::string_view name) {
    // The root's own name is not tested, and empty child slots are skipped.
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        engine::GameObject* c = root.child(i);
        if (c == nullptr) {
            continue;
        }
        if (c->name() == name) {
            return c;
        }
        if (engine::GameObject* deeper = FindDescendant(*c, name)) {
            return deeper;
        }
    }
    return nullptr;
}

// Normalised linear interpolation along the shorter arc.
Quat Nlerp(const Quat& a, Quat b, float t) {
    // A quaternion and its negative are the same rotation. With a negative dot product the blend
    // would go the long way round, so one end is flipped first.
    if (engine::Dot(a, b) < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    const Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                 a.w + (b.w - a.w) * t};
    return q.normalized();
}

} // namespace

void FarmerCameraRig::Ensure() {
    if (Instance) {
        return;
    }
    VehicleCamera* hub = VehicleCamera::Instance.get();
    if (hub == nullptr) {
        engine::Log::Warning("OnFoot: no VehicleCamera, so no walking camera");
        return;
    }
    // A rig already on the hub is reused, so the object never gets a second one from here.
    FarmerCameraRig* rig = hub->GetComponent<FarmerCameraRig>();
    if (rig == nullptr) {
        rig = &hub->gameObject().AddComponent<FarmerCameraRig>();
    }
    Instance = engine::Ref<FarmerCameraRig>(rig);
}

void FarmerCameraRig::Awake() {
    Instance = engine::Ref<FarmerCameraRig>(this);
    cam_ = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    if (!cam_) {
        engine::Log::Warning("OnFoot: FarmerCameraRig needs the Camera on the same object");
        SetEnabled(false);
    }
}

void FarmerCameraRig::OnDestroy() {
    // Another rig may have registered since; its entry must survive this one's destruction.
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void FarmerCameraRig::LateUpdate() {
    if (OnFootState::IsWalking()) {
        FarmerController* c = FarmerController::Instance.get();
        // With no controller the camera holds still, but stays active until walking ends.
        if (c == nullptr) {
            return;
        }
        if (!active_ || controller_.get() != c) {
            Begin(*c);
        }
        Place();
    } else if (active_) {
        End();
    }
}

bool FarmerCameraRig::Available(int view) const {
    switch (view) {
    case 0:
        return true;
    case 1:
        return view1_.get() != nullptr;
    case 2:
        return view2_.get() != nullptr;
    default:
        return false;
    }
}

void FarmerCameraRig::ApplyNearClip() {
    if (engine::Camera* cam = cam_.get()) {
        cam->nearClipPlane = view_ == 2 ? NearClipFirstPerson : NearClip;
    }
}

void FarmerCameraRig::Begin(FarmerController& controller) {
    controller_ = engine::Ref<FarmerController>(&controller);
    active_ = true;
    engine::GameObject& farmer = controller.gameObject();
    // The name search runs only for a new farmer object; later walks with the same one reuse the
    // points found.
    if (farmerTransform_.get() != &farmer) {
        farmerTransform_ = engine::ObjectRef(&farmer);
        view1_ = engine::ObjectRef(FindDescendant(farmer, "View1"));
        view2_ = engine::ObjectRef(FindDescendant(farmer, "View2"));
        if (!view1_.get() || !view2_.get()) {
            engine::Log::Warning(
                "OnFoot: the farmer has no View1/View2 camera points; those views are skipped");
        }
    }
    // Easing starts from wherever the camera looks now, so the change of view is a swing and not a
    // cut, unless Snap was called beforehand.
    rotation_ = transform().rotation();
    pitch_ = StartPitch;
    // This must be read before ApplyNearClip overwrites it, because End writes it back.
    savedNearClip_ = cam_ ? cam_->nearClipPlane : 0;
    // The view chosen in an earlier walk is kept if this farmer has its camera point.
    if (!Available(view_)) {
        view_ = 0;
    }
    ApplyNearClip();
    controller.TurnReference = TurnReferenceCall{this};
    controller.PitchStep = PitchStepCall{this};
}

void FarmerCameraRig::Place() {
    const engine::GameObject* farmer = farmerTransform_.get();
    if (farmer == nullptr) {
        return;
    }
    const Vec3 p = farmer->transform().position();
    const Quat tilt = Quat::Euler(pitch_, 0, 0);
    // The share of the remaining turn covered this frame: at 0.02 s it is 5 * 0.02 = 0.1, and from
    // 0.2 s upwards the clamp makes it the whole turn. A snap takes the whole turn once.
    const float t = snap_ ? 1.0f : engine::Mathf::Clamp01(Smooth * engine().time().deltaTime);
    snap_ = false;
    Vec3 position;
    // The points are tested again here because one can vanish during the walk; the orbit view then
    // steps in without changing the chosen view.
    if (view_ == 1 && view1_.get() != nullptr) {
        rotation_ = Nlerp(rotation_, view1_.get()->transform().rotation() * tilt, t);
        // The rotation is eased first and the camera set back along it, so the farmer stays framed
        // at a fixed distance even in mid-turn.
        position = p + Vec3{0, FrontHeight, 0} + (rotation_ * Vec3::back()) * FrontDistance;
    } else if (view_ == 2 && view2_.get() != nullptr) {
        rotation_ = Nlerp(rotation_, view2_.get()->transform().rotation() * tilt, t);
        // First person sits exactly on the camera point, with no offset.
        position = view2_.get()->transform().position();
    } else {
        // Only the farmer's heading is used, so a lean of his body does not roll or tilt the
        // orbit.
        const Quat yaw = Quat::Euler(0, farmer->transform().rotation().eulerAngles().y, 0);
        rotation_ = Nlerp(rotation_, yaw * tilt, t);
        position = p + Vec3{0, OrbitHeight, 0} + (rotation_ * Vec3::back()) * OrbitDistance;
    }
    transform().SetPositionAndRotation(position, rotation_);
}

void FarmerCameraRig::End() {
    active_ = false;
    snap_ = false;
    if (FarmerController* c = controller_.get()) {
        // target gives null for an empty function or one of another type, so a callback lent by
        // someone else stays in place.
        const auto* turn = c->TurnReference.target<TurnReferenceCall>();
        if (turn != nullptr && turn->rig == this) {
            c->TurnReference = nullptr;
        }
        const auto* pitch = c->PitchStep.target<PitchStepCall>();
        if (pitch != nullptr && pitch->rig == this) {
            c->PitchStep = nullptr;
        }
    }
    controller_.reset();
    if (engine::Camera* cam = cam_.get()) {
        cam->nearClipPlane = savedNearClip_;
    }
}

void FarmerCameraRig::CycleView() {
    if (!active_) {
        return;
    }
    // View 0 is always available, so the loop ends on a usable view. With only View2 present, 0
    // goes past 1 to 2; with neither point, it comes round to 0 again.
    for (int i = 0; i < ViewCount; ++i) {
        view_ = (view_ + 1) % ViewCount;
        if (Available(view_)) {
            break;
        }
    }
    ApplyNearClip();
}

void FarmerCameraRig::AddPitch(float v) {
    // A pad step of 1 from the start pitch gives 9.74 - 19.8 = -10.06 degrees; a second one would
    // give -29.86, and a third is held at -30.
    pitch_ = engine::Mathf::Clamp(pitch_ - v * InvertAxis * PitchPerStep, MinPitch, MaxPitch);
}
