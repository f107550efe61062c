// A stick read as the finger's travel: re-centring it under the finger.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Joystick.h"
#include "support/TestEngine.h"

using namespace engine;

TEST(JoystickRecenter, ReadsZeroUntilTheFingerMovesOn) {
    auto e = testing_support::MakeEngine();
    auto& pad = e->CreateObject("TurnPad").AddComponent<ui::Joystick>();
    e->Frame();
    ASSERT_TRUE(pad.Touch({0.4f, -0.2f}));
    e->Frame();
    EXPECT_FLOAT_EQ(pad.Horizontal(), 0.4f);
    pad.Recenter();
    EXPECT_EQ(pad.value(), (Vec2{0, 0}));
    EXPECT_TRUE(pad.held()) << "the finger stays down";
    e->Frame();
    EXPECT_EQ(pad.value(), (Vec2{0, 0})) << "a finger held still moves nothing";
    ASSERT_TRUE(pad.Touch({0, 0.3f}));
    pad.Recenter(); // a touch already queued still lands
    e->Frame();
    EXPECT_FLOAT_EQ(pad.Vertical(), 0.3f);
}
