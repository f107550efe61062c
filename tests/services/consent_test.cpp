// The consent resolver: the decision from the SDK, the TCF values and the
// stored choice; time-outs, the deferral with its retries, and the waiters.
#include <stdexcept>
#include <thread>

#include "services/ServicesFixture.h"

using services_test::Param;
using services_test::ServicesFixture;

namespace {

using sdk::ConsentStatus;
using sdk::Delivery;
using sdk::Outcome;

// Drives the LevelPlayConsent resolver with scripted SDK answers and a clock moved by RunUntil,
// then checks the value passed to the ads, the log lines, the stored keys and the cmp_retry event.
// A typical test puts the status and preferences in place first, then reports the update, then the
// form; leaving a step out leads to a time-out or a deferral. The fixture registers a waiter
// before the test body, so waiterRuns and resolvedAt show whether and when the first resolution
// came. Two tables cover the decision with and without an SDK answer. The last test builds its own
// engine and takes its answers from foreign threads.
sdk::InfoUpdateScript Update(Outcome outcome, double delay = 0,
                             Delivery delivery = Delivery::CallerThread) {
    sdk::InfoUpdateScript s;
    s.outcome = outcome;
    s.delivery = delivery;
    s.delaySeconds = delay;
    // The late-failure test checks that this text is absent from the log, so rewording it only
    // here would leave that check passing for no reason.
    s.errorMessage = "offline";
    return s;
}

// Shared by the single tests and by both parameterised suites, so a change to the set-up reaches
// the rows of both tables too.
class Consent : public ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        firebase_init_kvt::SetAnalyticsReady(true);
        // Retried updates go through the SDK; by default they fail at once.
        consent().SetDefaultInfoUpdate(Update(Outcome::Fail));
        // Registered before the test body, so a resolution inside the very first callback is
        // counted. Waiters run at the first resolution only, which makes resolvedAt the time of
        // that one.
        LevelPlayConsent::WhenResolved([this] {
            ++waiterRuns;
            resolvedAt = now();
        });
    }
    // Null purposes write only the applies value and leave the purposes key as it was, which is
    // how a test gets "GDPR does not apply" with no consent string.
    void SetTcf(int applies, const char* purposes) {
        platformPrefs().SetInt(sdk::kTcfGdprApplies, applies);
        if (purposes != nullptr) {
            platformPrefs().SetString(sdk::kTcfPurposeConsents, purposes);
        }
    }
    // The first update answered (as the consent form component reports it).
    void FirstUpdate(std::optional<sdk::FormError> error = std::nullopt) {
        // The form is left unanswered here. Without an error the resolver still waits for
        // OnFormFinished or its time limit; with an error it resolves or starts a deferral within
        // this call.
        LevelPlayConsent::Begin();
        LevelPlayConsent::OnInfoUpdated(error);
    }
    // Returns the first cmp_retry event, or nothing. The event belongs to a deferral, so tests
    // also use an empty result to show that none took place.
    std::optional<sdk::LoggedEvent> CmpRetry() {
        for (const auto& ev : analytics().events()) {
            if (ev.name == "cmp_retry") {
                return ev;
            }
        }
        return std::nullopt;
    }
    // std::get throws when the parameter holds another type, so a result logged as a number would
    // fail the test instead of being converted.
    std::string StrParam(const sdk::LoggedEvent& ev, const char* name) {
        return std::get<std::string>(Param(ev, name)->value);
    }
    std::int64_t IntParam(const sdk::LoggedEvent& ev, const char* name) {
        return std::get<std::int64_t>(Param(ev, name)->value);
    }
    // The trigger is the start of the text in the brackets. "app resumed" counts those retries
    // whatever their attempt number, while "watchdog, attempt 2" pins the number as well.
    std::size_t Retries(const char* trigger) {
        return log.Count(std::string("retrying the consent info update (") + trigger);
    }

    int waiterRuns = 0;
    // Negative until the waiter has run, so it can't be mistaken for a resolution at second 0.
    double resolvedAt = -1;
};

// ---- The decision once the SDK has answered.

struct DecisionCase {
    const char* name;
    ConsentStatus status;
    int applies; // -1: no TCF values
    const char* purposes;
    // False keeps the values in the platform store but makes reading them fail, which is a
    // different case from values that were never written.
    bool readable;
    int appSwitch; // -1: key absent
    bool statusThrows;
    bool expected;             // passed to SetConsent
    const char* source;        // in the log line
    // Empty means the key must be absent afterwards, not that the row leaves it unchecked.
    std::optional<int> stored; // "LP_CONSENT_STORED" afterwards
};

// The case's name is how a failing row reads in the log.
void PrintTo(const DecisionCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsentDecision : public Consent, public ::testing::WithParamInterface<DecisionCase> {};

// Everything the resolver may read is in place before FirstUpdate, because the decision is taken
// inside the callbacks. The decision is then looked for under "form finished", the last of the
// two.
TEST_P(ConsentDecision, FromTheStatusTheTcfValuesAndTheInAppSwitch) {
    const DecisionCase& c = GetParam();
    consent().SetStatus(c.status);
    consent().SetStatusThrows(c.statusThrows);
    if (c.applies >= 0) {
        SetTcf(c.applies, c.purposes);
    }
    platformPrefs().SetReadable(c.readable);
    if (c.appSwitch >= 0) {
        settings().SetInt(LevelPlayConsent::AppSwitchKey, c.appSwitch);
    }
    FirstUpdate();
    LevelPlayConsent::OnFormFinished(std::nullopt);
    EXPECT_EQ(ads().consent(), c.expected);
    // Both the update and the form were reported, yet the waiter may run only once.
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_TRUE(log.Contains(std::string("LevelPlayConsent: form finished | source=") + c.source))
        << log.Dump();
    if (c.stored) {
        // The fallback of -1 differs from both valid results, so a missing key fails here instead
        // of passing as 0.
        EXPECT_EQ(settings().GetInt(LevelPlayConsent::StoredKey, -1), *c.stored);
    } else {
        EXPECT_FALSE(settings().HasKey(LevelPlayConsent::StoredKey));
    }
}

// Purposes 1, 3 and 4 must be granted: "1011" passes without purpose 2, "1101" lacks purpose 3,
// and "111" ends before purpose 4. With the in-app switch off, SetConsent gets false but 1 is
// stored, so the switch never overwrites the choice made in the form. Required passes a
// provisional false and stores nothing, as no choice exists yet. An unknown or throwing status
// falls back to the stored choice and does not write it again.
INSTANTIATE_TEST_SUITE_P(
    Consent, ConsentDecision,
    ::testing::Values(
        DecisionCase{"NotRequired", ConsentStatus::NotRequired, -1, nullptr, true, -1, false, true,
                     "ump:NotRequired", 1},
        DecisionCase{"ObtainedPurposes134", ConsentStatus::Obtained, 1, "1011", true, -1, false,
                     true, "ump:Obtained", 1},
        DecisionCase{"ObtainedWithoutPurpose3", ConsentStatus::Obtained, 1, "1101", true, -1, false,
                     false, "ump:Obtained", 0},
        DecisionCase{"ObtainedTooShort", ConsentStatus::Obtained, 1, "111", true, -1, false, false,
                     "ump:Obtained", 0},
        DecisionCase{"ObtainedGdprNotApplying", ConsentStatus::Obtained, 0, "0000", true, -1, false,
                     true, "ump:Obtained", 1},
        DecisionCase{"ObtainedTcfUnreadable", ConsentStatus::Obtained, 1, "1111", false, -1, false,
                     false, "ump:Obtained", 0},
        DecisionCase{"ObtainedNoTcfValues", ConsentStatus::Obtained, -1, nullptr, true, -1, false,
                     false, "ump:Obtained", 0},
        DecisionCase{"ObtainedButInAppSwitchOff", ConsentStatus::Obtained, 1, "1111", true, 0,
                     false, false, "ump:Obtained ump=True appSwitch=False", 1},
        DecisionCase{"RequiredNoChoiceYet", ConsentStatus::Required, -1, nullptr, true, -1, false,
                     false, "ump:Required(no choice yet)", std::nullopt},
        DecisionCase{"UnknownUsesTheStoredChoice", ConsentStatus::Unknown, 1, "1011", true, -1,
                     false, true, "stored:TCF", std::nullopt},
        DecisionCase{"UnreadableStatusUsesTheStoredChoice", ConsentStatus::Obtained, -1, nullptr,
                     true, -1, true, false, "none-stored", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// An Obtained status alone is not enough: when the TCF values can't be read, the result is no
// consent. The second half gets there with a string where an integer is expected.
TEST_F(Consent, UnreadableTcfValuesAreWarnedAbout) {
    consent().SetStatus(ConsentStatus::Obtained);
    platformPrefs().SetReadable(false);
    FirstUpdate();
    LevelPlayConsent::OnFormFinished(std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayConsent: reading TCF string IABTCF_gdprApplies"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayConsent: TCF string not readable, treating as no consent"));
    // A value of the wrong type is as unreadable as a store that cannot be read.
    platformPrefs().SetReadable(true);
    platformPrefs().SetString(sdk::kTcfGdprApplies, "1");
    // The first half logged the same warning, so without clearing the log the next check would
    // pass on the old line.
    log.Clear();
    LevelPlayConsent::OnPrivacyOptionsChanged();
    EXPECT_TRUE(log.Contains("TCF string not readable")) << log.Dump();
    EXPECT_EQ(ads().consent(), false);
}

// The switch is combined with the SDK's choice each time it changes. Off turns a full consent into
// false, and on brings true back without a new update or form.
TEST_F(Consent, TheInAppSwitchNarrowsAndLaterWidensAgain) {
    consent().SetStatus(ConsentStatus::Obtained);
    SetTcf(1, "1111111111");
    settings().SetInt(LevelPlayConsent::AppSwitchKey, 0);
    FirstUpdate();
    LevelPlayConsent::OnFormFinished(std::nullopt);
    EXPECT_EQ(ads().consent(), false);
    settings().SetInt(LevelPlayConsent::AppSwitchKey, 1);
    LevelPlayConsent::OnAppSwitchChanged();
    EXPECT_EQ(ads().consent(), true);
    EXPECT_TRUE(log.Contains("LevelPlayConsent: in-app switch | source=ump:Obtained"));
    EXPECT_EQ(waiterRuns, 1) << "waiters run at the first resolution only";
}

// ---- The stored choice, when the SDK has not answered.

struct StoredCase {
    const char* name;
    int applies; // -1: none
    const char* purposes;
    // Empty leaves the stored key unwritten, which is not the same as a stored refusal of 0.
    std::optional<int> lastResult;
    bool readable;
    bool expected;
    const char* source;
};

// The case's name is how a failing row reads in the log.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsentStoredChoice : public Consent, public ::testing::WithParamInterface<StoredCase> {};

// Begin is never called, so the resolver has to act by itself. The checks at 19.9 and 20.1 s
// bracket its 20 s limit, and resolvedAt narrows it further.
TEST_P(ConsentStoredChoice, DecidesWhenTheFlowNeverStarts) {
    const StoredCase& c = GetParam();
    if (c.applies >= 0) {
        SetTcf(c.applies, c.purposes);
    }
    if (c.lastResult) {
        settings().SetInt(LevelPlayConsent::StoredKey, *c.lastResult);
    }
    platformPrefs().SetReadable(c.readable);
    RunUntil(19.9);
    EXPECT_EQ(waiterRuns, 0);
    RunUntil(20.1);
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_NEAR(resolvedAt, 20, 0.05);
    EXPECT_EQ(ads().consent(), c.expected);
    EXPECT_TRUE(
        log.Contains(std::string("LevelPlayConsent: flow not started | source=") + c.source))
        << log.Dump();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayConsent: consent flow was never started, using the stored "
                             "choice"));
}

// Shows the order of the sources. Readable TCF values win over the last result: "0000" beats a
// stored 1 and gives false. A GDPR flag of 0 gives consent without a purposes string. Unreadable
// TCF values are skipped in favour of the last result, unlike after an Obtained status, where they
// mean no consent. With nothing stored the answer is false.
INSTANTIATE_TEST_SUITE_P(
    Consent, ConsentStoredChoice,
    ::testing::Values(StoredCase{"TcfApplying", 1, "1111", std::nullopt, true, true, "stored:TCF"},
                      StoredCase{"TcfBeforeTheLastResult", 1, "0000", 1, true, false, "stored:TCF"},
                      StoredCase{"LastResult", -1, nullptr, 0, true, false, "stored:last-result"},
                      StoredCase{"TcfNotApplying", 0, nullptr, std::nullopt, true, true,
                                 "stored:TCF-not-applicable"},
                      StoredCase{"UnreadableTcfFallsToTheLastResult", 1, "0000", 1, false, true,
                                 "stored:last-result"},
                      StoredCase{"NothingStored", -1, nullptr, std::nullopt, true, false,
                                 "none-stored"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Answers in time, late, never, or with an error.

TEST_F(Consent, AnAnswerInTimeResolvesAtTheFormWithoutAnyTimeout) {
    consent().SetStatus(ConsentStatus::NotRequired);
    LevelPlayConsent::Begin();
    RunUntil(3);
    // Joining the thread means the call has returned before the clock moves on, so the answer can
    // reach the resolver only through the hand-over to the main thread.
    std::thread([] { LevelPlayConsent::OnInfoUpdated(std::nullopt); }).join();
    RunUntil(5);
    std::thread([] { LevelPlayConsent::OnFormFinished(std::nullopt); }).join();
    EXPECT_EQ(waiterRuns, 0) << "handed to the main thread first";
    e->Frame();
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_EQ(ads().consent(), true);
    // Runs well past the limits of 15, 20 and 90 s. A timer left armed after the resolution would
    // log its warning by then.
    RunUntil(120);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0u) << log.Dump();
    EXPECT_FALSE(CmpRetry());
}

// With a stored result the missing answer costs at most 15 s and starts no deferral. The
// resolution isn't final, though: the late form brings ten refused purposes and turns the passed
// value from true to false, without a second waiter run.
TEST_F(Consent, NoFirstAnswerWithAStoredResultResolvesAtFifteenSeconds) {
    settings().SetInt(LevelPlayConsent::StoredKey, 1);
    LevelPlayConsent::Begin();
    RunUntil(14.9);
    EXPECT_EQ(waiterRuns, 0);
    RunUntil(15.1);
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayConsent: consent info update timed out, using the stored "
                             "choice"));
    EXPECT_TRUE(log.Contains("LevelPlayConsent: info update timeout | source=stored:last-result "
                             "ump=True appSwitch=True -> SetGDPRConsent(True)"));
    // The late answer and the form still pass their value on.
    consent().SetStatus(ConsentStatus::Obtained);
    SetTcf(1, "0000000000");
    LevelPlayConsent::OnInfoUpdated(std::nullopt);
    LevelPlayConsent::OnFormFinished(std::nullopt);
    EXPECT_EQ(ads().consent(), false);
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_FALSE(CmpRetry()) << "no deferral happened";
}

// The update was answered at 0 s, so only the 90 s limit can end the wait for the form. It passes
// the provisional value for Required.
TEST_F(Consent, AFormLeftOpenResolvesWithTheProvisionalValueAndItsClosingAgain) {
    consent().SetStatus(ConsentStatus::Required);
    FirstUpdate();
    RunUntil(89.9);
    EXPECT_EQ(waiterRuns, 0);
    RunUntil(90.1);
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_TRUE(log.Contains("LevelPlayConsent: form timeout | source=ump:Required(no choice "
                             "yet)"));
    // The closing form reports an error, but the status is read again all the same. It is now
    // NotRequired, so the value becomes true despite the warning.
    consent().SetStatus(ConsentStatus::NotRequired);
    LevelPlayConsent::OnFormFinished(sdk::FormError{2, "dismissed"});
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "LevelPlayConsent: consent form error: dismissed"));
    EXPECT_EQ(ads().consent(), true);
}

// A GDPR flag of 0 counts as a stored result. The failed update therefore resolves inside the
// callback, with no retry and no frame run.
TEST_F(Consent, AnErrorWithAStoredResultResolvesAtOnce) {
    SetTcf(0, nullptr);
    FirstUpdate(sdk::FormError{1, "no network"});
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayConsent: consent info update failed: no network"));
    EXPECT_TRUE(log.Contains("LevelPlayConsent: info update failed | "
                             "source=stored:TCF-not-applicable"));
    EXPECT_EQ(ads().consent(), true);
}

// The online retries are timed from the first failure at 1 s: the first comes at 6 s and the
// second at 16 s, with one watchdog attempt between them. The last failure ends the deferral, so
// secs_to_resolve is 16 - 1 = 15, and this launch adds 1 to the online failure count.
TEST_F(Consent, OnlineWithNothingStoredRetriesAtFiveAndFifteenSecondsThenGivesUp) {
    RunUntil(1);
    FirstUpdate(sdk::FormError{1, "no network"}); // first failure at 1 s
    RunUntil(15.9);
    EXPECT_EQ(waiterRuns, 0);
    RunUntil(16.1);
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_NEAR(resolvedAt, 16, 0.05);
    EXPECT_EQ(Retries("online retry 1, attempt 1"), 1u);
    EXPECT_EQ(Retries("watchdog, attempt 2"), 1u);
    EXPECT_EQ(Retries("online retry 2, attempt 3"), 1u) << log.Dump();
    EXPECT_TRUE(log.Contains("retry failed, nothing stored, online retries used up"));
    EXPECT_EQ(settings().GetInt(LevelPlayConsent::OnlineFailKey), 1);
    EXPECT_EQ(ads().consent(), false);
    const auto ev = CmpRetry();
    ASSERT_TRUE(ev);
    EXPECT_EQ(StrParam(*ev, "result"), "failed");
    EXPECT_EQ(IntParam(*ev, "attempts"), 3);
    EXPECT_EQ(IntParam(*ev, "secs_to_resolve"), 15);
    RunUntil(60);
    // The first failure was reported directly through FirstUpdate and made no request, so the
    // three requests are the three retries.
    EXPECT_EQ(consent().infoUpdateRequests(), 3) << "nothing retries after the resolution";
}

// A count of 2 skips the deferral: the resolver gives up inside the callback, with 0 attempts and
// no request. The count stays at 2, so later launches don't wait either until an update succeeds.
TEST_F(Consent, TheThirdLaunchOfAFailingRowDoesNotWaitAndASuccessClearsTheCount) {
    settings().SetInt(LevelPlayConsent::OnlineFailKey, 2);
    FirstUpdate(sdk::FormError{1, "no network"});
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_TRUE(log.Contains("failed online in the last launches -> no wait"));
    EXPECT_EQ(settings().GetInt(LevelPlayConsent::OnlineFailKey), 2) << "not counted";
    EXPECT_EQ(consent().infoUpdateRequests(), 0);
    const auto ev = CmpRetry();
    ASSERT_TRUE(ev);
    EXPECT_EQ(StrParam(*ev, "result"), "failed");
    EXPECT_EQ(IntParam(*ev, "attempts"), 0);

    // The flow is already resolved here, but a success must still remove the count, or the next
    // launch would again give up without waiting.
    LevelPlayConsent::OnInfoUpdated(std::nullopt); // a late success
    EXPECT_FALSE(settings().HasKey(LevelPlayConsent::OnlineFailKey));
}

TEST_F(Consent, OfflineWithNothingStoredWaitsForTheNetworkWithoutADeadline) {
    SetOnline(false);
    FirstUpdate(sdk::FormError{1, "no network"});
    EXPECT_TRUE(log.Contains("LevelPlayConsent: info update failed, nothing stored, offline -> "
                             "waiting for the network (no deadline)"));
    RunUntil(300);
    EXPECT_EQ(waiterRuns, 0);
    EXPECT_EQ(consent().infoUpdateRequests(), 0) << "no retry while offline";

    // The scripted answer goes to the next request, ahead of the failing default from SetUp.
    consent().ScriptInfoUpdate(Update(Outcome::Complete));
    consent().SetGdprApplies(false); // the update will find consent not required
    SetOnline(true);
    RunUntil(301.1);
    EXPECT_EQ(waiterRuns, 1);
    // Either the connectivity change or the watchdog may notice the network first. Which one
    // doesn't matter, but together they may start only one attempt.
    const std::size_t byNetwork = Retries("connectivity regained, attempt 1");
    const std::size_t byWatchdog = Retries("watchdog, attempt 1");
    EXPECT_EQ(byNetwork + byWatchdog, 1u) << log.Dump();
    EXPECT_TRUE(log.Contains("LevelPlayConsent: retry: update ok (NotRequired)"));
    const auto ev = CmpRetry();
    ASSERT_TRUE(ev);
    EXPECT_EQ(StrParam(*ev, "result"), "not_required");
    EXPECT_EQ(IntParam(*ev, "attempts"), 1);
    // The time offline counts too: the network returns at 300 s and the resolution follows by
    // 301.1 s, so both whole seconds are accepted.
    EXPECT_GE(IntParam(*ev, "secs_to_resolve"), 300);
    EXPECT_LE(IntParam(*ev, "secs_to_resolve"), 301);
    EXPECT_FALSE(settings().HasKey(LevelPlayConsent::OnlineFailKey));
}

TEST_F(Consent, ALateFailureOfATimedOutRetryIsIgnoredAndALateSuccessStillResolves) {
    // The two scripted answers below are used up first. Any further retry then stays silent, so it
    // can neither resolve the flow nor add a failure.
    consent().SetDefaultInfoUpdate(Update(Outcome::Silent));
    consent().ScriptInfoUpdate(Update(Outcome::Fail, 20, Delivery::ForeignThread));
    consent().ScriptInfoUpdate(Update(Outcome::Complete, 20, Delivery::ForeignThread));
    FirstUpdate(sdk::FormError{1, "no network"}); // at 0: online retry 1 at 5 s
    RunUntil(20.5);                               // retry 1 at 5 s timed out at 20 s
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LevelPlayConsent: retry timed out"));
    RunUntil(26); // its failure arrived at 25 s
    EXPECT_FALSE(log.Contains("LevelPlayConsent: retry failed: offline")) << log.Dump();
    EXPECT_EQ(waiterRuns, 0);
    // Set before the second scripted answer arrives at 40 s, so that the update finds consent not
    // required. Its retry had timed out at 35 s, but a success is accepted even then, while the
    // late failure at 25 s was dropped.
    consent().SetGdprApplies(false);
    RunUntil(45); // the watchdog's retry of 20 s timed out at 35 s, answers at 40 s
    EXPECT_EQ(waiterRuns, 1) << log.Dump();
    EXPECT_NEAR(resolvedAt, 40, 0.1);
    EXPECT_TRUE(log.Contains("LevelPlayConsent: retry: update ok (NotRequired)"));
    EXPECT_EQ(ads().consent(), true);
    EXPECT_EQ(StrParam(*CmpRetry(), "result"), "not_required");
}

// An exception from the request takes the same path as a reported failure. With the first failure
// at 0 s the online retries fall at 5 and 15 s, so the flow has given up by 16 s.
TEST_F(Consent, RetriesThatThrowCountAsFailures) {
    consent().SetDefaultInfoUpdate(Update(Outcome::Throw));
    FirstUpdate(sdk::FormError{1, "no network"});
    RunUntil(16);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayConsent: retry Update consent stand-in: the update request "
                             "was refused"));
    EXPECT_TRUE(log.Contains("retry exception, nothing stored, online retries used up"));
    EXPECT_EQ(waiterRuns, 1);
}

TEST_F(Consent, PrivacyOptionsDuringADeferralDoNothingAndAfterwardsResolveAgain) {
    SetOnline(false);
    FirstUpdate(sdk::FormError{1, "no network"});
    LevelPlayConsent::OnPrivacyOptionsChanged();
    EXPECT_EQ(waiterRuns, 0);
    EXPECT_FALSE(ads().consent());

    consent().SetStatus(ConsentStatus::Obtained);
    SetTcf(1, "1111");
    // The answer ends the deferral although no retry was made, and the event names this result
    // "late" to tell it from a successful retry.
    LevelPlayConsent::OnInfoUpdated(std::nullopt); // the late first answer
    LevelPlayConsent::OnFormFinished(std::nullopt);
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_EQ(StrParam(*CmpRetry(), "result"), "late");
    SetTcf(1, "0000");
    LevelPlayConsent::OnPrivacyOptionsChanged();
    EXPECT_EQ(ads().consent(), false);
    EXPECT_TRUE(log.Contains("LevelPlayConsent: privacy options changed | source=ump:Obtained"));
}

// The three resumes come before the first timed retry at 5 s. The default answer fails at once, so
// no earlier request is still open when the next resume arrives.
TEST_F(Consent, EachResumeRetriesWhileDeferredOnline) {
    FirstUpdate(sdk::FormError{1, "no network"});
    for (double t : {1.0, 2.0, 3.0}) {
        RunUntil(t);
        device().SetPaused(true);
        device().SetPaused(false);
    }
    EXPECT_EQ(Retries("app resumed"), 3u) << log.Dump();
    SetOnline(false);
    device().SetPaused(true);
    device().SetPaused(false);
    EXPECT_EQ(Retries("app resumed"), 3u) << "not while offline";
}

// The throwing waiter sits between the fixture's and the counting one, so after == 1 shows that
// the run goes on past the exception. A waiter added once resolved runs inside WhenResolved
// itself, hence 2 with no frame in between.
TEST_F(Consent, AFailingWaiterCostsOnlyItselfAndLaterWaitersRunAtOnce) {
    LevelPlayConsent::WhenResolved([] { throw std::runtime_error("broken waiter"); });
    int after = 0;
    LevelPlayConsent::WhenResolved([&] { ++after; });
    consent().SetStatus(ConsentStatus::NotRequired);
    FirstUpdate();
    LevelPlayConsent::OnFormFinished(std::nullopt);
    EXPECT_TRUE(LevelPlayConsent::Resolved());
    EXPECT_EQ(waiterRuns, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "broken waiter"));
    LevelPlayConsent::WhenResolved([&] { ++after; });
    EXPECT_EQ(after, 2);
}

// Without the fixture the test has to register the components, start the engine and reset the
// process state itself. It plays the part of the consent form component: request the update,
// report it, then load the form.
TEST(ConsentThreaded, AnswersFromSdkThreadsAreHandedToTheMainThread) {
    testing_support::RegisterTestComponents();
    auto e = testing_support::MakeEngine();
    e->RunProcessStartHooks();
    sdk::ConsentStandIn& c = sdk::SdkHost::Of(*e).consentStandIn();
    c.SetDefaultInfoUpdate(Update(Outcome::Complete, 0, Delivery::ForeignThread));
    c.SetFormScript(sdk::FormScript{sdk::FormAnswer::Consent, Delivery::ForeignThread, 0, ""});
    bool resolved = false;
    LevelPlayConsent::WhenResolved([&] { resolved = true; });
    LevelPlayConsent::Begin();
    c.RequestInfoUpdate({}, [&c](const std::optional<sdk::FormError>& error) {
        LevelPlayConsent::OnInfoUpdated(error);
        // The update is answered on a foreign thread, so the form is requested through the main
        // thread's queue instead of from the callback.
        LevelPlayAds::PostToMainThread([&c] {
            c.LoadAndShowConsentFormIfRequired([](const std::optional<sdk::FormError>& error) {
                LevelPlayConsent::OnFormFinished(error);
            });
        });
    });
    // Foreign threads answer at no fixed frame, so frames run until the waiter fires. The cap
    // turns a lost answer into a failed check instead of an endless loop.
    for (int i = 0; i < 100000 && !resolved; ++i) {
        e->Frame();
    }
    EXPECT_TRUE(resolved);
    EXPECT_EQ(c.storedChoice(), true);
    // The engine goes first, while the process-wide state it may still use exists. The resets then
    // keep this run's resolution from reaching later tests.
    e.reset();
    LevelPlayAds::ResetProcessState();
    LevelPlayConsent::ResetProcessState();
}

} // namespace
