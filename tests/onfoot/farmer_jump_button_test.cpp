// The jump button: a press jumps, a hold repeats every 0.5 s, only the
// holding touch lets go, and the image shows the hold.
#include <gtest/gtest.h>

#include "FarmerRig.h"
#include "engine/ui/Image.h"
#include "onfoot/FarmerJumpButton.h"

// Settling leaves him on the ground with one jump in the count. The press takes it to 0 and the
// repeat to -1, so jumpsLeft tells which jumps have fired.
TEST(FarmerJumpButton, HoldingJumpsAtOnceAndAgainHalfASecondLater) {
    onfoot_test::FarmerRig rig;
    rig.Settle();
    engine::GameObject& o = rig.engine->CreateObject("JumpButton");
    auto& image = o.AddComponent<engine::ui::Image>();
    image.SetColor({1, 1, 1, 0.4f});
    auto& button = o.AddComponent<FarmerJumpButton>();
    rig.Steps(1);
    // 0.4 differs from the 0.25 that a button without an image reports, so this value must have
    // come from the image.
    EXPECT_FLOAT_EQ(button.idleAlpha(), 0.4f) << "the image's own alpha";

    button.OnPointerDown(3);
    EXPECT_EQ(rig.controller->jumpsLeft(), 0) << "the ground jump at the press";
    EXPECT_FLOAT_EQ(image.alpha(), 1);
    button.OnPointerDown(4); // a second finger while held: ignored
    rig.Steps(20);           // 0.4 s
    EXPECT_EQ(rig.controller->jumpsLeft(), 0);
    // 20 + 6 steps of 0.02 s make 0.52 s, just past the first repeat and well short of a second.
    rig.Steps(6); // past 0.5 s
    EXPECT_EQ(rig.controller->jumpsLeft(), -1) << "the air jump from the hold";

    button.OnPointerUp(4);
    EXPECT_TRUE(button.held()) << "another finger does not let it go";
    button.OnPointerUp(3);
    EXPECT_FALSE(button.held());
    EXPECT_FLOAT_EQ(image.alpha(), 0.4f);

    button.OnPointerDown(1);
    button.CancelHold();
    EXPECT_FALSE(button.held());
    EXPECT_FLOAT_EQ(image.alpha(), 0.4f);
    // The hold must be live when the button is disabled, otherwise the check below would pass
    // without testing anything.
    button.OnPointerDown(1);
    button.SetEnabled(false);
    EXPECT_FALSE(button.held()) << "disabling ends the hold";
}

TEST(FarmerJumpButton, WithoutAFarmerOrAnImageNothingBreaks) {
    auto e = testing_support::MakeEngine();
    e->Frame(0);
    auto& button = e->CreateObject("JumpButton").AddComponent<FarmerJumpButton>();
    e->Frame(0.02f);
    // With no image to read, the idle alpha stays at its default.
    EXPECT_FLOAT_EQ(button.idleAlpha(), 0.25f);
    button.PointerDown();
    EXPECT_TRUE(button.held());
    button.PointerUp();
    EXPECT_FALSE(button.held());
}
