// The farm hub's air-time timer: the running display after a quarter of a
// second with its ticking loop, the score box after a jump of more than half
// a second with its blink, the stored record (the exact float) kept and
// beaten, the display's rounding; and the real chain on the farm map: a
// vehicle dropped from a height starts the timer through its ground ray and
// stops it on landing.
#include <gtest/gtest.h>

#include <string>

#include "FarmFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneUi.h"
#include "engine/ui/UiSnapshot.h"

using farm_test::FarmFixture;

namespace {

// Tests count time in these steps: 15 frames are a quarter of a second, 30 are half a second, 60
// are one.
constexpr float kFrame = 1.0f / 60;

class HubAirTime : public FarmFixture {
public:
    // Wires by hand the references the timer uses. Both panels start hidden, so a test that finds
    // one active knows the hub switched it on. The record label hangs under the score panel and
    // the texts under their own panels, so hiding a panel hides them as well.
    mapManager& Hub() {
        mapManager& hub = MakeHub();
        hub.timerAir = Object("TimerAir", gameGUI, false);
        hub.timerText = TextObject("AirTime", hub.timerAir.get());
        hub.timerScore = Object("TimerScore", gameGUI, false);
        hub.timerScoreText = TextObject("AirTimeScoreText", hub.timerScore.get());
        hub.newRecordTxt = Object("NewRecord", hub.timerScore.get(), false);
        hub.sound_air = engine::AudioClip::Find("farm_air");
        hub.sound_seconds = engine::AudioClip::Find("farm_air_seconds");
        hub.sound_airstop = engine::AudioClip::Find("farm_air_stop");
        hub.sound_record = engine::AudioClip::Find("farm_record");
        return hub;
    }
    // Steps the whole engine, so the hub's timer and its blinking advance by n / 60 s of game
    // time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            e->Frame(kFrame);
        }
    }
    // Off the ground for `frames` frames, then landed.
    void Jump(mapManager& hub, int frames) {
        // The time earned is the sum of the frames run between the two calls: 36 frames give 0.60
        // s. The landing takes effect inside StopTimer, so callers can check the score box
        // straight after without another frame.
        hub.StartTimer();
        Frames(frames);
        hub.StopTimer();
    }
    // Asks for the state in the hierarchy, not the object's own flag: a label left active inside a
    // hidden panel counts as off.
    bool On(const engine::ObjectRef& o) { return o.get() != nullptr && o->activeInHierarchy(); }
};

// One jump length and what it must produce. `display` is the running time seen in mid-air and
// `box` is the score panel after landing; `shown` is compared only when `box` is true.
struct JumpCase {
    const char* name;
    int frames;
    bool display;
    bool box;
    const char* shown; // the score line, when there is a box
};

class Jumps : public HubAirTime, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jumps, ShowWhatTheirLengthEarns) {
    const JumpCase& c = GetParam();
    mapManager& hub = Hub();
    hub.StartTimer();
    EXPECT_EQ(Plays("farm_air"), 1u);
    bool displayed = false;
    for (int i = 0; i < c.frames; ++i) {
        e->Frame(kFrame);
        // Latched over all frames, so the display counts if it came up at any moment of the jump.
        displayed = displayed || On(hub.timerAir);
    }
    EXPECT_EQ(displayed, c.display);
    // Fetched while still airborne and kept, since the same source is checked again after the
    // landing to see that its looping ended. It must exist even for the shortest hop, which plays
    // the take-off sound.
    engine::AudioSource* source = hub.audioSmap.get();
    ASSERT_NE(source, nullptr);
    // Compared with `display` for equality, so a hop too short for the display must not have the
    // loop running either.
    EXPECT_EQ(source->isPlaying() && source->loop && source->clip.name() == "farm_air_seconds",
              c.display)
        << "the ticking loop while airborne";
    hub.StopTimer();
    EXPECT_FALSE(On(hub.timerAir));
    EXPECT_FALSE(source->loop);
    EXPECT_EQ(On(hub.timerScore), c.box);
    EXPECT_EQ(Plays("farm_air_stop"), c.box ? 1u : 0u);
    if (c.box) {
        EXPECT_EQ(TextOf(hub.timerScoreText), c.shown);
        EXPECT_TRUE(On(hub.newRecordTxt)) << "the first jump ever is a record";
        EXPECT_EQ(Plays("farm_record"), 1u);
        // The hub leaves the final time in guiTime after the landing, so the stored record can be
        // compared with the float itself and not with the rounded text.
        EXPECT_FLOAT_EQ(settings().GetFloat("AirTimeScore"), hub.guiTime);
    } else {
        // A jump without a box must leave the key absent, not store a zero or a short time.
        EXPECT_FALSE(settings().HasKey("AirTimeScore"));
        EXPECT_EQ(Plays("farm_record"), 0u);
    }
}

// The lengths lie on both sides of the two thresholds: 12 / 60 = 0.2 s is under the quarter
// second, 24 / 60 = 0.4 s passes it but not the half second, and 0.6 s and 2.5 s pass both.
INSTANTIATE_TEST_SUITE_P(Table, Jumps,
                         ::testing::Values(JumpCase{"HopOf0_2s", 12, false, false, ""},
                                           JumpCase{"JumpOf0_4s", 24, true, false, ""},
                                           JumpCase{"JumpOf0_6s", 36, true, true, "0.60 s"},
                                           JumpCase{"JumpOf2_5s", 150, true, true, "2.50 s"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HubAirTime, TheScoreLineBlinksAndTheBoxGoesAfter2_75s) {
    mapManager& hub = Hub();
    Jump(hub, 60);
    std::string timeline;
    // The panel is up at once after landing, but its score line begins in the off half of the
    // blink, hence "off@0".
    bool was = On(hub.timerScoreText);
    timeline += was ? "on@0" : "off@0";
    for (int i = 1; i <= 200; ++i) {
        e->Frame(kFrame);
        const bool now = On(hub.timerScoreText);
        if (now != was) {
            // Rounds the frame to the nearest quarter second, so a change may come up to 7 frames
            // early or late: frames 8 to 22 give 1, and frame 165 (2.75 s) gives (165 + 7) / 15 =
            // 11.
            timeline += std::string(" ") + (now ? "on@" : "off@") + std::to_string((i + 7) / 15);
            was = now;
        }
        // Narrows what the rounding above would allow for the end: 162 / 60 = 2.7 s, so the panel
        // may not go at frame 158, though that also counts as 11.
        if (i == 162) {
            EXPECT_TRUE(On(hub.timerScore)) << "still up at 2.7 s";
        }
    }
    // Quarter seconds (frames / 15).
    EXPECT_EQ(timeline, "off@0 on@1 off@2 on@3 off@4 on@5 off@11") << "the box goes at 2.75 s";
    EXPECT_FALSE(On(hub.timerScore));
    EXPECT_FALSE(On(hub.newRecordTxt));
}

TEST_F(HubAirTime, TheRecordIsKeptByAShorterJumpAndBeatenByALongerOne) {
    // Stored before the hub is made, so the first jump already has a record of 1 s to beat.
    settings().SetFloat("AirTimeScore", 1.0f);
    mapManager& hub = Hub();
    Jump(hub, 48); // 0.8 s
    EXPECT_TRUE(On(hub.timerScore));
    EXPECT_EQ(TextOf(hub.timerScoreText), "0.80 s");
    EXPECT_FALSE(On(hub.newRecordTxt));
    EXPECT_EQ(Plays("farm_record"), 0u);
    EXPECT_FLOAT_EQ(settings().GetFloat("AirTimeScore"), 1.0f);
    // 170 frames are 2.83 s, just past the panel's 2.75 s. Without this wait the next landing
    // would find the panel still up and would set no record.
    Frames(170);   // the box goes
    Jump(hub, 90); // 1.5 s
    EXPECT_TRUE(On(hub.newRecordTxt));
    EXPECT_EQ(Plays("farm_record"), 1u);
    // A tolerance is needed because the time is a sum of 90 float steps.
    EXPECT_NEAR(settings().GetFloat("AirTimeScore"), 1.5f, 1e-4);
}

TEST_F(HubAirTime, TheRecordComparesTheExactTimeNotTheText) {
    mapManager& hub = Hub();
    hub.StartTimer();
    // Writes the running count directly; the tiny frame after it adds 0.0001, so the first jump
    // ends at 1.0041 s and the second at 1.0046 s.
    hub.guiTime = 1.004f; // shown as 1.00
    e->Frame(0.0001f);
    hub.StopTimer();
    Frames(170);
    hub.StartTimer();
    hub.guiTime = 1.0045f; // also shown as 1.00
    e->Frame(0.0001f);
    hub.StopTimer();
    EXPECT_TRUE(On(hub.newRecordTxt));
    // The tolerance is far smaller than the 0.0005 s between the two jumps, so keeping the first
    // time or storing the rounded 1.00 would fail.
    EXPECT_NEAR(settings().GetFloat("AirTimeScore"), 1.0046f, 1e-5);
}

TEST_F(HubAirTime, AJumpLandingWhileTheBoxIsUpShowsNoBoxAndSetsNoRecord) {
    mapManager& hub = Hub();
    Jump(hub, 36);
    ASSERT_TRUE(On(hub.timerScore));
    const float record = settings().GetFloat("AirTimeScore");
    Frames(30);
    // This landing comes 30 + 90 = 120 frames, or 2 s, after the first one, inside the panel's
    // 2.75 s.
    Jump(hub, 90); // longer, but the old box is still up
    EXPECT_FLOAT_EQ(settings().GetFloat("AirTimeScore"), record);
    EXPECT_EQ(Plays("farm_air_stop"), 1u);
    EXPECT_EQ(Plays("farm_air"), 2u) << "the second take-off started the timer again";
    // Makes 180 frames, or 3 s, since the first landing. Had the second landing restarted the
    // panel's time, it would still be up here.
    Frames(60);
    EXPECT_FALSE(On(hub.timerScore)) << "the first box goes on its own time";
}

TEST_F(HubAirTime, APauseInMidAirFreezesTheTimer) {
    mapManager& hub = Hub();
    hub.StartTimer();
    Frames(30);
    const float before = hub.guiTime;
    hub.pauseMap();
    Frames(120);
    EXPECT_FLOAT_EQ(hub.guiTime, before);
    hub.unpauseMap();
    Frames(30);
    hub.StopTimer();
    // Half a second before the pause and half after it. Counting the 120 paused frames would give
    // 3 s; the tolerance is a little over one frame.
    EXPECT_NEAR(hub.guiTime, 1.0f, 0.02f);
}

TEST_F(HubAirTime, StopWithoutStartAndStartWhileRunningChangeNothing) {
    mapManager& hub = Hub();
    hub.StopTimer();
    EXPECT_EQ(Plays("farm_air_stop"), 0u);
    hub.StartTimer();
    Frames(20);
    // No frame runs between this reading and the check, so the values differ only if the second
    // start itself touches the count.
    const float t = hub.guiTime;
    hub.StartTimer();
    EXPECT_FLOAT_EQ(hub.guiTime, t) << "a second start does not restart the count";
    EXPECT_EQ(Plays("farm_air"), 1u);
}

struct FormatCase {
    const char* name;
    float time;
    const char* text;
};

class FormatTime : public HubAirTime, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTime, RoundsToHundredthsAndKeepsWholeSeconds) {
    mapManager& hub = Hub();
    // The text is both returned and left in timeText, and the two must agree.
    EXPECT_EQ(hub.FormatTime(GetParam().time), GetParam().text);
    EXPECT_EQ(hub.timeText, GetParam().text);
}

// Rounding has to carry into the whole seconds (1.996 gives 2.00, not 1.100), and seconds run on
// past sixty with no minutes split off.
INSTANTIATE_TEST_SUITE_P(Table, FormatTime,
                         ::testing::Values(FormatCase{"Zero", 0, "0.00"},
                                           FormatCase{"ThreePoint456", 3.456f, "3.46"},
                                           FormatCase{"PointSix", 0.6f, "0.60"},
                                           FormatCase{"RoundsUpToTheNextSecond", 1.996f, "2.00"},
                                           FormatCase{"PastAMinute", 61.5f, "61.50"},
                                           FormatCase{"JustUnderAMinute", 59.999f, "60.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- On the farm map: the driven vehicle's ground ray drives the timer.

class AirTimeOnTheFarm : public FarmFixture {
public:
    // Returns void because ASSERT_TRUE needs that. The car choice is stored before the load, so
    // the scene starts with it already in place.
    void Load() {
        settings().SetInt("selectedCar", 0);
        ASSERT_TRUE(e->LoadSceneNow("A_MainMap"));
        RunFor(1);
    }
    engine::Rigidbody& Ursus() {
        engine::GameObject* o = e->Find("TRACTOR_CLASSIC");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<engine::Rigidbody>();
    }
    // The Ursus lifted `metres` and let fall; true when the score box came up.
    bool Drop(float metres) {
        engine::Rigidbody& body = Ursus();
        engine::Vec3 p = body.transform().position();
        // Lifted from where it stands and stopped, so the fall starts from rest and its length
        // depends on the height alone.
        body.SetPosition(p + engine::Vec3(0, metres, 0));
        body.SetVelocity(engine::Vec3::zero());
        bool box = false;
        for (int i = 0; i < 240; ++i) {
            e->Frame(kFrame);
            // Latched, because the panel can come and go within the 240 frames (4 s), all of which
            // are run whatever happens.
            box = box || engine::ui::IsActive(mapManager::Instance->timerScore);
        }
        return box;
    }
};

// The ground ray reaches 4.5 m below the vehicle: a jump counts only while
// the vehicle is higher than that.
TEST_F(AirTimeOnTheFarm, AJumpOffARampIsTimedAndItsRecordKeptAndBeaten) {
    Load();
    mapManager& hub = *mapManager::Instance.get();
    // A ramp on the Ursus's way, 6 m high at its far end, 20 degrees steep.
    engine::GameObject& ramp = Object("Ramp");
    // A slab 16 m long and 1 m thick. Tilted by 20 degrees, its ends lie 8 * sin 20, about 2.7 m,
    // below and above its centre at 2.3, so the middle line climbs from about -0.4 to 5.0 towards
    // negative x.
    ramp.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(16, 1, 8));
    ramp.transform().SetPositionAndRotation(engine::Vec3(-45, 2.3f, -36),
                                            engine::Quat::Euler(0, 0, -20));
    engine::ui::Button* gas = engine::ui::FindButton(*e, "GAS");
    ASSERT_NE(gas, nullptr);
    gas->PointerDown();
    bool box = false;
    // Drives for 12 s at the most and leaves the loop at the first landing that earns a panel.
    for (int i = 0; i < 60 * 12 && !box; ++i) {
        e->Frame(kFrame);
        box = engine::ui::IsActive(hub.timerScore);
    }
    gas->PointerUp();
    ASSERT_TRUE(box) << "off the ramp's end and landed";
    const float first = settings().GetFloat("AirTimeScore");
    EXPECT_GT(first, 0.5f);
    EXPECT_LT(first, 2.5f);
    EXPECT_EQ(TextOf(hub.timerScoreText), hub.lastScore + " s");
    // Longer than the panel's 2.75 s, so that the next landing finds it gone and can be scored.
    RunFor(3);
    // Only the fall above the ray's reach counts: 7 - 4.5 = 2.5 m takes about 0.7 s, enough for a
    // panel.
    EXPECT_TRUE(Drop(7)); // about 0.7 s
    EXPECT_FLOAT_EQ(settings().GetFloat("AirTimeScore"), first) << "a short drop keeps it";
    RunFor(3);
    // Here about 15.5 m count, which takes close to 1.8 s.
    EXPECT_TRUE(Drop(20));
    EXPECT_GT(settings().GetFloat("AirTimeScore"), first + 0.3f) << "a higher one beats it";
}

} // namespace
