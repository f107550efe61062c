// The consent form component: the once-per-process request, the form, and
// the calls into the menu hub and the splash, which may be absent.
#include "engine/ui/Button.h"
#include "engine/ui/UiSnapshot.h"
#include "services/ServicesFixture.h"
#include "services/ads/CMP.h"
#include "services/ads/ConsentHubs.h"

using services_test::ServicesFixture;

namespace {

using sdk::Delivery;
using sdk::Outcome;

// Counts how often the consent flow opens the menu's panel. Being an engine component as well, it
// can be destroyed like the real hub, which the last test relies on.
struct FakeMenu : engine::Component, MenuConsentHub {
    int opens = 0;
    void Open_GDPR_Panel() override { ++opens; }
};
struct FakeSplash : engine::Component, SplashConsentHub {
    int cancels = 0;
    void Cancel_Custom_Stop_Prevent() override { ++cancels; }
};

class ConsentForm : public ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        auto& hubs = e->CreateObject("Hubs");
        // The fakes must outlive the scene loads in these tests, or ConsentHubs would refer to
        // destroyed components as soon as the menu loads.
        e->DontDestroyOnLoad(hubs);
        menu = &hubs.AddComponent<FakeMenu>();
        splash = &hubs.AddComponent<FakeSplash>();
        ConsentHubs::menu = engine::Ref<MenuConsentHub>(menu);
        ConsentHubs::splash = engine::Ref<SplashConsentHub>(splash);
        sdk::InfoUpdateScript update;
        update.delivery = Delivery::ForeignThread;
        // The update answers after half a second, so the RunFor(1) in the tests is long enough for
        // the form to appear.
        update.delaySeconds = 0.5;
        consent().SetDefaultInfoUpdate(update);
        consent().SetDelivery(Delivery::ForeignThread);
    }
    void LoadMenu() { ASSERT_TRUE(e->LoadSceneNow("Garage")); }
    // Matches part of a line, so callers can pass just a button name or a whole description with
    // its caption.
    bool Visible(const std::string& line) {
        for (const std::string& l : engine::ui::VisibleUi(*e)) {
            if (l.find(line) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // A failed ASSERT here leaves Tap but not the calling test, which goes on to its own checks.
    void Tap(const char* name) {
        engine::ui::Button* b = engine::ui::FindButton(*e, name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->Click()) << name;
    }

    FakeMenu* menu = nullptr;
    FakeSplash* splash = nullptr;
};

TEST_F(ConsentForm, FirstLaunchShowsTheFormAndTheChoicePassesTheGate) {
    LoadMenu();
    RunFor(1);
    EXPECT_EQ(consent().infoUpdateRequests(), 1);
    EXPECT_FALSE(consent().requests()[0].tagForUnderAgeOfConsent);
    // The splash's own fallback has to be cancelled once a form is going to be shown, since the
    // player may take any amount of time to answer.
    EXPECT_EQ(splash->cancels, 1) << "a form is available and the gate key is absent";
    EXPECT_TRUE(Visible("button ConsentButton \"Consent\""));
    EXPECT_TRUE(Visible("button NoConsentButton \"Do not consent\""));
    // Showing the form must not count as an answer; the consent is resolved after the tap.
    EXPECT_FALSE(LevelPlayConsent::Resolved());

    Tap("ConsentButton");
    RunFor(0.1);
    EXPECT_TRUE(LevelPlayConsent::Resolved());
    EXPECT_EQ(ads().consent(), true);
    EXPECT_EQ(menu->opens, 1);
    EXPECT_FALSE(Visible("ConsentButton"));
    EXPECT_EQ(platformPrefs().GetString(sdk::kTcfPurposeConsents).value, "1111111111");
    EXPECT_FALSE(CMP::error_consent || CMP::error_form);
}

// Declining is an answer too: the menu opens just as after consent, and the refusal is handed to
// the ad SDK.
TEST_F(ConsentForm, DecliningStillLetsAdsBeRequestedWithoutPersonalisation) {
    LoadMenu();
    RunFor(1);
    Tap("NoConsentButton");
    RunFor(0.1);
    EXPECT_EQ(ads().consent(), false);
    EXPECT_EQ(menu->opens, 1);
    // The default of -1 separates a stored refusal, 0, from a key that was never written.
    EXPECT_EQ(settings().GetInt(LevelPlayConsent::StoredKey, -1), 0);
}

// The second visit gets a full second, longer than the update's delay, so a repeated request or
// form would have shown up in the counts.
TEST_F(ConsentForm, ALaterVisitOfTheMenuDoesNotAskAgain) {
    LoadMenu();
    RunFor(1);
    Tap("ConsentButton");
    e->LoadScene("Desert");
    RunFor(0.5);
    LoadMenu();
    RunFor(1);
    EXPECT_EQ(consent().infoUpdateRequests(), 1);
    EXPECT_EQ(consent().formsShown(), 1);
}

TEST_F(ConsentForm, AnUpdateErrorPassesTheGateAtOnce) {
    sdk::InfoUpdateScript failing;
    failing.outcome = Outcome::Fail;
    failing.delivery = Delivery::ForeignThread;
    failing.errorMessage = "no network";
    // Replaces the fixture's delayed default with a failing answer that has no delay set here,
    // which is why 0.2 seconds are enough below.
    consent().ScriptInfoUpdate(failing);
    LoadMenu();
    RunFor(0.2);
    EXPECT_TRUE(CMP::error_consent);
    EXPECT_EQ(menu->opens, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no network"));
    EXPECT_EQ(splash->cancels, 0);
    EXPECT_EQ(consent().formsShown(), 0);
}

// The information update succeeds and the form itself fails. The gate opens all the same, and the
// consent counts as resolved, so nothing is left waiting for an answer.
TEST_F(ConsentForm, AFormErrorPassesTheGateAndIsRemembered) {
    consent().SetFormScript(
        sdk::FormScript{sdk::FormAnswer::Fail, Delivery::ForeignThread, 0, "form broke"});
    LoadMenu();
    RunFor(1);
    EXPECT_TRUE(CMP::error_form);
    EXPECT_EQ(menu->opens, 1);
    EXPECT_TRUE(LevelPlayConsent::Resolved());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LevelPlayConsent: consent form error: form broke"));
}

TEST_F(ConsentForm, NoConsentNeededEndsTheFormStepAtOnce) {
    consent().SetGdprApplies(false);
    LoadMenu();
    RunFor(1);
    EXPECT_EQ(splash->cancels, 0) << "no form is available";
    EXPECT_EQ(consent().formsShown(), 0);
    EXPECT_EQ(menu->opens, 1);
    // Where consent is not required, the ad SDK is told true without any form having been shown.
    EXPECT_EQ(ads().consent(), true);
    EXPECT_EQ(platformPrefs().GetInt(sdk::kTcfGdprApplies).value, 0);
}

// The form is already up when the scene changes, so the answer arrives with nobody left to open
// the panel. The choice must still be recorded, and the missing hub is logged instead of being
// called.
TEST_F(ConsentForm, AnswersAfterTheMenuWasLeftSkipTheAbsentHubs) {
    LoadMenu();
    RunFor(1);
    e->LoadScene("Desert");
    e->Frame();
    // Both fakes sit on this one object, so destroying it removes the splash hub along with the
    // menu hub.
    e->Destroy(&menu->gameObject()); // the hubs go with the menu
    e->Frame();
    ASSERT_TRUE(Visible("ConsentButton")) << "the form is kept across scene loads";
    Tap("ConsentButton");
    RunFor(0.1);
    EXPECT_TRUE(LevelPlayConsent::Resolved());
    EXPECT_TRUE(log.Contains("CMP: the menu hub is not loaded"));
}

} // namespace
