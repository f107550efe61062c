#pragma once
// What the driving hub needs of the farm's machines and HUD. Each farm
// component implements its interface and registers itself here when it is
// created (the static `Instance` of that component); the hub reaches them
// only through these liveness-checked handles, so a scene without one of
// them simply has no receiver for that call.
#include "engine/Handles.h"

// A harvester's header (`headerController`).
class HarvesterHeader {
public:
    virtual ~HarvesterHeader() = default;
    virtual void PutUp() = 0;
    virtual void PutDown() = 0;
    virtual void PutUpForce() = 0;
};

// A harvester's unloading pipe (`pipeController`).
class HarvesterPipe {
public:
    virtual ~HarvesterPipe() = default;
    virtual void PipeOpen() = 0;
    virtual void PipeClosed() = 0;
    virtual void PipeClosed_Force() = 0;
};

// The backhoe's bucket (`diggerToucher`).
class DiggerRelease {
public:
    virtual ~DiggerRelease() = default;
    virtual void ReleaseDigger() = 0;
};

// The hitch of one machine kind (`attachVehicle`, `attachVehicle_przyczepa`,
// `attachVehicle_cysterna`, `attachVehicle_plug`): its detach.
class MachineHitch {
public:
    virtual ~MachineHitch() = default;
    virtual void Detach() = 0;
};

// The farm HUD's function buttons (`featuresGUIController`).
class FarmFunctionButtons {
public:
    virtual ~FarmFunctionButtons() = default;
    virtual void Detach_Machine_Button_Activate() = 0;
    virtual void Detach_Machine_Button_Deactivate() = 0;
};

// The farm hub (`mapManager`): what the driving hub calls of it.
class FarmMapHub {
public:
    virtual ~FarmMapHub() = default;
    virtual void AudioMap_Plop() = 0;
    virtual void Firebase_Drop_Backhoe() = 0;
    virtual void ShowInterstitial_ExitMap() = 0;
};

// The map view's touch controller (`TouchCamera`) and its pinch hint (`pinchMap`).
class MapTouchCamera {
public:
    virtual ~MapTouchCamera() = default;
    virtual void UpdateCameraPos() = 0;
};
class MapPinchHint {
public:
    virtual ~MapPinchHint() = default;
    virtual void Pinch_Show() = 0;
};

struct FarmMachineHubs {
    static inline engine::Ref<HarvesterHeader> header; // the last header created
    static inline engine::Ref<HarvesterPipe> pipe;     // the last pipe created
    static inline engine::Ref<DiggerRelease> digger;
    static inline engine::Ref<MachineHitch> baler;   // prasa
    static inline engine::Ref<MachineHitch> trailer; // przyczepa
    static inline engine::Ref<MachineHitch> tank;    // cysterna
    static inline engine::Ref<MachineHitch> plough;  // plug
    static inline engine::Ref<FarmFunctionButtons> functionButtons;
    static inline engine::Ref<FarmMapHub> map;
    static inline engine::Ref<MapPinchHint> pinch;
};
