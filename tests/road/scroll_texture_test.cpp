// The published road speed, the ground texture's scroll by heading, its
// freeze during a crash, and the road piece that follows the player.
#include <gtest/gtest.h>

#include "engine/graphics/Assets.h"
#include "road/RoadFixture.h"
#include "road/moveroad.h"
#include "vehicles/VehicleControl.h"

namespace road_test {
namespace {

// Holds the vehicle at a chosen speed and heading and checks what the road's readers make of it.
// On each frame ScrollTexture publishes the speed in two statics, moves its own offset by speed
// and heading, and passes that offset to the ground material unless a crash has stopped it. Open
// has to come before the helpers, because they use the vehicle and the scroller of the loaded
// scene.
class GroundScroll : public RoadFixture {
public:
    // The chosen vehicle, held at a speed and heading by hand.
    VehicleControl& Hold(float speed, float yaw) {
        VehicleControl* v = VehicleControl::Instance.get();
        EXPECT_NE(v, nullptr);
        // With the control disabled, its own update cannot overwrite the speed and heading set
        // here; the kinematic body keeps physics from doing so.
        v->SetEnabled(false);
        if (auto* rb = v->body()) {
            rb->SetIsKinematic(true);
        }
        v->speed = speed;
        v->transform().SetEulerAngles(engine::Vec3(0, yaw, 0));
        return *v;
    }
    ScrollTexture& Scroll() { return *e->FindObjectOfType<ScrollTexture>(); }
    float GroundOffset() { return Scroll().materials.at(0).mainTextureOffset().x; }
};

struct YawCase {
    const char* name;
    float yaw;
    int direction; // +1, -1, 0
};

class GroundScrollByHeading : public GroundScroll, public ::testing::WithParamInterface<YawCase> {};

TEST_P(GroundScrollByHeading, SlidesAlongTheRoadOnlyWhenFacingAlongIt) {
    Open();
    e->Frame(1.0f / 60);
    Hold(100, GetParam().yaw);
    // Starting in the middle leaves room in both directions, so the expected value needs no
    // wrapping.
    Scroll().offsetX = 0.5f;
    for (int i = 0; i < 6; ++i) {
        e->Frame(1.0f / 60);
    }
    // Six frames at 100 give 6 * 100 * 0.025 / 60 = 0.25, so the offset ends at 0.75 along the
    // road, 0.25 backwards and 0.5 across it.
    const float expected = 0.5f + GetParam().direction * 6 * 100 * 0.025f / 60;
    EXPECT_NEAR(Scroll().offsetX, expected, 1e-4);
    EXPECT_NEAR(GroundOffset(), expected, 1e-4);
    EXPECT_FLOAT_EQ(ScrollTexture::bikeSpeedScroll, 100);
}

// The rows at 199.5 and 200.5 enclose the heading where the forward slide begins; 339 is still
// inside that range.
INSTANTIATE_TEST_SUITE_P(Headings, GroundScrollByHeading,
                         ::testing::Values(YawCase{"alongTheRoad", 270, 1},
                                           YawCase{"backwards", 90, -1},
                                           YawCase{"acrossAt10", 10, 0},
                                           YawCase{"acrossAt190", 190, 0},
                                           YawCase{"justBelow200", 199.5f, 0},
                                           YawCase{"justAbove200", 200.5f, 1},
                                           YawCase{"edge339", 339, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroundScroll, TheScoreSpeedStartsAboveFifty) {
    Open();
    e->Frame(1.0f / 60);
    // The score speed is cut off, not reduced: 50 gives 0, but 50.01 gives the full 50.01.
    for (const auto& [speed, score] :
         std::vector<std::pair<float, float>>{{0, 0}, {50, 0}, {50.01f, 50.01f}, {120, 120}}) {
        Hold(speed, 270);
        e->Frame(1.0f / 60);
        EXPECT_FLOAT_EQ(ScrollTexture::bikeSpeedScroll, speed);
        EXPECT_FLOAT_EQ(ScrollTexture::bikeSpeedScrollScore, score) << speed;
    }
}

TEST_F(GroundScroll, TheOffsetStaysWithinOneTextureOnAnEndlessRun) {
    Open();
    e->Frame(1.0f / 60);
    Hold(300, 270);
    for (int i = 0; i < 3000; ++i) {
        // By the rate above, a third of a second at 300 is 2.5 textures, so taking off a single 1
        // per frame would not keep the offset in range.
        e->Frame(1.0f / 3);
        ASSERT_GE(Scroll().offsetX, 0.0f);
        ASSERT_LT(Scroll().offsetX, 1.0f);
    }
    // Going backwards, a plain fmod would leave a negative remainder, so the wrap has to bring it
    // back above zero.
    Hold(300, 90);
    for (int i = 0; i < 100; ++i) {
        e->Frame(1.0f / 3);
        ASSERT_GE(Scroll().offsetX, 0.0f) << "backwards wraps too";
        ASSERT_LT(Scroll().offsetX, 1.0f);
    }
}

TEST_F(GroundScroll, DuringACrashTheGroundAndTheRoadPieceWaitThenCatchUp) {
    Open();
    e->Frame(1.0f / 60);
    VehicleControl& v = Hold(100, 270);
    // The ground and the road piece have separate crash flags, and both must be set and cleared.
    Scroll().SetStopScrollCrash(true);
    moveroad::Instance->SetUserCrash(true);
    engine::GameObject* road = Object("road");
    const float roadX = road->transform().position().x;
    const float frozen = GroundOffset();
    const float before = Scroll().offsetX;
    v.playerPosXstatic -= 50;
    for (int i = 0; i < 30; ++i) {
        e->Frame(1.0f / 60);
    }
    EXPECT_FLOAT_EQ(GroundOffset(), frozen);
    // Half a second at 100 is 1.25 textures, so the wrapped offset ends 0.25 ahead. With 24 frames
    // it would come full circle and this comparison would fail.
    EXPECT_GT(Scroll().offsetX, before) << "the offset keeps following speed and heading";
    EXPECT_FLOAT_EQ(road->transform().position().x, roadX);
    Scroll().SetStopScrollCrash(false);
    moveroad::Instance->SetUserCrash(false);
    e->Frame(1.0f / 60);
    EXPECT_NEAR(GroundOffset(), Scroll().offsetX, 1e-6);
    // Once released, the piece jumps straight to its place 10 ahead of the player's x, including
    // the 50 moved during the crash.
    EXPECT_FLOAT_EQ(road->transform().position().x, v.playerPosXstatic + 10);
}

TEST_F(GroundScroll, WithoutAVehicleTheRoadReadersSkipTheFrame) {
    Open();
    e->Frame(1.0f / 60);
    VehicleControl* v = VehicleControl::Instance.get();
    ASSERT_NE(v, nullptr);
    e->Destroy(&v->gameObject());
    e->Frame(1.0f / 60);
    ASSERT_EQ(VehicleControl::Instance.get(), nullptr);
    // These frames run with no vehicle at all; the readers must get through them without adding
    // distance.
    for (int i = 0; i < 10; ++i) {
        e->Frame(1.0f / 60);
    }
    EXPECT_EQ(ScrollTexture::bikeSpeedScroll, 0);
    EXPECT_EQ(Manager::distance, 0);
}

} // namespace
} // namespace road_test
