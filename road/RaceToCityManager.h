#pragma once
// The way from demolition to the farm: in the first demolition round a
// player who never finished the farm tutorial may be offered, under remote
// control, a button that takes him straight to the farm map. It is offered
// at most once in the player's history.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class RaceToCityManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "RaceToCityManager";
    static void Describe(engine::Fields<RaceToCityManager>& f);

    static constexpr const char* kNeverAgainKey = "CITYPROMO_NEVERAGAIN";
    static constexpr const char* kNeverAgainValue = "disable";
    static constexpr const char* kCityUnlockedKey = "City_Unlocked";
    static constexpr const char* kCityUnlockedValue = "ciun";
    static constexpr const char* kCityModeKey = "City_Gameplay";
    static constexpr const char* kCityModeValue = "ci";
    static constexpr const char* kEnabledKey = "RCONF_CITYPROMO_ENABLED";
    static constexpr const char* kTutorialDoneKey = "Tutorial_Done";

    static inline engine::Ref<RaceToCityManager> Instance;

    engine::ObjectRef City_Promo_demo_button;

    void Awake() override;
    void OnDestroy() override;

    // Shows the button when the farm tutorial is not done, the remote switch
    // is on and the promotion was never taken; hides it otherwise.
    void RTC_Check_For_Promo();
    // The button: the farm becomes the mode and the farm map loads. Acts
    // once, and only while the button shows.
    void Load_City_Level();

private:
    bool taken_ = false;
};
