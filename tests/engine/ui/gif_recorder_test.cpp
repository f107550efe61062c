// The GIF recorder as the road uses it: recording starts with the run, pauses
// a second after a crash, resumes after a revive, and the run's GIF is saved
// when the run ends.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ui/GifRecorder.h"
#include "support/TestEngine.h"

using namespace engine;
using State = ui::GifRecorder::State;

TEST(GifRecorderTest, ToggleSaveAndShowThroughARaceRun) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    ASSERT_TRUE(e->LoadSceneNow("tests/ui/gif_recorder"));
    auto* gif = e->Find("GifRecorder")->GetComponent<ui::GifRecorder>();
    ASSERT_NE(gif, nullptr);
    LogCapture log;
    EXPECT_EQ(gif->state(), State::Idle);

    gif->Toggle(); // the run starts
    EXPECT_EQ(gif->state(), State::Recording);
    e->RunFrames(120);
    EXPECT_NEAR(gif->capturedSeconds(), 2.0f, 0.02f);
    gif->Toggle(); // a second after the crash
    EXPECT_EQ(gif->state(), State::Paused);
    e->RunFrames(300); // the revive offer: nothing is captured
    EXPECT_NEAR(gif->capturedSeconds(), 2.0f, 0.02f);
    gif->Toggle(); // revived
    EXPECT_EQ(gif->state(), State::Recording);
    e->time().timeScale = 0; // the pause menu: the screen is still captured
    e->RunFrames(60);
    e->time().timeScale = 1;
    EXPECT_NEAR(gif->capturedSeconds(), 3.0f, 0.03f);

    gif->ShowButton(); // the end buttons
    EXPECT_TRUE(gif->buttonShown());
    gif->Toggle();
    EXPECT_TRUE(gif->Save());
    EXPECT_EQ(gif->state(), State::Idle);
    EXPECT_EQ(gif->capturedSeconds(), 0);
    ASSERT_EQ(gif->saves().size(), 1u);
    EXPECT_NEAR(gif->saves()[0], 3.0f, 0.03f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "GIF recorder: saved GIF 1 (3.0 s)")) << log.Dump();

    // Saving again has nothing to save.
    EXPECT_FALSE(gif->Save());
    EXPECT_EQ(gif->saves().size(), 1u);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u) << log.Dump();

    // A restart reloads the scene: its recorder starts idle.
    ASSERT_TRUE(e->LoadSceneNow("tests/ui/gif_recorder"));
    gif = e->Find("GifRecorder")->GetComponent<ui::GifRecorder>();
    EXPECT_EQ(gif->state(), State::Idle);
    EXPECT_TRUE(gif->saves().empty());
    EXPECT_FALSE(gif->buttonShown());
}
