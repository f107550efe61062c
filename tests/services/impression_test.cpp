// Impression reports become "custom_ad_impression" with stable source and
// unit names, or a warning that says why not.
#include <stdexcept>

#include "services/ServicesFixture.h"
#include "services/ads/AdImpressionLogger.h"

using services_test::ServicesFixture;

namespace {

using Params = sdk::AnalyticsParameters;

// Passes hand-made impression reports to AdImpressionLogger::Log and compares the analytics event
// and the warnings that come out. Data builds a report in which any of four fields can be missing,
// with a fixed placement, and Event builds the parameter list expected from it. The table runs one
// report per row with analytics marked ready. The separate cases after it cover the raw log line,
// analytics that are not ready, and failures while reading a report or sending its event.
sdk::ImpressionData Data(std::optional<double> revenue, std::optional<std::string> network,
                         std::optional<std::string> format, std::optional<std::string> instance) {
    sdk::ImpressionData d;
    d.revenue = revenue;
    d.adNetwork = std::move(network);
    d.adFormat = std::move(format);
    d.instanceName = std::move(instance);
    d.placement = "Farm_Revive";
    return d;
}

// The ad_format parameter carries the instance name, while the format itself goes into
// ad_unit_name. The value stays last, and the exact-revenue case below reads it as the last
// parameter.
Params Event(const char* source, const char* unit, const char* instance, double value) {
    return Params{{"ad_platform", "ironSource"}, {"ad_source", source}, {"ad_unit_name", unit},
                  {"ad_format", instance},       {"currency", "USD"},   {"value", value}};
}

struct ImpressionCase {
    const char* name;
    sdk::ImpressionData data;
    // The format named by the callback that delivered the report, used when the report's own
    // format is not recognised.
    const char* callbackFormat;
    std::optional<Params> expected; // nullopt: no event
    // The complete list for the row: its length is compared with the number of warnings logged, so
    // an empty list means none may appear.
    std::vector<const char*> warnings;
};

// The case's name is how a failing row reads in the log.
void PrintTo(const ImpressionCase& c, std::ostream* os) {
    *os << c.name;
}

class Impressions : public ServicesFixture, public ::testing::WithParamInterface<ImpressionCase> {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        // Readiness has to be switched on, or Log would write its raw line and send nothing.
        firebase_init_kvt::SetAnalyticsReady(true);
    }
};

TEST_P(Impressions, BecomeOneEventOrAWarning) {
    const ImpressionCase& c = GetParam();
    // Drops what the setup logged, so that the warning count belongs to this one call.
    log.Clear();
    AdImpressionLogger::Log(&c.data, c.callbackFormat);
    const auto events = analytics().events();
    if (c.expected) {
        // Stops the case here if there is no event, since the next lines index the first one.
        ASSERT_EQ(events.size(), 1u) << log.Dump();
        EXPECT_EQ(events[0].name, "custom_ad_impression");
        EXPECT_EQ(events[0].parameters, *c.expected);
    } else {
        EXPECT_TRUE(events.empty());
    }
    // The count catches a warning too many, and the loop below catches one with the wrong text.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), c.warnings.size()) << log.Dump();
    for (const char* w : c.warnings) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, w)) << w << "\n" << log.Dump();
    }
}

// Known networks are recognised whether their words are joined by a space, an underscore or a
// hyphen. An unknown one is only lower-cased, so "My Network" keeps its space. A format falls back
// to the callback's, then to "unknown", as "offerwall" shows. Empty differs from missing: an empty
// network becomes "unknown" and an empty instance is sent as it is, but without an instance or a
// revenue the event is dropped.
INSTANTIATE_TEST_SUITE_P(
    AdImpression, Impressions,
    ::testing::Values(
        ImpressionCase{"GoogleAdMob",
                       Data(0.0123, "Google AdMob", "Banner", "admob_bn"),
                       "banner",
                       Event("admob", "banner", "admob_bn", 0.0123),
                       {}},
        ImpressionCase{"LiftoffMonetize",
                       Data(0.5, "Liftoff_Monetize", "interstitial", "lo_int"),
                       "interstitial",
                       Event("vungle", "interstitial", "lo_int", 0.5),
                       {}},
        ImpressionCase{"MetaAudienceNetwork",
                       Data(1.25, "Meta Audience-Network", "Rewarded Video", "fb_rv"),
                       "rewarded_video",
                       Event("facebook", "rewarded_video", "fb_rv", 1.25),
                       {}},
        ImpressionCase{"SeventhNetworkBothNames",
                       Data(0.2, "Orbit-Ads", "rewarded", "o1"),
                       "rewarded_video",
                       Event("orbitads", "rewarded_video", "o1", 0.2),
                       {}},
        ImpressionCase{"UnmappedNetworkPassesThroughLowerCased",
                       Data(0.1, "My Network", "banner", "x"),
                       "banner",
                       Event("my network", "banner", "x", 0.1),
                       {"AdImpressionLogger: unmapped adNetwork \"My Network\", passing through "
                        "lowercased"}},
        ImpressionCase{"EmptyNetworkIsUnknown",
                       Data(0.1, "", "banner", "x"),
                       "banner",
                       Event("unknown", "banner", "x", 0.1),
                       {"AdImpressionLogger: adNetwork missing, using \"unknown\""}},
        ImpressionCase{"UnmappedFormatTakesTheCallbackFormat",
                       Data(0.1, "pangle", "native", "x"),
                       "banner",
                       Event("pangle", "banner", "x", 0.1),
                       {"AdImpressionLogger: unmapped AdFormat \"native\", using callback format "
                        "\"banner\""}},
        ImpressionCase{"EmptyFormatAndAnUnknownCallbackFormat",
                       Data(0.1, "pangle", "", "x"),
                       "offerwall",
                       Event("pangle", "unknown", "x", 0.1),
                       {"AdImpressionLogger: AdFormat \"\" unknown, using \"unknown\""}},
        ImpressionCase{"MissingInstanceDropsTheEvent",
                       Data(0.3, "applovin", "banner", std::nullopt),
                       "banner",
                       std::nullopt,
                       {"AdImpressionLogger: event dropped (1.58 parity). revenue=ok "
                        "adNetwork=applovin instance=null"}},
        ImpressionCase{"MissingRevenueDropsTheEvent",
                       Data(std::nullopt, "applovin", "banner", "a"),
                       "banner",
                       std::nullopt,
                       {"AdImpressionLogger: event dropped (1.58 parity). revenue=null "
                        "adNetwork=applovin instance=a"}},
        ImpressionCase{"EmptyInstanceCountsAsPresent",
                       Data(0.3, "ironSrc", "banner", ""),
                       "banner",
                       Event("ironsourceads", "banner", "", 0.3),
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaves readiness alone, so each case decides whether analytics can take events.
class ImpressionLogging : public ServicesFixture {};

TEST_F(ImpressionLogging, TheRawLineKeepsTheExactRevenue) {
    firebase_init_kvt::SetAnalyticsReady(true);
    // As doubles, 0.1 + 0.2 is not 0.3 but 0.30000000000000004. Printing with fewer than 17
    // significant digits would log 0.3 and lose the difference.
    const sdk::ImpressionData d = Data(0.1 + 0.2, "admob", "banner", "b");
    AdImpressionLogger::Log(&d, "banner");
    EXPECT_TRUE(log.Contains("AdImpressionLogger raw: adNetwork=admob adFormat=banner "
                             "instanceName=b revenue=0.30000000000000004 placement=Farm_Revive "
                             "callback=banner"))
        << log.Dump();
    const auto ev = analytics().events();
    ASSERT_EQ(ev.size(), 1u);
    // Compared exactly, without a tolerance: the revenue must reach the event with no rounding on
    // the way.
    EXPECT_EQ(std::get<double>(ev[0].parameters.back().value), 0.1 + 0.2);
}

TEST_F(ImpressionLogging, WithAnalyticsNotReadyOnlyTheRawLineIsWritten) {
    const sdk::ImpressionData d = Data(0.5, "admob", "banner", "b");
    // After this the log holds only what the call writes, so the size of 1 below proves that
    // nothing but the raw line appears, not even a warning.
    log.Clear();
    AdImpressionLogger::Log(&d, "banner");
    EXPECT_TRUE(analytics().events().empty());
    EXPECT_EQ(log.Lines().size(), 1u) << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "AdImpressionLogger raw: "));
}

TEST_F(ImpressionLogging, NoDataAndBrokenDataAreWarningsOnly) {
    firebase_init_kvt::SetAnalyticsReady(true);
    AdImpressionLogger::Log(nullptr, "banner");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "AdImpressionLogger: null impression data, event dropped"));
    // Log reads the network through a virtual accessor, so an override can fail halfway through
    // reading a report that is not null. The exception's text must end up in the warning and not
    // reach the caller.
    struct Broken : sdk::ImpressionData {
        std::optional<std::string> AdNetwork() const override {
            throw std::runtime_error("report truncated");
        }
    } broken;
    AdImpressionLogger::Log(&broken, "banner");
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "AdImpressionLogger: exception report truncated"));
    // This report is complete, so the exception can only come from the analytics call, which is
    // the later of the two places where Log has to catch one.
    const sdk::ImpressionData ok = Data(0.5, "admob", "banner", "b");
    analytics().SetCallsThrow(true);
    AdImpressionLogger::Log(&ok, "banner");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "AdImpressionLogger: exception analytics stand-in: event refused"));
    // Covers all three calls above: none of them may leave an event behind.
    EXPECT_TRUE(analytics().events().empty());
}

} // namespace
