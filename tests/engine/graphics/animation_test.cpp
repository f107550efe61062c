// The animator state machine and the clip player, driven from
// assets/tests/looks/animation.json by real engine frames (60 per second).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/graphics/Animator.h"
#include "engine/graphics/LooksFixture.h"

using namespace engine;

namespace {

class AnimationTest : public looks_test::LooksTest {
public:
    void SetUp() override {
        LooksTest::SetUp();
        Load("animation");
    }
    // Looks the animator up on each call, since a reference taken before a Load belongs to an
    // engine that is gone.
    Animator& Hero() { return C<Animator>("Hero"); }
};

TEST_F(AnimationTest, StartsInTheDefaultStateWithTheParameterDefaults) {
    Animator& a = Hero();
    // No frame has run yet: the default state and the parameter defaults are in place as soon as
    // the scene is loaded.
    EXPECT_EQ(a.currentState(), "idle");
    EXPECT_FLOAT_EQ(a.currentStateLength(), 1.0f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);
    EXPECT_EQ(a.GetInteger("Mood"), 0);
    EXPECT_FALSE(a.GetBool("Run"));
    EXPECT_FALSE(a.GetBool("Jump"));
    EXPECT_TRUE(a.HasState("wave"));
    EXPECT_FALSE(a.HasState("swim"));
    EXPECT_TRUE(a.HasParameter("Mood"));
    EXPECT_EQ(log->CountLevel(LogLevel::Warning), 0u) << log->Dump();
}

// Each case loads the scene anew, applies its setup, runs its frames at 1/60 s each and compares
// the state, the fade target and, where given, the normalized time. The setup runs between frames,
// so its effect on the table shows at the first update after it.
TEST_F(AnimationTest, TransitionsFollowTheTable) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> setup;
        int frames;
        const char* state;
        const char* fadingTo; // "" when not in a fade
        float normalized;     // < 0: not checked
    };
    // A transition without a fade enters its target at time 0 and does not advance it in the same
    // update, hence the cases with 1 frame and a time of 0. The state "jump" lasts 0.5 s: after 29
    // frames its time is 29/30, and the 30th frame brings it to 1 and back to "idle" at 0.
    const std::vector<Case> cases = {
        {"a bool alone is not enough while the float is under its threshold",
         [](Animator& a) { a.SetBool("Run", true); }, 10, "idle", "", -1},
        {"bool and float over the threshold start the fade at the next update",
         [](Animator& a) {
             a.SetBool("Run", true);
             a.SetFloat("Speed", 0.75f);
         },
         1, "idle", "run", -1},
        {"the fade is still on one frame before its 0.25 s have passed",
         [](Animator& a) {
             // The first update only starts the fade, so 15 frames leave 14/60 = 0.233 s of it
             // passed.
             a.SetBool("Run", true);
             a.SetFloat("Speed", 0.75f);
         },
         15, "idle", "run", -1},
        {"the fade reaches its target after 0.25 s, keeping the target's time",
         [](Animator& a) {
             // After the starting update, 15 more make up the 0.25 s. The target's clock runs
             // during the fade and is not reset at its end, so "run", 0.8 s long, stands at 0.25 /
             // 0.8 = 0.3125.
             a.SetBool("Run", true);
             a.SetFloat("Speed", 0.75f);
         },
         16, "run", "", 0.25f / 0.8f},
        {"an int equal to the threshold", [](Animator& a) { a.SetInteger("Mood", 2); }, 1, "wave",
         "", 0},
        {"an int not equal to it", [](Animator& a) { a.SetInteger("Mood", 1); }, 10, "idle", "",
         -1},
        {"a transition from any state",
         [](Animator& a) {
             // Run stays true so that the way from "run" back to "idle" does not hold; the move to
             // "fall" then comes from the any-state transition on Mood.
             a.SetBool("Run", true);
             a.SetFloat("Speed", 1);
             a.Play("run");
             a.SetInteger("Mood", -1);
         },
         1, "fall", "", 0},
        {"an any-state transition does not restart its own target",
         [](Animator& a) {
             // The condition on Mood holds in all 30 updates. Restarting "fall" each time would
             // keep its time near 0, but it reaches 0.5 s of its 1 s.
             a.Play("fall");
             a.SetInteger("Mood", -1);
         },
         30, "fall", "", 0.5f},
        {"an exit-time transition waits for the state's end", [](Animator& a) { a.Play("jump"); },
         29, "jump", "", 29 / 30.0f},
        {"an exit-time transition fires when the normalized time reaches 1",
         [](Animator& a) { a.Play("jump"); }, 30, "idle", "", 0},
        {"table order: the first transition that holds fires",
         [](Animator& a) {
             // In "idle" both conditions hold at the first update; the Jump transition stands
             // earlier in the table and wins.
             a.SetTrigger("Jump");
             a.SetInteger("Mood", 2);
         },
         1, "jump", "", 0},
        {"the later transition fires once the earlier one is done",
         [](Animator& a) {
             // One transition fires per update: update 1 enters "jump", updates 2 to 31 play its
             // 0.5 s and return to "idle", and update 32 enters "wave" at time 0.
             a.SetTrigger("Jump");
             a.SetInteger("Mood", 2);
         },
         32, "wave", "", 0},
        {"time scale 0 stands the time still but a trigger still moves",
         [](Animator& a) {
             // Updates go on with a time step of 0, so conditions are still tested while "jump"
             // stays at time 0 for the remaining frames.
             Time::SetTimeScale(0);
             a.SetTrigger("Jump");
         },
         20, "jump", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene keeps parameters, pending triggers and fades of one case out of the next.
        // The animator must be looked up after it.
        Load("animation");
        Animator& a = Hero();
        c.setup(a);
        Frames(c.frames);
        EXPECT_EQ(a.currentState(), c.state);
        EXPECT_EQ(a.nextState(), c.fadingTo);
        // The conversion to std::string makes this compare text; two char pointers would be
        // compared by address.
        EXPECT_EQ(a.IsInTransition(), std::string(c.fadingTo) != "");
        // The tolerance below covers rounding in the sum of many 1/60 s steps.
        if (c.normalized >= 0) {
            EXPECT_NEAR(a.normalizedTime(), c.normalized, 1e-4);
        }
    }
}

TEST_F(AnimationTest, ATriggerMovesAtTheNextUpdateAndIsConsumed) {
    Animator& a = Hero();
    a.SetTrigger("Jump");
    EXPECT_EQ(a.currentState(), "idle") << "not at once";
    // GetBool also reads a trigger: true while it is pending, false once taken.
    EXPECT_TRUE(a.GetBool("Jump")) << "pending";
    Frames(1);
    EXPECT_EQ(a.currentState(), "jump");
    EXPECT_FALSE(a.GetBool("Jump")) << "consumed by the transition it fired";
    // Plays the whole 0.5 s of "jump", whose exit-time transition leads back to "idle".
    Frames(30);
    EXPECT_EQ(a.currentState(), "idle");
    Frames(5);
    EXPECT_EQ(a.currentState(), "idle") << "a consumed trigger does not fire again";

    // ResetTrigger takes a pending trigger back.
    a.SetTrigger("Jump");
    a.ResetTrigger("Jump");
    Frames(1);
    EXPECT_EQ(a.currentState(), "idle");
}

TEST_F(AnimationTest, ATriggerStaysSetUntilATransitionTakesIt) {
    Animator& a = Hero();
    a.SetBool("Run", true);
    a.SetFloat("Speed", 1);
    a.Play("run");
    a.SetTrigger("Jump"); // no transition from "run" uses it
    Frames(10);
    EXPECT_EQ(a.currentState(), "run");
    EXPECT_TRUE(a.GetBool("Jump"));

    a.SetBool("Run", false); // run -> idle, a 0.25 s fade
    // One update starts the fade and 15 finish it. The update that finishes it does not test the
    // transitions of "idle" yet, so the waiting trigger fires only in the next frame.
    Frames(16);
    EXPECT_EQ(a.currentState(), "idle");
    EXPECT_TRUE(a.GetBool("Jump")) << "not checked during the fade";
    Frames(1);
    EXPECT_EQ(a.currentState(), "jump");
    EXPECT_FALSE(a.GetBool("Jump"));
}

TEST_F(AnimationTest, PlayAndCrossFade) {
    Animator& a = Hero();
    EXPECT_TRUE(a.CrossFade("wave", 0.5f));
    EXPECT_TRUE(a.IsInTransition()) << "the fade starts at once";
    EXPECT_EQ(a.currentState(), "idle");
    EXPECT_EQ(a.nextState(), "wave");
    // CrossFade starts its fade in the call itself, so 0.5 s takes exactly 30 frames, without the
    // extra starting update of a transition from the table.
    Frames(29);
    EXPECT_TRUE(a.IsInTransition());
    Frames(1);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.currentState(), "wave") << "the cross-fade reaches its target";
    EXPECT_NEAR(a.normalizedTime(), 0.25, 1e-4) << "0.5 s into the 2 s state";
    EXPECT_FLOAT_EQ(a.currentStateLength(), 2.0f);

    // Play switches at once and ends a fade.
    a.CrossFade("run", 1);
    // The second argument is a normalized start time, not seconds: "jump" begins halfway through.
    // The one-second fade to "run" begun just above is dropped.
    EXPECT_TRUE(a.Play("jump", 0.5f));
    EXPECT_EQ(a.currentState(), "jump");
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
    // A fade of 0 is a Play.
    EXPECT_TRUE(a.CrossFade("fall", 0));
    EXPECT_EQ(a.currentState(), "fall");
    EXPECT_FALSE(a.IsInTransition());

    // The normalized time of a looping state goes on past 1.
    a.Play("idle");
    // 90 frames are 1.5 s of the 1 s state. The parameters still have their defaults, so no
    // transition leaves "idle" meanwhile.
    Frames(90);
    EXPECT_EQ(a.currentState(), "idle");
    EXPECT_NEAR(a.normalizedTime(), 1.5, 1e-4);
}

TEST_F(AnimationTest, ADisabledAnimatorKeepsItsStateAndWaits) {
    Animator& a = Hero();
    a.SetEnabled(false);
    // A trigger set while the animator is disabled is kept and fires at the first update after
    // enabling.
    a.SetTrigger("Jump");
    Frames(10);
    EXPECT_EQ(a.currentState(), "idle");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    a.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(a.currentState(), "jump");

    Obj("Hero")->SetActive(false);
    // An advancing animator would have left the 0.5 s "jump" long before 60 frames were over.
    Frames(60);
    EXPECT_EQ(a.currentState(), "jump") << "an inactive object's animator does not advance";
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
}

TEST_F(AnimationTest, UnknownNamesAndWrongTypesAreWarningsThatChangeNothing) {
    Animator& a = Hero();
    a.SetBool("Nope", true);
    a.SetBool("Nope", true);
    // The same call was made twice, yet the warning is logged once.
    EXPECT_EQ(log->Count("'Hero': SetBool: parameter 'Nope' does not exist"), 1u) << log->Dump();
    a.SetFloat("Run", 1);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "parameter 'Run' is a Bool, not a Float"));
    EXPECT_FALSE(a.GetBool("Run"));
    a.SetTrigger("Run");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "parameter 'Run' is a Bool, not a Trigger"));
    // Cutting the value 0.25 down to an int would also give 0; the warning checked further down is
    // what shows that the wrong type was refused.
    EXPECT_EQ(a.GetInteger("Speed"), 0);
    EXPECT_FALSE(a.Play("swim"));
    EXPECT_FALSE(a.CrossFade("swim", 0.3f));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Play: state 'swim' does not exist"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "CrossFade: state 'swim' does not exist"));
    EXPECT_EQ(a.currentState(), "idle");
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "parameter 'Speed' is a Float, not an Int"));
    EXPECT_FALSE(log->Contains(LogLevel::Error, "'Hero'")) << log->Dump();
}

TEST_F(AnimationTest, BrokenStateMachineDataIsReportedAndLeftOut) {
    // These lines were logged when SetUp loaded the scene. The numbers are positions in the data,
    // with entries left out still counted: state 3 keeps its number although state 2 was dropped.
    const std::vector<std::string> errors = {
        "'GiftBox': state 1 ('shake') needs a length above 0 seconds; it gets 1",
        "'GiftBox': state 2 repeats the name 'closed'; left out",
        "'GiftBox': state 3 has no name; left out",
        "'GiftBox': parameter 2 repeats the name 'open'; left out",
        "'GiftBox': transition 1 (closed -> gone) goes to an unknown state; left out",
        "'GiftBox': transition 2 (nowhere -> shake) starts at an unknown state; left out",
        "'GiftBox': transition 3 (shake -> closed) has a condition on the unknown parameter "
        "'missing'; left out",
        "'GiftBox': transition 4 (shake -> closed) tests the Bool parameter 'open' with a mode "
        "that type does not have; left out",
        "'GiftBox': transition 5 (shake -> closed) has neither an exit time nor a condition; "
        "left out",
        "'GiftBox': the default state 'closed_typo' is unknown; starting in 'closed'",
    };
    for (const std::string& line : errors) {
        EXPECT_TRUE(log->Contains(LogLevel::Error, line)) << line << "\n" << log->Dump();
    }
    // Together with the loop above, this shows that the scene logs no error beyond those listed,
    // so a new fault in its data needs a new line here.
    EXPECT_EQ(log->CountLevel(LogLevel::Error), errors.size()) << log->Dump();

    // What is left works.
    Animator& box = C<Animator>("GiftBox");
    EXPECT_EQ(box.currentState(), "closed");
    EXPECT_TRUE(box.GetBool("open"));
    box.SetTrigger("animate_gift");
    Frames(1);
    EXPECT_EQ(box.currentState(), "shake");
    EXPECT_FLOAT_EQ(box.currentStateLength(), 1.0f);
    // The length of "shake" was replaced by 1 s, so 60 frames play it to its end and back to
    // "closed".
    Frames(60);
    EXPECT_EQ(box.currentState(), "closed");
}

TEST_F(AnimationTest, TheClipPlayer) {
    Animation& door = C<Animation>("Door");
    EXPECT_FALSE(door.isPlaying()) << "plays automatically at Start, in the first frame";
    Frames(1);
    EXPECT_TRUE(door.IsPlaying("open"));
    Frames(28);
    EXPECT_TRUE(door.isPlaying());
    // The frame in which Start begins the clip also advances it: 1 + 28 + 1 = 30 frames, or 0.5 s.
    Frames(1);
    EXPECT_FALSE(door.isPlaying()) << "a 0.5 s clip ends after 30 frames";
    EXPECT_EQ(door.playingClip(), "");

    EXPECT_TRUE(door.Play("spin"));
    Frames(150);
    EXPECT_TRUE(door.IsPlaying("spin")) << "a looping clip goes on";
    // 150 frames are 2.5 s. time() wraps at the end of a looping clip, unlike the normalized time
    // of an Animator, which goes on past 1.
    EXPECT_NEAR(door.time(), 0.5, 1e-4);
    door.Stop();
    EXPECT_FALSE(door.isPlaying());

    EXPECT_FALSE(door.Play("slam"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Animation 'Door': no clip named 'slam'"));

    Animation& gate = C<Animation>("Gate");
    EXPECT_FALSE(gate.isPlaying()) << "playAutomatically off";
    // Play without a name picks the component's own clip, here "open".
    EXPECT_TRUE(gate.Play());
    gate.SetEnabled(false);
    Frames(60);
    EXPECT_TRUE(gate.IsPlaying("open")) << "disabled: held, not stopped";
    EXPECT_FLOAT_EQ(gate.time(), 0.0f);
    gate.SetEnabled(true);
    // The time was held at 0 while disabled, so the clip still has its whole run ahead.
    Frames(30);
    EXPECT_FALSE(gate.isPlaying());
}

TEST_F(AnimationTest, AnInstantiatedCopyStartsAfresh) {
    Animator& a = Hero();
    // The original keeps Mood at 2, so a copy that took over its parameters would enter "wave" at
    // its first update.
    a.SetInteger("Mood", 2);
    Frames(1);
    ASSERT_EQ(a.currentState(), "wave");
    GameObject& copy = e->Instantiate(*Obj("Hero"));
    Animator* b = copy.GetComponent<Animator>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->currentState(), "idle");
    EXPECT_EQ(b->GetInteger("Mood"), 0);
    Frames(1);
    EXPECT_EQ(b->currentState(), "idle") << "its own parameters, not the original's";
}

// The IK pass: once per update of an enabled animator, after its states,
// the handlers set the limbs' weights (kept within 0..1) and goals; a
// disabled animator runs none, a throwing handler costs only itself, and a
// copy keeps neither the goals nor the handlers.
TEST_F(AnimationTest, TheIKPassRunsOncePerUpdateWhileEnabled) {
    Animator& a = Hero();
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    int calls = 0;
    std::string stateSeen;
    // Added first on purpose: the handler after it must still run in every pass.
    a.AddIKPass([](Animator&) { throw std::runtime_error("broken limb"); });
    const std::uint64_t id = a.AddIKPass([&](Animator& self) {
        ++calls;
        stateSeen = self.currentState();
        // Out of range, as is the -2 below: the weights are stored as 1 and 0.
        self.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.5f);
        self.SetIKRotationWeight(AvatarIKGoal::LeftFoot, -2);
        self.SetIKPosition(AvatarIKGoal::RightHand, Vec3(1, 2, 3));
        self.SetIKRotation(AvatarIKGoal::RightHand, Quat::Euler(0, 90, 0));
    });
    // Gives the first update a state change, so the handler can tell whether it runs before or
    // after it.
    a.SetInteger("Mood", 2);
    Frames(3);
    EXPECT_EQ(calls, 3);
    // Counts passes, not handler calls: two handlers over three updates make 3.
    EXPECT_EQ(a.ikPasses(), 3u);
    EXPECT_EQ(stateSeen, "wave") << "after the state update of the same frame";
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
    EXPECT_EQ(a.GetIKRotationWeight(AvatarIKGoal::LeftFoot), 0.0f);
    EXPECT_EQ(a.GetIKPosition(AvatarIKGoal::RightHand), Vec3(1, 2, 3));
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f) << "goals are per limb";
    // A throwing handler is reported in each pass, while the repeated warning about an unknown
    // parameter comes once.
    EXPECT_EQ(log->Count("broken limb"), 3u) << log->Dump();

    a.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(calls, 3) << "no pass while disabled";
    a.SetEnabled(true);
    a.RemoveIKPass(id);
    Frames(1);
    EXPECT_EQ(calls, 3);

    GameObject& copy = e->Instantiate(*Obj("Hero"));
    Animator& b = *copy.GetComponent<Animator>();
    EXPECT_EQ(b.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    Frames(1);
    // The copy counts its own passes from 0.
    EXPECT_EQ(b.ikPasses(), 1u);
}

} // namespace

namespace {
class RootMotionTest : public looks_test::LooksTest {
public:
    void SetUp() override {
        LooksTest::SetUp();
        Load("root_motion");
    }
    Animator& Worker() { return C<Animator>("asianworker"); }
    Vec3 At() { return Obj("asianworker")->transform().position(); }
};
} // namespace

// The rice workers walk to their markers by their states' speeds once root
// motion is on, and stop when it is off.
TEST_F(RootMotionTest, AWorkerWalksByItsStatesSpeedWhileRootMotionIsOn) {
    Animator& a = Worker();
    EXPECT_FALSE(a.applyRootMotion);
    a.SetBool("StartWalk", true);
    Frames(61); // the first update switches to "walk", then 60 walk for a second
    EXPECT_EQ(a.currentState(), "walk");
    EXPECT_NEAR(At().x, 10, 1e-4) << "root motion off: the walk moves nothing";

    a.applyRootMotion = true;
    // One second at 1.5 m/s takes x from 10 to 11.5.
    Frames(60);
    EXPECT_NEAR(At().x, 11.5f, 1e-3) << "1.5 m/s along its forward axis (+x)";
    EXPECT_NEAR(At().z, 0, 1e-4);
    EXPECT_NEAR(At().y, 0, 1e-4);

    // The fade to the slow walk blends the speed: 0.5 s from 1.5 down to 0.5.
    a.SetBool("StartWalkToSit", true);
    Frames(1); // the transition starts; this update still walks at 1.5
    // Taken after the update that starts the fade, so the distance below covers the blended 0.5 s
    // alone.
    const float before = At().x;
    Frames(30);
    EXPECT_EQ(a.currentState(), "walk_to_sit");
    // The speed changes in steps of one frame, which can shift the sum by about half a frame of
    // the 1 m/s change, 0.5 / 60 = 0.008 m; hence the wider tolerance.
    EXPECT_NEAR(At().x - before, 0.5f, 0.02f) << "the average of 1.5 and 0.5 for 0.5 s";
    const float slow = At().x;
    Frames(60);
    EXPECT_NEAR(At().x - slow, 0.5f, 1e-3);

    // Paused time moves no one; sitting moves no one.
    e->time().timeScale = 0;
    const float paused = At().x;
    Frames(30);
    EXPECT_FLOAT_EQ(At().x, paused);
    e->time().timeScale = 1;
    a.SetBool("Sit", true);
    Frames(2);
    EXPECT_EQ(a.currentState(), "sit");
    // Taken once "sit" is reached, so movement during the frames that lead there does not count.
    const float seated = At().x;
    Frames(60);
    EXPECT_FLOAT_EQ(At().x, seated);
    // Covers the loading of the scene too, since the capture starts in SetUp.
    EXPECT_EQ(log->CountLevel(LogLevel::Warning) + log->CountLevel(LogLevel::Error), 0u)
        << log->Dump();
}
