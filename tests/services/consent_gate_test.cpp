// What the game's consent gate records when it is passed: the privacy choices
// only after the consent flow's answer; after a failed flow or the splash's
// fallback nothing that would stand for a consent the user never gave.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "services/ads/LevelPlayConsent.h"
#include "startup/StartupFixture.h"

namespace {

using sdk::FormAnswer;
using sdk::Outcome;
using startup_test::StartupFixture;

struct GateCase {
    const char* name;
    // Scripts the consent stand-in and plays the launch until the gate is
    // passed.
    std::function<void(StartupFixture&)> play;
    bool answered;
    // The personalised-ads decision handed to the ad SDK.
    bool personalised;
};

void PrintTo(const GateCase& c, std::ostream* out) {
    *out << c.name;
}

class ConsentGateRecords : public StartupFixture, public ::testing::WithParamInterface<GateCase> {
public:
    bool Called(const std::string& call) {
        const std::vector<std::string> calls = ads().calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

void FormAnswered(StartupFixture& f, FormAnswer answer) {
    f.consent().SetGdprApplies(true);
    sdk::FormScript form;
    form.answer = answer;
    f.consent().SetFormScript(form);
    f.LoadMenu();
    f.RunFor(12);
}

void InfoUpdate(StartupFixture& f, Outcome outcome) {
    f.consent().SetGdprApplies(true);
    sdk::InfoUpdateScript info;
    info.outcome = outcome;
    f.consent().SetDefaultInfoUpdate(info);
    f.LoadMenu();
    f.RunFor(12);
}

TEST_P(ConsentGateRecords, OnlyTheChoicesOfAnAnswer) {
    const GateCase& c = GetParam();
    c.play(*this);
    ASSERT_TRUE(GatePassed());
    RunFor(60); // the resolver's retries and time limits have all run out
    ASSERT_TRUE(LevelPlayConsent::Resolved());
    if (c.answered) {
        EXPECT_EQ(settings().GetInt("GDPR_PersonalAds", -1), 1);
        EXPECT_EQ(settings().GetInt("GDPR_Analytics", -1), 1);
        EXPECT_TRUE(Called("SetDoNotSell(false)"));
        EXPECT_FALSE(log.Contains("ConsentGate: the consent flow gave no answer"));
    } else {
        EXPECT_FALSE(settings().HasKey("GDPR_PersonalAds")) << "no consent was given";
        EXPECT_FALSE(settings().HasKey("GDPR_Analytics")) << "no choice was made";
        EXPECT_FALSE(Called("SetDoNotSell(false)")) << "do-not-sell was not cleared";
        EXPECT_TRUE(log.Contains("ConsentGate: the consent flow gave no answer; no consent is "
                                 "recorded and the consent resolver decides"));
    }
    EXPECT_EQ(ads().consent(), std::optional<bool>(c.personalised))
        << "the resolver decides from the consent SDK's answer";
}

INSTANTIATE_TEST_SUITE_P(
    EachWayTheFlowEnds, ConsentGateRecords,
    ::testing::Values(
        GateCase{"FormConsented", [](StartupFixture& f) { FormAnswered(f, FormAnswer::Consent); },
                 true, true},
        GateCase{"FormDeclined", [](StartupFixture& f) { FormAnswered(f, FormAnswer::Decline); },
                 true, false},
        GateCase{"FormFailed", [](StartupFixture& f) { FormAnswered(f, FormAnswer::Fail); }, false,
                 false},
        GateCase{"InfoUpdateFailed", [](StartupFixture& f) { InfoUpdate(f, Outcome::Fail); }, false,
                 false},
        GateCase{"NoAnswerWithinTenSeconds",
                 [](StartupFixture& f) { InfoUpdate(f, Outcome::Silent); }, false, false},
        GateCase{"InfoUpdateFailedAfterTheMenuWasLeft",
                 [](StartupFixture& f) {
                     f.consent().SetGdprApplies(true);
                     sdk::InfoUpdateScript info;
                     info.outcome = Outcome::Fail;
                     info.delaySeconds = 2;
                     f.consent().SetDefaultInfoUpdate(info);
                     f.LoadMenu();
                     f.RunFor(0.5);
                     ASSERT_TRUE(f.e->LoadSceneNow("Desert"));
                     f.RunFor(5);
                     EXPECT_TRUE(f.log.Contains("CMP: the menu hub is not loaded"));
                 },
                 false, false}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

class ConsentGateKeeps : public StartupFixture {};

// A failed flow leaves the privacy choices the player made earlier as they
// are: an earlier opt-out of personalised ads stays.
TEST_F(ConsentGateKeeps, AnEarlierOptOutAfterAFailedFlow) {
    settings().SetInt("GDPR_PersonalAds", 0);
    consent().SetGdprApplies(true);
    sdk::InfoUpdateScript info;
    info.outcome = Outcome::Fail;
    consent().SetDefaultInfoUpdate(info);
    LoadMenu();
    RunFor(12);
    ASSERT_TRUE(GatePassed());
    EXPECT_EQ(settings().GetInt("GDPR_PersonalAds", -1), 0);
}

} // namespace
