/*
 * Passes one vehicle index through the walk, the settings, the simulator and the camera in that
 * order; the simulator and the camera are each skipped when they have no live instance.
 */
#include "vehicles/VehiclePicker.h"

#include "engine/Engine.h"
#include "onfoot/OnFootState.h"
#include "onfoot/VehicleEnterExit.h"
#include "vehicles/AddCarSimulator.h"
#include "vehicles/VehicleCamera.h"

void VehiclePicker::Pick(int index) {
    VehicleEnterExit::EndWalkForSelect(index);
    engine().settings().SetInt("selectedCar", index);
    if (AddCarSimulator* sim = AddCarSimulator::Instance.get()) {
        sim->Activate(index);
    }
    if (VehicleCamera* cam = VehicleCamera::Instance.get()) {
        cam->Target_Choose();
        cam->SwitchView_Choose();
        if (cam->onFarm()) {
            cam->Speedometer_Choose(); // the road keeps its one speedometer
        }
    }
}
