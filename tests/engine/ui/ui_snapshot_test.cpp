// The kept UI snapshot: it computes the lines again only when something the
// UI shows may have changed, and is then exactly what a fresh walk finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRevision.h"
#include "engine/ui/UiSnapshot.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

// Looks through inactive objects too, which is how the cases get hold of HiddenButton, and returns
// the first one with the name. A missing name is recorded as a test failure but doesn't end the
// test, so the caller still gets null back.
GameObject* Named(Engine& e, const std::string& name) {
    for (GameObject* o : e.AllObjects(true)) {
        if (o->name() == name) {
            return o;
        }
    }
    ADD_FAILURE() << "no object " << name;
    return nullptr;
}

// Null when there is no such object; otherwise whatever GetComponent finds on it. The tests below
// dereference the result at once, so a name used there has to be in the scene and carry that
// widget.
template <class T> T* Widget(Engine& e, const std::string& name) {
    GameObject* o = Named(e, name);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
}

// Matches whole lines, never parts of them. That is why kPlay counts as gone once PlayButton's
// line gains " (not interactable)" at its end.
bool Shows(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A scene of one of each widget (tests/ui/snapshot) after its first frame, with a kept
// snapshot that has looked once.
class UiSnapshotTest : public ::testing::Test {
public:
    // The component types are registered before the scene that may use them is loaded. The look in
    // here uses up the first computation, so each test starts from a snapshot that is up to date
    // and counts only what it causes itself. A failed ASSERT in here keeps the test body from
    // running.
    void SetUp() override {
        testing_support::RegisterTestComponents();
        e = testing_support::MakeEngine();
        ASSERT_TRUE(e->LoadSceneNow("tests/ui/snapshot"));
        e->Frame();
        snapshot = std::make_unique<ui::UiSnapshot>(*e);
        ASSERT_TRUE(snapshot->Update()) << "the first look counts as a change";
        ASSERT_EQ(snapshot->lines(), ui::VisibleUi(*e));
    }

    // Declared before the snapshot so that it is destroyed after it: members go in reverse order,
    // and the snapshot was built on this engine.
    std::unique_ptr<Engine> e;
    std::unique_ptr<ui::UiSnapshot> snapshot;
};

TEST_F(UiSnapshotTest, FramesThatChangeNothingShownAreNotComputedAgain) {
    const std::uint64_t computed = snapshot->computations();
    const std::vector<std::string> before = snapshot->lines();
    // One look per frame, so a widget that counted as changed merely by being updated would fail
    // here with the number of the frame.
    for (int i = 0; i < 30; ++i) {
        e->Frame();
        EXPECT_FALSE(snapshot->Update()) << "frame " << i;
    }
    // Update() also returns false when it computed again and found the same lines, so only this
    // counter shows that no walk was made at all.
    EXPECT_EQ(snapshot->computations(), computed);

    // Setting what is already there is no change either.
    Widget<ui::Text>(*e, "Title")->text = std::string(Widget<ui::Text>(*e, "Title")->text);
    Widget<ui::Text>(*e, "Popup")->text = "Saved";
    Widget<ui::Button>(*e, "LockedButton")->interactable = false;
    Widget<ui::Toggle>(*e, "SoundToggle")->SetIsOn(true);
    Widget<ui::Slider>(*e, "ArmSlider")->SetValue(0.25f);
    // GearSlider already runs from 1 to 5, so writing the same bound must not count as a change,
    // even though bounds are part of its line.
    Widget<ui::Slider>(*e, "GearSlider")->maxValue = 5.0f;
    Named(*e, "Menu")->SetActive(true);
    Named(*e, "HiddenButton")->SetActive(false);
    Named(*e, "Title")->SetName("Title");
    Widget<ui::Text>(*e, "Popup")->SetEnabled(true);
    // The stick rests at 0 0, so this reset has nothing to move.
    Widget<ui::Joystick>(*e, "MoveStick")->Reset();
    e->Frame();
    EXPECT_FALSE(snapshot->Update());
    EXPECT_EQ(snapshot->computations(), computed);
    EXPECT_EQ(snapshot->lines(), before);
}

// Both writes differ from the text they replace, so each counts as a change and the next look has
// to compute again, once for the two together. Only comparing the new lines with the kept ones
// shows that "Saved" is back, and Update() then returns false.
TEST_F(UiSnapshotTest, AChangeBackWithinAFrameIsComputedButNotReportedAsAChange) {
    auto* popup = Widget<ui::Text>(*e, "Popup");
    popup->text = "Loading";
    popup->text = "Saved";
    const std::uint64_t computed = snapshot->computations();
    EXPECT_FALSE(snapshot->Update()) << "the lines are the same as before";
    EXPECT_EQ(snapshot->computations(), computed + 1);
    EXPECT_EQ(snapshot->lines(), ui::VisibleUi(*e));
}

// One change to the start scene and what should come of it. The fixture is set up anew for each
// case, so no case sees what another has done.
struct ChangeCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits and underscores only.
    const char* name;
    std::function<void(Engine&)> change;
    // A line the next look must show, and one it must no longer show ("":
    // no such check).
    std::string shown;
    // Compared as a whole line, like the one above. Where a case gives neither line, the test
    // still requires that the lines differ from those before the change.
    std::string gone;
};

// GoogleTest finds this through the namespace of ChangeCase and uses it to print a parameter in
// its messages; without it the struct would be printed as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds the parameter to the existing fixture, so SetUp and its first look run before each case as
// well.
class UiSnapshotChangeTest : public UiSnapshotTest,
                             public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(UiSnapshotChangeTest, ShowsInTheNextLook) {
    const ChangeCase& c = GetParam();
    const std::uint64_t computed = snapshot->computations();
    const std::vector<std::string> before = snapshot->lines();
    // A case may run frames of its own but never looks at the snapshot, so however many steps it
    // takes, the look that follows computes just once.
    c.change(*e);
    EXPECT_TRUE(snapshot->Update());
    EXPECT_EQ(snapshot->computations(), computed + 1);
    EXPECT_EQ(snapshot->lines(), ui::VisibleUi(*e)) << "the kept lines are a fresh walk's";
    // The two cases that only reorder siblings name no line to look for; this comparison is what
    // shows that their change was noticed.
    EXPECT_NE(snapshot->lines(), before);
    if (!c.shown.empty()) {
        EXPECT_TRUE(Shows(snapshot->lines(), c.shown)) << c.shown;
    }
    if (!c.gone.empty()) {
        EXPECT_FALSE(Shows(snapshot->lines(), c.gone)) << c.gone;
    }
    // Once the change has run its course (a destroyed object is freed at the
    // end of the frame), frames are quiet again.
    e->Frame();
    // The result is left unchecked because it depends on the case: the frame just run may or may
    // not have brought a further change. The counter is read after this look, so the quiet frame
    // below is measured from a settled state.
    snapshot->Update();
    EXPECT_EQ(snapshot->lines(), ui::VisibleUi(*e));
    const std::uint64_t settled = snapshot->computations();
    e->Frame();
    EXPECT_FALSE(snapshot->Update());
    EXPECT_EQ(snapshot->computations(), settled);
}

// Lines the scene shows before any change, used mostly as the line that must disappear. The
// rich-text tags in the title are listed as written.
const std::string kTitle = "text Title: \"<color=lime>FARM</color> GAME\"";
const std::string kPopup = "text Popup: \"Saved\"";
const std::string kPlay = "button PlayButton \"PLAY\"";

// The slider cases expect the value as read within its new limits: 5 becomes 3 when the maximum
// drops to 3, 0.25 becomes 0.5 when the minimum rises to 0.5, and 0.25 rounds to 0 with whole
// numbers. ButtonLabelSet writes to PlayLabel, whose text appears inside PlayButton's line. The
// lambda at the end turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfChange, UiSnapshotChangeTest,
    ::testing::Values(
        ChangeCase{"TextSet",
                   [](Engine& e) { Widget<ui::Text>(e, "Popup")->text = "Loading"; },
                   "text Popup: \"Loading\"", kPopup},
        ChangeCase{"TextAppended",
                   [](Engine& e) { Widget<ui::Text>(e, "Popup")->text += "!"; },
                   "text Popup: \"Saved!\"", kPopup},
        ChangeCase{"TextCleared", [](Engine& e) { Widget<ui::Text>(e, "Popup")->text.clear(); },
                   "text Popup: \"\"", kPopup},
        ChangeCase{"ButtonLabelSet",
                   [](Engine& e) { Widget<ui::Text>(e, "PlayLabel")->text = "GO"; },
                   "button PlayButton \"GO\"", kPlay},
        ChangeCase{"ButtonMadeNotInteractable",
                   [](Engine& e) { Widget<ui::Button>(e, "PlayButton")->interactable = false; },
                   "button PlayButton \"PLAY\" (not interactable)", kPlay},
        ChangeCase{"ButtonMadeInteractable",
                   [](Engine& e) { Widget<ui::Button>(e, "LockedButton")->interactable = true; },
                   "button LockedButton \"\"", "button LockedButton \"\" (not interactable)"},
        ChangeCase{"ToggleSwitched",
                   [](Engine& e) { Widget<ui::Toggle>(e, "SoundToggle")->SetIsOn(false); },
                   "toggle SoundToggle \"Sound\" off", "toggle SoundToggle \"Sound\" on"},
        ChangeCase{"ToggleClicked",
                   [](Engine& e) { Widget<ui::Toggle>(e, "SoundToggle")->Click(); },
                   "toggle SoundToggle \"Sound\" off", "toggle SoundToggle \"Sound\" on"},
        ChangeCase{"ToggleMadeNotInteractable",
                   [](Engine& e) { Widget<ui::Toggle>(e, "SoundToggle")->interactable = false; },
                   "toggle SoundToggle \"Sound\" on (not interactable)", ""},
        ChangeCase{"SliderSet",
                   [](Engine& e) { Widget<ui::Slider>(e, "ArmSlider")->SetValue(0.75f); },
                   "slider ArmSlider 0.75 (0..1)", "slider ArmSlider 0.25 (0..1)"},
        ChangeCase{"SliderSlid",
                   [](Engine& e) { Widget<ui::Slider>(e, "ArmSlider")->Slide(1); },
                   "slider ArmSlider 1 (0..1)", "slider ArmSlider 0.25 (0..1)"},
        ChangeCase{"SliderRangeNarrowed",
                   [](Engine& e) { Widget<ui::Slider>(e, "GearSlider")->maxValue = 3.0f; },
                   "slider GearSlider 3 (1..3)", "slider GearSlider 5 (1..5)"},
        ChangeCase{"SliderRangeLowered",
                   [](Engine& e) { Widget<ui::Slider>(e, "ArmSlider")->minValue = 0.5f; },
                   "slider ArmSlider 0.5 (0.5..1)", "slider ArmSlider 0.25 (0..1)"},
        ChangeCase{"SliderToWholeNumbers",
                   [](Engine& e) { Widget<ui::Slider>(e, "ArmSlider")->wholeNumbers = true; },
                   "slider ArmSlider 0 (0..1)", "slider ArmSlider 0.25 (0..1)"},
        ChangeCase{"SliderMadeNotInteractable",
                   [](Engine& e) { Widget<ui::Slider>(e, "ArmSlider")->interactable = false; },
                   "slider ArmSlider 0.25 (0..1) (not interactable)", ""},
        ChangeCase{"JoystickTouchedAndAFramePassed",
                   [](Engine& e) {
                       Widget<ui::Joystick>(e, "MoveStick")->Touch({0.5f, -0.25f});
                       // A touch takes effect only in the next frame; without this one the stick
                       // would still read 0 0 and no line would differ.
                       e.Frame();
                   },
                   "joystick MoveStick 0.5 -0.25", "joystick MoveStick 0 0"},
        ChangeCase{"CanvasGroupFadedOut",
                   [](Engine& e) { Named(e, "Hud")->AddComponent<ui::CanvasGroup>().SetAlpha(0); },
                   "", "joystick MoveStick 0 0"},
        ChangeCase{"TextDisabled",
                   [](Engine& e) { Widget<ui::Text>(e, "Popup")->SetEnabled(false); }, "",
                   kPopup},
        ChangeCase{"ButtonDisabled",
                   [](Engine& e) { Widget<ui::Button>(e, "PlayButton")->SetEnabled(false); },
                   "", kPlay},
        ChangeCase{"ButtonEnabled",
                   [](Engine& e) { Widget<ui::Button>(e, "DisabledButton")->SetEnabled(true); },
                   "button DisabledButton \"\"", ""},
        ChangeCase{"ObjectDeactivated", [](Engine& e) { Named(e, "Popup")->SetActive(false); },
                   "", kPopup},
        ChangeCase{"ObjectActivated",
                   [](Engine& e) { Named(e, "HiddenButton")->SetActive(true); },
                   "button HiddenButton \"\"", ""},
        ChangeCase{"ParentDeactivated", [](Engine& e) { Named(e, "Menu")->SetActive(false); },
                   "", kPlay},
        ChangeCase{"ObjectDestroyed", [](Engine& e) { e.Destroy(Named(e, "Title")); }, "",
                   kTitle},
        ChangeCase{"ObjectDestroyedAndAFramePassed",
                   [](Engine& e) {
                       e.Destroy(Named(e, "PlayLabel"));
                       // Here the look comes after the frame in which the label is freed, whereas
                       // ObjectDestroyed looks while its object is still waiting for that. Both
                       // have to show the object gone.
                       e.Frame();
                   },
                   "button PlayButton \"\"", kPlay},
        ChangeCase{"ComponentDestroyed",
                   [](Engine& e) { e.Destroy(Widget<ui::Text>(e, "Popup")); }, "", kPopup},
        ChangeCase{"ComponentAdded",
                   [](Engine& e) {
                       // AddComponent returns a reference to the new component, so the text is
                       // written to the one on Hud. Adding it and setting its text are two changes
                       // seen by a single look.
                       Named(e, "Hud")->AddComponent<ui::Text>().text = "HUD";
                   },
                   "text Hud: \"HUD\"", ""},
        ChangeCase{"ObjectCreated",
                   [](Engine& e) { e.CreateObject("Toast").AddComponent<ui::Text>().text = "Hi"; },
                   "text Toast: \"Hi\"", ""},
        ChangeCase{"ObjectCopied",
                   [](Engine& e) { e.Instantiate(*Named(e, "Popup"), Named(e, "Canvas")); },
                   "text Popup(Clone): \"Saved\"", ""},
        ChangeCase{"ObjectRenamed", [](Engine& e) { Named(e, "Popup")->SetName("Notice"); },
                   "text Notice: \"Saved\"", kPopup},
        ChangeCase{"ObjectMovedUnderAButton",
                   [](Engine& e) { Named(e, "Popup")->SetParent(Named(e, "GasPedal")); },
                   "button GasPedal \"Saved\"", kPopup},
        ChangeCase{"ObjectBroughtToTheFront",
                   [](Engine& e) { Named(e, "Menu")->transform().SetAsLastSibling(); },
                   "", ""},
        ChangeCase{"ObjectSentToTheBack",
                   [](Engine& e) { Named(e, "Popup")->transform().SetAsFirstSibling(); }, "",
                   ""},
        ChangeCase{"SceneLoaded",
                   [](Engine& e) {
                       e.LoadScene("tests/ui/canvas_groups");
                       // The look comes a frame after the load is asked for. The snapshot was
                       // built on the engine and not on a scene, so the same one has to follow
                       // along to the new scene's lines.
                       e.Frame();
                   },
                   "text timerAir: \"0.0\"", kTitle},
        ChangeCase{"SceneUnloaded",
                   [](Engine& e) {
                       e.LoadScene("tests/other");
                       // No line of the new scene is named here; the comparison with a fresh walk
                       // covers whatever it shows.
                       e.Frame();
                   },
                   "", kTitle}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Changes made while nobody looks are all caught by the next look, however
// many frames later.
TEST_F(UiSnapshotTest, ChangesBetweenLooksAreAllSeenAtTheNextLook) {
    // Three kinds of change, each in a frame of its own and none followed by a look: a text, an
    // object's active state and a slider's value. The last look must show all three, not just the
    // latest.
    Widget<ui::Text>(*e, "Popup")->text = "One";
    e->Frame();
    // Hides PlayButton along with its parent, which is why its line must be missing below.
    Named(*e, "Menu")->SetActive(false);
    e->Frame();
    Widget<ui::Slider>(*e, "GearSlider")->SetValue(2);
    e->Frame();
    EXPECT_TRUE(snapshot->Update());
    EXPECT_EQ(snapshot->lines(), ui::VisibleUi(*e));
    EXPECT_TRUE(Shows(snapshot->lines(), "text Popup: \"One\""));
    EXPECT_FALSE(Shows(snapshot->lines(), kPlay));
    EXPECT_TRUE(Shows(snapshot->lines(), "slider GearSlider 2 (1..5)"));
}

TEST(UiValues, ReadAndCompareLikeThePlainValuesAndMoveTheRevisionOnlyOnChange) {
    ui::UiText text;
    text = "ab";
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(text, std::string("ab"));
    EXPECT_EQ(std::string(text) + "c", "abc");
    EXPECT_EQ("x" + text, "xab");
    EXPECT_EQ(text.size(), 2u);
    EXPECT_EQ(text.find('b'), 1u);
    // The text also binds to a const std::string&, so it can be handed to code that expects a
    // plain string.
    const std::string& ref = text;
    EXPECT_EQ(ref, "ab");

    // The revision is a single count that needs no engine, as none is made in this test. The
    // checks therefore compare it with an earlier reading and never with a fixed number.
    std::uint64_t revision = ui::UiRevision();
    text = std::string("ab");
    EXPECT_EQ(ui::UiRevision(), revision) << "the same text";
    text += "";
    EXPECT_EQ(ui::UiRevision(), revision) << "nothing appended";
    text += 'c';
    // Asks only that the count has grown, not by how much. The earlier reading still serves
    // because neither write before this one moved it.
    EXPECT_GT(ui::UiRevision(), revision);
    EXPECT_EQ(text, "abc");

    ui::UiValue<float> number = 1.5f;
    // Read after the value is constructed, so it doesn't matter whether construction itself moves
    // the count.
    revision = ui::UiRevision();
    number = 1.5f;
    EXPECT_EQ(ui::UiRevision(), revision);
    number = 2;
    EXPECT_GT(ui::UiRevision(), revision);
    EXPECT_FLOAT_EQ(number, 2.0f);
}

} // namespace
