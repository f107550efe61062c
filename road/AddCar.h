#pragma once
// Makes the stored vehicle the only one on the road: before its first frame
// it switches that vehicle on and removes the other eight. A stored index
// outside 0..8 is read as 0, the index of a player who never chose.
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class AddCar : public engine::Component {
public:
    static constexpr const char* kTypeName = "AddCar";
    static void Describe(engine::Fields<AddCar>& f) { f.Field("bikeObj", &AddCar::bikeObj); }

    static constexpr int kVehicleCount = 9;

    // The nine vehicles in vehicle-index order.
    std::vector<engine::ObjectRef> bikeObj;

    void Start() override;

    // The stored index as the road reads it.
    static int SelectedVehicle();
};
