#pragma once
// The train ride. Its component sits on the boarding volume at the
// station: the player's vehicle (or the walking farmer) entering it boards
// the train. Boarding never moves the vehicle: its inputs are let go, the
// driving buttons hide and the chase camera gives way to the train's
// cameras; leaving switches back. Once its path follower is enabled (at the
// first boarding at the latest) the train runs its track whatever the ride
// does. It also holds the oil barrels shown at the station and on the wagon.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/physics/TriggerEntries.h"

class CarPath;

class trainCAM : public engine::Component {
public:
    static constexpr const char* kTypeName = "trainCAM";
    static void Describe(engine::Fields<trainCAM>& f);

    static constexpr const char* kFirstDialogKey = "FirstDialog_TrainDrive";
    static constexpr const char* kFirstDialogValue = "fdtd";

    static inline engine::Ref<trainCAM> Instance;

    engine::ObjectRef CamMoto;
    engine::ObjectRef CamTrain;
    engine::ObjectRef CamTrain2;
    engine::ObjectRef UI_ButtonsSteering;
    engine::Ref<CarPath> _carPathScript;
    engine::ObjectRef button_Train;
    engine::Ref<engine::AudioSource> trainHorn;
    engine::Ref<engine::AudioSource> trainSoundGlobal;
    engine::AudioClip horn;
    engine::ObjectRef lightsTrain;
    engine::ObjectRef train_barrels_ground;
    engine::ObjectRef train_barrels;
    engine::ObjectRef cam1_button;
    engine::ObjectRef cam2_button;
    engine::ObjectRef dialog_firstdrive;
    bool isTrainOn = false;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Train_On();
    void Train_Off();
    void Train_Start();
    void Train_Stop();
    void Train_Horn();
    void Train_Cam1();
    void Train_Cam2();
    void Button_Cam1();
    void Button_Cam2();
    void Train_Barrels_Ground_On();
    void Train_Barrels_Ground_Off();
    void Train_Barrels_On();
    void Train_Barrels_Off();
    // The first-ride dialog's close button.
    void Exit_Dialog_FirstDrive();

private:
    engine::TriggerEntries entries_;
};
