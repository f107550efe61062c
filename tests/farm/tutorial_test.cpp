// The farm tutorial: the intro on the first visit, the page walk with its
// arrows and events, skipping, reopening from the pause menu, the one-time
// finger, and a stored page that is not a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "farm/FarmFixture.h"
#include "farm/tutorialController.h"
#include "startup/firebase_init_kvt.h"

namespace {

// Visible means active together with all its parents. A page that is switched on under a hidden
// dialogParent counts as not shown, and so does an empty reference.
bool Shown(const engine::ObjectRef& o) {
    return o.get() != nullptr && o->activeInHierarchy();
}

class Tutorial : public farm_test::FarmFixture {
public:
    void SetUp() override {
        FarmFixture::SetUp();
        settings().DeleteKey("Tutorial_Done"); // a first visit
        firebase_init_kvt::SetAnalyticsReady(true);
    }

    // The hub, then the tutorial with its pages, arrows and finger, started.
    void Build() {
        // The hub comes first, since the canvas is looked up by name right after it and used
        // without a check. A second Build in the same test stands for the next visit and replaces
        // both pointers.
        hub = &MakeHub();
        engine::GameObject& canvas = *e->Find("Canvas");
        // Kept inactive until all references are set, so that the controller starts with its full
        // list of pages. The frame at the end lets it start.
        engine::GameObject& object = Object("TutorialController", nullptr, false);
        tutorial = &object.AddComponent<tutorialController>();
        engine::GameObject& pages = Object("TutorialPages", &canvas, false);
        tutorial->dialogParent = pages;
        for (int i = 0; i < 12; ++i) {
            tutorial->dialogNmb.emplace_back(&Object("Page" + std::to_string(i + 1), &pages, false));
        }
        // The intro takes index 12, behind the twelve pages at 0 to 11. It hangs on the canvas and
        // not under the pages, so it can be seen while dialogParent is hidden.
        tutorial->dialogNmb.emplace_back(&Object("Intro", &canvas, false));
        // Both arrows are children of the pages object and vanish with it, whatever their own
        // state.
        tutorial->leftButton = Object("TUTORIAL_LEFT", &pages);
        tutorial->rightButton = Object("TUTORIAL_RIGHT", &pages);
        tutorial->gameGUI = *gameGUI;
        tutorial->pointFinger = Object("PointFinger", &canvas, false);
        object.SetActive(true);
        e->Frame(0.02f);
    }
    returnButton& Back() { return *returnButton::Instance.get(); }
    // The one page shown, 1..12; 0 for none, -1 for several.
    int PageShown() {
        int shown = 0;
        for (int i = 0; i < 12; ++i) {
            if (Shown(tutorial->dialogNmb[static_cast<std::size_t>(i)])) {
                shown = shown == 0 ? i + 1 : -1;
            }
        }
        return shown;
    }
    bool Intro() { return Shown(tutorial->dialogNmb[12]); }
    void Frames(double seconds) {
        // The small 1e-9 keeps rounding in the summed steps from adding a frame: 0.2 s is 10
        // frames.
        for (double t = 0; t < seconds - 1e-9; t += 0.02) {
            e->Frame(0.02f);
        }
    }

    mapManager* hub = nullptr;
    tutorialController* tutorial = nullptr;
};

TEST_F(Tutorial, FirstVisitShowsTheIntroOverAHiddenHudAndHoldsTheBackKey) {
    Build();
    EXPECT_TRUE(Intro());
    EXPECT_FALSE(Shown(tutorial->dialogParent));
    EXPECT_FALSE(gameGUI->activeSelf());
    EXPECT_TRUE(Back().inTutorial);
    EXPECT_FALSE(Back().inGamePlay);
    // Page index 0 is stored while the intro is still open. Tutorial_Done is not, because the
    // player has not answered yet.
    EXPECT_EQ(settings().GetInt("selectedDialog", -1), 0);
    EXPECT_FALSE(settings().HasKey("Tutorial_Done"));
    EXPECT_EQ(e->time().timeScale, 1.0f); // not paused
}

TEST_F(Tutorial, ThePageWalkShowsOnePageAtATimeWithItsArrowsAndEvents) {
    Build();
    tutorial->Tutorial_Button_Start();
    EXPECT_FALSE(Intro());
    EXPECT_TRUE(Shown(tutorial->dialogParent));
    // The mark is written when the walk starts, not when it ends. A player who leaves halfway does
    // not get the intro again.
    EXPECT_EQ(settings().GetString("Tutorial_Done"), "tudo");
    EXPECT_EQ(Events("tutorial_begin"), 1);
    EXPECT_EQ(PageShown(), 1);
    EXPECT_EQ(Events("tutorial_page_1"), 1);
    EXPECT_FALSE(Shown(tutorial->leftButton));
    EXPECT_TRUE(Shown(tutorial->rightButton));
    EXPECT_FALSE(gameGUI->activeSelf());

    // Each step shows the next page, sends that page's event once and keeps the left arrow. The
    // right arrow goes away at page 12 alone.
    for (int page = 2; page <= 12; ++page) {
        tutorial->Right_Arrow();
        EXPECT_EQ(PageShown(), page);
        EXPECT_EQ(Events("tutorial_page_" + std::to_string(page)), 1) << page;
        EXPECT_TRUE(Shown(tutorial->leftButton)) << page;
        EXPECT_EQ(Shown(tutorial->rightButton), page != 12) << page;
    }
    // The store counts from 0, so page 12 is stored as 11. The extra step that follows must leave
    // both the page and the stored value as they are.
    EXPECT_EQ(settings().GetInt("selectedDialog", -1), 11);
    tutorial->Right_Arrow(); // past the last page: nothing
    EXPECT_EQ(PageShown(), 12);
    EXPECT_EQ(settings().GetInt("selectedDialog", -1), 11);
    tutorial->Left_Arrow();
    EXPECT_EQ(PageShown(), 11);
    // The event belongs to showing a page, not to reaching it for the first time: page 11 was
    // passed on the way up and is shown again on the way back.
    EXPECT_EQ(Events("tutorial_page_11"), 2);

    tutorial->Button_Play_Tut();
    EXPECT_FALSE(Shown(tutorial->dialogParent));
    EXPECT_TRUE(gameGUI->activeSelf());
    EXPECT_TRUE(Back().inGamePlay);
    EXPECT_EQ(Events("tutorial_complete"), 1);
    // The finger, once, for 3 s.
    EXPECT_TRUE(Shown(tutorial->pointFinger));
    // Stored as soon as the finger appears, so it will not come a second time even if the player
    // leaves within the 3 s. The runs of 2.9 s and 0.2 s lie on either side of that limit.
    EXPECT_EQ(settings().GetString("PointFinger_Done"), "podo");
    Frames(2.9);
    EXPECT_TRUE(Shown(tutorial->pointFinger));
    Frames(0.2);
    EXPECT_FALSE(Shown(tutorial->pointFinger));
}

TEST_F(Tutorial, SkippingShowsTheHudAndTheFingerAndTheNextVisitShowsNothing) {
    Build();
    tutorial->Button_Play_First();
    EXPECT_FALSE(Intro());
    EXPECT_FALSE(Shown(tutorial->dialogParent));
    EXPECT_TRUE(gameGUI->activeSelf());
    EXPECT_TRUE(Back().inGamePlay);
    EXPECT_EQ(settings().GetString("Tutorial_Done"), "tudo");
    EXPECT_EQ(Events("tutorial_skipped"), 1);
    // Skipping and starting are counted apart, but both store Tutorial_Done, so either answer
    // settles the intro for later visits.
    EXPECT_EQ(Events("tutorial_begin"), 0);
    EXPECT_TRUE(Shown(tutorial->pointFinger));

    // The next visit.
    Frames(3.1);
    e->Destroy(&tutorial->gameObject());
    e->Destroy(&hub->gameObject());
    e->Frame(0.02f);
    Build();
    EXPECT_FALSE(Intro());
    EXPECT_TRUE(gameGUI->activeSelf());
    EXPECT_TRUE(Back().inGamePlay);
    // Reopened and closed again: no finger any more.
    tutorial->Tutorial_Pausa_Menu();
    tutorial->Button_Play_Tut();
    EXPECT_FALSE(Shown(tutorial->pointFinger));
}

// Neither button was pressed, so Tutorial_Done was never stored and the intro counts as not seen.
TEST_F(Tutorial, AnIntroLeftUnansweredShowsAgainOnTheNextVisit) {
    Build();
    e->Destroy(&tutorial->gameObject());
    e->Destroy(&hub->gameObject());
    e->Frame(0.02f);
    Build();
    EXPECT_TRUE(Intro());
}

TEST_F(Tutorial, ThePauseMenuReopensAtPageOneAndResumesTime) {
    settings().SetString("Tutorial_Done", "tudo");
    Build();
    EXPECT_FALSE(Intro());
    tutorial->Tutorial_Button_Start(); // a stale page from another visit
    // Leaves the stored page at index 5, page 6. Reopening from the menu must go back to page 1
    // and not pick up this value.
    for (int i = 0; i < 5; ++i) {
        tutorial->Right_Arrow();
    }
    tutorial->Button_Play_Tut();
    hub->pauseMap();
    EXPECT_EQ(e->time().timeScale, 0.0f);
    // Called while the game is paused. It must set the time scale back to 1 and close the pause
    // panel, but keep the game's HUD hidden, because the pages now lie over it.
    tutorial->Tutorial_Pausa_Menu();
    EXPECT_EQ(e->time().timeScale, 1.0f);
    EXPECT_FALSE(hub->pausePanel->activeSelf());
    EXPECT_FALSE(gameGUI->activeSelf());
    EXPECT_TRUE(Shown(tutorial->dialogParent));
    EXPECT_EQ(PageShown(), 1);
    EXPECT_FALSE(Shown(tutorial->leftButton));
    EXPECT_TRUE(Back().inTutorial);
    EXPECT_EQ(Events("tutorial_frommenu"), 1);
    // Once from the start button and once from the reopening. The menu has its own event,
    // tutorial_frommenu, beside it.
    EXPECT_EQ(Events("tutorial_page_1"), 2);
}

// A value of a type or range that the page walk itself never stores. The variant keeps its type,
// so the test can write it with the matching setter.
struct CorruptCase {
    const char* name;
    engine::SettingValue stored;
};

class CorruptPage : public Tutorial, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPage, IsLoggedAndPageOneShownInstead) {
    settings().SetString("Tutorial_Done", "tudo");
    Build();
    tutorial->Tutorial_Pausa_Menu();
    // The walk goes to page 2 first, so that a fall back to page 1 can be told from a page that
    // merely stayed.
    tutorial->Right_Arrow();
    ASSERT_EQ(PageShown(), 2);
    // The store now holds something that is no page.
    std::visit([&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::int32_t>) {
            settings().SetInt("selectedDialog", v);
        } else if constexpr (std::is_same_v<V, float>) {
            settings().SetFloat("selectedDialog", v);
        } else {
            settings().SetString("selectedDialog", v);
        }
    }, GetParam().stored);
    log.Clear();
    // The step starts from the stored value and not from the controller's own field. The field
    // would lead on to page 3; the bad value leads to the log entry and page 1, and the store is
    // set back to 0.
    tutorial->Right_Arrow();
    EXPECT_TRUE(log.Contains("tutorialController: the stored page \"selectedDialog\""))
        << log.Dump();
    EXPECT_EQ(PageShown(), 1);
    EXPECT_EQ(settings().GetInt("selectedDialog", -1), 0);
    EXPECT_EQ(tutorial->selectedDialog, 0);
    EXPECT_FALSE(Shown(tutorial->leftButton));
    // The walk goes on from there.
    tutorial->Right_Arrow();
    EXPECT_EQ(PageShown(), 2);
}

// 12 is the first index that is no page, yet the list has an entry there, the intro, so checking
// against the list's size would let it through. 2.5 lies within the range of pages but is not a
// whole number.
INSTANTIATE_TEST_SUITE_P(Values, CorruptPage,
                         ::testing::Values(CorruptCase{"PastTheLastPage", std::int32_t{12}},
                                           CorruptCase{"Negative", std::int32_t{-3}},
                                           CorruptCase{"Text", std::string("seven")},
                                           CorruptCase{"Fraction", 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
