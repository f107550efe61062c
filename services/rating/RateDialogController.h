#pragma once
// Decides, each time the menu scene starts, whether to ask for a store
// review: at most three times in the game's life, after ten minutes of play
// (stage 1), then from the fifth launch (stage 2), then from the fifteenth
// (stage 3). A stage is used up whether or not the remote switch
// "RCONF_IN_APP_REVIEW" let the review flow show. No prompt in the run that
// first stores the version marker, before the splash of the process has
// ended, or once the player has rated from the menu's rate panel.
#include "engine/Component.h"
#include "engine/Reflection.h"

class RateDialogController : public engine::Component {
public:
    static constexpr const char* kTypeName = "RateDialogController";
    static void Describe(engine::Fields<RateDialogController>&) {}

    static constexpr const char* MarkerKey = "Prevent_Update_Rating_1_22v";
    static constexpr const char* MarkerValue = "pupr122";
    static constexpr const char* Stage1Key = "Rate_Was_Opened";
    static constexpr const char* Stage2Key = "Rate_Was_Opened_2";
    static constexpr const char* Stage3Key = "Rate_Was_Opened_3";
    static constexpr const char* PlayMinutesKey = "Time_InGame_Rate";
    static constexpr const char* LaunchesKey = "TimesLaunched";
    static constexpr const char* RatedKey = "Already_Rated";
    static constexpr const char* SwitchKey = "RCONF_IN_APP_REVIEW";
    static constexpr int Stage1Minutes = 10;
    static constexpr int Stage2Launches = 5;
    static constexpr int Stage3Launches = 15;

    void Start() override;

private:
    void Open();
};
