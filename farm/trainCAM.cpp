/*
 * Switches the player between driving and riding the train by showing and hiding cameras, buttons
 * and lights. Entering the volume leads to Train_On, which also starts the path follower and the
 * sound; Train_Off restores the driving view but leaves the train running. isTrainOn records which
 * of the two views is active and blocks boarding again during a ride. The remaining methods are
 * small switches, registered by name like the first two.
 */
#include "farm/trainCAM.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "farm/CarPath.h"
#include "farm/PlayerTrigger.h"
#include "farm/RideHubs.h"
#include "farm/RideSwitch.h"
#include "farm/mapManager.h"

using rides::Show;

void trainCAM::Describe(engine::Fields<trainCAM>& f) {
    f.Field("CamMoto", &trainCAM::CamMoto)
        .Field("CamTrain", &trainCAM::CamTrain)
        .Field("CamTrain2", &trainCAM::CamTrain2)
        .Field("UI_ButtonsSteering", &trainCAM::UI_ButtonsSteering)
        .Field("_carPathScript", &trainCAM::_carPathScript)
        .Field("button_Train", &trainCAM::button_Train)
        .Field("trainHorn", &trainCAM::trainHorn)
        .Field("trainSoundGlobal", &trainCAM::trainSoundGlobal)
        .Field("horn", &trainCAM::horn)
        .Field("lightsTrain", &trainCAM::lightsTrain)
        .Field("train_barrels_ground", &trainCAM::train_barrels_ground)
        .Field("train_barrels", &trainCAM::train_barrels)
        .Field("cam1_button", &trainCAM::cam1_button)
        .Field("cam2_button", &trainCAM::cam2_button)
        .Field("dialog_firstdrive", &trainCAM::dialog_firstdrive)
        .Field("isTrainOn", &trainCAM::isTrainOn);
    f.Method("Train_On", &trainCAM::Train_On)
        .Method("Train_Off", &trainCAM::Train_Off)
        .Method("Train_Start", &trainCAM::Train_Start)
        .Method("Train_Stop", &trainCAM::Train_Stop)
        .Method("Train_Horn", &trainCAM::Train_Horn)
        .Method("Train_Cam1", &trainCAM::Train_Cam1)
        .Method("Train_Cam2", &trainCAM::Train_Cam2)
        .Method("Button_Cam1", &trainCAM::Button_Cam1)
        .Method("Button_Cam2", &trainCAM::Button_Cam2)
        .Method("Train_Barrels_Ground_On", &trainCAM::Train_Barrels_Ground_On)
        .Method("Train_Barrels_Ground_Off", &trainCAM::Train_Barrels_Ground_Off)
        .Method("Train_Barrels_On", &trainCAM::Train_Barrels_On)
        .Method("Train_Barrels_Off", &trainCAM::Train_Barrels_Off)
        .Method("Exit_Dialog_FirstDrive", &trainCAM::Exit_Dialog_FirstDrive);
}

// Other components, such as the oil triggers, reach the train through this reference, which the
// latest trainCAM to awake takes over.
void trainCAM::Awake() {
    Instance = engine::Ref<trainCAM>(this);
}

void trainCAM::OnTriggerEnter(engine::Collider& other) {
    // The ride flag is tested first, so entries during a ride never reach the filter. Only this
    // path has the guard: Train_On called directly runs in full each time.
    if (isTrainOn || !farm_jobs::IsPlayer(other) || !entries_.First(other)) {
        return;
    }
    Train_On();
    engine::Settings& prefs = engine::Prefs();
    // Only the key's presence is tested, so the stored value has no effect here. The key is
    // written as soon as the dialog is shown, not when it is closed.
    if (!prefs.HasKey(kFirstDialogKey)) {
        Show(dialog_firstdrive, true);
        rides::HideBanner();
        prefs.SetString(kFirstDialogKey, kFirstDialogValue);
    }
}

// Resets to the first train camera whatever the last ride ended with; Train_Off has already put
// the camera buttons back to match.
void trainCAM::Train_On() {
    Show(CamMoto, false);
    Show(CamTrain, true);
    Show(CamTrain2, false);
    Show(UI_ButtonsSteering, false);
    // Train_Start plays this source and starts the path, so both components are enabled before it
    // is called.
    if (engine::AudioSource* s = trainSoundGlobal.get()) {
        s->SetEnabled(true);
    }
    if (CarPath* path = _carPathScript.get()) {
        path->SetEnabled(true);
    }
    Train_Start();
    Show(button_Train, true);
    isTrainOn = true;
    farm_jobs::ReleaseVehicle();
    // Night and rain are checked once, at boarding; a change during the ride does not switch the
    // lights on from here.
    if (rides::NightOrRain()) {
        Show(lightsTrain, true);
    }
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_Train();
    }
}

// Calls neither Train_Stop nor disables the path follower, so the train and its sound go on after
// the player has left.
void trainCAM::Train_Off() {
    Show(CamMoto, true);
    Show(CamTrain, false);
    Show(CamTrain2, false);
    // Train_On does not touch the two camera buttons, so they are reset here; otherwise a ride
    // left on camera 2 would start the next one with camera 1 and the buttons for camera 2.
    Button_Cam1();
    Show(UI_ButtonsSteering, true);
    Show(button_Train, false);
    isTrainOn = false;
    if (rides::NightOrRain()) {
        Show(lightsTrain, false);
    }
    if (FarmTrainExitAds* ads = RideHubs::exitAds.get()) {
        ads->ShowInterstitial_ExitTrain();
    }
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Firebase_Train_Off();
    }
}

// Path and sound are looked up separately, so a missing one does not keep the other from starting.
void trainCAM::Train_Start() {
    if (CarPath* path = _carPathScript.get()) {
        path->TrainStart_CarPath();
    }
    if (engine::AudioSource* s = trainSoundGlobal.get()) {
        s->Play();
    }
}

// Halts the path and the sound but leaves isTrainOn and the cameras alone, so a stop does not end
// the ride.
void trainCAM::Train_Stop() {
    if (CarPath* path = _carPathScript.get()) {
        path->TrainStop_CarPath();
    }
    if (engine::AudioSource* s = trainSoundGlobal.get()) {
        s->Stop();
    }
}

// Played as a one-shot on its own source, so it does not interrupt the running sound.
void trainCAM::Train_Horn() {
    if (engine::AudioSource* s = trainHorn.get()) {
        s->PlayOneShot(horn);
    }
}

// The camera methods switch only the view and the Button_ methods only the buttons; a full change
// of camera needs one of each.
void trainCAM::Train_Cam1() {
    Show(CamTrain, true);
    Show(CamTrain2, false);
}

void trainCAM::Train_Cam2() {
    Show(CamTrain2, true);
    Show(CamTrain, false);
}

void trainCAM::Button_Cam1() {
    Show(cam1_button, true);
    Show(cam2_button, false);
}

void trainCAM::Button_Cam2() {
    Show(cam2_button, true);
    Show(cam1_button, false);
}

// The barrels on the ground and those on the wagon are independent switches. The oil triggers call
// them in opposite pairs, so that the load appears in one place at a time.
void trainCAM::Train_Barrels_Ground_On() {
    Show(train_barrels_ground, true);
}

void trainCAM::Train_Barrels_Ground_Off() {
    Show(train_barrels_ground, false);
}

void trainCAM::Train_Barrels_On() {
    Show(train_barrels, true);
}

void trainCAM::Train_Barrels_Off() {
    Show(train_barrels, false);
}

// The hub closes the dialog when there is one; without it the dialog is hidden directly, so the
// button works either way.
void trainCAM::Exit_Dialog_FirstDrive() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Exit_Dialog(dialog_firstdrive.get());
    } else {
        Show(dialog_firstdrive, false);
    }
}
