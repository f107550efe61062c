#pragma once
// The driving hub of both driving scenes, on the driving camera object: it
// follows the current vehicle in one of five views, cycles the views from
// the HUD camera button (remembered as the one settings key "Switch_<n>" =
// "sw<n>"), holds still during the road crash, switches to the farm's map
// camera and back, and writes the speed and gear texts every frame.
//
// It is also the hub between the on-screen driving buttons, the current
// vehicle and the farm machines: the input relay, the harvester's header and
// pipe buttons, the backhoe's release, the record of which machine hangs on
// which tractor with the detach button, and the righting of a farm vehicle
// that lies on its roof.
//
// Views: 0 chase, 1..3 the vehicle's own view points, 4 the far chase (on
// the farm only; on the road only the crash hold uses it).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/FieldCodecs.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Looks.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "vehicles/FarmMachineHubs.h"
#include "vehicles/VehicleControl.h"
#include "vehicles/VehicleHubs.h"

// The flat on-screen speed label.
struct CarUIClass {
    engine::Ref<engine::ui::Text> speedText;

    static void Describe(engine::Fields<CarUIClass>& f) {
        f.Field("speedText", &CarUIClass::speedText);
    }
};

class VehicleCamera : public engine::Component, public DrivingHub {
public:
    static constexpr const char* kTypeName = "VehicleCamera";
    static void Describe(engine::Fields<VehicleCamera>& f);

    static constexpr const char* kFarmScene = "A_MainMap";
    static constexpr const char* kRoadScene = "Desert";
    static constexpr int kViewCount = 5;
    static constexpr int kVehicleCount = 9;
    static constexpr int kViewPoints = 3; // views 1 to 3

    // Machines (baler, trailer, water tank, plough) and the four tractors
    // that take them (Ursus 0, Backhoe 4, JD 5, Modern 6).
    enum class Machine { Prasa, Przyczepa, Cysterna, Plug };
    enum class Tractor { Classic, Backhoe, JD, Modern };

    static inline engine::Ref<VehicleCamera> Instance;

    // ---- Camera (editor fields)
    engine::ObjectRef target;
    engine::ObjectRef targetObj;
    // Wired in the order Bizon, Ursus, JD, CornHarv, Backhoe, Pickup, Modern,
    // Cabrio, Class.
    engine::ObjectRef car1, car2, car3, car4, car5, car6, car7, car8, car9;
    float smooth = 0.3f;
    float distance = 5;
    float distance_long_value = 20;
    float distance_onstart = 20;
    float height = 1;
    float Angle = 20;
    std::vector<engine::ObjectRef> cameraSwitchView;
    int lineOfSightMask = 0;
    CarUIClass CarUI;
    engine::ObjectRef SpeedometerGUI;
    engine::Ref<engine::ui::Text> speedometerTxt;
    engine::Ref<engine::ui::Text> gearTxt;
    float kmh = 1;
    float mph = 0.6213712f;
    float speedUnit = 1;
    std::string speedUnitString = "\nKM/H";
    std::string speedUnitStringNoEnter = " KM/H";
    engine::Ref<engine::Camera> Cam_Map;
    engine::Ref<engine::Camera> Cam_Moto;
    engine::Ref<engine::AudioSource> audioSourceCam;
    engine::AudioClip rotSound;
    engine::AudioClip horn_car;
    // The dashboard texts of each vehicle on the farm.
    engine::ObjectRef speedometerTxt_bizon, speedometerTxt_ursus, speedometerTxt_pickup,
        speedometerTxt_cornharv, speedometerTxt_backhoe, speedometerTxt_jd, speedometerTxt_modern,
        speedometerTxt_cabrio, speedometerTxt_class;
    engine::ObjectRef gearTxt_bizon, gearTxt_ursus, gearTxt_pickup, gearTxt_cornharv,
        gearTxt_backhoe, gearTxt_jd, gearTxt_modern, gearTxt_cabrio, gearTxt_class;
    engine::Ref<MapTouchCamera> _touchcamera;

    // ---- Harvester functions (editor fields)
    engine::Ref<HarvesterHeader> headerController_Bizon, headerController_CornHarv,
        headerController_Class;
    engine::Ref<HarvesterPipe> pipeController_Bizon, pipeController_CornHarv, pipeController_Class;

    // ---- Working state
    bool stopMassFind = false;
    float yVelocity = 0;
    int Switch = 0;
    int gearst = 0;
    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::ObjectRef transformCache;
    std::string LevelName;
    bool isCrashedCar = false;
    int bikeNumber = 0;
    engine::Ref<VehicleControl> carScript;
    float carSpeedForMachines = 0;
    bool isReverse = false;
    float restTime = 0;
    bool stopMassRest = false;
    bool isCarCamChooseOn = false;
    std::vector<engine::Ref<VehicleControl>> vehicle_list;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // ---- Camera
    void Target_Choose();
    void CheckIfSwitch4OnSelectCar();
    void SwitchView_Choose();
    void Speedometer_Choose();
    void CameraSwitch();
    void CameraCrash();
    void CameraAfterCrash();
    void SetDragToHigh();
    void SetDragToZero();
    void MapCam();
    void MapCam_Off();
    void ShowCarUI();
    float AdjustLineOfSight(engine::Vec3 pivot, engine::Vec3 direction) const;
    void rotationAudioSound();
    bool onFarm() const { return LevelName == kFarmScene; }

    // ---- Input relay to the current vehicle. Inputs that come before the
    // hub has chosen its vehicle (before its first frame) are kept and
    // handed to the vehicle it chooses.
    void CarAccelForward(float amount);
    void CarAccelBack(float amount);
    void CarSteer(float amount);
    void CarHandBrake(bool HBrakeing);
    void CarShift(bool Shifting);
    void Horn_Car();

    // ---- Harvester and backhoe buttons
    void Up_Harvester_Header();
    void Down_Harvester_Header();
    void Open_Pipe_Harvester();
    void Close_Pipe_Harvester();
    void Up_Harvester_Header_Force();
    void Close_Pipe_Harvester_Force();
    void PreventFromOpenPipeAndHeader();
    void Release_Digger();

    // ---- Machines on tractors
    void MachineAttached(Machine m, Tractor t);
    void MachineDetached(Machine m);
    bool machine(Machine m, Tractor t) const {
        return machines_[static_cast<std::size_t>(m)][static_cast<std::size_t>(t)];
    }
    void Machine_Attached_Prasa_Classic() { MachineAttached(Machine::Prasa, Tractor::Classic); }
    void Machine_Attached_Prasa_Backhoe() { MachineAttached(Machine::Prasa, Tractor::Backhoe); }
    void Machine_Attached_Prasa_JD() { MachineAttached(Machine::Prasa, Tractor::JD); }
    void Machine_Attached_Prasa_Modern() { MachineAttached(Machine::Prasa, Tractor::Modern); }
    void Machine_Attached_Przyczepa_Classic() {
        MachineAttached(Machine::Przyczepa, Tractor::Classic);
    }
    void Machine_Attached_Przyczepa_Backhoe() {
        MachineAttached(Machine::Przyczepa, Tractor::Backhoe);
    }
    void Machine_Attached_Przyczepa_JD() { MachineAttached(Machine::Przyczepa, Tractor::JD); }
    void Machine_Attached_Przyczepa_Modern() {
        MachineAttached(Machine::Przyczepa, Tractor::Modern);
    }
    void Machine_Attached_Cysterna_Classic() {
        MachineAttached(Machine::Cysterna, Tractor::Classic);
    }
    void Machine_Attached_Cysterna_Backhoe() {
        MachineAttached(Machine::Cysterna, Tractor::Backhoe);
    }
    void Machine_Attached_Cysterna_JD() { MachineAttached(Machine::Cysterna, Tractor::JD); }
    void Machine_Attached_Cysterna_Modern() { MachineAttached(Machine::Cysterna, Tractor::Modern); }
    void Machine_Attached_Plug_Classic() { MachineAttached(Machine::Plug, Tractor::Classic); }
    void Machine_Attached_Plug_Backhoe() { MachineAttached(Machine::Plug, Tractor::Backhoe); }
    void Machine_Attached_Plug_JD() { MachineAttached(Machine::Plug, Tractor::JD); }
    void Machine_Attached_Plug_Modern() { MachineAttached(Machine::Plug, Tractor::Modern); }
    void Machine_Detached_Prasa() { MachineDetached(Machine::Prasa); }
    void Machine_Detached_Przyczepa() { MachineDetached(Machine::Przyczepa); }
    void Machine_Detached_Cysterna() { MachineDetached(Machine::Cysterna); }
    void Machine_Detached_Plug() { MachineDetached(Machine::Plug); }
    void Set_Detach_Button();
    void CheckAndDetachMachine();

    // ---- Farm vehicles and righting
    void RegisterVehicle(VehicleControl& vehicle);
    void RestartCar() override;
    float CarSpeedForMachines() const override { return carSpeedForMachines; }
    // The righting push of the current vehicle.
    void RestCar();
    // The righting push of one vehicle found on its roof.
    void RestCar(VehicleControl& vehicle);
    void Cam_Car_On();
    void Cam_Car_Off();
    void Wait_Before_SmoothCam();
    void VehicleListDebug();

private:
    engine::Task RestCar_Count();
    engine::Task HandleSmoothCamOnStart();
    engine::Task VehicleListDebugTask();
    void SetView(int view);
    void SetNearClip(float metres);
    void ShowSpeedometer(bool shown);
    void ResetVehicleToSpawnLane();
    void ValidateScene();
    engine::GameObject* FindIncludingHidden(std::string_view name) const;
    // The tractor slot of a vehicle index; -1 for vehicles without machines.
    static int TractorOf(int vehicleIndex);
    engine::GameObject* CarOfIndex(int vehicleIndex) const;
    engine::Ref<HarvesterHeader> HeaderOf(int vehicleIndex) const;
    engine::Ref<HarvesterPipe> PipeOf(int vehicleIndex) const;

    std::array<std::array<bool, 4>, 4> machines_{};

    // Inputs given while no vehicle is chosen yet; each one the latest.
    struct EarlyInputs {
        std::optional<float> accelFwd, accelBack, steerAmount;
        std::optional<bool> brake, shift;
    };
    EarlyInputs earlyInputs_;
    void HandOverEarlyInputs(VehicleControl& vehicle);
};

// A position follower on x and z, keeping its offset to the target.
class CameraFollow : public engine::Component {
public:
    static constexpr const char* kTypeName = "CameraFollow";
    static void Describe(engine::Fields<CameraFollow>& f) {
        f.Field("target", &CameraFollow::target);
    }

    engine::ObjectRef target;
    float XOffset = 0;
    float ZOffset = 0;

    void Start() override;
    void Update() override;
};
