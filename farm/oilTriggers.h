#pragma once
// The oil field's trigger volumes:
//   triggerOilDialog    the player arriving at the field sees the oil dialog;
//   checkerTrailerOil   at the barrels: a trailer entering marks the trailer
//                       as there, the vehicle entering marks it as gone, so
//                       the flag tells which of the two came in last;
//   triggerOilBarrels   the barrels: the vehicle with a trailer there loads
//                       them (once per enabling, then the trigger switches
//                       itself off); without one, the trailer dialog. The
//                       walking farmer only ever sees the trailer dialog.
#include "engine/Component.h"
#include "engine/Reflection.h"
#include "engine/physics/TriggerEntries.h"

class triggerOilDialog : public engine::Component {
public:
    static constexpr const char* kTypeName = "triggerOilDialog";
    static void Describe(engine::Fields<triggerOilDialog>&) {}
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::TriggerEntries entries_;
};

class checkerTrailerOil : public engine::Component {
public:
    static constexpr const char* kTypeName = "checkerTrailerOil";
    static void Describe(engine::Fields<checkerTrailerOil>&) {}
    void OnTriggerEnter(engine::Collider& other) override;
};

class triggerOilBarrels : public engine::Component {
public:
    static constexpr const char* kTypeName = "triggerOilBarrels";
    static void Describe(engine::Fields<triggerOilBarrels>&) {}
    bool doOnce = false;
    void OnEnable() override { doOnce = false; }
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Load();
    engine::TriggerEntries entries_;
};
