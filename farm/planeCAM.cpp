/*
 * Switches the player between vehicle and plane, and turns the flight into a crash on eject. The
 * boarding trigger leads to Plane_On, which swaps cameras and controls and enables the path
 * follower; Plane_Off swaps the view back but leaves follower and sound running. Plane_Eject hands
 * the plane from follower and animator to physics, and its crash flag then blocks both boarding
 * and a second eject. The plane's own plane_collision reacts to contacts and reports to the
 * on-foot code whether the plane is flying.
 */
#include "farm/planeCAM.h"

#include "engine/GameObject.h"
#include "engine/physics/Collision.h"
#include "farm/CarPath.h"
#include "farm/PlayerTrigger.h"
#include "farm/RideSwitch.h"
#include "farm/mapManager.h"
#include "onfoot/OnFootState.h"

using rides::Show;

void planeCAM::Describe(engine::Fields<planeCAM>& f) {
    f.Field("CamMoto", &planeCAM::CamMoto)
        .Field("CamPlane", &planeCAM::CamPlane)
        .Field("UI_ButtonsSteering", &planeCAM::UI_ButtonsSteering)
        .Field("_carPathScript", &planeCAM::_carPathScript)
        .Field("button_Plane", &planeCAM::button_Plane)
        .Field("button_eject", &planeCAM::button_eject)
        .Field("auraParticle", &planeCAM::auraParticle)
        .Field("planeSoundGlobal", &planeCAM::planeSoundGlobal)
        .Field("plane_engineoff", &planeCAM::plane_engineoff)
        .Field("rbPlane", &planeCAM::rbPlane)
        .Field("_animator", &planeCAM::_animator)
        .Field("_transformPlane", &planeCAM::_transformPlane)
        .Field("_NodeParents", &planeCAM::_NodeParents)
        .Field("lightsPlane", &planeCAM::lightsPlane)
        .Field("isPlaneOn", &planeCAM::isPlaneOn)
        .Field("crash", &planeCAM::crash);
    f.Method("Plane_On", &planeCAM::Plane_On)
        .Method("Plane_Off", &planeCAM::Plane_Off)
        .Method("Plane_Start", &planeCAM::Plane_Start)
        .Method("Plane_Stop", &planeCAM::Plane_Stop)
        .Method("Plane_Eject", &planeCAM::Plane_Eject);
}

void planeCAM::OnTriggerEnter(engine::Collider& other) {
    // The entry record is asked last, so it is reached only by a player's collider while no ride
    // is on and no crash has happened.
    if (isPlaneOn || crash || !farm_jobs::IsPlayer(other) || !entries_.First(other)) {
        return;
    }
    Plane_On();
}

void planeCAM::Plane_On() {
    Show(CamMoto, false);
    Show(CamPlane, true);
    Show(UI_ButtonsSteering, false);
    if (CarPath* path = _carPathScript.get()) {
        path->SetEnabled(true);
    }
    if (engine::AudioSource* s = planeSoundGlobal.get()) {
        s->Play();
    }
    Show(button_Plane, true);
    isPlaneOn = true;
    farm_jobs::ReleaseVehicle();
    if (rides::NightOrRain()) {
        Show(lightsPlane, true);
    }
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_Plane();
    }
}

void planeCAM::Plane_Off() {
    Show(CamMoto, true);
    Show(CamPlane, false);
    Show(UI_ButtonsSteering, true);
    Show(button_Plane, false);
    // Opens the boarding trigger again, unless the plane has crashed.
    isPlaneOn = false;
    if (rides::NightOrRain()) {
        Show(lightsPlane, false);
    }
}

void planeCAM::Plane_Start() {
    if (engine::AudioSource* s = planeSoundGlobal.get()) {
        s->Play();
    }
}

void planeCAM::Plane_Stop() {
    // The follower is gone after an earlier stop or the eject: nothing to stop.
    if (CarPath* path = _carPathScript.get()) {
        path->PlaneStop_CarPath();
    }
    if (engine::AudioSource* s = planeSoundGlobal.get()) {
        s->Stop();
    }
}

void planeCAM::Plane_Eject() {
    if (crash) {
        return;
    }
    crash = true;
    Show(auraParticle, false);
    Show(button_eject, false);
    // An enabled animator could keep writing the pose and work against the physics that takes over
    // below.
    if (engine::Animator* a = _animator.get()) {
        a->SetEnabled(false);
    }
    if (engine::AudioSource* s = planeSoundGlobal.get()) {
        // Stop has to come first; after PlayOneShot it would cut off the engine-off clip as well.
        s->Stop();
        s->PlayOneShot(plane_engineoff);
    }
    if (CarPath* path = _carPathScript.get()) {
        path->PlaneStop_CarPath();
    }
    if (engine::Rigidbody* body = rbPlane.get()) {
        // A kinematic body ignores forces, so this must precede AddForce. The impulse is divided
        // by the mass: a body of mass 1000 would gain a speed of 10.
        body->SetIsKinematic(false);
        const engine::GameObject* plane = _transformPlane.get();
        // The push follows the plane object's nose; without that object the body's own forward
        // direction serves.
        const engine::Vec3 forward =
            (plane != nullptr ? plane->transform() : body->transform()).forward();
        body->AddForce(forward * kEjectImpulse, engine::ForceMode::Impulse);
    }
    Show(_NodeParents, false);
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_PlaneCrash();
    }
}

void plane_collision::Describe(engine::Fields<plane_collision>& f) {
    f.Field("planeS", &plane_collision::planeS)
        .Field("plane_crash", &plane_collision::plane_crash)
        .Field("particleFire", &plane_collision::particleFire)
        .Field("doOnce", &plane_collision::doOnce);
}

// Registers under the FarmPlane interface, so on-foot code needs no knowledge of this class.
void plane_collision::Awake() {
    OnFootHubs::plane = engine::Ref<FarmPlane>(this);
}

bool plane_collision::Flying() const {
    const CarPath* path = GetComponent<CarPath>();
    // False only for a follower that exists and is disabled, which is the parked plane. The
    // destroyed test comes before enabled() so that a removed follower is not asked for its state.
    return path == nullptr || path->destroyed() || path->enabled();
}

void plane_collision::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject* other = collision.gameObject;
    if (other == nullptr || other->CompareTag("bike") || OnFootState::IsFarmer(other)) {
        return;
    }
    // The touched part may lack the tag while the object holding its rigidbody carries it, so both
    // are tested.
    if (collision.rigidbody != nullptr && collision.rigidbody->gameObject().CompareTag("bike")) {
        return;
    }
    if (engine::AudioSource* s = planeS.get()) {
        s->PlayOneShot(plane_crash);
    }
    if (!doOnce) {
        doOnce = true;
        Show(particleFire, true);
    }
}
