#pragma once
// Makes another vehicle of the farm the driven one, as the farm's vehicle
// choice does after a selection (without closing its panel and without its
// camera reset): the vehicle-choice camera flag, "selectedCar", the
// activation of that vehicle, the driving camera's target, views and
// dashboard, the nitro button, the rider's skin, the end of an air-time
// count. Every hub it calls is tested for presence first.
#include "engine/Coroutine.h"

class AddCarSimulator;

class VehicleSwitch {
public:
    static constexpr float CamCarOffDelay = 0.75f;

    // Index 0..8, and the farm's activation component and driving camera exist.
    static bool CanRun(int index);
    static void Run(int index);
    // The switch routine of that index; other values do nothing.
    static void CallCar(AddCarSimulator& simulator, int index);
    // After 0.75 s of game time, the vehicle-choice camera flag goes off.
    static engine::Task CamCarOffLater();
};
