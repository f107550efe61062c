/*
 * Changes the driven vehicle by calling the farm's hubs in a fixed sequence. Run checks its
 * preconditions through CanRun, stores the index, lets CallCar start the matching routine, and
 * then has each hub that exists refresh itself. CamCarOffLater is separate: Run sets the camera
 * flag but does not clear it, so the caller has to start that task.
 */
#include "onfoot/VehicleSwitch.h"

#include "customisation/skinsControllerLevel.h"
#include "engine/Engine.h"
#include "farm/carSelector.h"
#include "farm/featuresGUIController.h"
#include "farm/mapManager.h"
#include "farm/petRotation.h"
#include "farm/triggerBounce.h"
#include "vehicles/AddCarSimulator.h"
#include "vehicles/VehicleCamera.h"
#include "vehicles/VehicleHubs.h"

bool VehicleSwitch::CanRun(int index) {
    return index >= 0 && index < AddCarSimulator::kVehicleCount &&
           AddCarSimulator::Instance.get() != nullptr && VehicleCamera::Instance.get() != nullptr;
}

void VehicleSwitch::CallCar(AddCarSimulator& simulator, int index) {
    // The case numbers must agree with the indices stored in "selectedCar", or the stored choice
    // and the activated vehicle would differ.
    switch (index) {
    case 0:
        simulator.Car_Ursus();
        break;
    case 1:
        simulator.Car_Bizon();
        break;
    case 2:
        simulator.Car_Pickup();
        break;
    case 3:
        simulator.Car_CornHarv();
        break;
    case 4:
        simulator.Car_Backhoe();
        break;
    case 5:
        simulator.Car_JD();
        break;
    case 6:
        simulator.Car_Modern();
        break;
    case 7:
        simulator.Car_Cabrio();
        break;
    case 8:
        simulator.Car_Class();
        break;
    default:
        break;
    }
}

void VehicleSwitch::Run(int index) {
    if (!CanRun(index)) {
        return;
    }
    // Safe to dereference only because CanRun has just found the hub; the reference is not used
    // after CallCar.
    VehicleCamera& cam = *VehicleCamera::Instance.get();
    cam.Cam_Car_On();
    // Stored before CallCar and the hub calls, so whichever of them reads the setting finds the
    // new index.
    cam.engine().settings().SetInt("selectedCar", index);
    CallCar(*AddCarSimulator::Instance.get(), index);
    if (carSelector* cars = carSelector::Instance.get()) {
        cars->SyncToSelectedCar();
    }
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->NOS_Checker();
    }
    if (petRotation* pets = petRotation::Instance.get()) {
        pets->Check_Vehicle();
    }
    // The calls above may have ended the camera hub (a broken scene); look again.
    if (VehicleCamera* c = VehicleCamera::Instance.get()) {
        c->Target_Choose();
        c->SwitchView_Choose();
        c->Speedometer_Choose();
    }
    if (featuresGUIController* hud = featuresGUIController::Instance.get()) {
        hud->FunctionSelector();
    }
    if (skinsControllerLevel* skins = skinsControllerLevel::Instance.get()) {
        skins->Check_Skin_OnLevelStart();
    }
    if (trampolineManager* trampolines = trampolineManager::Instance.get()) {
        trampolines->Check_Car_Trampolines();
    }
    if (FarmAirTime* airTime = VehicleHubs::farmAirTime.get()) {
        airTime->StopTimer();
    }
}

engine::Task VehicleSwitch::CamCarOffLater() {
    co_await engine::WaitForSeconds(CamCarOffDelay);
    // Looked up after the wait, not before, because the scene and its camera hub may end during
    // the delay.
    if (VehicleCamera* cam = VehicleCamera::Instance.get()) {
        cam->Cam_Car_Off();
    }
}
