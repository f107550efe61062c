// The remote-configuration part of the analytics stand-in: values and their
// conversions, defaults and sources, fetches and their outcomes, the server
// file and the device profile, and calls from another thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "engine/Threading.h"
#include "engine/time/WallClock.h"
#include "sdk/SdkHost.h"
#include "services/ServicesFixture.h"

namespace {

using Json = nlohmann::json;
using sdk::ConfigData;
using sdk::ConfigSource;
using sdk::ConfigValue;
using sdk::FetchAnswer;
using sdk::TaskStatus;

TEST(RemoteConfigValue, Conversions) {
    struct Case {
        ConfigData data;
        std::optional<bool> asBool; // nullopt: throws
        std::optional<std::int64_t> asLong;
        std::optional<double> asDouble;
        std::string asString;
    };
    // A boolean never reads as a number. Of the numbers, only 0 and 1 read as a boolean, and a
    // fraction must be whole to read as a long: 4.0 gives 4, 7.5 throws. Text is converted by its
    // content, so "42" is a long and a double. The text 9223372036854775808 is one more than the
    // largest 64-bit signed value, so the long throws while the double holds it exactly. "inf" is
    // refused as a number.
    const std::vector<Case> cases = {
        {true, true, std::nullopt, std::nullopt, "true"},
        {false, false, std::nullopt, std::nullopt, "false"},
        {std::int64_t{1}, true, 1, 1.0, "1"},
        {std::int64_t{0}, false, 0, 0.0, "0"},
        {std::int64_t{7}, std::nullopt, 7, 7.0, "7"},
        {std::int64_t{-9000000000}, std::nullopt, -9000000000, -9e9, "-9000000000"},
        {7.5, std::nullopt, std::nullopt, 7.5, "7.5"},
        {4.0, std::nullopt, 4, 4.0, "4"},
        {1e300, std::nullopt, std::nullopt, 1e300, "1e+300"},
        {std::string("TRUE"), true, std::nullopt, std::nullopt, "TRUE"},
        {std::string("off"), false, std::nullopt, std::nullopt, "off"},
        {std::string("1"), true, 1, 1.0, "1"},
        {std::string("42"), std::nullopt, 42, 42.0, "42"},
        {std::string("2.5"), std::nullopt, std::nullopt, 2.5, "2.5"},
        {std::string("9223372036854775808"), std::nullopt, std::nullopt, 9223372036854775808.0,
         "9223372036854775808"},
        {std::string("banana"), std::nullopt, std::nullopt, std::nullopt, "banana"},
        {std::string(""), false, std::nullopt, std::nullopt, ""},
        {std::string("inf"), std::nullopt, std::nullopt, std::nullopt, "inf"},
    };
    for (const Case& c : cases) {
        const ConfigValue v("k", c.data, ConfigSource::Remote);
        // Names the value in each failure message, since all the cases share the same checks.
        SCOPED_TRACE(v.StringValue());
        EXPECT_EQ(v.StringValue(), c.asString);
        // This asks whether a result is expected at all, not whether it is true. An expected false
        // is a filled optional and still takes this branch.
        if (c.asBool) {
            EXPECT_EQ(v.BooleanValue(), *c.asBool);
        } else {
            EXPECT_THROW(v.BooleanValue(), sdk::SdkCallError);
        }
        if (c.asLong) {
            EXPECT_EQ(v.LongValue(), *c.asLong);
        } else {
            EXPECT_THROW(v.LongValue(), sdk::SdkCallError);
        }
        if (c.asDouble) {
            EXPECT_EQ(v.DoubleValue(), *c.asDouble);
        } else {
            EXPECT_THROW(v.DoubleValue(), sdk::SdkCallError);
        }
    }
    // A key with nothing set reads as false, 0 and "".
    const ConfigValue none;
    EXPECT_FALSE(none.BooleanValue());
    EXPECT_EQ(none.LongValue(), 0);
    EXPECT_EQ(none.DoubleValue(), 0.0);
    EXPECT_EQ(none.Source(), ConfigSource::Static);
    // A catch block is used because the wording is checked too: the message has to name both the
    // key and the text. FAIL covers the case where nothing is thrown.
    try {
        (void)ConfigValue("rconf_x", std::string("banana"), ConfigSource::Remote).BooleanValue();
        FAIL();
    } catch (const sdk::SdkCallError& e) {
        EXPECT_STREQ(e.what(), "remote config: the value of \"rconf_x\" (banana) is not a boolean");
    }
}

class RemoteConfigStandIn : public services_test::ServicesFixture {
public:
    sdk::RemoteConfigStandIn& rc() { return analytics().remoteConfigStandIn(); }
    // Fetch then activate; the statuses of both.
    std::pair<TaskStatus, TaskStatus> FetchAndActivate(double cache = 0) {
        // Activation is started from the fetch's callback whatever the fetch's status, so a failed
        // fetch is still followed by one. Both optionals stay empty until their callback runs, and
        // an answer that never comes is reported as Canceled.
        std::optional<TaskStatus> fetched, activated;
        rc().FetchAsync(cache, [&](TaskStatus s) {
            fetched = s;
            rc().ActivateAsync([&](TaskStatus a, bool) { activated = a; });
        });
        // The loop stops at the frame in which the activation answers. The limit of 600 frames
        // keeps a lost callback from hanging the test.
        for (int i = 0; i < 600 && !activated; ++i) {
            e->Frame();
        }
        return {fetched.value_or(TaskStatus::Canceled), activated.value_or(TaskStatus::Canceled)};
    }
};

TEST_F(RemoteConfigStandIn, DefaultsFetchAndActivationGiveTheSources) {
    bool installed = false;
    // The defaults can be read as soon as this call returns, while its callback waits for a later
    // frame. The checks before the next frame depend on that difference.
    rc().SetDefaultsAsync({{"a", true}, {"n", std::int64_t{5}}},
                          [&](TaskStatus s) { installed = s == TaskStatus::Completed; });
    EXPECT_FALSE(installed) << "the callback comes in a later frame";
    EXPECT_EQ(rc().GetValue("a").Source(), ConfigSource::Default);
    EXPECT_EQ(rc().GetValue("zz").Source(), ConfigSource::Static);
    e->Frame();
    EXPECT_TRUE(installed);

    // The key "n" has a default of 5 and a server value of 9, which shows which layer is being
    // read. It stays 5 after the fetch and turns to 9 only with the activation.
    rc().SetServerValues({{"n", 9}, {"s", "text"}});
    std::optional<TaskStatus> fetched;
    rc().FetchAsync(0, [&](TaskStatus s) { fetched = s; });
    RunFor(0.6);
    ASSERT_EQ(fetched, TaskStatus::Completed);
    EXPECT_EQ(rc().Info().lastFetchStatus, sdk::LastFetchStatus::Success);
    EXPECT_EQ(rc().GetValue("n").LongValue(), 5) << "fetched, not activated yet";

    bool activated = false;
    rc().ActivateAsync([&](TaskStatus s, bool a) { activated = s == TaskStatus::Completed && a; });
    e->Frame();
    EXPECT_TRUE(activated);
    EXPECT_EQ(rc().GetValue("n").LongValue(), 9);
    EXPECT_EQ(rc().GetValue("n").Source(), ConfigSource::Remote);
    EXPECT_EQ(rc().GetValue("s").StringValue(), "text");
    // The server never sent "a", so it keeps its default after the activation. The source is
    // decided for each key, not for the whole set.
    EXPECT_EQ(rc().GetValue("a").Source(), ConfigSource::Default);

    // Nothing new fetched: the activation activates nothing.
    rc().ActivateAsync([&](TaskStatus, bool a) { activated = a; });
    e->Frame();
    EXPECT_FALSE(activated);

    // Fetching and activating fail independently: the fetch still completes and only the
    // activation is faulted.
    rc().SetActivationFails(true);
    const auto [f, a] = FetchAndActivate();
    EXPECT_EQ(f, TaskStatus::Completed);
    EXPECT_EQ(a, TaskStatus::Faulted);
    // This comes last because reads throw from here on, which would break any value check placed
    // after it.
    rc().SetReadsThrow(true);
    EXPECT_THROW(rc().GetValue("n"), sdk::SdkCallError);
}

TEST_F(RemoteConfigStandIn, FetchOutcomes) {
    struct Case {
        FetchAnswer answer;
        double delay;
        TaskStatus task;
        sdk::LastFetchStatus info;
        sdk::FetchFailureReason reason;
        double answeredBy; // seconds
    };
    using A = FetchAnswer;
    using L = sdk::LastFetchStatus;
    using R = sdk::FetchFailureReason;
    // The task's status and the stored info are separate: a Pending answer completes the task but
    // leaves the info pending. A Silent server and a 45-second delay both end as a failure at
    // about 30 seconds, which is why their last column is 30.1 and not the scripted delay.
    const std::vector<Case> cases = {
        {A::Complete, 0.5, TaskStatus::Completed, L::Success, R::Invalid, 0.6},
        {A::Fail, 0.5, TaskStatus::Faulted, L::Failure, R::Error, 0.6},
        {A::Throttled, 0.5, TaskStatus::Faulted, L::Failure, R::Throttled, 0.6},
        {A::Pending, 0.5, TaskStatus::Completed, L::Pending, R::Invalid, 0.6},
        {A::Cancel, 0.5, TaskStatus::Canceled, L::Pending, R::Invalid, 0.6},
        {A::Silent, 0.5, TaskStatus::Faulted, L::Failure, R::Error, 30.1},
        {A::Complete, 45, TaskStatus::Faulted, L::Failure, R::Error, 30.1}, // beyond the time-out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(sdk::FetchAnswerName(c.answer)) + " after " +
                     std::to_string(c.delay));
        // A new fixture for each row starts the clock at zero again, so RunUntil can take the
        // table's times directly. It also clears the fetch count and the previous outcome.
        TearDown();
        SetUp();
        rc().ScriptFetch(sdk::FetchScript{c.answer, c.delay});
        std::optional<TaskStatus> status;
        rc().FetchAsync(0, [&](TaskStatus s) { status = s; });
        // The answer must fall within a window of 0.2 seconds. For a delay of 0.5 nothing may
        // arrive by 0.4 and it must be there by 0.6; for the time-out the limits are 29.9 and
        // 30.1.
        RunUntil(c.answeredBy - 0.2);
        EXPECT_FALSE(status.has_value()) << "answered early";
        RunUntil(c.answeredBy);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, c.task);
        const sdk::ConfigInfo info = rc().Info();
        EXPECT_EQ(info.lastFetchStatus, c.info);
        // The reason means something only after a failure, so the Invalid entries in the other
        // rows are fillers that are not compared.
        if (c.info == L::Failure) {
            EXPECT_EQ(info.lastFetchFailureReason, c.reason);
        }
        if (c.reason == R::Throttled) {
            EXPECT_GT(info.throttledEndTime, engine::WallClock::UtcNow());
        }
    }
    // This answer throws from the call itself, so no callback is needed. The count of 2 is the
    // last row's fetch plus this one, as each SetUp began a new count.
    rc().ScriptFetch(sdk::FetchScript{A::Throw, 0});
    EXPECT_THROW(rc().FetchAsync(0, {}), sdk::SdkCallError);
    EXPECT_EQ(rc().fetches(), 2) << "the refused call counts too";
}

TEST_F(RemoteConfigStandIn, ACachedFetchDoesNotAskTheServer) {
    rc().SetServerValues({{"n", 1}});
    FetchAndActivate();
    rc().SetServerValues({{"n", 2}});
    // The server now holds 2, but the last fetch is younger than 3600 seconds and is accepted as
    // it is, so the value stays 1. A limit of 0 accepts no earlier fetch and brings in the 2.
    FetchAndActivate(3600);
    EXPECT_EQ(rc().GetValue("n").LongValue(), 1);
    FetchAndActivate(0);
    EXPECT_EQ(rc().GetValue("n").LongValue(), 2);
}

TEST_F(RemoteConfigStandIn, CallsFromAnotherThreadAnswerOnTheMainThread) {
    std::vector<bool> onMain;
    std::thread worker([&] {
        rc().SetDefaultsAsync({{"x", false}},
                              [&](TaskStatus) { onMain.push_back(LevelPlayAds::IsMainThread()); });
        rc().FetchAsync(0, [&](TaskStatus) { onMain.push_back(LevelPlayAds::IsMainThread()); });
    });
    worker.join();
    RunFor(1);
    // Comparing the whole vector also checks that both callbacks arrived, exactly once each.
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
}

// The executable's server file, read at each fetch.
class RemoteConfigServerFile : public ::testing::Test {
public:
    void SetUp() override {
        std::string name = "farm-remote-";
        name += std::to_string(::getpid());
        folder = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        sdk::RemoteConfigStandIn::SetServerFileOverride({});
        std::filesystem::remove_all(folder);
    }
    // Fetches and activates on a stand-in of its own; the fetch status.
    TaskStatus Fetch(sdk::RemoteConfigStandIn& rc, sdk::Deliverer& d) {
        std::optional<TaskStatus> status;
        // The activation follows even a failed fetch, and nobody waits for its result. That lets
        // callers check that a failure leaves the earlier values in place.
        rc.FetchAsync(0, [&](TaskStatus s) {
            status = s;
            rc.ActivateAsync({});
        });
        // No engine runs here, so time is moved by hand: 20 steps of 0.1 give the fetch and the
        // activation 2 seconds.
        for (int i = 0; i < 20; ++i) {
            clock += 0.1;
            d.Poll(clock);
        }
        return status.value_or(TaskStatus::Canceled);
    }
    std::filesystem::path folder;
    // Kept across calls of Fetch, because the same deliverer is used again and its time should
    // only move forward.
    double clock = 0;
    engine::LogCapture log;
};

TEST_F(RemoteConfigServerFile, MissingCorruptAndOddValues) {
    sdk::Deliverer d;
    sdk::RemoteConfigStandIn rc(d, folder);
    EXPECT_EQ(rc.serverFile(), folder / "remote-config.json");
    EXPECT_EQ(Fetch(rc, d), TaskStatus::Completed) << "no file: the server sends nothing";
    EXPECT_TRUE(log.Contains("no server file"));
    EXPECT_EQ(rc.GetValue("a").Source(), ConfigSource::Static);

    // The value of "big" is 2 to the power of 64 minus 1, which fits an unsigned 64-bit number but
    // not a signed one, so it is accepted and only reading it as a long throws. The list is
    // dropped with a warning, and the other keys of the file still arrive.
    std::ofstream(rc.serverFile()) << R"({"a": true, "big": 18446744073709551615,
        "list": [1, 2], "n": 3})";
    EXPECT_EQ(Fetch(rc, d), TaskStatus::Completed);
    EXPECT_TRUE(rc.GetValue("a").BooleanValue());
    EXPECT_EQ(rc.GetValue("n").LongValue(), 3);
    EXPECT_THROW(rc.GetValue("big").LongValue(), sdk::SdkCallError) << "beyond 64 bits";
    EXPECT_EQ(rc.GetValue("list").Source(), ConfigSource::Static);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "\"list\" is not true/false, a number or a text (got [1,2]); skipped"));

    // A file that cannot be parsed fails the whole fetch, unlike a single odd value, which is
    // skipped on its own. The 3 read below comes from the activation before it.
    std::ofstream(rc.serverFile(), std::ios::trunc) << "{ not json";
    EXPECT_EQ(Fetch(rc, d), TaskStatus::Faulted);
    EXPECT_EQ(rc.Info().lastFetchStatus, sdk::LastFetchStatus::Failure);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "is not a JSON object of key to value; the fetch fails"));
    EXPECT_EQ(rc.GetValue("n").LongValue(), 3) << "the last activation stands";

    // The executable's --remote-config file takes the data folder's place.
    const std::filesystem::path chosen = folder / "chosen.json";
    std::ofstream(chosen) << R"({"n": 4})";
    sdk::RemoteConfigStandIn::SetServerFileOverride(chosen);
    sdk::RemoteConfigStandIn other(d, folder);
    EXPECT_EQ(other.serverFile(), chosen);
    EXPECT_EQ(Fetch(other, d), TaskStatus::Completed);
    EXPECT_EQ(other.GetValue("n").LongValue(), 4);
}

TEST_F(RemoteConfigServerFile, TheDeviceProfileSetsTheFetch) {
    sdk::Deliverer d;
    sdk::RemoteConfigStandIn rc(d, {});
    rc.Configure(Json{{"fetch", "fail"}, {"fetchDelaySeconds", 1.5}});
    std::optional<TaskStatus> status;
    rc.FetchAsync(0, [&](TaskStatus s) { status = s; });
    // The deliverer is given its time directly. With a delay of 1.5 the answer is still missing at
    // 1.4 and is due at exactly 1.5, so the limit itself counts as reached.
    d.Poll(1.4);
    EXPECT_FALSE(status.has_value());
    d.Poll(1.5);
    EXPECT_EQ(status, TaskStatus::Faulted);

    // Both fields are bad, an unknown word and a negative delay, and each gets its own warning.
    // The earlier "fail" and 1.5 stay in force.
    rc.Configure(Json{{"fetch", "sometimes"}, {"fetchDelaySeconds", -1}});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "field \"analytics.remoteConfig.fetch\": expected one of"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "field \"analytics.remoteConfig.fetchDelaySeconds\""));
    // Without the reset the Faulted of the first fetch would satisfy the last check on its own.
    status.reset();
    rc.FetchAsync(0, [&](TaskStatus s) { status = s; });
    // The deliverer's clock stood at 1.5 when this fetch began, so with the kept delay of 1.5 its
    // answer is due at 3.0.
    d.Poll(3.0);
    EXPECT_EQ(status, TaskStatus::Faulted) << "the bad words keep the last good settings";
}

} // namespace
