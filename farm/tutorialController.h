#pragma once
// The farm map's first-visit tutorial: an intro page that offers to start
// the tutorial or to play at once, twelve pages browsed with left and right
// arrows, and a play button that closes them; the pause menu reopens them
// at page 1. After the first close or skip ever, a pointing finger shows
// for 3 s. The pages' content is scene data: this component only decides
// which page is visible, when the driving HUD is hidden (the game is not
// paused, the hidden HUD keeps the player from driving), the banner, the
// back-key state and the analytics events.
//
// The current page is kept as "selectedDialog" and read back from the store
// by every page operation; a stored page that is not one of 0..11 is logged
// and page 1 (index 0) shown instead.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class tutorialController : public engine::Component {
public:
    static constexpr const char* kTypeName = "tutorialController";
    static void Describe(engine::Fields<tutorialController>& f);

    static constexpr int kPageCount = 12;
    // dialogNmb holds the twelve pages, then the intro.
    static constexpr int kIntro = kPageCount;
    static constexpr float kFingerSeconds = 3;
    static constexpr const char* kDoneKey = "Tutorial_Done";
    static constexpr const char* kDoneValue = "tudo";
    static constexpr const char* kPageKey = "selectedDialog";
    static constexpr const char* kFingerKey = "PointFinger_Done";
    static constexpr const char* kFingerValue = "podo";

    std::int32_t selectedDialog = 0;
    engine::ObjectRef leftButton;
    engine::ObjectRef rightButton;
    std::vector<engine::ObjectRef> dialogNmb;
    engine::ObjectRef dialogParent;
    engine::ObjectRef gameGUI;
    engine::ObjectRef pointFinger;

    void Start() override;

    void Tutorial_Button_Start();
    void Button_Play_First();
    void Right_Arrow();
    void Left_Arrow();
    void Button_Play_Tut();
    void Tutorial_Pausa_Menu();

    // The stored page, 0..11; a stored value outside that (or not a whole
    // number) is logged, stored as 0 and read as 0.
    int StoredPage();

private:
    void Dialog_Checker();
    void leftRightButtonHandler();
    void PointAt_Finger();
    void SetMoto0IfException();
    void Turn(int step);
    bool StoredPageValid() const;
    void StorePage(int page);
    engine::Task PointFingerIE();
};
