/*
 * Runs one piece of road traffic from its spawn to its removal. Start turns it to its travel
 * direction, sets its lights and launches the timed coroutines; Update then drives it, carries out
 * a lane change that LaneChange has only set up, and removes it once it is out of the player's
 * range. Contacts arrive through the collision and trigger callbacks and end in a stop, a removal
 * or an explosion. Both a stop and an explosion set collisionStopEverything, which halts driving,
 * lane changes and blinking but not the range check. Points go out through the hubs in RoadHubs.
 */
#include "road/MoveObject.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "road/RoadSpawnerHub.h"
#include "road/RoadTrafficHub.h"
#include "vehicles/BikeAnimation.h"

using engine::GameObject;
using engine::Vec3;

void MoveObject::Describe(engine::Fields<MoveObject>& f) {
    f.Field("car", &MoveObject::car)
        .Field("switchLine", &MoveObject::switchLine)
        .Field("vehicleLength", &MoveObject::vehicleLength)
        .Field("sameDirection", &MoveObject::sameDirection)
        .Field("isObstacleRoad", &MoveObject::isObstacleRoad)
        .Field("rend", &MoveObject::rend)
        .Field("carBodyMatDestroyed", &MoveObject::carBodyMatDestroyed)
        .Field("fireExplosions", &MoveObject::fireExplosions)
        .Field("horn", &MoveObject::horn)
        .Field("explosion", &MoveObject::explosion)
        .Field("_animator", &MoveObject::_animator);
}

namespace {

// The mode is the presence of the key, whatever value it holds, and it is looked up again on each
// call.
bool Demolition() {
    return engine::Prefs().HasKey(MoveObject::kDemolitionKey);
}

// A child that isn't there gives an empty reference, which SwitchOn passes over, so vehicles may
// lack any of these lights.
engine::ObjectRef Child(const GameObject& owner, const char* name) {
    return engine::ObjectRef(owner.Find(name));
}

} // namespace

void MoveObject::SwitchOn(const engine::ObjectRef& light, bool on) {
    if (GameObject* o = light.get()) {
        o->SetActive(on);
    }
}

void MoveObject::Start() {
    const engine::Settings& prefs = engine::Prefs();
    GameObject& self = gameObject();
    if (self.name() == kHarvesterName) {
        isHarvesterSF = true;
        isCharacterInside = true;
        Vec3 p = transform().position();
        // The exact float comparison works because Start runs before Update has moved the object:
        // z must still be precisely the lane value it was placed at. At any other z the harvester
        // stays where it is.
        if (p.z == kHarvesterFarLaneZ) {
            p.z = kHarvesterFarLaneToZ;
        } else if (p.z == kHarvesterRightLaneZ) {
            p.z = kHarvesterRightLaneToZ;
        }
        transform().SetPosition(p);
    }
    if (self.name() == kTractorName) {
        isCharacterInside = true;
    }
    // As a trigger the box no longer blocks the player's vehicle, so contacts come through
    // OnTriggerEnter and OnTriggerStay instead of OnCollisionEnter.
    if (Demolition() && prefs.HasKey(kDemolitionColliderKey)) {
        if (engine::Collider* box = GetComponent<engine::Collider>()) {
            box->SetIsTrigger(true);
        }
    }
    // One vehicle in three that may change lane does so once.
    if (car && switchLine && !isObstacleRoad && !isHarvesterSF &&
        !prefs.HasKey(kChangeLaneOffKey) && engine::Rng().Range(0, 3) == 0) {
        StartCoroutine(LaneChange());
    }
    // Objects without the car flag never settle, so touching a stopped queue or the destroyer
    // removes them at any age.
    if (car) {
        StartCoroutine(Settle());
    }
    if (car && switchLine) {
        lightLeft = Child(self, "light left");
        lightRight = Child(self, "light right");
        SwitchOn(lightLeft, false);
        SwitchOn(lightRight, false);
    }
    if (car) {
        // This turn has to come before the first Update, which drives along forward. A lane change
        // relies on it as well: it steps along right and expects that to be the z axis.
        if (sameDirection) {
            transform().Rotate(Vec3(0, -90, 0));
        } else {
            transform().Rotate(Vec3(0, 90, 0));
            frontLights = Child(self, "light front");
            SwitchOn(frontLights, false);
        }
    }
    audioSource = GetComponent<engine::AudioSource>();
    if (prefs.HasKey(kNightKey) || prefs.HasKey(kRainKey)) {
        if (self.name() != kPigCarName && self.name() != kBullCarName) {
            frontLights = Child(self, "light back");
            backLights = Child(self, "light front");
        } else {
            dust_particle = Child(self, "DustParticle");
            SwitchOn(dust_particle, false);
        }
        // Both lights must be found before either is lit. The pig and bull vehicles skip the
        // lookup of backLights above and get their dust switched off instead.
        if (frontLights.get() != nullptr && backLights.get() != nullptr) {
            SwitchOn(frontLights, true);
            SwitchOn(backLights, true);
        }
    }
}

void MoveObject::Update() {
    const float dt = engine::Time::deltaTime();
    if (!collisionStopEverything) {
        const Vec3 p = transform().position();
        // Leaving the height band, upwards or downwards, blows the object up without the player
        // touching it. This path pays no close pass, as that is started in TouchedBy.
        if (p.y >= kHeightBand || p.y <= -kHeightBand) {
            RaceCrash();
        }
    }
    // Tested a second time because RaceCrash just above may have set the flag in this same frame.
    if (!collisionStopEverything) {
        if (car) {
            const Vec3 forward = transform().forward();
            // blinkFront is not reset here, so an oncoming vehicle honks and flashes once, at the
            // first thing its ray meets. The ray starts above the road surface and ignores trigger
            // volumes.
            if (!sameDirection && !blinkFront &&
                engine::Physics::Raycast(transform().position() + Vec3(0, kRayHeight, 0), forward,
                                         kHornRayLength, engine::Physics::kDefaultRaycastLayers,
                                         engine::QueryTriggerInteraction::Ignore)) {
                blinkFront = true;
                StartCoroutine(Flash());
            }
            const float speed = sameDirection ? kSameDirectionSpeed : kOncomingSpeed;
            transform().Translate(forward * (speed * dt), true);
        }
        // Left is towards smaller z. The step isn't clamped, so the vehicle may end slightly past
        // nextPos; the second test, made after the step, ends the change in the frame that reaches
        // the target.
        if (isMovingLeft) {
            if (transform().position().z > nextPos) {
                transform().Translate(transform().right() * (-kLaneChangeSpeed * dt), true);
            }
            if (transform().position().z <= nextPos) {
                isMovingLeft = false;
                SwitchOn(lightLeft, false);
            }
        }
        if (isMovingRight) {
            if (transform().position().z < nextPos) {
                transform().Translate(transform().right() * (kLaneChangeSpeed * dt), true);
            }
            if (transform().position().z >= nextPos) {
                isMovingRight = false;
                SwitchOn(lightRight, false);
            }
        }
    }
    const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get();
    // Without a hub or a player position there is nothing to measure against, so the object stays
    // on the road.
    const std::optional<float> playerX = hub != nullptr ? hub->PlayerPosX() : std::nullopt;
    if (!playerX) {
        return;
    }
    behindPlayer = transform().position().x - *playerX;
    // The difference is signed along x: large values lie behind the player and low ones ahead.
    // Wrecks and stopped vehicles are covered too, so a wreck can go before its destroy delay is
    // over.
    if (behindPlayer > kRemoveBehind || behindPlayer < kRemoveAhead) {
        engine::Destroy(&gameObject());
    }
}

// Until this delay has passed the vehicle counts as freshly spawned, and meeting a stopped queue
// or the destroyer removes it rather than stopping it.
engine::Task MoveObject::Settle() {
    co_await engine::WaitForSeconds(kSettleSeconds);
    isNotSpawnedFromHeaven = true;
}

engine::Task MoveObject::Flash() {
    if (engine::AudioSource* source = audioSource.get(); source != nullptr && horn) {
        source->PlayOneShot(horn);
    }
    SwitchOn(frontLights, true);
    co_await engine::WaitForSeconds(kFlashSeconds);
    SwitchOn(frontLights, false);
}

bool MoveObject::ClearBeside(bool left) const {
    const Vec3 side = transform().right() * (left ? -1.0f : 1.0f);
    const Vec3 p = transform().position() + Vec3(0, kRayHeight, 0);
    const float L = vehicleLength;
    // Five parallel rays cover the vehicle's side and half a length beyond each end. With
    // vehicleLength 4 they start at x offsets 4, 2, 0, -2 and -4, and a single hit means the lane
    // is taken.
    for (const float offset : {L, L / 2, 0.0f, -L / 2, -L}) {
        // Offsets along the road (x), as the vehicle lies along it.
        const Vec3 origin = p + Vec3(offset, 0, 0);
        if (engine::Physics::Raycast(origin, side, kClearanceRayLength,
                                     engine::Physics::kDefaultRaycastLayers,
                                     engine::QueryTriggerInteraction::Ignore)) {
            return false;
        }
    }
    return true;
}

engine::Task MoveObject::LaneChange() {
    co_await engine::WaitForSeconds(engine::Rng().Range(kLaneChangeWaitMin, kLaneChangeWaitMax) *
                                    kLaneChangeWaitScale);
    // The side is drawn after the wait, and z0 and the clearance are read then too, so the
    // decision rests on the traffic at that moment. A refusal is final, as the coroutine runs
    // once.
    const bool left = engine::Rng().Range(0, 2) == 1;
    const float z0 = transform().position().z;
    if (collisionStopEverything || !sameDirection) {
        co_return; // frozen, or oncoming: oncoming traffic keeps its lane
    }
    const bool clear = ClearBeside(left);
    const CarSpawner* spawner = CarSpawner::Instance.get();
    const bool flagsDiffer =
        spawner != nullptr && spawner->leftSameDirection != spawner->rightSameDirection;
    bool go = clear;
    // When the spawner's two sides run in different directions, extra limits apply. A right change
    // from inside the drop band is refused even if the lane is clear, and a left change from
    // negative z also needs z0 at or below kLeftChangeFarZ. Without a spawner, clearance alone
    // decides.
    if (flagsDiffer) {
        if (!left && z0 > kRightDropMinZ && z0 < kRightDropMaxZ) {
            go = false;
        } else if (left && z0 < 0) {
            go = clear && z0 <= kLeftChangeFarZ;
        }
    }
    if (!go) {
        co_return;
    }
    // The outer limits keep a vehicle in an edge lane from leaving the road: a left change from z0
    // at or below kLeftChangeMinZ does nothing. Setting the flag and nextPos is enough, since
    // Update does the moving.
    if (left && z0 > kLeftChangeMinZ) {
        isMovingLeft = true;
        nextPos = z0 - kLaneWidth;
        SwitchOn(lightLeft, true);
        ++counts.laneChanges;
        StartCoroutine(Blinker(true));
    } else if (!left && z0 < kRightChangeMaxZ) {
        isMovingRight = true;
        nextPos = z0 + kLaneWidth;
        SwitchOn(lightRight, true);
        ++counts.laneChanges;
        StartCoroutine(Blinker(false));
    }
}

engine::Task MoveObject::Blinker(bool left) {
    const engine::ObjectRef& light = left ? lightLeft : lightRight;
    // Held by reference so that the loop sees Update clear the flag while it waits.
    const bool& underWay = left ? isMovingLeft : isMovingRight;
    while (underWay && !collisionStopEverything) {
        co_await engine::WaitForSeconds(kBlinkSeconds);
        // Update may have finished the change and put the light out during the wait; toggling now
        // would light it again for good.
        if (!underWay || collisionStopEverything) {
            break;
        }
        if (GameObject* o = light.get()) {
            o->SetActive(!o->activeSelf());
        }
    }
}

// ---- Contacts

void MoveObject::TouchedBy(const GameObject& other) {
    if (!other.CompareTag("bike") || other.name() == "road" || !switchLine) {
        return;
    }
    if (Demolition()) {
        DemolitionCrash();
        return;
    }
    // This must be tested before RaceCrash, which sets the flag itself. RaceCrash would ignore a
    // repeated contact, but the code after it would start another ClosePass.
    if (stopMultipleCrash) {
        return; // a close pass pays once per traffic object
    }
    RaceCrash();
    const RoadSpawnerHub* hub = RoadHubs::spawnerHub.get();
    if (hub != nullptr && hub->bikeSpeedScroll() > kClosePassMinSpeed) {
        StartCoroutine(ClosePass());
    }
}

engine::Task MoveObject::ClosePass() {
    // The delay gives the same contact time to end the run: if the player has crashed by then,
    // GameOver holds and no points are paid.
    co_await engine::WaitForSeconds(kClosePassDelay);
    RoadTrafficHub* hub = RoadHubs::trafficHub.get();
    if (hub != nullptr && !hub->GameOver()) {
        ++counts.closePasses;
        hub->AddPoints_ClosePass();
    }
}

void MoveObject::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject == nullptr) {
        return;
    }
    const GameObject& other = *collision.gameObject;
    // StopForTrain gives this tag to the vehicle it stops, so a queue builds up by contact: the
    // first is halted by the stopper, the second by touching the first, the third by touching the
    // second.
    if (other.CompareTag(kStopTag)) {
        if (isNotSpawnedFromHeaven) {
            StopForTrain();
        } else {
            engine::Destroy(&gameObject()); // spawned into the queue
        }
        return;
    }
    TouchedBy(other);
}

void MoveObject::OnTriggerEnter(engine::Collider& other) {
    const GameObject& o = other.gameObject();
    if (o.name() == kStopperName) {
        StopForTrain();
        return;
    }
    if (o.name() == kDestroyerName) {
        if (!isNotSpawnedFromHeaven) {
            engine::Destroy(&gameObject());
        }
        return;
    }
    TouchedBy(o);
}

void MoveObject::OnTriggerStay(engine::Collider& other) {
    // The player's vehicle inside this object's box while the box is a
    // trigger volume (demolition with the remote collider switch).
    const engine::Collider* own = GetComponent<engine::Collider>();
    // This can report the same contact repeatedly while the two overlap; the once-only guards
    // behind TouchedBy keep it to one explosion and one score.
    if (own != nullptr && own->isTrigger()) {
        TouchedBy(other.gameObject());
    }
}

void MoveObject::StopForTrain() {
    if (stopMassColliding) {
        return;
    }
    stopMassColliding = true;
    collisionStopEverything = true;
    gameObject().SetTag(kStopTag);
    // Kinematic and without gravity, the vehicle holds its place when the next one runs into it.
    // It can still be exploded by the player, as the crash guards are left untouched.
    if (engine::Rigidbody* rb = GetComponent<engine::Rigidbody>()) {
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
    }
}

// ---- Explosions

void MoveObject::Wreck() {
    collisionStopEverything = true;
    if (engine::Renderer* r = rend.get(); r != nullptr && carBodyMatDestroyed) {
        // Swaps which material this renderer uses and leaves the shared material itself alone, so
        // other vehicles keep their look.
        r->SetSharedMaterial(carBodyMatDestroyed);
    }
    SwitchOn(fireExplosions, true);
    if (engine::Animator* a = _animator.get()) {
        a->SetEnabled(false);
    }
    if (engine::AudioSource* source = audioSource.get(); source != nullptr && explosion) {
        source->clip = explosion;
        // The source may have been looping its earlier clip; the explosion must sound once.
        source->loop = false;
        source->Play();
    }
    if (isCharacterInside) {
        if (BikeAnimation* rider = gameObject().GetComponentInChildren<BikeAnimation>(true)) {
            rider->_disableRagdoll();
        }
    }
    ++counts.exploded;
}

void MoveObject::RaceCrash() {
    if (stopMultipleCrash) {
        return;
    }
    stopMultipleCrash = true;
    Wreck();
    // The delayed removal leaves the fire and sound time to play, and lets the ClosePass coroutine
    // started after this call run on the object.
    engine::Destroy(&gameObject(), kRaceDestroyDelay);
}

void MoveObject::DemolitionCrash() {
    if (stopMultipleCrashDemolishion) {
        return;
    }
    stopMultipleCrashDemolishion = true;
    // Without a hub the vehicle still explodes and is removed; just the count is skipped.
    if (RoadTrafficHub* hub = RoadHubs::trafficHub.get()) {
        hub->AddPoints_Demolishion();
    }
    Wreck();
    engine::Destroy(&gameObject(), kDemolitionDestroyDelay);
}
