/*
 * Start switches the vehicle's control mode once; Update then polls speed and gear and writes a
 * text only when its string has changed.
 */
#include "vehicles/KeyboardDriving.h"

#include <string>

#include "engine/Log.h"
#include "vehicles/Vehicles.h"

void KeyboardDriving::Start() {
    VehicleControl* v = vehicle.get();
    if (v == nullptr) {
        engine::Log::Error("KeyboardDriving: no vehicle to drive");
        return;
    }
    v->controlMode = ControlMode::simple;
}

void KeyboardDriving::Update() {
    const VehicleControl* v = vehicle.get();
    if (v == nullptr) {
        return;
    }
    if (engine::ui::Text* t = speedText.get()) {
        std::string s = std::to_string(vehicles::FloorToIntClamped(v->speed, 0, 100000));
        s += " KM/H";
        if (t->text != s) {
            t->text = s;
        }
    }
    if (engine::ui::Text* t = gearText.get()) {
        std::string g;
        // Gear 3 at speed 12 shows "GEAR 3" and gear 0 at speed 12 shows "GEAR R"; at speed 1 or
        // less the result is "GEAR N".
        if (v->currentGear >= 1 && v->speed > 1) {
            g = std::to_string(v->currentGear);
        } else if (v->speed > 1) {
            g = "R";
        } else {
            g = "N";
        }
        std::string s = "GEAR ";
        s += g;
        if (t->text != s) {
            t->text = s;
        }
    }
}
