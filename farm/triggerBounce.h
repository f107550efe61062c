#pragma once
// A trampoline: the player's vehicle driving onto it is thrown up by an
// impulse in the next physics step. Three seconds after it starts (and after
// every change of vehicle, through the trampoline group) it looks up the
// driven vehicle; a throw due before that waits for it.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerEntries.h"

class triggerBounce : public engine::Component {
public:
    static constexpr const char* kTypeName = "triggerBounce";
    static void Describe(engine::Fields<triggerBounce>& f) {
        f.Field("bounceAmount", &triggerBounce::bounceAmount)
            .Method("Check_Car_Bounce", &triggerBounce::Check_Car_Bounce);
    }
    static constexpr float kLookupDelay = 3;

    bool bounce = false;
    float bounceAmount = 90000; // N*s, straight up
    engine::Ref<engine::Rigidbody> rb_car;
    engine::ObjectRef car;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Finds the vehicle of "selectedCar" by its object's name.
    void Check_Car_Bounce();

    // The vehicle object's name for a "selectedCar" value; empty for others.
    static std::string_view VehicleName(int selectedCar);
    // The stunt number of a trampoline by its name ("Trampoline" 1,
    // "Trampoline2".."Trampoline8"), 0 for any other name.
    static int StuntNumber(std::string_view name);

private:
    engine::Task LookUpLater();
    engine::TriggerEntries entries_;
};

// The trampoline group: points every trampoline at the newly driven vehicle.
class trampolineManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "trampolineManager";
    static void Describe(engine::Fields<trampolineManager>& f) {
        f.Field("trampolines", &trampolineManager::trampolines)
            .Method("Check_Car_Trampolines", &trampolineManager::Check_Car_Trampolines);
    }
    static inline engine::Ref<trampolineManager> Instance;

    std::vector<engine::ObjectRef> trampolines;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance.get() == this) {
            Instance = nullptr;
        }
    }
    void Check_Car_Trampolines();
};
