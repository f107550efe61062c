#pragma once
// Which of the farm's nine parked vehicles is the driven one. At level start
// it activates the vehicle of "selectedCar", and again on every vehicle
// change in the scene. Activation is in two steps: at once the chosen
// vehicle's driver figure, engine sound, harvester parts and (at night or in
// rain) lights; 0.5 s of game time later which controller runs and which
// body is simulated. Every other vehicle stays a parked, kinematic prop.
//
// Every array is indexed by vehicle index 0..8 and holds nine entries; the
// harvester arrays hold the parts of Bizon, CornHarv and Class, in this order.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/FieldCodecs.h"
#include "engine/Handles.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/VehicleControl.h"

class AddCarSimulator : public engine::Component {
public:
    static constexpr const char* kTypeName = "AddCarSimulator";
    static void Describe(engine::Fields<AddCarSimulator>& f);

    static constexpr int kVehicleCount = 9;
    static constexpr int kHarvesterCount = 3;
    static constexpr double kSecondStepDelay = 0.5;

    static inline engine::Ref<AddCarSimulator> Instance;

    std::vector<engine::ObjectRef> citizenObj;
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodyObj;
    std::vector<engine::ObjectRef> soundsObj;
    std::vector<engine::Ref<VehicleControl>> vehicleControlObj;
    std::vector<engine::ObjectRef> lightsFrontObj;
    std::vector<engine::ObjectRef> lightsBackObj;
    std::vector<engine::Ref<engine::Component>> headerObj; // headerController
    std::vector<engine::Ref<engine::Component>> pipeObj;   // pipeController

    void Awake() override;
    void Start() override;

    void Car_Ursus() { Activate(0); }
    void Car_Bizon() { Activate(1); }
    void Car_Pickup() { Activate(2); }
    void Car_CornHarv() { Activate(3); }
    void Car_Backhoe() { Activate(4); }
    void Car_JD() { Activate(5); }
    void Car_Modern() { Activate(6); }
    void Car_Cabrio() { Activate(7); }
    void Car_Class() { Activate(8); }

    engine::Task Wait_Ursus() { return WaitThenDrive(0); }
    engine::Task Wait_Bizon() { return WaitThenDrive(1); }
    engine::Task Wait_Pickup() { return WaitThenDrive(2); }
    engine::Task Wait_CornHarv() { return WaitThenDrive(3); }
    engine::Task Wait_Backhoe() { return WaitThenDrive(4); }
    engine::Task Wait_JD() { return WaitThenDrive(5); }
    engine::Task Wait_Modern() { return WaitThenDrive(6); }
    engine::Task Wait_Cabrio() { return WaitThenDrive(7); }
    engine::Task Wait_Class() { return WaitThenDrive(8); }

    // The one routine behind the nine `Car_<Vehicle>` members; an index
    // outside 0..8 does nothing. Every change first lets go of the driving
    // inputs of all nine vehicles.
    void Activate(int index);
    // The level-start event of a vehicle index ("gamemode_farm_start_...").
    static const char* LevelStartEvent(int index);
    // The harvester slot of a vehicle index (Bizon 0, CornHarv 1, Class 2),
    // -1 for the others.
    static int HarvesterSlot(int index);

private:
    void ReleaseInputs();
    // Both activation steps of `index` (0..8).
    void Show(int index);
    engine::Task WaitThenDrive(int index);
    engine::Task Wait(int index);
    void Validate();
};
