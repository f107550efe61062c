/*
 * Turns a vehicle's collisions into sound and sparks. A new contact first goes through the crash
 * sound, which works on any map; the barrier handling after it is skipped on the farm. The
 * barrier's tag picks the spark side and the vehicle's speed decides whether a scrape starts or
 * ends. The scrape flag, the sparks and the looping decision are settled on entering contact and
 * cleared on leaving it. The public stop methods let other code end the effects without a
 * collision.
 */
#include "vehicles/VehicleDamage.h"

#include "engine/Engine.h"
#include "engine/physics/Collision.h"
#include "onfoot/OnFootState.h"
#include "vehicles/VehicleControl.h"

namespace {
constexpr const char* kFarmMap = "A_MainMap";
constexpr const char* kRightBarrier = "barieraPrawa";
constexpr const char* kLeftBarrier = "barieraLewa";
// Compared strictly, in the units of VehicleControl::speed (velocity times 2.7): exactly 30 is no
// scrape, and the limit is about 11.1 before scaling.
constexpr float kScrapeSpeed = 30;
} // namespace

void VehicleDamage::Describe(engine::Fields<VehicleDamage>& f) {
    f.Field("crashSound", &VehicleDamage::crashSound)
        .Field("scratchSound", &VehicleDamage::scratchSound)
        .Field("particleRight", &VehicleDamage::particleRight)
        .Field("particleLeft", &VehicleDamage::particleLeft)
        .Method("StopScratchParticle", &VehicleDamage::StopScratchParticle)
        .Method("StopScratchSound", &VehicleDamage::StopScratchSound)
        .Method("PlayScratchSound", &VehicleDamage::PlayScratchSound);
}

void VehicleDamage::Awake() {
    Instance = this;
}

void VehicleDamage::Start() {
    // Read once here; every later farm check compares against this stored name.
    LvlName = engine().activeScene().name;
}

bool VehicleDamage::OnFarmMap() const {
    return LvlName == kFarmMap;
}

// The result can also be null for a barrier whose spark handle is empty, so callers test it before
// use.
engine::GameObject* VehicleDamage::SparksFor(const engine::GameObject& other) const {
    if (other.CompareTag(kRightBarrier)) {
        return particleRight.get();
    }
    if (other.CompareTag(kLeftBarrier)) {
        return particleLeft.get();
    }
    return nullptr;
}

void VehicleDamage::OnCollisionEnter(const engine::Collision& collision) {
    engine::AudioSource* crash = crashSound.get();
    // A crash sound still playing is left to finish, so a burst of contacts does not keep
    // restarting it.
    if (crash != nullptr && !crash->isPlaying() && !OnFootState::IsFarmer(collision.gameObject)) {
        crash->Play();
    }
    if (OnFarmMap() || collision.gameObject == nullptr) {
        return;
    }
    const engine::GameObject& other = *collision.gameObject;
    if (!other.CompareTag(kRightBarrier) && !other.CompareTag(kLeftBarrier)) {
        return;
    }
    engine::GameObject* sparks = SparksFor(other);
    // This vehicle's own speed (not that of the last vehicle made).
    const VehicleControl* vehicle = GetComponent<VehicleControl>();
    if (vehicle == nullptr) {
        vehicle = VehicleControl::Instance.get();
    }
    // With no vehicle found the speed counts as 0, which takes the stopping branch below.
    const float speed = vehicle != nullptr ? vehicle->speed : 0.0f;
    if (speed > kScrapeSpeed) {
        isCollidingScratch = true;
        if (sparks != nullptr) {
            sparks->SetActive(true);
        }
        PlayScratchSound();
    } else {
        isCollidingScratch = false;
        if (sparks != nullptr) {
            sparks->SetActive(false);
        }
        StopScratchSound();
    }
}

void VehicleDamage::OnCollisionExit(const engine::Collision& collision) {
    if (OnFarmMap() || collision.gameObject == nullptr) {
        return;
    }
    const engine::GameObject& other = *collision.gameObject;
    if (!other.CompareTag(kRightBarrier) && !other.CompareTag(kLeftBarrier)) {
        return;
    }
    isCollidingScratch = false;
    if (engine::GameObject* sparks = SparksFor(other)) {
        sparks->SetActive(false);
    }
    StopScratchSound();
}

// No barrier is known here, so both sides go off. The sound is left alone; StopScratchSound ends
// that.
void VehicleDamage::StopScratchParticle() {
    if (OnFarmMap()) {
        return;
    }
    isCollidingScratch = false;
    if (engine::GameObject* o = particleRight.get()) {
        o->SetActive(false);
    }
    if (engine::GameObject* o = particleLeft.get()) {
        o->SetActive(false);
    }
}

void VehicleDamage::StopScratchSound() {
    if (OnFarmMap()) {
        return;
    }
    if (engine::AudioSource* s = scratchSound.get()) {
        s->Stop();
    }
}

void VehicleDamage::PlayScratchSound() {
    // A sound already running continues instead of starting over when a second barrier is touched.
    if (engine::AudioSource* s = scratchSound.get(); s != nullptr && !s->isPlaying()) {
        s->Play();
    }
}
