/*
 * Throws the driven vehicle upwards after it enters the trampoline. The trigger only sets a flag
 * and plays the sound; the next physics step that has a body applies the impulse, clears the flag
 * and logs the stunt. The body comes from a separate lookup by vehicle name, run after a delay at
 * the start and again whenever the group asks for it.
 */
#include "farm/triggerBounce.h"

#include <array>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "farm/mapManager.h"
#include "farm/zoneTriggers.h"

namespace {

// The position is the "selectedCar" value, from 0 for "TRACTOR_CLASSIC" to 8 for "HARVESTER_SF",
// so reordering changes which vehicle is found. The texts must equal the scene objects' names.
constexpr std::array<std::string_view, 9> kVehicleNames{
    "TRACTOR_CLASSIC", "HARVESTER", "PICKUP", "HARVESTER_CORN", "TRACTOR_BACKHOE",
    "TRACTOR_NEW",     "TRACTOR_FL", "CABRIO", "HARVESTER_SF"};

} // namespace

std::string_view triggerBounce::VehicleName(int selectedCar) {
    if (selectedCar < 0 || selectedCar >= static_cast<int>(kVehicleNames.size())) {
        return {};
    }
    return kVehicleNames[static_cast<std::size_t>(selectedCar)];
}

int triggerBounce::StuntNumber(std::string_view name) {
    if (name == "Trampoline") {
        return 1;
    }
    for (int n = 2; n <= 8; ++n) {
        if (name == "Trampoline" + std::to_string(n)) {
            return n;
        }
    }
    return 0;
}

void triggerBounce::Start() {
    StartCoroutine(LookUpLater());
}

engine::Task triggerBounce::LookUpLater() {
    co_await engine::WaitForSeconds(kLookupDelay);
    Check_Car_Bounce();
}

void triggerBounce::Check_Car_Bounce() {
    const std::string_view name = VehicleName(engine().settings().GetInt("selectedCar", 0));
    // An unknown selection keeps the previous vehicle, whereas a known name with no object found
    // clears both references below.
    if (name.empty()) {
        return;
    }
    engine::GameObject* found = engine().Find(name);
    car = found;
    rb_car = found == nullptr ? nullptr : found->GetComponent<engine::Rigidbody>();
}

void triggerBounce::OnTriggerEnter(engine::Collider& other) {
    if (!zone_triggers::IsPlayerVehicle(other) || !entries_.First(other)) {
        return;
    }
    // Several entries before the next physics step still give one throw, since this is a flag and
    // not a count.
    bounce = true;
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Audio_Trampoline();
    }
}

void triggerBounce::FixedUpdate() {
    engine::Rigidbody* rb = rb_car.get();
    // Returning without clearing the flag is what keeps an early throw pending until a body is
    // known.
    if (!bounce || rb == nullptr) {
        return;
    }
    // An impulse changes speed by its size divided by the mass: the default 90000 adds 30 m/s to a
    // 3000 kg body.
    rb->AddForce({0, bounceAmount, 0}, engine::ForceMode::Impulse);
    bounce = false;
    if (const int n = StuntNumber(name()); n > 0) {
        if (mapManager* hub = mapManager::Instance.get()) {
            hub->Firebase_Trampoline(std::to_string(n));
        }
    }
}

// Looks the vehicle up at once, without the starting delay, so the new vehicle's object must
// already be findable. Empty references and objects without a trampoline are skipped.
void trampolineManager::Check_Car_Trampolines() {
    for (const engine::ObjectRef& t : trampolines) {
        if (engine::GameObject* o = t.get()) {
            if (triggerBounce* b = o->GetComponent<triggerBounce>()) {
                b->Check_Car_Bounce();
            }
        }
    }
}
