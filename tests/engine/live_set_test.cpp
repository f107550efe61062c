// The per-type set of live components: members join when enabled and leave
// when disabled or destroyed, copies of a template join as they come alive,
// inactive templates never count, and nothing stays listed once its engine
// is gone.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/LiveSet.h"
#include "engine/Reflection.h"
#include "support/TestEngine.h"

namespace {

class LiveProbe : public engine::Component, public engine::LiveSet<LiveProbe> {
public:
    static constexpr const char* kTypeName = "LiveProbe";
    static void Describe(engine::Fields<LiveProbe>& /*f*/) {}
    void OnEnable() override { Join(); }
    void OnDisable() override { Leave(); }
};

class LiveSetTest : public ::testing::Test {
public:
    void SetUp() override {
        testing_support::RegisterTestComponents();
        engine::RegisterComponent<LiveProbe>();
        e = testing_support::MakeEngine();
    }
    void TearDown() override { e.reset(); }
    static bool Listed(const LiveProbe* p) {
        const auto& m = LiveProbe::Members();
        return std::find(m.begin(), m.end(), p) != m.end();
    }
    std::unique_ptr<engine::Engine> e;
};

TEST_F(LiveSetTest, MembersFollowEnablingDisablingAndDestruction) {
    LiveProbe& a = e->CreateObject("a").AddComponent<LiveProbe>();
    LiveProbe& b = e->CreateObject("b").AddComponent<LiveProbe>();
    LiveProbe& c = e->CreateObject("c").AddComponent<LiveProbe>();
    EXPECT_EQ(LiveProbe::Count(), 3u);
    // Leaving from the front keeps the others listed.
    a.gameObject().SetActive(false);
    EXPECT_FALSE(Listed(&a));
    EXPECT_TRUE(Listed(&b) && Listed(&c));
    a.gameObject().SetActive(true);
    EXPECT_TRUE(Listed(&a));
    b.SetEnabled(false);
    EXPECT_FALSE(Listed(&b));
    EXPECT_EQ(LiveProbe::Count(), 2u);
    engine::Destroy(&c.gameObject());
    e->Frame(0.02f);
    EXPECT_EQ(LiveProbe::Count(), 1u);
    EXPECT_TRUE(Listed(&a));
}

TEST_F(LiveSetTest, AnInactiveTemplateIsNotListedItsLiveCopiesAre) {
    engine::GameObject& tmpl = e->CreateObject("template");
    tmpl.AddComponent<LiveProbe>();
    tmpl.SetActive(false);
    EXPECT_EQ(LiveProbe::Count(), 0u);
    engine::GameObject& copy = e->Instantiate(tmpl);
    EXPECT_EQ(LiveProbe::Count(), 0u) << "a copy of an inactive template is inactive";
    copy.SetActive(true);
    ASSERT_EQ(LiveProbe::Count(), 1u);
    EXPECT_EQ(&LiveProbe::Members().front()->gameObject(), &copy);
}

TEST_F(LiveSetTest, NothingStaysListedOnceTheEngineIsGone) {
    for (int i = 0; i < 5; ++i) {
        e->CreateObject().AddComponent<LiveProbe>();
    }
    EXPECT_EQ(LiveProbe::Count(), 5u);
    e.reset();
    EXPECT_EQ(LiveProbe::Count(), 0u);
}

} // namespace
