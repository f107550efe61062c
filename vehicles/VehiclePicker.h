#pragma once
// The vehicle choice of the vehicle test ground: one button per vehicle.
// A pick follows the farm's vehicle-change order: the walk ends, the choice
// is stored in "selectedCar", the vehicle is activated, then the camera
// takes the new target and its view points (and on the farm its dashboard).
#include "engine/Component.h"
#include "engine/Reflection.h"

class VehiclePicker : public engine::Component {
public:
    static constexpr const char* kTypeName = "VehiclePicker";
    static void Describe(engine::Fields<VehiclePicker>& f) {
        f.Method("Pick_Ursus", &VehiclePicker::Pick_Ursus)
            .Method("Pick_Bizon", &VehiclePicker::Pick_Bizon)
            .Method("Pick_Pickup", &VehiclePicker::Pick_Pickup)
            .Method("Pick_CornHarv", &VehiclePicker::Pick_CornHarv)
            .Method("Pick_Backhoe", &VehiclePicker::Pick_Backhoe)
            .Method("Pick_JD", &VehiclePicker::Pick_JD)
            .Method("Pick_Modern", &VehiclePicker::Pick_Modern)
            .Method("Pick_Cabrio", &VehiclePicker::Pick_Cabrio)
            .Method("Pick_Class", &VehiclePicker::Pick_Class);
    }

    void Pick(int index);
    void Pick_Ursus() { Pick(0); }
    void Pick_Bizon() { Pick(1); }
    void Pick_Pickup() { Pick(2); }
    void Pick_CornHarv() { Pick(3); }
    void Pick_Backhoe() { Pick(4); }
    void Pick_JD() { Pick(5); }
    void Pick_Modern() { Pick(6); }
    void Pick_Cabrio() { Pick(7); }
    void Pick_Class() { Pick(8); }
};
