#pragma once
// The back key. Every screen declares itself on top through one of the
// ImIn* setters; on each release of the back key, WhereIam closes or pauses
// whatever is on top, by scene index (0 menu, 1 road, 2 farm).
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class returnButton : public engine::Component {
public:
    static constexpr const char* kTypeName = "returnButton";
    static void Describe(engine::Fields<returnButton>& f);

    static inline engine::Ref<returnButton> Instance;

    int currentLevelID = -1;

    // Menu screens.
    bool inMainMenu = false;
    bool inMotoChoose = false;
    bool inLocation = false;
    bool inSteering = false;
    bool inUnlockCity = false;
    bool inSettings = false;
    bool inPP = false;
    bool inCredits = false;
    bool inQuit = false;
    bool inVideoAds = false;
    bool inRate = false;
    bool inPE = false;
    bool inCustomization = false;
    bool inSkins = false;
    bool inCabrioOffer = false;
    bool inDailyReward = false;

    // Level screens.
    bool inPaused = false;
    bool inGamePlay = false;
    bool inCarSelect = false;
    bool inTutorial = false;
    bool inPetSelect = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ImInMainMenu();
    void ImInMotoChoose();
    void ImInLocation();
    void ImInSteering();
    void ImInUnlockCity();
    void ImInSettings();
    void ImInPP();
    void ImInCredits();
    void ImInQuit();
    void ImInVideoAds();
    void ImInRate();
    void ImInPowerEngine();
    void ImInCustomization();
    void ImInSkins();
    void ImInCabrioOffer();
    void ImInDailyReward();

    void ImInGamePlay();
    void ImInPaused();
    void ImInCarSelect();
    void ImInTutorial();
    void ImInPetSelect();
    void ImInEndScreen();

    // One back-key action.
    void WhereIam();

private:
    void SetMenu(bool returnButton::*flag, bool keepDailyReward = false);
    void SetLevel(bool returnButton::*flag);
    void MenuBack();
};
