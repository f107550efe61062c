/*
 * Switches a farm scene to one vehicle by writing parallel tables that share a vehicle index.
 * Start reads the saved choice, shows it and logs its event; later changes go through Activate,
 * which releases held inputs before calling the same Show. Show switches figures, sounds,
 * harvester parts and lights at once and leaves controllers and bodies to a delayed coroutine.
 * Both paths check the index first, because Show and what it calls assume 0..8.
 */
#include "vehicles/AddCarSimulator.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "startup/firebase_init_kvt.h"
#include "vehicles/stopTouchEvents.h"

namespace {

// The position in this table is the vehicle index, so its order must follow the numbers the Car_
// methods pass to Activate. An entry too many does not compile; one too few leaves a null at the
// end, and Start would treat that vehicle as no choice.
const char* const kLevelStartEvents[AddCarSimulator::kVehicleCount] = {
    "gamemode_farm_start_ursus",      "gamemode_farm_start_bizon",
    "gamemode_farm_start_pickup",     "gamemode_farm_start_newcorny",
    "gamemode_farm_start_backhoe",    "gamemode_farm_start_johnmoose",
    "gamemode_farm_start_devastator", "gamemode_farm_start_cabrio",
    "gamemode_farm_start_classy",
};

// Each entry of `list` active exactly for entry `chosen`; entries past the
// end of a short list are simply not there.
void ActivateOnly(const std::vector<engine::ObjectRef>& list, int chosen) {
    // Writing the whole list means no caller has to know the previous choice. With nine entries
    // and chosen 3, entry 3 goes on and the other eight off; a number beyond the list turns every
    // live entry off.
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (engine::GameObject* o = list[j].get()) {
            o->SetActive(static_cast<int>(j) == chosen);
        }
    }
}

void EnableOnly(const std::vector<engine::Ref<engine::Component>>& list, int chosen) {
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (engine::Component* c = list[j].get()) {
            c->SetEnabled(static_cast<int>(j) == chosen);
        }
    }
}

// Adds at most one clause per table to `problems`. A wrong size is reported alone, as in
// "soundsObj has 8 entries, not 9"; with the right size the dead entries follow one prefix, as in
// "soundsObj misses entry 2 5".
template <class T>
void NoteMissing(const std::vector<T>& list, std::size_t wanted, const char* field,
                 std::string& problems) {
    std::string p;
    if (list.size() != wanted) {
        p = field;
        p += " has ";
        p += std::to_string(list.size());
        p += " entries, not ";
        p += std::to_string(wanted);
    } else {
        for (std::size_t j = 0; j < list.size(); ++j) {
            if (!list[j].alive()) {
                if (p.empty()) {
                    p = field;
                    p += " misses entry";
                }
                p += " ";
                p += std::to_string(j);
            }
        }
    }
    if (!p.empty()) {
        if (!problems.empty()) {
            problems += "; ";
        }
        problems += p;
    }
}

} // namespace

void AddCarSimulator::Describe(engine::Fields<AddCarSimulator>& f) {
    f.Field("citizenObj", &AddCarSimulator::citizenObj)
        .Field("rigidbodyObj", &AddCarSimulator::rigidbodyObj)
        .Field("soundsObj", &AddCarSimulator::soundsObj)
        .Field("vehicleControlObj", &AddCarSimulator::vehicleControlObj)
        .Field("lightsFrontObj", &AddCarSimulator::lightsFrontObj)
        .Field("lightsBackObj", &AddCarSimulator::lightsBackObj)
        .Field("headerObj", &AddCarSimulator::headerObj)
        .Field("pipeObj", &AddCarSimulator::pipeObj)
        .Method("Car_Ursus", &AddCarSimulator::Car_Ursus)
        .Method("Car_Bizon", &AddCarSimulator::Car_Bizon)
        .Method("Car_Pickup", &AddCarSimulator::Car_Pickup)
        .Method("Car_CornHarv", &AddCarSimulator::Car_CornHarv)
        .Method("Car_Backhoe", &AddCarSimulator::Car_Backhoe)
        .Method("Car_JD", &AddCarSimulator::Car_JD)
        .Method("Car_Modern", &AddCarSimulator::Car_Modern)
        .Method("Car_Cabrio", &AddCarSimulator::Car_Cabrio)
        .Method("Car_Class", &AddCarSimulator::Car_Class);
}

const char* AddCarSimulator::LevelStartEvent(int index) {
    return index >= 0 && index < kVehicleCount ? kLevelStartEvents[index] : nullptr;
}

int AddCarSimulator::HarvesterSlot(int index) {
    switch (index) {
    case 1:
        return 0;
    case 3:
        return 1;
    case 8:
        return 2;
    default:
        return -1;
    }
}

void AddCarSimulator::Awake() {
    Instance = this;
    Validate();
}

void AddCarSimulator::Validate() {
    std::string problems;
    const auto n = static_cast<std::size_t>(kVehicleCount);
    const auto h = static_cast<std::size_t>(kHarvesterCount);
    NoteMissing(citizenObj, n, "citizenObj", problems);
    NoteMissing(rigidbodyObj, n, "rigidbodyObj", problems);
    NoteMissing(soundsObj, n, "soundsObj", problems);
    NoteMissing(vehicleControlObj, n, "vehicleControlObj", problems);
    NoteMissing(lightsFrontObj, n, "lightsFrontObj", problems);
    NoteMissing(lightsBackObj, n, "lightsBackObj", problems);
    // A scene without harvester parts leaves both harvester tables empty.
    if (!headerObj.empty() || !pipeObj.empty()) {
        // Once either table has entries both are checked, so three headers without pipes are
        // reported as "pipeObj has 0 entries, not 3".
        NoteMissing(headerObj, h, "headerObj", problems);
        NoteMissing(pipeObj, h, "pipeObj", problems);
    }
    if (!problems.empty()) {
        std::string line = "AddCarSimulator: broken vehicle tables (";
        line += problems;
        line += "); the missing vehicles are left as the scene put them";
        engine::Log::Error(line);
    }
}

void AddCarSimulator::Start() {
    const int selected = engine().settings().GetInt("selectedCar");
    const char* event = LevelStartEvent(selected);
    if (event == nullptr) {
        return;
    }
    // The level's first choice: nothing is left, inputs given before this
    // frame stay with the chosen vehicle.
    Show(selected);
    if (firebase_init_kvt::AnalyticsReady()) {
        // The vehicle is already shown by now, so a failure in analytics ends as a warning instead
        // of leaving Start.
        try {
            sdk::Analytics().LogEvent(event);
        } catch (...) {
            std::string line = "AddCarSimulator: ";
            line += event;
            line += " ";
            line += services::CurrentFailureMessage();
            engine::Log::Warning(line);
        }
    }
}

void AddCarSimulator::Activate(int index) {
    if (index < 0 || index >= kVehicleCount) {
        return;
    }
    // This has to come before Show: the vehicle being left keeps its controller enabled for
    // another 0.5 s, until the coroutine switches it off, and a pedal still held would drive it
    // during that time.
    ReleaseInputs();
    Show(index);
}

void AddCarSimulator::Show(int index) {
    ActivateOnly(citizenObj, index);
    ActivateOnly(soundsObj, index);
    const int slot = HarvesterSlot(index);
    if (slot >= 0) {
        EnableOnly(headerObj, slot);
        EnableOnly(pipeObj, slot);
    }
    StartCoroutine(Wait(index));
    const engine::Settings& prefs = engine().settings();
    if (prefs.HasKey("Weather_Night") || prefs.HasKey("Weather_Rain")) {
        ActivateOnly(lightsFrontObj, index);
        ActivateOnly(lightsBackObj, index);
    }
}

void AddCarSimulator::ReleaseInputs() {
    // A pedal held while the choice changes stays with the vehicle left;
    // it would drive off alone when it is chosen again.
    if (stopTouchEvents* all = stopTouchEvents::Instance.get()) {
        all->CallAllVehicles();
        return;
    }
    for (const engine::Ref<VehicleControl>& ref : vehicleControlObj) {
        if (VehicleControl* v = ref.get()) {
            v->StopPointEventsWhenCrash_Fix();
        }
    }
}

// Each branch ends in WaitThenDrive with the same number, so 4 goes through Wait_Backhoe to
// WaitThenDrive(4). The default branch is index 8 and would also take a number out of range, so
// the range must be checked before.
engine::Task AddCarSimulator::Wait(int index) {
    switch (index) {
    case 0:
        return Wait_Ursus();
    case 1:
        return Wait_Bizon();
    case 2:
        return Wait_Pickup();
    case 3:
        return Wait_CornHarv();
    case 4:
        return Wait_Backhoe();
    case 5:
        return Wait_JD();
    case 6:
        return Wait_Modern();
    case 7:
        return Wait_Cabrio();
    default:
        return Wait_Class();
    }
}

// `index` is passed by value and so survives the suspension in the coroutine's own frame. A second
// change within the delay does not cancel the first; each run rewrites both tables in full, so the
// later run decides the final state.
engine::Task AddCarSimulator::WaitThenDrive(int index) {
    co_await engine::WaitForSeconds(kSecondStepDelay);
    for (std::size_t j = 0; j < vehicleControlObj.size(); ++j) {
        if (VehicleControl* v = vehicleControlObj[j].get()) {
            v->SetEnabled(static_cast<int>(j) == index);
        }
    }
    // The test is the reverse of the one above: for index 4, body 4 becomes non-kinematic and the
    // others kinematic.
    for (std::size_t j = 0; j < rigidbodyObj.size(); ++j) {
        if (engine::Rigidbody* rb = rigidbodyObj[j].get()) {
            rb->SetIsKinematic(static_cast<int>(j) != index);
        }
    }
}
