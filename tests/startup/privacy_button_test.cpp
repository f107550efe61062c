// The privacy-options button of the menu's privacy screen on the consent
// stand-in: hidden where consent is not required, the press logged at once,
// and the consent resolved again when the form closes.
#include "services/ads/CMP.h"
#include "startup/StartupFixture.h"

using startup_test::StartupFixture;

namespace {

class PrivacyButton : public StartupFixture {
public:
    void Load() {
        ASSERT_TRUE(e->LoadSceneNow("tests/startup/privacy"));
        // The button reads the consent status when it starts, so this frame must pass before a
        // test looks at it, and the status must be set before Load.
        e->Frame();
    }
};

TEST_F(PrivacyButton, HiddenOnlyWhereConsentIsNotRequired) {
    using S = sdk::ConsentStatus;
    for (const S status : {S::NotRequired, S::Required, S::Obtained, S::Unknown}) {
        SCOPED_TRACE(sdk::ConsentStatusName(status));
        // Each status needs a fresh engine because the button reads it only once. The last SetUp
        // is matched by the TearDown that googletest runs itself.
        TearDown();
        SetUp();
        consent().SetStatus(status);
        Load();
        EXPECT_EQ(Visible("button PrivacyOptionsButton \"Privacy options\""),
                  status != S::NotRequired);
        // Read once, when the button starts.
        consent().SetStatus(S::NotRequired);
        e->Frame();
        EXPECT_EQ(Active("PrivacyOptionsButton"), status != S::NotRequired);
    }
}

TEST_F(PrivacyButton, PressLogsAtOnceAndClosingResolvesAgain) {
    // Without this the press would leave no event to count, as TheEventWaitsForAnalytics shows.
    firebase_init_kvt::SetAnalyticsReady(true);
    consent().SetStatus(sdk::ConsentStatus::Obtained);
    Load();
    Tap("PrivacyOptionsButton");
    EXPECT_EQ(Count("cmp_button_pp"), 1) << "logged before the form closes";
    EXPECT_EQ(consent().privacyFormsShown(), 1);
    RunFor(0.1);
    ASSERT_TRUE(Visible("ConsentFormText: \"Privacy options:"));
    Tap("NoConsentButton");
    RunFor(0.1);
    EXPECT_TRUE(log.Contains("LevelPlayConsent: privacy options changed")) << log.Dump();

    // The second form fails with an error delivered from another thread, so this pass also covers
    // bringing that answer back.
    consent().SetPrivacyFormScript(
        sdk::FormScript{sdk::FormAnswer::Fail, sdk::Delivery::ForeignThread, 0, "form gone"});
    // The first pass already logged "privacy options changed". Clearing the log makes sure the
    // line found below belongs to the failed form.
    log.Clear();
    Tap("PrivacyOptionsButton");
    RunFor(0.1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Error showing privacy options form with error: form gone"));
    EXPECT_TRUE(log.Contains("LevelPlayConsent: privacy options changed"))
        << "an error closing the form still resolves again";
    // The events are not cleared along with the log, so the count covers both presses.
    EXPECT_EQ(Count("cmp_button_pp"), 2);
}

TEST_F(PrivacyButton, TheEventWaitsForAnalytics) {
    // SetAnalyticsReady is not called here, which is the only difference that matters from the
    // press in the test above.
    consent().SetStatus(sdk::ConsentStatus::Obtained);
    Load();
    Tap("PrivacyOptionsButton");
    EXPECT_EQ(Count("cmp_button_pp"), 0);
}

} // namespace
