// Audio sources, the listener and the play log, driven from
// assets/tests/looks/audio.json by real engine frames (60 per second).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/audio/Audio.h"
#include "engine/graphics/LooksFixture.h"

using namespace engine;

namespace {

// Gives every test the freshly loaded audio scene, in which Radio is already playing. Tests that
// count log events from zero therefore clear the log first.
class AudioTest : public looks_test::LooksTest {
public:
    void SetUp() override {
        LooksTest::SetUp();
        Load("audio");
    }
    AudioSource& Src(const char* name) { return C<AudioSource>(name); }
    // Looks up the log through the current engine on each call, since loading the scene again
    // brings a new engine with its own log.
    AudioLog& Log() { return AudioSystem::Of(*e).log(); }
    // Frames run until the source stops (at most `limit`).
    int FramesUntilStopped(AudioSource& s, int limit) {
        int n = 0;
        while (s.isPlaying() && n < limit) {
            e->Frame();
            ++n;
        }
        return n;
    }
};

TEST_F(AudioTest, SceneDataAndPlayOnAwake) {
    // Radio has playOnAwake (the default) and a clip: it plays at load.
    EXPECT_TRUE(Src("Radio").isPlaying());
    ASSERT_EQ(Log().events().size(), 1u) << "only Radio plays on awake";
    const AudioPlayEvent& ev = Log().events()[0];
    EXPECT_EQ(ev.sourceName, "Radio");
    EXPECT_EQ(ev.source.get(), Obj("Radio"));
    EXPECT_EQ(ev.clip, "beep");
    EXPECT_FALSE(ev.oneShot);
    EXPECT_FLOAT_EQ(ev.volume, 0.5f);
    EXPECT_FLOAT_EQ(ev.pitch, 1.0f);

    // A disabled source and a source without a clip stay silent.
    EXPECT_FALSE(Src("SwitchedOff").isPlaying());
    EXPECT_FALSE(Src("NoClip").isPlaying());

    AudioSource& horn = Src("Horn");
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_EQ(horn.clip.name(), "horn");
    EXPECT_FLOAT_EQ(horn.clip.length(), 1.0f);
    // The field keeps 2.0 unclamped; the clamp to 1 shows up only in the volume that a play writes
    // to the log.
    EXPECT_FLOAT_EQ(horn.volume, 2.0f) << "the field keeps what the scene says";
    EXPECT_TRUE(horn.mute);
    EXPECT_FLOAT_EQ(horn.spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(horn.minDistance, 2.0f);
    EXPECT_FLOAT_EQ(horn.maxDistance, 50.0f);
    EXPECT_FLOAT_EQ(horn.dopplerLevel, 0.0f);
    EXPECT_EQ(horn.rolloffMode, AudioRolloffMode::Linear);

    // The unknown clip name: one warning naming the scene field, and a clip of
    // that name with the default length.
    EXPECT_EQ(log->Count("unknown clip 'no_such_clip'"), 1u) << log->Dump();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "audio.json: /objects/4/components/0/fields/clip"))
        << log->Dump();
    EXPECT_EQ(Src("Mystery").clip.name(), "no_such_clip");
    EXPECT_FLOAT_EQ(Src("Mystery").clip.length(), kDefaultClipLength);
    // Counts the warnings of the whole load, so it also proves that SwitchedOff and NoClip are
    // passed over without a word.
    EXPECT_EQ(log->CountLevel(LogLevel::Warning), 1u) << log->Dump();
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0u) << log->Dump();
}

TEST_F(AudioTest, PlaybackEndsAfterTheClipLengthAtItsPitch) {
    // The start function receives a source from a newly loaded scene and brings it into the state
    // to be timed. Frames it runs itself are not counted.
    struct Case {
        const char* what;
        const char* source;
        std::function<void(AudioSource&, Engine&)> start;
        double seconds; // until it stops; < 0: still playing after 5 s
    };
    // Builds a start function for a given pitch. The pitch is captured by value, because the inner
    // function runs long after this call has returned.
    auto play = [](float pitch) {
        return [pitch](AudioSource& s, Engine&) {
            s.pitch = pitch;
            s.Play();
        };
    };
    // The time is the clip length divided by the size of the pitch: horn lasts 1 s, so pitch -2
    // gives 0.5 s. In the restart row 30 frames pass inside the start function, and a full 60 must
    // still follow; without the restart only 30 would be left. In the Radio row the beep has been
    // playing since the load, and the longer horn decides the end.
    const std::vector<Case> cases = {
        {"a non-looping clip ends after its length", "Horn", play(1), 1.0},
        {"pitch 2 plays it in half the time", "Horn", play(2), 0.5},
        {"pitch 0.5 takes twice as long", "Horn", play(0.5f), 2.0},
        {"a negative pitch runs as fast as the positive one", "Horn", play(-2), 0.5},
        {"pitch 0 never ends", "Horn", play(0), -1},
        {"an unknown clip plays the default length", "Mystery", play(1), kDefaultClipLength},
        {"a looping clip goes on", "Music", play(1), -1},
        {"a one-shot ends after its own length", "Horn",
         [](AudioSource& s, Engine&) { s.PlayOneShot(AudioClip::Find("chime")); }, 0.25},
        {"a one-shot runs at the source's pitch", "Horn",
         [](AudioSource& s, Engine&) {
             s.pitch = 0.5f;
             s.PlayOneShot(AudioClip::Find("chime"));
         },
         0.5},
        {"the clip and a longer one-shot: playing until both end", "Radio",
         [](AudioSource& s, Engine&) { s.PlayOneShot(AudioClip::Find("horn")); }, 1.0},
        {"time scale 0 does not hold audio", "Horn",
         [](AudioSource& s, Engine&) {
             Time::SetTimeScale(0);
             s.Play();
         },
         1.0},
        {"Play restarts a clip that plays", "Horn",
         [](AudioSource& s, Engine& eng) {
             s.Play();
             eng.RunFrames(30);
             s.Play();
         },
         1.0},
        {"Stop ends the clip and every one-shot at once", "Horn",
         [](AudioSource& s, Engine&) {
             s.Play();
             s.PlayOneShot(AudioClip::Find("chime"));
             s.PlayOneShot(AudioClip::Find("music"));
             s.Stop();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene per row drops the pitch and the sounds of the row before. Without it, the
        // pitch 0 set on Horn would keep the later chime from ending.
        Load("audio");
        AudioSource& s = Src(c.source);
        c.start(s, *e);
        if (c.seconds < 0) {
            // At 60 frames per second this is 5 s, several times the length of horn.
            Frames(300);
            EXPECT_TRUE(s.isPlaying());
            if (s.loop) {
                EXPECT_LT(s.time(), s.clip.length()) << "a looping clip wraps round";
            }
            continue;
        }
        // Rounds to the nearest frame, so a product that falls slightly below a whole number does
        // not lose one. Pitch 0.5 gives 2.0 s, or 120 frames, well within the limit of 400.
        const int expected = static_cast<int>(std::lround(c.seconds * 60));
        EXPECT_EQ(FramesUntilStopped(s, 400), expected);
        EXPECT_EQ(s.oneShotCount(), 0u);
        Frames(5);
        EXPECT_FALSE(s.isPlaying()) << "stays stopped";
    }
}

TEST_F(AudioTest, OneShotsOverlapAndLeaveTheClipAlone) {
    AudioSource& horn = Src("Horn");
    // Removes the play on awake of Radio, so that the events below start at index 0 with Horn's.
    Log().Clear();
    horn.PlayOneShot(AudioClip::Find("chime"), 0.5f);
    horn.PlayOneShot(AudioClip::Find("beep"));
    EXPECT_EQ(horn.clip.name(), "horn") << "a one-shot does not change the clip";
    EXPECT_EQ(horn.oneShotCount(), 2u);
    EXPECT_TRUE(horn.isPlaying());

    ASSERT_EQ(Log().events().size(), 2u);
    EXPECT_TRUE(Log().events()[0].oneShot);
    EXPECT_EQ(Log().events()[0].clip, "chime");
    EXPECT_FLOAT_EQ(Log().events()[0].volume, 0.5f) << "volume 2 clamped to 1, times 0.5";
    EXPECT_FLOAT_EQ(Log().events()[1].volume, 1.0f);
    EXPECT_EQ(Log().Count("Horn", "chime"), 1u);
    // The source counts as playing, yet its own clip has not been started: only the two one-shots
    // are in the log.
    EXPECT_EQ(Log().Count("horn"), 0u);

    Frames(15); // the chime (0.25 s) is over, the beep (0.5 s) is not
    EXPECT_EQ(horn.oneShotCount(), 1u);
    EXPECT_TRUE(horn.isPlaying());
    horn.Play(); // the clip starts beside the one-shot
    EXPECT_EQ(horn.oneShotCount(), 1u);
    // Brings the beep to 30 frames, its full 0.5 s, while the clip started above has used only 15
    // of its 60.
    Frames(15);
    EXPECT_EQ(horn.oneShotCount(), 0u);
    EXPECT_TRUE(horn.isPlaying()) << "the clip goes on after the one-shot";
    EXPECT_EQ(Log().Count("Horn", "horn"), 1u);
}

// The listener's pause freezes the position of clips and one-shots but leaves isPlaying true,
// unlike the pause of a single source. Volume set outside 0 to 1 is clamped, and NaN, which no
// plain comparison would catch, reads back as 0.
TEST_F(AudioTest, ListenerPauseHoldsEverySourceAndVolumeIsClamped) {
    AudioSource& horn = Src("Horn");
    horn.Play();
    horn.PlayOneShot(AudioClip::Find("chime"));
    Frames(6); // 0.1 s
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    // Three seconds, longer than both the clip and the chime, so either would have ended if the
    // pause did not hold it.
    Frames(180);
    EXPECT_TRUE(horn.isPlaying()) << "held by the listener, not stopped";
    EXPECT_EQ(horn.oneShotCount(), 1u);
    EXPECT_NEAR(horn.time(), 0.1, 1e-4);
    AudioListener::SetPause(false);
    // Six of the 60 frames were played before the pause, so 54 remain; the 180 held frames do not
    // count.
    EXPECT_EQ(FramesUntilStopped(horn, 200), 54) << "the remaining 0.9 s";

    struct VolumeCase {
        float set;
        float read;
    };
    for (const VolumeCase& v : std::vector<VolumeCase>{
             {0.3f, 0.3f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}, {1.0f, 1.0f}}) {
        AudioListener::SetVolume(v.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), v.read) << v.set;
    }
    // Set away from 1 first, so that the value read after the load shows a real reset.
    AudioListener::SetVolume(0.25f);
    Load("audio");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f) << "a new engine starts at full volume";
    EXPECT_FALSE(AudioListener::pause());
}

// A source's own pause makes isPlaying false and holds its one-shots too. The clip plays 15 frames
// before the pause and 15 after it, which leaves 30 of its 60, while the beep of 30 frames is just
// over.
TEST_F(AudioTest, SourcePauseAndUnPause) {
    AudioSource& horn = Src("Horn");
    horn.Play();
    horn.PlayOneShot(AudioClip::Find("beep"));
    Frames(15);
    horn.Pause();
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_TRUE(horn.isPaused());
    Frames(120);
    EXPECT_NEAR(horn.time(), 0.25, 1e-4) << "a paused source does not advance";
    horn.UnPause();
    EXPECT_TRUE(horn.isPlaying());
    Frames(15);
    EXPECT_EQ(horn.oneShotCount(), 0u) << "the one-shot resumed with the clip";
    EXPECT_EQ(FramesUntilStopped(horn, 200), 30) << "the clip's remaining 0.5 s";

    // Play after a pause starts over.
    horn.Play();
    // Moves the clip forward first, so the time of 0 below proves a restart and not a clip that
    // never ran.
    Frames(30);
    horn.Pause();
    horn.Play();
    EXPECT_FALSE(horn.isPaused());
    EXPECT_FLOAT_EQ(horn.time(), 0.0f);
    // Pausing a silent source does nothing.
    horn.Stop();
    horn.Pause();
    EXPECT_FALSE(horn.isPaused());
}

// Covers the ways a source is kept from playing or cut off. Disabling the component and
// deactivating its object both stop it, and on return only a source with playOnAwake starts by
// itself.
TEST_F(AudioTest, DisabledInactiveAndDestroyedSources) {
    Log().Clear();
    AudioSource& off = Src("SwitchedOff");
    off.Play();
    off.PlayOneShot(AudioClip::Find("chime"));
    EXPECT_FALSE(off.isPlaying());
    EXPECT_EQ(log->Count("'SwitchedOff': Play on a disabled source"), 1u) << log->Dump();
    EXPECT_EQ(log->Count("'SwitchedOff': PlayOneShot on a disabled source"), 1u) << log->Dump();
    EXPECT_TRUE(Log().events().empty()) << "refused plays are not in the log";

    off.SetEnabled(true); // playOnAwake: plays when it becomes enabled
    EXPECT_TRUE(off.isPlaying());
    EXPECT_EQ(Log().Count("SwitchedOff", "beep"), 1u);
    // Stopping is tested on a source that has just started, so the silence comes from disabling
    // it.
    off.SetEnabled(false);
    EXPECT_FALSE(off.isPlaying()) << "disabling stops it";

    AudioSource& horn = Src("Horn");
    horn.Play();
    horn.PlayOneShot(AudioClip::Find("beep"));
    Obj("Horn")->SetActive(false);
    EXPECT_FALSE(horn.isPlaying()) << "deactivating the object stops it";
    EXPECT_EQ(horn.oneShotCount(), 0u);
    Obj("Horn")->SetActive(true);
    EXPECT_FALSE(horn.isPlaying()) << "no playOnAwake: stays silent";

    Src("NoClip").Play();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "'NoClip': Play without a clip")) << log->Dump();
    Src("NoClip").PlayOneShot(AudioClip{});
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "'NoClip': PlayOneShot without a clip"));

    // A source destroyed while it plays is dropped by the audio system.
    AudioSource& music = Src("Music");
    music.Play();
    Frames(2);
    // The reference to the source must not be used after this. The frames that follow make the
    // audio system update without it, and the log still finds the earlier play by name.
    engine::Destroy(Obj("Music"));
    Frames(3);
    EXPECT_EQ(Log().Count("Music", "music"), 1u);
}

} // namespace
