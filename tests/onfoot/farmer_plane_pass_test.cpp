// The farm's plane blocks the walking farmer like any solid object while it
// stands, and lets him through once it flies.
#include <gtest/gtest.h>

#include "FarmerRig.h"
#include "onfoot/FarmerPlanePass.h"
#include "onfoot/OnFootHubs.h"

namespace {

class FakePlane : public engine::Component, public FarmPlane {
public:
    static constexpr const char* kTypeName = "test.FakePlane";
    static void Describe(engine::Fields<FakePlane>&) {}
    bool flying = false;
    void Awake() override { OnFootHubs::plane = this; }
    engine::GameObject& PlaneObject() override { return gameObject(); }
    bool Flying() const override { return flying; }
};

struct PlaneCase {
    const char* name;
    bool flying;
    bool passes;
};

class PlanePass : public testing::TestWithParam<PlaneCase> {};

TEST_P(PlanePass, WalkingIntoThePlane) {
    const PlaneCase& c = GetParam();
    onfoot_test::FarmerRig rig;
    rig.farmer->AddComponent<FarmerPlanePass>();
    // A wing across his way, 3 m ahead (he faces +z).
    engine::GameObject& plane = rig.Box("Plane", {0, 1, 3}, {8, 2, 0.5f});
    plane.AddComponent<FakePlane>().flying = c.flying;
    rig.Settle();
    rig.move->Touch({0, 1});
    rig.Steps(100); // 2 s at 6 m/s: 12 m if nothing is in the way
    EXPECT_EQ(rig.Feet().z > 4, c.passes) << rig.Feet().z;
    OnFootHubs::plane.reset();
}

INSTANTIATE_TEST_SUITE_P(States, PlanePass,
                         testing::Values(PlaneCase{"StandingBlocks", false, false},
                                         PlaneCase{"FlyingLetsHimThrough", true, true}),
                         [](const testing::TestParamInfo<PlaneCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
