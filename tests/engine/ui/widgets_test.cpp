/*
 * Loads small UI scenes and drives the widgets in them the way a player's input and game code
 * would, checking which calls are taken, which events follow and which values are kept. A probe
 * component in the scene logs the calls made by the scene's own bindings, and listeners added in
 * code can write to the same log, so one comparison covers both and their order. Input calls such
 * as Click, Slide and Touch return whether the widget took them, while setters such as SetIsOn and
 * SetValue work even on a hidden or locked widget. The probe's type is registered before the scene
 * is loaded, because the scene's bindings call its methods.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSnapshot.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {
// The target of the widget bindings in assets/tests/ui/widgets.json.
class UiProbe : public Component {
public:
    static constexpr const char* kTypeName = "UiProbe";
    // Gives each method the name by which a scene binding can reach it. The strings have to stay
    // in step with the scene data, or the tests would miss the calls they expect in the log.
    static void Describe(Fields<UiProbe>& f) {
        f.Method("Clicked", &UiProbe::Clicked)
            .Method("Down", &UiProbe::Down)
            .Method("Up", &UiProbe::Up)
            .Method("ToggleChanged", &UiProbe::ToggleChanged)
            .Method("SliderChanged", &UiProbe::SliderChanged);
    }
    // Calls in the order they came in. Some tests push entries from their own listeners too, which
    // makes the order between bindings and listeners visible.
    std::vector<std::string> calls;
    void Clicked() { calls.push_back("Clicked"); }
    void Down() { calls.push_back("Down"); }
    void Up() { calls.push_back("Up"); }
    // Bound methods read the widget's state themselves.
    void ToggleChanged() {
        // Reads the toggle at the moment of the call, so "ToggleChanged:off" in the log also shows
        // that the new state was in place before the event was raised.
        calls.push_back(std::string("ToggleChanged:") +
                        (Obj("SoundToggle")->GetComponent<ui::Toggle>()->isOn() ? "on" : "off"));
    }
    void SliderChanged() {
        // As with the toggle, the logged number is the one the slider holds when the event
        // arrives, already clamped: a slide to 7 on a 0..1 slider is logged as 1.
        calls.push_back("SliderChanged:" +
                        ui::FormatUiNumber(Obj("ArmSlider")->GetComponent<ui::Slider>()->value()));
    }

private:
    // Throws when the name is missing, so the two methods above can use the result without a null
    // check.
    GameObject* Obj(const char* name) const {
        for (GameObject* o : engine().AllObjects(true)) {
            if (o->name() == name) {
                return o;
            }
        }
        throw std::runtime_error(std::string("no object ") + name);
    }
};

class UiWidgetsTest : public ::testing::Test {
public:
    // Runs for each test, so the types are registered again and again in one process, while the
    // engine and the scene are new each time.
    void SetUp() override {
        testing_support::RegisterTestComponents();
        RegisterComponent<UiProbe>();
        e = testing_support::MakeEngine();
        ASSERT_TRUE(e->LoadSceneNow("tests/ui/widgets"));
        e->Frame();
        probe = e->Find("Probe")->GetComponent<UiProbe>();
    }
    // Inactive objects are found as well. A missing name fails the test but returns null, and
    // Get() below uses the result unchecked, so a name passed there must be in the scene.
    GameObject* Obj(const std::string& name) const {
        for (GameObject* o : e->AllObjects(true)) {
            if (o->name() == name) {
                return o;
            }
        }
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    template <class T> T* Get(const std::string& name) const {
        return Obj(name)->GetComponent<T>();
    }

    std::unique_ptr<Engine> e;
    // Belongs to the loaded scene, not to the fixture; it is good only as long as that scene is.
    UiProbe* probe = nullptr;
};
} // namespace

TEST(UiWidgets, ClicksReachOnlyVisibleInteractableEnabledButtons) {
    struct Case {
        const char* what;
        const char* button;
        // Left null when the scene's own state is what is being tested; the loop checks for that
        // before calling it.
        std::function<void(Engine&)> before; // changes made after loading
        // Whether the button should take the click. It also settles how often the binding and the
        // code listener must have run: once each, or not at all.
        bool calls;
    };
    const std::vector<Case> cases = {
        {"a visible button calls its scene binding", "PlayButton", nullptr, true},
        {"a hidden button refuses", "HiddenButton", nullptr, false},
        {"a button below a hidden panel refuses", "PlayButton",
         [](Engine& e) { e.Find("Menu")->SetActive(false); }, false},
        {"a button that is not interactable refuses", "LockedButton", nullptr, false},
        {"a button made not interactable in code refuses", "PlayButton",
         [](Engine& e) { e.Find("PlayButton")->GetComponent<ui::Button>()->interactable = false; },
         false},
        {"a disabled button component refuses", "DisabledButton", nullptr, false},
        {"a button component disabled in code refuses", "PlayButton",
         [](Engine& e) { e.Find("PlayButton")->GetComponent<ui::Button>()->SetEnabled(false); },
         false},
        {"a hidden button shown again takes clicks", "HiddenButton",
         [](Engine& e) { ui::FindButton(e, "HiddenButton")->gameObject().SetActive(true); }, true},
    };
    testing_support::RegisterTestComponents();
    RegisterComponent<UiProbe>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so a panel hidden or a button locked by one case can't
        // decide the result of the next.
        auto e = testing_support::MakeEngine();
        ASSERT_TRUE(e->LoadSceneNow("tests/ui/widgets"));
        e->Frame();
        if (c.before) {
            c.before(*e);
        }
        // The click is tried a frame after the change, once the scene has run with it.
        e->Frame();
        auto* probe = e->Find("Probe")->GetComponent<UiProbe>();
        // Finds a button whose object is hidden, too; the HiddenButton cases depend on that to
        // have something to click.
        ui::Button* b = ui::FindButton(*e, c.button);
        ASSERT_NE(b, nullptr);
        int listened = 0;
        b->clicked.Add([&] { ++listened; });
        EXPECT_EQ(b->Click(), c.calls);
        // A press follows the same rule as a click. It adds nothing to the probe's log here, so
        // the count of one below comes from the click alone.
        EXPECT_EQ(b->PointerDown(), c.calls);
        EXPECT_EQ(probe->calls.size(), c.calls ? 1u : 0u);
        EXPECT_EQ(listened, c.calls ? 1 : 0);
    }
}

TEST_F(UiWidgetsTest, CodeListenersRunAfterBindingsAndAThrowingOneStopsNoOther) {
    auto* b = Get<ui::Button>("PlayButton");
    b->clicked.Add([&] { probe->calls.push_back("first listener"); });
    // Placed between two others on purpose: the exception must end up in the log as an error and
    // reach neither the last listener nor the caller, and Click() still returns true.
    b->clicked.Add([] { throw std::runtime_error("listener broke"); });
    b->clicked.Add([&] { probe->calls.push_back("last listener"); });
    // Set up before the click so that it catches the error logged during it.
    LogCapture log;
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"Clicked", "first listener", "last listener"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "listener broke")) << log.Dump();
    EXPECT_EQ(b->Label(), "PLAY");
}

TEST_F(UiWidgetsTest, ASceneCallSwitchedOffIsNotMadeUntilSwitchedBackOn) {
    auto* b = Get<ui::Button>("PlayButton");
    // front() on an empty list is undefined, so the test stops here if the scene gives the button
    // no binding.
    ASSERT_FALSE(b->onClick.empty());
    b->clicked.Add([&] { probe->calls.push_back("listener"); });
    // Only the scene's call is switched off. The button still takes the click and still runs the
    // listeners added in code.
    b->onClick.front().state = MethodBinding::CallState::Off;
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"listener"}));
    b->onClick.front().state = MethodBinding::CallState::RuntimeOnly;
    // Emptied so that the last comparison holds only what the second click caused.
    probe->calls.clear();
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Clicked", "listener"}));
}

TEST_F(UiWidgetsTest, AHeldPedalIsLetGoWhenItHidesOrIsDisabled) {
    auto* pedal = Get<ui::Button>("GasPedal");
    int ups = 0;
    pedal->pointerUp.Add([&] { ++ups; });

    EXPECT_TRUE(pedal->PointerDown());
    e->Frame();
    EXPECT_TRUE(pedal->held());
    // The release happens inside this call, with no frame in between, and raises both the scene's
    // "Up" and the code event. Whoever saw the press therefore gets its matching release even
    // though no finger was lifted.
    Obj("Hud")->SetActive(false); // the HUD hides while the finger is down
    EXPECT_FALSE(pedal->held());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Down", "Up"}));
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(pedal->PointerUp()) << "no second release";
    Obj("Hud")->SetActive(true);
    EXPECT_FALSE(pedal->held()) << "showing it again holds nothing";

    EXPECT_TRUE(pedal->PointerDown());
    // Disabling the component has the same effect as hiding it. PointerUp() afterwards finds
    // nothing held, returns false and raises no second event, so the count stays at 2.
    pedal->SetEnabled(false);
    EXPECT_FALSE(pedal->held());
    EXPECT_EQ(ups, 2);
    EXPECT_FALSE(pedal->PointerUp());
    EXPECT_EQ(ups, 2);
}

TEST_F(UiWidgetsTest, ToggleRaisesItsEventOnlyWhenTheFlagChanges) {
    auto* t = Get<ui::Toggle>("SoundToggle");
    std::vector<bool> seen;
    t->changed.Add([&](bool on) { seen.push_back(on); });
    EXPECT_TRUE(t->isOn()) << "from scene data";
    EXPECT_EQ(t->Label(), "Sound");

    t->SetIsOn(true); // already on
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(probe->calls.empty());

    // From on, the click gives off and the first event; setting off again raises nothing; setting
    // on raises the second. That makes {false, true} for three calls after the listener has heard
    // its first.
    EXPECT_TRUE(t->Click());
    EXPECT_FALSE(t->isOn());
    t->SetIsOn(false); // no change
    t->SetIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"ToggleChanged:off", "ToggleChanged:on"}));

    t->interactable = false;
    EXPECT_FALSE(t->Click());
    // Restored so that the next refusal can only come from the hidden menu.
    t->interactable = true;
    Obj("Menu")->SetActive(false);
    EXPECT_FALSE(t->Click()) << "hidden toggles take no clicks";
    // Makes the third event: the setter raises it even while the toggle is hidden, and the refused
    // clicks add none.
    t->SetIsOn(false); // code still sets it
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UiWidgetsTest, SliderKeepsItsValueInTheRange) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float expected;
    };
    // Whole numbers round and then stay in range: 2.6 gives 3 and 7.2 gives 5. A range given
    // backwards works as if its ends were swapped, so with 5 and 1 a 3 is kept and a 0 becomes 1.
    // When both ends are 2, everything reads 2.
    const std::vector<Case> cases = {
        {0, 1, false, 0.4f, 0.4f},    {0, 1, false, 1.5f, 1}, {0, 1, false, -2, 0},
        {-1, 1, false, -0.5f, -0.5f}, {1, 5, true, 2.6f, 3},  {1, 5, true, 7.2f, 5},
        {1, 5, true, 0.2f, 1},        {5, 1, false, 3, 3},    {5, 1, false, 0, 1},
        {2, 2, false, 9, 2},
    };
    auto* s = Get<ui::Slider>("ArmSlider");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.min << ".." << c.max << (c.whole ? " whole" : "") << " set " << c.set);
        // One slider serves all cases and still holds the last case's value and limits while these
        // are replaced one by one. The value is set last, so that it is judged against the
        // complete new range.
        s->minValue = c.min;
        s->maxValue = c.max;
        s->wholeNumbers = c.whole;
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expected);
    }

    // Scene data out of range reads clamped (and rounded).
    EXPECT_FLOAT_EQ(Get<ui::Slider>("GearSlider")->value(), 5);
    // A narrowed range clamps the value it held.
    auto* gears = Get<ui::Slider>("GearSlider");
    gears->maxValue = 3;
    EXPECT_FLOAT_EQ(gears->value(), 3);
}

TEST_F(UiWidgetsTest, SliderRaisesItsEventOnlyOnAChangeAndRefusesHiddenSlides) {
    auto* s = Get<ui::Slider>("ArmSlider");
    std::vector<float> seen;
    s->changed.Add([&](float v) { seen.push_back(v); });
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    EXPECT_TRUE(s->Slide(0.5f));
    EXPECT_TRUE(s->Slide(0.5f)); // same value: no event
    // Slide() returns true although 7 is out of range: the result tells whether the slide was
    // taken, not whether the value was used as given.
    EXPECT_TRUE(s->Slide(7));    // clamped to 1
    EXPECT_TRUE(s->Slide(1.5f)); // still 1: no event
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"SliderChanged:0.5", "SliderChanged:1"}));
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1);

    LogCapture log;
    // Not a number can't be clamped to anything, so the slider keeps its 1 and logs a warning;
    // Slide() with the same input reports a refusal.
    s->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s->value(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a number")) << log.Dump();
    EXPECT_FALSE(s->Slide(std::numeric_limits<float>::quiet_NaN()));

    Obj("Hud")->SetActive(false);
    EXPECT_FALSE(s->Slide(0.1f));
    Obj("Hud")->SetActive(true);
    s->interactable = false;
    EXPECT_FALSE(s->Slide(0.1f));
    s->SetValue(0.1f); // code still sets it
    // The third event is the one from setting 0.1 in code. The refused slides and the value that
    // was not a number raised none.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UiWidgetsTest, ImageColourAndFillStayWithinZeroToOne) {
    auto* img = Get<ui::Image>("FuelBar");
    EXPECT_EQ(img->sprite, "ui/fuel_bar");
    // Scene data [1, 0.5, -0.25, 1.5] and fill 1.7.
    EXPECT_EQ(img->color(), (Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set;
        float expected;
    };
    // The last case follows one that set 1, so reading 0 shows that a value that is not a number
    // is stored as 0. A slider in the same situation keeps what it had.
    const std::vector<Case> cases = {{0.25f, 0.25f}, {1.5f, 1}, {-0.5f, 0},
                                     {0, 0},         {1, 1},    {nan, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set);
        img->SetAlpha(c.set);
        EXPECT_FLOAT_EQ(img->alpha(), c.expected);
        EXPECT_FLOAT_EQ(img->color().r, 1) << "the colour is kept";
        img->SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(img->fillAmount(), c.expected);
    }
    // Each channel is limited on its own: 2 becomes 1, -1 becomes 0, and the other two pass
    // unchanged.
    img->SetColor({2, -1, 0.5f, 0.75f});
    EXPECT_EQ(img->color(), (Color{1, 0, 0.5f, 0.75f}));
}

TEST_F(UiWidgetsTest, TextStylingAndRectTransformsComeFromSceneData) {
    auto* t = Get<ui::Text>("Title");
    EXPECT_EQ(t->text, "<color=lime>FARM</color> GAME") << "rich-text tags are kept verbatim";
    EXPECT_EQ(t->color, (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(t->fontSize, 39);
    EXPECT_EQ(Get<ui::Outline>("Title")->effectDistance, (Vec2{2, -2}));
    auto* shadow = Get<ui::Shadow>("Title");
    // A component switched off in the scene data is still found by GetComponent, so code can
    // switch it on.
    EXPECT_FALSE(shadow->enabled());
    shadow->SetEnabled(true);
    EXPECT_TRUE(shadow->isActiveAndEnabled());

    auto* rect = Get<ui::RectTransform>("Title");
    EXPECT_EQ(rect->anchoredPosition, (Vec2{1.2f, 98.2f}));
    EXPECT_EQ(rect->sizeDelta, (Vec2{300, 50}));
    EXPECT_EQ(Get<ui::RectTransform>("PlayButton")->anchoredPosition, (Vec2{0, -40}));
    EXPECT_EQ(Get<ui::RectTransform>("Canvas")->sizeDelta, (Vec2{800, 480}));
}

TEST_F(UiWidgetsTest, VisibleUiFollowsTheDrawingOrder) {
    // The order is a walk down the tree, parents' children in turn. A button's or toggle's label
    // is part of its own line and not listed again as a text, and the hidden and disabled buttons
    // are missing.
    const std::vector<std::string> expected = {
        "button PlayButton \"PLAY\"",      "button LockedButton \"\" (not interactable)",
        "toggle SoundToggle \"Sound\" on", "button GasPedal \"\"",
        "slider ArmSlider 0.25 (0..1)",    "slider GearSlider 5 (1..5)",
        "joystick MoveStick 0 0",          "text Title: \"<color=lime>FARM</color> GAME\"",
        "text Popup: \"Saved\"",
    };
    EXPECT_EQ(ui::VisibleUi(*e), expected);

    // The menu brought to the front is drawn (and listed) last.
    auto* menu = Obj("Menu");
    EXPECT_EQ(menu->transform().GetSiblingIndex(), 0);
    Get<ui::RectTransform>("PlayButton")->SetAsFirstSibling(); // already first: no change
    // Menu gets its rect transform only here, and it has to work on the same sibling order as the
    // plain transform: the index goes from 0 to 3.
    menu->AddComponent<ui::RectTransform>().SetAsLastSibling();
    EXPECT_EQ(menu->GetComponent<ui::RectTransform>()->GetSiblingIndex(), 3);
    const std::vector<std::string> ui = ui::VisibleUi(*e);
    ASSERT_EQ(ui.size(), expected.size());
    // Menu's three lines move to the end as a block, so GasPedal, fourth before, now comes first,
    // and the toggle that closed the block closes the list.
    EXPECT_EQ(ui.front(), "button GasPedal \"\"");
    EXPECT_EQ(ui.back(), "toggle SoundToggle \"Sound\" on");
}

TEST_F(UiWidgetsTest, JoystickTouchesTakeEffectNextFrameWithinTheUnitCircle) {
    struct Case {
        Vec2 touch;
        Vec2 expected;
        bool held;
    };
    // Touches longer than 1 are scaled back to the unit circle with their direction kept: (3, 4)
    // has length 5 and gives (0.6, 0.8). (0.5, -0.25) is already inside and stays as it is. A
    // touch at the centre counts as letting go.
    const std::vector<Case> cases = {
        {{0.5f, -0.25f}, {0.5f, -0.25f}, true},
        {{2, 0}, {1, 0}, true},
        {{3, 4}, {0.6f, 0.8f}, true},
        {{-1, -1}, {-0.70710678f, -0.70710678f}, true},
        {{0, 0}, {0, 0}, false},
    };
    auto* stick = Get<ui::Joystick>("MoveStick");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "touch " << c.touch.x << " " << c.touch.y);
        // Holds the result of the case before, which the stick must keep showing until the frame
        // has run.
        const Vec2 before = stick->value();
        EXPECT_TRUE(stick->Touch(c.touch));
        EXPECT_EQ(stick->value(), before) << "not before the next frame";
        e->Frame();
        EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-5);
        EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-5);
        EXPECT_EQ(stick->held(), c.held);
    }

    // An infinite position has no usable direction and is refused, so it queues nothing.
    EXPECT_FALSE(stick->Touch({std::numeric_limits<float>::infinity(), 0}));
    EXPECT_TRUE(stick->Touch({0, 1}));
    e->Frame();
    stick->Reset(); // game code: at once
    EXPECT_EQ(stick->value(), (Vec2{0, 0}));
    EXPECT_FALSE(stick->held());

    // Hiding drops the finger and any touch still queued.
    EXPECT_TRUE(stick->Touch({1, 0}));
    e->Frame();
    // Queued while the stick is still held from the touch before, so hiding has both a current
    // value and a waiting touch to drop.
    EXPECT_TRUE(stick->Touch({0, 1}));
    Obj("Hud")->SetActive(false);
    EXPECT_EQ(stick->value(), (Vec2{0, 0}));
    EXPECT_FALSE(stick->Touch({1, 0})) << "a hidden stick cannot be touched";
    Obj("Hud")->SetActive(true);
    // Had the queued (0, 1) survived being hidden, this frame would apply it.
    e->Frame();
    EXPECT_EQ(stick->value(), (Vec2{0, 0}));
    EXPECT_FALSE(stick->held());
}

// Timed HUD elements are hidden by fading their canvas group to 0 and shown by
// setting it back to 1; a faded element still takes taps.
TEST(UiCanvasGroups, AlphaMultipliesDownTheHierarchyAndZeroHidesFromTheScreen) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    ASSERT_TRUE(e->LoadSceneNow("tests/ui/canvas_groups"));
    e->Frame();
    auto obj = [&](const char* name) { return e->Find(name); };
    auto* hud = obj("Hud")->GetComponent<ui::CanvasGroup>();
    ASSERT_NE(hud, nullptr);
    GameObject* timer = hud->gameObject().Find("timerAir");
    GameObject* finger = hud->gameObject().Find("pointFinger_pipe");
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(finger, nullptr);
    // The timer's own group is at 0.8, as the check with Hud's group disabled shows further down,
    // and Hud's is at 0.5: 0.5 times 0.8 is 0.4.
    EXPECT_FLOAT_EQ(ui::CanvasGroup::CombinedAlpha(*timer), 0.4f);
    EXPECT_FLOAT_EQ(ui::CanvasGroup::CombinedAlpha(*finger), 0.5f) << "the group above only";
    EXPECT_FLOAT_EQ(obj("Broken")->GetComponent<ui::CanvasGroup>()->alpha(), 1) << "kept in 0..1";

    // Joins the lines into one string, so a single comparison checks what is shown, in which
    // order, and that there is nothing more.
    auto shown = [&] {
        const std::vector<std::string> lines = ui::VisibleUi(*e);
        std::string all;
        for (const std::string& l : lines) {
            all += l + "\n";
        }
        return all;
    };
    EXPECT_EQ(shown(), "text timerAir: \"0.0\"\nbutton pointFinger_pipe \"PIPE\"\n")
        << "the faded-out pointer is not on the screen";

    // Hiding a timed element without a group adds one faded to 0.
    auto& added = finger->AddComponent<ui::CanvasGroup>();
    added.SetAlpha(0);
    EXPECT_FLOAT_EQ(ui::CanvasGroup::CombinedAlpha(*finger), 0);
    EXPECT_EQ(shown(), "text timerAir: \"0.0\"\n");
    // Alpha decides only what is listed as visible; it doesn't make a button refuse, unlike
    // deactivating its object.
    EXPECT_TRUE(finger->GetComponent<ui::Button>()->Click()) << "faded, yet it takes taps";

    // A faded parent hides its children; a disabled group fades nothing.
    hud->SetAlpha(0);
    EXPECT_EQ(shown(), "");
    // With Hud's group out of the product, the timer is left with its own 0.8 although Hud's alpha
    // is still 0.
    hud->SetEnabled(false);
    added.SetAlpha(1);
    EXPECT_FLOAT_EQ(ui::CanvasGroup::CombinedAlpha(*timer), 0.8f);
    obj("Pointer")->GetComponent<ui::CanvasGroup>()->SetAlpha(1);
    EXPECT_EQ(shown(),
              "text timerAir: \"0.0\"\nbutton pointFinger_pipe \"PIPE\"\ntext Pointer: \"TAP HERE\"\n");

    hud->SetAlpha(-2);
    EXPECT_FLOAT_EQ(hud->alpha(), 0);
    hud->SetAlpha(std::nanf(""));
    EXPECT_FLOAT_EQ(hud->alpha(), 0) << "not a number reads 0";
}
