/*
 * Steps the player through the tutorial and keeps the page index in the settings store. Start
 * shows the intro until the done key exists; the intro's two buttons either open the pages or go
 * straight to play. An arrow press goes through Turn, which checks the stored page, stores the new
 * one and then has Dialog_Checker and leftRightButtonHandler redraw. The first reads the store and
 * the second selectedDialog, so both have to agree before the arrows are set.
 */
#include "farm/tutorialController.h"

#include <string>
#include <variant>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/SceneUi.h"
#include "farm/mapManager.h"
#include "navigation/returnButton.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "services/analytics/AnalyticsExtra.h"

using engine::ui::SetActive;

namespace {

void Event(const std::string& name) {
    AnalyticsExtra::Log(name);
}

void Click() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->AudioMap_Plop();
    }
}

void Banner(bool show) {
    if (mapManager* hub = mapManager::Instance.get()) {
        if (show) {
            hub->Show_Admob_Banner();
        } else {
            hub->Hide_Admob_Banner();
        }
    }
}

// Takes the state as a member pointer, so callers name the state and the test for a missing button
// object stays in one place.
void BackKey(void (returnButton::*state)()) {
    if (returnButton* back = returnButton::Instance.get()) {
        (back->*state)();
    }
}

} // namespace

void tutorialController::Describe(engine::Fields<tutorialController>& f) {
    f.Field("selectedDialog", &tutorialController::selectedDialog)
        .Field("leftButton", &tutorialController::leftButton)
        .Field("rightButton", &tutorialController::rightButton)
        .Field("dialogNmb", &tutorialController::dialogNmb)
        .Field("dialogParent", &tutorialController::dialogParent)
        .Field("gameGUI", &tutorialController::gameGUI)
        .Field("pointFinger", &tutorialController::pointFinger);
    f.Method("Tutorial_Button_Start", &tutorialController::Tutorial_Button_Start)
        .Method("Button_Play_First", &tutorialController::Button_Play_First)
        .Method("Right_Arrow", &tutorialController::Right_Arrow)
        .Method("Left_Arrow", &tutorialController::Left_Arrow)
        .Method("Button_Play_Tut", &tutorialController::Button_Play_Tut)
        .Method("Tutorial_Pausa_Menu", &tutorialController::Tutorial_Pausa_Menu);
}

void tutorialController::Start() {
    if (static_cast<int>(dialogNmb.size()) != kPageCount + 1) {
        engine::Log::Warning("tutorialController: dialogNmb holds " +
                             std::to_string(dialogNmb.size()) +
                             " objects instead of 13 (twelve pages and the intro); the missing "
                             "ones are skipped");
    }
    // The key's presence decides, not its value. Returning here leaves the HUD, banner and back
    // key as they were.
    if (engine().settings().HasKey(kDoneKey)) {
        return;
    }
    StorePage(0);
    if (kIntro < static_cast<int>(dialogNmb.size())) {
        SetActive(dialogNmb[kIntro], true);
    }
    SetActive(gameGUI, false);
    Banner(false);
    leftRightButtonHandler();
    BackKey(&returnButton::ImInTutorial);
}

void tutorialController::StorePage(int page) {
    engine().settings().SetInt(kPageKey, page);
    // Reading the value back keeps the member equal to what the store holds.
    selectedDialog = engine().settings().GetInt(kPageKey, page);
}

int tutorialController::StoredPage() {
    engine::Settings& prefs = engine().settings();
    const auto stored = prefs.Get(kPageKey);
    if (!stored) {
        return 0;
    }
    // get_if gives null for a value of another type, so a stored text is rejected just like -1 or
    // 12.
    if (const auto* page = std::get_if<std::int32_t>(&*stored);
        page != nullptr && *page >= 0 && *page < kPageCount) {
        return *page;
    }
    engine::Log::Warning("tutorialController: the stored page \"selectedDialog\" (" +
                         engine::SettingValueToText(*stored) +
                         ") is not one of 0..11; page 1 is shown");
    SetMoto0IfException();
    return 0;
}

void tutorialController::SetMoto0IfException() {
    StorePage(0);
}

void tutorialController::Dialog_Checker() {
    const int k = StoredPage();
    // The loop stops before index 12, so the intro is left alone whatever page is chosen.
    for (int i = 0; i < kPageCount && i < static_cast<int>(dialogNmb.size()); ++i) {
        SetActive(dialogNmb[static_cast<std::size_t>(i)], i == k);
    }
    // Event numbers start at 1: stored page 3 logs tutorial_page_4.
    Event("tutorial_page_" + std::to_string(k + 1));
}

void tutorialController::leftRightButtonHandler() {
    SetActive(leftButton, selectedDialog > 0);
    SetActive(rightButton, selectedDialog != kPageCount - 1);
}

// Tests without repairing, so that Turn can tell a bad value from a real page before StoredPage
// overwrites it with 0.
bool tutorialController::StoredPageValid() const {
    const auto stored = engine().settings().Get(kPageKey);
    if (!stored) {
        return true; // none stored yet: page 1
    }
    const auto* page = std::get_if<std::int32_t>(&*stored);
    return page != nullptr && *page >= 0 && *page < kPageCount;
}

void tutorialController::Turn(int step) {
    if (!StoredPageValid()) {
        // Repaired to page 1, which is shown; the press turns no page.
        Dialog_Checker();
        // Dialog_Checker has just repaired the store and selectedDialog through StoredPage, so the
        // arrows have to be set after it.
        leftRightButtonHandler();
        return;
    }
    // From page 11 a step of +1 gives 12 and from page 0 a step of -1 gives -1; both are dropped
    // before the click sound and the event.
    const int next = StoredPage() + step;
    if (next < 0 || next >= kPageCount) {
        // The arrow towards that end is hidden; a press that still arrives
        // changes nothing.
        return;
    }
    Click();
    StorePage(next);
    Dialog_Checker();
    leftRightButtonHandler();
}

void tutorialController::Right_Arrow() {
    Turn(+1);
}

void tutorialController::Left_Arrow() {
    Turn(-1);
}

void tutorialController::Tutorial_Button_Start() {
    // Resumes at the stored page, which Start has set to 0 on a first visit.
    selectedDialog = StoredPage();
    Dialog_Checker();
    leftRightButtonHandler();
    SetActive(dialogParent, true);
    if (kIntro < static_cast<int>(dialogNmb.size())) {
        SetActive(dialogNmb[kIntro], false);
    }
    // Stored on starting, not on finishing, so leaving halfway does not bring the intro back.
    engine().settings().SetString(kDoneKey, kDoneValue);
    Click();
    Banner(false);
    Event(sdk::AnalyticsSdk::kEventTutorialBegin);
}

void tutorialController::Button_Play_First() {
    if (kIntro < static_cast<int>(dialogNmb.size())) {
        SetActive(dialogNmb[kIntro], false);
    }
    engine().settings().SetString(kDoneKey, kDoneValue);
    SetActive(gameGUI, true);
    PointAt_Finger();
    Click();
    BackKey(&returnButton::ImInGamePlay);
    Banner(true);
    Event("tutorial_skipped");
}

void tutorialController::Button_Play_Tut() {
    SetActive(dialogParent, false);
    SetActive(gameGUI, true);
    PointAt_Finger();
    Click();
    BackKey(&returnButton::ImInGamePlay);
    Banner(true);
    Event(sdk::AnalyticsSdk::kEventTutorialComplete);
}

void tutorialController::Tutorial_Pausa_Menu() {
    // The reset comes first because both calls below depend on it.
    StorePage(0);
    leftRightButtonHandler();
    Dialog_Checker();
    SetActive(dialogParent, true);
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->unpauseMap();
    }
    SetActive(gameGUI, false);
    BackKey(&returnButton::ImInTutorial);
    Banner(false);
    Event("tutorial_frommenu");
}

void tutorialController::PointAt_Finger() {
    if (engine().settings().HasKey(kFingerKey)) {
        return;
    }
    StartCoroutine(PointFingerIE());
}

engine::Task tutorialController::PointFingerIE() {
    // Stored before the wait, so leaving the scene during the 3 s does not show the finger again
    // next time.
    engine().settings().SetString(kFingerKey, kFingerValue);
    SetActive(pointFinger, true);
    co_await engine::WaitForSeconds(kFingerSeconds);
    SetActive(pointFinger, false);
}
