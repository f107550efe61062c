/*
 * Turns a release of the back key into at most one call on the current scene's hub. Screens raise
 * their flag through the setters, which first clear the rest of their group, and WhereIam then
 * picks the hub operation from the scene index and the raised flag. The dispatch itself changes no
 * flag: the operation it calls has to declare the next screen, or the next press would repeat the
 * same call.
 */
#include "navigation/returnButton.h"

#include <array>

#include "engine/Engine.h"
#include "navigation/BackKeyHubs.h"

namespace {
using Flag = bool returnButton::*;

// A menu flag missing here would stay raised after another screen is declared, and MenuBack could
// then act on the wrong screen. The size must equal the number of entries: a larger one would fill
// the rest with null member pointers, which SetMenu would dereference.
constexpr std::array<Flag, 16> kMenuFlags = {&returnButton::inMainMenu,
                                             &returnButton::inMotoChoose,
                                             &returnButton::inLocation,
                                             &returnButton::inSteering,
                                             &returnButton::inUnlockCity,
                                             &returnButton::inSettings,
                                             &returnButton::inPP,
                                             &returnButton::inCredits,
                                             &returnButton::inQuit,
                                             &returnButton::inVideoAds,
                                             &returnButton::inRate,
                                             &returnButton::inPE,
                                             &returnButton::inCustomization,
                                             &returnButton::inSkins,
                                             &returnButton::inCabrioOffer,
                                             &returnButton::inDailyReward};

// SetLevel clears this group and leaves the menu flags alone, which is enough because WhereIam
// reads one group per scene.
constexpr std::array<Flag, 5> kLevelFlags = {&returnButton::inPaused, &returnButton::inGamePlay,
                                             &returnButton::inCarSelect, &returnButton::inTutorial,
                                             &returnButton::inPetSelect};

// These must match the indices ActiveSceneIndex returns; a scene with another index falls to the
// default case and ignores the back key.
constexpr int kMenuScene = 0;
constexpr int kRoadScene = 1;
constexpr int kFarmScene = 2;
} // namespace

void returnButton::Describe(engine::Fields<returnButton>& f) {
    f.Method("ImInMainMenu", &returnButton::ImInMainMenu)
        .Method("ImInMotoChoose", &returnButton::ImInMotoChoose)
        .Method("ImInLocation", &returnButton::ImInLocation)
        .Method("ImInSteering", &returnButton::ImInSteering)
        .Method("ImInUnlockCity", &returnButton::ImInUnlockCity)
        .Method("ImInSettings", &returnButton::ImInSettings)
        .Method("ImInPP", &returnButton::ImInPP)
        .Method("ImInCredits", &returnButton::ImInCredits)
        .Method("ImInQuit", &returnButton::ImInQuit)
        .Method("ImInVideoAds", &returnButton::ImInVideoAds)
        .Method("ImInRate", &returnButton::ImInRate)
        .Method("ImInPowerEngine", &returnButton::ImInPowerEngine)
        .Method("ImInCustomization", &returnButton::ImInCustomization)
        .Method("ImInSkins", &returnButton::ImInSkins)
        .Method("ImInCabrioOffer", &returnButton::ImInCabrioOffer)
        .Method("ImInDailyReward", &returnButton::ImInDailyReward)
        .Method("ImInGamePlay", &returnButton::ImInGamePlay)
        .Method("ImInPaused", &returnButton::ImInPaused)
        .Method("ImInCarSelect", &returnButton::ImInCarSelect)
        .Method("ImInTutorial", &returnButton::ImInTutorial)
        .Method("ImInPetSelect", &returnButton::ImInPetSelect)
        .Method("ImInEndScreen", &returnButton::ImInEndScreen)
        .Method("WhereIam", &returnButton::WhereIam);
}

void returnButton::Awake() {
    Instance = this;
}

void returnButton::Start() {
    // Read once here. Until then the index is -1, which matches no scene in WhereIam, so a press
    // does nothing.
    currentLevelID = engine::SceneManager::ActiveSceneIndex();
}

void returnButton::Update() {
    if (engine().input().BackReleased()) {
        WhereIam();
    }
}

// Leaves one menu flag raised, or two when the daily reward's is kept and was already up.
void returnButton::SetMenu(Flag flag, bool keepDailyReward) {
    for (Flag f : kMenuFlags) {
        if (keepDailyReward && f == &returnButton::inDailyReward) {
            continue;
        }
        this->*f = false;
    }
    // Raised after the loop, since the loop clears this flag too.
    this->*flag = true;
}

void returnButton::SetLevel(Flag flag) {
    for (Flag f : kLevelFlags) {
        this->*f = false;
    }
    this->*flag = true;
}

void returnButton::ImInMainMenu() {
    SetMenu(&returnButton::inMainMenu);
}
void returnButton::ImInMotoChoose() {
    SetMenu(&returnButton::inMotoChoose);
}
void returnButton::ImInLocation() {
    SetMenu(&returnButton::inLocation);
}
void returnButton::ImInSteering() {
    SetMenu(&returnButton::inSteering);
}
void returnButton::ImInUnlockCity() {
    SetMenu(&returnButton::inUnlockCity);
}
void returnButton::ImInSettings() {
    SetMenu(&returnButton::inSettings);
}
void returnButton::ImInPP() {
    SetMenu(&returnButton::inPP);
}
void returnButton::ImInCredits() {
    SetMenu(&returnButton::inCredits);
}
void returnButton::ImInQuit() {
    // The daily reward flag survives beneath the quit panel. MenuBack tests inQuit first, so a
    // press closes the quit panel and not the reward.
    SetMenu(&returnButton::inQuit, true);
}
void returnButton::ImInVideoAds() {
    SetMenu(&returnButton::inVideoAds);
}
void returnButton::ImInRate() {
    SetMenu(&returnButton::inRate);
}
void returnButton::ImInPowerEngine() {
    SetMenu(&returnButton::inPE);
}
void returnButton::ImInCustomization() {
    SetMenu(&returnButton::inCustomization);
}
void returnButton::ImInSkins() {
    SetMenu(&returnButton::inSkins);
}
void returnButton::ImInCabrioOffer() {
    SetMenu(&returnButton::inCabrioOffer);
}
void returnButton::ImInDailyReward() {
    SetMenu(&returnButton::inDailyReward);
}

void returnButton::ImInGamePlay() {
    SetLevel(&returnButton::inGamePlay);
}
void returnButton::ImInPaused() {
    SetLevel(&returnButton::inPaused);
}
// Clears both flags that WhereIam tests in a level, so back presses do nothing until ImInGamePlay
// or ImInPaused is called; the same holds for the tutorial and the pet choice.
void returnButton::ImInCarSelect() {
    SetLevel(&returnButton::inCarSelect);
}
void returnButton::ImInTutorial() {
    SetLevel(&returnButton::inTutorial);
}
void returnButton::ImInPetSelect() {
    SetLevel(&returnButton::inPetSelect);
}

// Raises no flag, so the back key is idle in the road and farm scenes until play or pause is
// declared again. The other level flags keep their values, which WhereIam does not read.
void returnButton::ImInEndScreen() {
    inPaused = false;
    inGamePlay = false;
}

// The first raised flag in this order decides. From the credits, for example, three presses lead
// through Exit_Credits_Panel to the settings, through MainMenu to the main menu, and then to
// Open_Quit_Panel. With no flag raised nothing happens.
void returnButton::MenuBack() {
    MenuBackKeyHub* menu = BackKeyHubs::menu.get();
    // Rule 16 needs only the daily reward panel; every other rule the hub.
    if (inMainMenu) {
        if (menu)
            menu->Open_Quit_Panel();
    } else if (inMotoChoose) {
        if (menu)
            menu->MainMenu();
    } else if (inLocation) {
        // The mode choice is not left by the back key.
    } else if (inSteering) {
        if (menu)
            menu->backFromSteering();
    } else if (inUnlockCity) {
        if (menu)
            menu->race();
    } else if (inSettings) {
        if (menu)
            menu->MainMenu();
    } else if (inPP) {
        if (menu)
            menu->Exit_PP_Panel();
    } else if (inCredits) {
        if (menu)
            menu->Exit_Credits_Panel();
    } else if (inQuit) {
        if (menu)
            menu->Exit_Quit_Panel();
    } else if (inVideoAds) {
        if (menu)
            menu->backFromVideoPanel();
    } else if (inRate) {
        if (menu)
            menu->Exit_Rate_Panel();
    } else if (inPE) {
        if (menu)
            menu->Exit_PowerEngine_Panel();
    } else if (inCustomization) {
        if (menu)
            menu->Exit_Customization_Panel();
    } else if (inSkins) {
        if (menu)
            menu->Exit_Skins_Panel();
    } else if (inCabrioOffer) {
        if (menu)
            menu->Exit_CabrioOffer_Panel();
    } else if (inDailyReward) {
        // Looked up on its own, so the reward panel closes even when the menu hub is gone.
        if (DailyRewardBackKeyHub* daily = BackKeyHubs::dailyReward.get()) {
            daily->CloseDailyRewardPanel();
        }
    }
}

void returnButton::WhereIam() {
    switch (currentLevelID) {
    case kMenuScene:
        MenuBack();
        break;
    case kRoadScene:
        if (RoadBackKeyHub* road = BackKeyHubs::road.get()) {
            // The else is needed here and in the farm case: openOptionsPanel raises inPaused
            // during the call, and a separate second test would close the panel again on the same
            // press.
            if (inGamePlay) {
                road->openOptionsPanel();
            } else if (inPaused) {
                road->closeOptionsPanel();
            }
        }
        break;
    case kFarmScene:
        // With the vehicle choice, pet choice, tutorial or locked-vehicle
        // pop-up on top neither flag is set, so nothing happens.
        if (FarmBackKeyHub* farm = BackKeyHubs::farm.get()) {
            if (inGamePlay) {
                farm->pauseMap();
            } else if (inPaused) {
                farm->unpauseMap();
            }
        }
        break;
    default:
        break;
    }
}
