#pragma once
// What the rides need of farm components that are not part of them: the
// oil train's dialogs and the train exit's interstitial pacing. Their owners
// register here when they are created; without one the rides run on and
// only log what they would have asked for.
#include "engine/Handles.h"

class FarmTrainDialogs {
public:
    virtual ~FarmTrainDialogs() = default;
    // The player at one of the train's oil stations (once per station and scene).
    virtual void ShowOil_Train_Dialog() = 0;
    // The wagon loaded at the oil station, and unloaded at the port.
    virtual void ShowOil_TrainCollected_Dialog() = 0;
    virtual void ShowOil_TrainEndStation_Dialog() = 0;
};

class FarmTrainExitAds {
public:
    virtual ~FarmTrainExitAds() = default;
    // Counts the train exits and shows the train's interstitial at its limit.
    virtual void ShowInterstitial_ExitTrain() = 0;
};

struct RideHubs {
    static inline engine::Ref<FarmTrainDialogs> dialogs;
    static inline engine::Ref<FarmTrainExitAds> exitAds;
};
