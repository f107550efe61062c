/*
 * Couples a farm machine to the tractor being driven and lets it go again. Hitch checks every
 * condition, then records the tractor, informs the camera hub and the HUD, stops the two from
 * colliding, connects the joint and frees the machine to move. Detach undoes most of this at once
 * and leaves the rest to a coroutine, which pushes the machine clear and restores collisions. The
 * base class owns the sequence; the four machine classes supply their object, push direction and
 * hooks for sound, water and lights. Start has to come before a hitch, because it fetches the body
 * Hitch requires.
 */
#include "farm/attachVehicle.h"

#include <array>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HitchJoint.h"
#include "engine/physics/Physics.h"
#include "farm/FarmUi.h"
#include "farm/mapManager.h"
#include "vehicles/VehicleControl.h"

namespace {

struct TractorEntry {
    int index;
    const char* object;
};
// The position in this table is the slot that Hitch casts to VehicleCamera::Tractor, so the order
// must match that enum. The index is the vehicle number, which has gaps: vehicle 5 sits in slot 2.
constexpr std::array<TractorEntry, 4> kTractors = {{{0, "TRACTOR_CLASSIC"},
                                                     {4, "TRACTOR_BACKHOE"},
                                                     {5, "TRACTOR_NEW"},
                                                     {6, "TRACTOR_FL"}}};

bool NightOrRain() {
    // The presence of a key is what counts here, not the value stored under it.
    const engine::Settings& prefs = engine::Engine::Current().settings();
    return prefs.HasKey("Weather_Night") || prefs.HasKey("Weather_Rain");
}

// The driven vehicle: the driving hub's, or (without a hub) the one whose
// controller runs on a simulated body.
bool IsDriven(VehicleControl& tractor) {
    // With a hub present its answer is final: if its carScript is empty, no tractor counts as
    // driven.
    if (const VehicleCamera* hub = VehicleCamera::Instance.get()) {
        return hub->carScript.get() == &tractor;
    }
    const engine::Rigidbody* rb = tractor.GetComponent<engine::Rigidbody>();
    return tractor.enabled() && rb != nullptr && !rb->isKinematic();
}

} // namespace

// ------------------------------------------------------------------ common

int attachVehicleBase::TractorSlot(int vehicleIndex) {
    // Vehicle 4 gives slot 1 and vehicle 6 gives slot 3. An index of -1 matches no entry, so a
    // failed name lookup passes through as -1.
    for (std::size_t i = 0; i < kTractors.size(); ++i) {
        if (kTractors[i].index == vehicleIndex) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int attachVehicleBase::TractorIndexOfName(const std::string& name) {
    for (const TractorEntry& t : kTractors) {
        // Compares the whole text, case included, so a scene object with a changed name or an
        // added suffix is no longer accepted as a tractor.
        if (name == t.object) {
            return t.index;
        }
    }
    return -1;
}

void attachVehicleBase::Start() {
    machineRb = GetComponent<engine::Rigidbody>();
    // A parked machine must not be moved by physics; it stays kinematic until Hitch frees it.
    if (engine::Rigidbody* rb = machineRb.get()) {
        rb->SetIsKinematic(true);
    }
    // A missing joint is only reported here. Hitch tests for it again and refuses, so the rest of
    // the scene still runs.
    if (machineObject() == nullptr ||
        machineObject()->GetComponent<engine::HitchJoint>() == nullptr) {
        engine::Log::Warning(std::string(type().name) + " on '" + gameObject().name() +
                             "': its machine has no HitchJoint; it cannot be hitched");
    }
}

void attachVehicleBase::OnDestroy() {
    // Collisions are restored before the registrations go, since the ignored pairs are held by
    // this component and could not be undone later.
    IgnoreTractor(false);
    Unregister();
}

bool attachVehicleBase::isConnectedBody() const {
    // After a detach the joint is already empty, so this flag is what keeps Hitch from taking the
    // machine again during the release delay.
    if (releasing_) {
        return true;
    }
    const engine::GameObject* machine = machineObject();
    const engine::HitchJoint* joint =
        machine != nullptr ? machine->GetComponent<engine::HitchJoint>() : nullptr;
    return joint != nullptr && joint->connectedBody() != nullptr;
}

bool attachVehicleBase::Hitch(VehicleControl& tractor) {
    // Every check first: a contact that cannot hitch changes nothing.
    if (isConnected || isConnectedBody() || !IsDriven(tractor)) {
        return false;
    }
    const int index = TractorIndexOfName(tractor.gameObject().name());
    const int slot = TractorSlot(index);
    engine::Rigidbody* tractorRb = tractor.GetComponent<engine::Rigidbody>();
    engine::GameObject* machine = machineObject();
    engine::HitchJoint* joint =
        machine != nullptr ? machine->GetComponent<engine::HitchJoint>() : nullptr;
    // A vehicle with an unlisted name has index -1 and slot -1 and is turned away here, before any
    // hook or hub has been told of a hitch.
    if (slot < 0 || tractorRb == nullptr || joint == nullptr || machineRb.get() == nullptr) {
        return false;
    }

    // Runs while isConnected is still false and the joint still empty; hooks that need the
    // finished coupling belong in OnHitchedLate.
    OnHitched();
    // WhichCar: the tractor and the driving hub's record of it.
    carNumber = index;
    // Must be set before IgnoreTractor(true), which takes the tractor's colliders from
    // touchedObject.
    touchedObject = tractor.gameObject();
    // The hub and the HUD are both optional; a scene without them still gets a working hitch.
    if (VehicleCamera* hub = VehicleCamera::Instance.get()) {
        hub->MachineAttached(machineKind(), static_cast<VehicleCamera::Tractor>(slot));
    }
    if (FarmFunctionButtons* hud = FarmMachineHubs::functionButtons.get()) {
        hud->Detach_Machine_Button_Activate();
    }
    isConnected = true;
    touchedObjectRb = tractorRb;
    // Collisions go off before the joint pulls the two together and before the machine can move,
    // otherwise overlapping solid parts would push each other apart.
    IgnoreTractor(true);
    joint->SetConnectedBody(tractorRb);
    OnHitchedLate();
    // Comes after the joint is connected, so the machine does not become a loose body for a
    // moment.
    machineRb->SetIsKinematic(false);
    HitchEvent();
    engine::Log::Info(std::string(type().name) + ": '" + machine->name() + "' hitched to '" +
                      tractor.gameObject().name() + "'");
    return true;
}

void attachVehicleBase::Detach() {
    // Makes a second press harmless: without it the hooks would run twice and a second release
    // would push the machine again.
    if (!isConnected) {
        return;
    }
    // The machine is still hitched and movable at this point; OnDetached below runs when
    // isConnected is already false.
    OnDetachStarted();
    // Frozen before the joint lets go, so the machine stays where it was left instead of rolling
    // off.
    if (engine::Rigidbody* rb = machineRb.get()) {
        rb->SetIsKinematic(true);
    }
    isConnected = false;
    if (VehicleCamera* hub = VehicleCamera::Instance.get()) {
        hub->MachineDetached(machineKind());
    }
    if (FarmFunctionButtons* hud = FarmMachineHubs::functionButtons.get()) {
        hud->Detach_Machine_Button_Deactivate();
    }
    OnDetached();
    // The tractor is free at once; the machine stays coupled (no re-hitch)
    // until it has been pushed clear.
    engine::GameObject* machine = machineObject();
    if (engine::HitchJoint* joint =
            machine != nullptr ? machine->GetComponent<engine::HitchJoint>() : nullptr) {
        joint->SetConnectedBody(nullptr);
    }
    // Set here and cleared by ReleaseLater. In between, isConnectedBody stays true although
    // isConnected is false.
    releasing_ = true;
    StartCoroutine(ReleaseLater());
}

engine::Task attachVehicleBase::ReleaseLater() {
    co_await engine::WaitForSeconds(kReleaseDelay);
    // Ends the block on hitching before the move; from here on Hitch judges the machine by
    // isConnected and its joint.
    releasing_ = false;
    if (engine::GameObject* machine = machineObject()) {
        engine::Transform& tr = machine->transform();
        // The offset is turned by the machine's rotation, so it follows the machine's own axis.
        // Unrotated at z = 10, the baler and plough end at z = 11, the tank and trailer at z = 9.
        tr.SetPosition(tr.position() +
                       tr.rotation() * engine::Vec3(0, 0, pushDirection() * kPushDistance));
    }
    // If a new hitch has been made by now, its ignored pairs must stay in force.
    if (!isConnected) {
        IgnoreTractor(false);
    }
    engine::Log::Info(std::string(type().name) + ": detached");
}

void attachVehicleBase::IgnoreTractor(bool ignore) {
    // Old pairs are undone first for both values of ignore, so hitching to another tractor leaves
    // none behind from the last one. Colliders may have been destroyed since they were stored,
    // hence the null checks.
    for (const engine::Ref<engine::Collider>& a : ignoredTractor_) {
        for (const engine::Ref<engine::Collider>& b : ignoredMachine_) {
            if (a.get() != nullptr && b.get() != nullptr) {
                engine::Physics::IgnoreCollision(*a, *b, false);
            }
        }
    }
    ignoredTractor_.clear();
    ignoredMachine_.clear();
    engine::GameObject* tractor = touchedObject.get();
    engine::GameObject* machine = machineObject();
    // With ignore false the work ends here, with both lists empty, so a repeated call does
    // nothing.
    if (!ignore || tractor == nullptr || machine == nullptr) {
        return;
    }
    // Solid colliders only: the hitch trigger and the hitch point keep their
    // overlap, so a machine still inside the trigger after its push is not
    // hitched again by a fresh entry.
    for (engine::Collider* a : tractor->GetComponentsInChildren<engine::Collider>(true)) {
        if (!a->isTrigger()) {
            ignoredTractor_.emplace_back(a);
        }
    }
    for (engine::Collider* b : machine->GetComponentsInChildren<engine::Collider>(true)) {
        if (!b->isTrigger()) {
            ignoredMachine_.emplace_back(b);
        }
    }
    // Every tractor collider is paired with every machine collider: 3 and 4 make 12 calls. The
    // lists keep the same pairs for the undo above.
    for (const engine::Ref<engine::Collider>& a : ignoredTractor_) {
        for (const engine::Ref<engine::Collider>& b : ignoredMachine_) {
            engine::Physics::IgnoreCollision(*a, *b, true);
        }
    }
}

// ------------------------------------------------------------------ baler

void attachVehicle::Describe(engine::Fields<attachVehicle>& f) {
    // Adds the isConnected and carNumber fields shared by all four machines ahead of the baler's
    // own.
    DescribeHitch(f);
    f.Field("prasaObj", &attachVehicle::prasaObj).Field("asor", &attachVehicle::asor);
    f.Method("Detach_Vehicle_Prasa", &attachVehicle::Detach_Vehicle_Prasa);
}

void attachVehicle::Awake() {
    Register();
}

void attachVehicle::Start() {
    // The base Start parks the machine and fetches its body, so an override has to call it.
    attachVehicleBase::Start();
    // A sound source already assigned is kept; the one on this object is only the fallback.
    if (asor.get() == nullptr) {
        asor = GetComponent<engine::AudioSource>();
    }
}

void attachVehicle::OnHitched() {
    if (engine::AudioSource* a = asor.get()) {
        // The baler's sound source is enabled for as long as it is hitched; OnDetachStarted
        // disables it.
        a->SetEnabled(true);
    }
}

void attachVehicle::OnDetachStarted() {
    if (engine::AudioSource* a = asor.get()) {
        a->SetEnabled(false);
    }
}

void attachVehicle::HitchEvent() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_Attached_Prasa();
    }
}

void attachVehicle::Register() {
    Instance = this;
    FarmMachineHubs::baler = this;
}

void attachVehicle::Unregister() {
    // Each reference is cleared only if it still points here, so destroying an old baler does not
    // remove a newer one that has registered since.
    if (Instance.get() == this) {
        Instance.reset();
    }
    if (FarmMachineHubs::baler.get() == this) {
        FarmMachineHubs::baler.reset();
    }
}

// ------------------------------------------------------------------ water tank

void attachVehicle_cysterna::Describe(engine::Fields<attachVehicle_cysterna>& f) {
    DescribeHitch(f);
    f.Field("cysternaObj", &attachVehicle_cysterna::cysternaObj)
        .Field("waterParticle", &attachVehicle_cysterna::waterParticle);
    f.Method("Detach_Vehicle_Cysterna", &attachVehicle_cysterna::Detach_Vehicle_Cysterna);
}

void attachVehicle_cysterna::Awake() {
    Register();
}

void attachVehicle_cysterna::Start() {
    attachVehicleBase::Start();
    // The flag is static and outlives the component, so a value left from an earlier tank is
    // cleared here.
    cysternaConnected = false;
}

void attachVehicle_cysterna::OnHitched() {
    // Set in the early hook, so the flag is already true when the hub is told of the hitch.
    cysternaConnected = true;
}

void attachVehicle_cysterna::OnHitchedLate() {
    // Water is shown only once the joint holds the tank.
    farm_ui::SetActive(waterParticle, true);
}

void attachVehicle_cysterna::OnDetachStarted() {
    cysternaConnected = false;
    farm_ui::SetActive(waterParticle, false);
}

void attachVehicle_cysterna::HitchEvent() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_Attached_Cysterna();
    }
}

void attachVehicle_cysterna::Register() {
    Instance = this;
    FarmMachineHubs::tank = this;
}

void attachVehicle_cysterna::Unregister() {
    if (Instance.get() == this) {
        // The shared flag is cleared only by the registered tank; an older one being destroyed
        // must not report a newer tank as unhitched.
        Instance.reset();
        cysternaConnected = false;
    }
    if (FarmMachineHubs::tank.get() == this) {
        FarmMachineHubs::tank.reset();
    }
}

// ------------------------------------------------------------------ plough

void attachVehicle_plug::Describe(engine::Fields<attachVehicle_plug>& f) {
    DescribeHitch(f);
    f.Field("plugObj", &attachVehicle_plug::plugObj);
    f.Method("Detach_Vehicle_Plug", &attachVehicle_plug::Detach_Vehicle_Plug);
}

void attachVehicle_plug::Awake() {
    Register();
}

void attachVehicle_plug::HitchEvent() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_Attached_Plug();
    }
}

void attachVehicle_plug::Register() {
    Instance = this;
    FarmMachineHubs::plough = this;
}

void attachVehicle_plug::Unregister() {
    if (Instance.get() == this) {
        Instance.reset();
    }
    if (FarmMachineHubs::plough.get() == this) {
        FarmMachineHubs::plough.reset();
    }
}

// ------------------------------------------------------------------ trailer

void attachVehicle_przyczepa::Describe(engine::Fields<attachVehicle_przyczepa>& f) {
    DescribeHitch(f);
    f.Field("przyczepaObj", &attachVehicle_przyczepa::przyczepaObj)
        .Field("coverPrzyczepy", &attachVehicle_przyczepa::coverPrzyczepy)
        .Field("rearLights", &attachVehicle_przyczepa::rearLights);
    f.Method("Detach_Vehicle_Przyczepa", &attachVehicle_przyczepa::Detach_Vehicle_Przyczepa)
        .Method("Cover_ON", &attachVehicle_przyczepa::Cover_ON)
        .Method("Cover_OFF", &attachVehicle_przyczepa::Cover_OFF);
}

void attachVehicle_przyczepa::Awake() {
    Register();
}

void attachVehicle_przyczepa::Cover_ON() {
    farm_ui::SetActive(coverPrzyczepy, true);
}

void attachVehicle_przyczepa::Cover_OFF() {
    farm_ui::SetActive(coverPrzyczepy, false);
}

void attachVehicle_przyczepa::OnHitchedLate() {
    // The weather is read at the moment of hitching; a later change does not switch the lights on
    // by itself.
    if (NightOrRain()) {
        farm_ui::SetActive(rearLights, true);
    }
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->TurnOn_PickPrzyczepa();
    }
}

void attachVehicle_przyczepa::OnDetached() {
    if (NightOrRain()) {
        farm_ui::SetActive(rearLights, false);
    }
    // Pairs with TurnOn_PickPrzyczepa in OnHitchedLate. This runs at once on detach, before the
    // release delay and the push.
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->TurnOff_PickPrzyczepa();
    }
}

void attachVehicle_przyczepa::HitchEvent() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_Attached_Przyczepa();
    }
}

void attachVehicle_przyczepa::Register() {
    Instance = this;
    FarmMachineHubs::trailer = this;
    // The trailer is also published as a TrailerCover, through which Cover_ON and Cover_OFF can be
    // called without knowing this class.
    VehicleHubs::trailerCover = this;
}

void attachVehicle_przyczepa::Unregister() {
    if (Instance.get() == this) {
        Instance.reset();
    }
    // The three references are tested one by one, because another trailer may have taken over some
    // of them.
    if (FarmMachineHubs::trailer.get() == this) {
        FarmMachineHubs::trailer.reset();
    }
    if (VehicleHubs::trailerCover.get() == this) {
        VehicleHubs::trailerCover.reset();
    }
}
