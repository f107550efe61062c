// The menu's privacy panel against the consent and analytics stand-ins, the
// rating answers, the outbound links, the credits and the quit panel, each
// with the back key.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/Links.h"
#include "garage/GarageFixture.h"
#include "garage/panels/MenuLinks.h"
#include "garage/panels/PrivacyPanel.h"
#include "services/ads/CMP.h"
#include "services/ads/LevelPlayAds.h"
#include "services/rating/RatingHubs.h"
#include "startup/firebase_init_kvt.h"

namespace garage_test {
namespace {

// Walks the menu's panels and links as a player would, by button and by back key, and checks the
// stored answers, the consent and analytics switches, the logged events and the addresses that
// were opened. The helpers build on each other: the privacy panel is reached through the settings
// panel, which is why leaving it leads back there. Addresses are compared with the constants of
// the panel classes, so a test fails if a button opens any other page. Reports made once are
// checked against both a flag in memory and a stored key.
class PrivacyLinksTest : public GarageFixture {
public:
    void OpenSettings() {
        Open();
        Tap("SettingsButton");
    }
    void OpenPrivacy() {
        OpenSettings();
        Tap("PrivacyButton");
    }
    // Returns the engine's own list by reference, so it grows with each link opened and keeps them
    // in order.
    const std::vector<std::string>& Opened() { return engine::Links::Of(*e).opened(); }
};

// Checks the back key's flag together with the visible panel, since the next press depends on that
// flag and not on what is shown.
TEST_F(PrivacyLinksTest, ThePrivacyPanelOpensFromSettingsAndTheBackKeyReturns) {
    OpenPrivacy();
    EXPECT_TRUE(Active("PrivacyPanel"));
    EXPECT_TRUE(BackKey().inPP);
    EXPECT_TRUE(Active("pp_ads_checked")) << "absent means allowed";
    EXPECT_TRUE(Active("pp_anal_checked"));
    BackKey().WhereIam();
    EXPECT_FALSE(Active("PrivacyPanel"));
    EXPECT_TRUE(Active("SettingsPanel"));
    EXPECT_TRUE(BackKey().inSettings);
}

// The stored value and doNotSell are opposites: 0 for personal ads sets it to true, and 1 sets it
// to false.
TEST_F(PrivacyLinksTest, PersonalisedAdsOffStoresZeroSetsDoNotSellAndShowsUncheckedLater) {
    OpenPrivacy();
    Tap("pp_ads_checked");
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(settings().GetInt("GDPR_PersonalAds", -1), 0);
    EXPECT_EQ(LevelPlayAds::GetInitStatus().doNotSell, std::optional<bool>(true));
    EXPECT_EQ(Count("gdpr_ads_disabled"), 1);
    // Closing and reopening the panel shows that the box is drawn from the stored value and not
    // just left as the tap put it.
    Tap("PrivacyBackButton");
    Tap("PrivacyButton");
    EXPECT_TRUE(Active("pp_ads_unchecked"));
    EXPECT_FALSE(Active("pp_ads_checked"));
    Tap("pp_ads_unchecked");
    EXPECT_EQ(settings().GetInt("GDPR_PersonalAds", -1), 1);
    EXPECT_EQ(LevelPlayAds::GetInitStatus().doNotSell, std::optional<bool>(false));
    EXPECT_EQ(Count("gdpr_ads_enabled"), 1);
}

// One tap has to switch off three separate things: analytics, crash reports and token
// registration.
TEST_F(PrivacyLinksTest, AnalyticsOffSwitchesTheSdkOffAndHoldsAtTheNextStart) {
    OpenPrivacy();
    Tap("pp_anal_checked");
    EXPECT_EQ(settings().GetInt("GDPR_Analytics", -1), 0);
    EXPECT_FALSE(analytics().analyticsCollectionEnabled());
    EXPECT_FALSE(analytics().crashCollectionEnabled());
    EXPECT_FALSE(analytics().tokenRegistrationOnInitEnabled());
    // An SDK that forgot the switch (a restore) is switched off again when
    // analytics starts.
    analytics().SetAnalyticsCollectionEnabled(true);
    analytics().SetCrashCollectionEnabled(true);
    analytics().SetTokenRegistrationOnInitEnabled(true);
    // The stored 0 decides here, not the state of the SDK, which was switched on again just above.
    firebase_init_kvt::ApplyStoredAnalyticsOptOut(analytics());
    EXPECT_FALSE(analytics().analyticsCollectionEnabled());
    EXPECT_FALSE(analytics().crashCollectionEnabled());
    EXPECT_FALSE(analytics().tokenRegistrationOnInitEnabled());
    Tap("pp_anal_unchecked");
    EXPECT_EQ(settings().GetInt("GDPR_Analytics", -1), 1);
    EXPECT_TRUE(analytics().analyticsCollectionEnabled());
    EXPECT_TRUE(analytics().crashCollectionEnabled());
}

// Only 0 and 1 change the box. A 7 does not count as "off" or as an error; the panel keeps the
// checked box it was built with.
TEST_F(PrivacyLinksTest, AStoredValueOtherThanZeroOrOneLeavesTheSwitchAsAuthored) {
    settings().SetInt("GDPR_PersonalAds", 7);
    OpenPrivacy();
    EXPECT_TRUE(Active("pp_ads_checked"));
    EXPECT_FALSE(Active("pp_ads_unchecked"));
}

// The third button and the direct call lead to the same page, so four pages are opened but the
// plain policy event is counted once.
TEST_F(PrivacyLinksTest, ThePolicyLinksOpenOnlyTheFixedPages) {
    OpenPrivacy();
    Tap("AdsPolicyButton");
    Tap("AnalyticsPolicyButton");
    Tap("PrivacyPolicyButton");
    PrivacyPanel::Instance->Open_PP_vornak();
    // Asserted before the list is indexed, so a missing link ends the test instead of reading past
    // the end.
    ASSERT_EQ(Opened().size(), 4u);
    EXPECT_EQ(Opened()[0], PrivacyPanel::kAdsPolicyUrl);
    EXPECT_EQ(Opened()[1], PrivacyPanel::kAnalyticsPolicyUrl);
    EXPECT_EQ(Opened()[2], PrivacyPanel::kMakerPolicyUrl);
    EXPECT_EQ(Opened()[3], PrivacyPanel::kMakerPolicyUrl);
    EXPECT_NE(std::string(PrivacyPanel::kMakerPolicyUrl).find("/privacy-policy"), std::string::npos);
    EXPECT_EQ(Count("gdpr_privacypolicy_ads"), 1);
    EXPECT_EQ(Count("gdpr_privacypolicy_analytics"), 1);
    EXPECT_EQ(Count("gdpr_privacypolicy"), 1);
}

// An unknown status may become known later, so nothing is stored. A flag in memory alone prevents
// repeats, and a new process may report again.
TEST_F(PrivacyLinksTest, AnUnknownConsentStatusIsReportedOncePerProcess) {
    Open();
    consent().SetStatus(sdk::ConsentStatus::Unknown);
    Tap("PlayButton");
    EXPECT_EQ(Count("cmp_status_Unknown"), 1);
    EXPECT_FALSE(settings().HasKey("CheckRegionOnce"));
    // Leaving and pressing play again runs the check a second time within the same process.
    Tap("BackButtonCars");
    Tap("PlayButton");
    EXPECT_EQ(Count("cmp_status_Unknown"), 1) << "once per process";
    PrivacyPanel::an_regionUnknownLogged = false; // the next process
    PrivacyPanel::Instance->Firebase_Check_Region();
    EXPECT_EQ(Count("cmp_status_Unknown"), 2);
}

// A known status is final, so it is guarded by a stored key that outlives the process. The two
// error flags are reported with it, each only when it is set.
TEST_F(PrivacyLinksTest, AKnownConsentStatusIsReportedOnceForGoodWithTheErrors) {
    Open();
    consent().SetStatus(sdk::ConsentStatus::Obtained);
    CMP::error_form = true;
    CMP::error_consent = false;
    Tap("PlayButton");
    EXPECT_EQ(Count("cmp_status_Obtained"), 1);
    EXPECT_EQ(Count("cmp_error_form"), 1);
    EXPECT_EQ(Count("cmp_error_consent"), 0);
    EXPECT_EQ(settings().GetString("CheckRegionOnce", ""), "cro");
    PrivacyPanel::Instance->Firebase_Check_Region();
    EXPECT_EQ(Count("cmp_status_Obtained"), 1);
}

// Both answers must end the prompt, but only the rating one may open a page.
TEST_F(PrivacyLinksTest, RatingAnswersEndThePromptForGoodAndOnlyTheStoreLinkOpens) {
    Open();
    ASSERT_NE(RatingHubs::menu.get(), nullptr) << "the menu answers the rating prompt";
    // The hub holds the menu through a more general type, so the cast also proves that MenuLinks
    // is the one registered.
    auto* links = dynamic_cast<MenuLinks*>(RatingHubs::menu.get());
    ASSERT_NE(links, nullptr);
    links->SendEmail();
    EXPECT_EQ(settings().GetString("Already_Rated", ""), "alra");
    EXPECT_TRUE(Opened().empty()) << "the feedback answer opens nothing";
    EXPECT_EQ(Count("rate_email"), 1);
    EXPECT_TRUE(BackKey().inMainMenu);
    // The first answer has already stored the key. Without this deletion the check after the
    // second answer would pass even if that answer stored nothing.
    settings().DeleteKey("Already_Rated");
    links->OpenRateUsURL();
    EXPECT_EQ(settings().GetString("Already_Rated", ""), "alra");
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0], MenuLinks::kStorePageUrl);
    EXPECT_EQ(Count("rate_openurl"), 1);
}

TEST_F(PrivacyLinksTest, TheSocialAndVideoLinksOpenTheirFixedPages) {
    // Stored before the menu opens so that the video button is there to be tapped.
    settings().SetString("RCONF_YT_BUTTON_MENU", "x");
    OpenSettings();
    Tap("FacebookButton");
    Tap("YouTubeButton");
    ASSERT_EQ(Opened().size(), 2u);
    EXPECT_EQ(Opened()[0], MenuLinks::kSocialPageUrl);
    EXPECT_EQ(Opened()[1], MenuLinks::kVideoChannelUrl);
    EXPECT_EQ(Count("facebook_url_opened"), 1);
    EXPECT_EQ(Count("youtube_url_opened"), 1);
    // The store page is not opened in this test but is checked against the allowed list with the
    // other two.
    for (const char* url :
         {MenuLinks::kStorePageUrl, MenuLinks::kSocialPageUrl, MenuLinks::kVideoChannelUrl}) {
        EXPECT_TRUE(engine::Links::IsAllowed(url)) << url;
    }
}

// The credits consist of two objects, the text and its background, and both must go when the back
// key is pressed.
TEST_F(PrivacyLinksTest, TheCreditsRoundTripReturnsToSettings) {
    OpenSettings();
    Tap("CreditsButton");
    EXPECT_TRUE(Active("CreditsObj"));
    EXPECT_TRUE(Active("Credits_background"));
    EXPECT_FALSE(Active("SettingsPanel"));
    EXPECT_TRUE(BackKey().inCredits);
    EXPECT_EQ(Count("panel_credits"), 1);
    BackKey().WhereIam();
    EXPECT_FALSE(Active("CreditsObj"));
    EXPECT_FALSE(Active("Credits_background"));
    EXPECT_TRUE(Active("SettingsPanel"));
    EXPECT_TRUE(BackKey().inSettings);
}

// The first press opens the panel, the second closes it and the third opens it again. None of them
// may ask to quit; only the yes button does, and just once.
TEST_F(PrivacyLinksTest, TheBackKeyOpensAndClosesTheQuitPanelAndYesEndsTheGame) {
    Open();
    BackKey().WhereIam();
    EXPECT_TRUE(Active("QuitPanel"));
    EXPECT_TRUE(BackKey().inQuit);
    BackKey().WhereIam();
    EXPECT_FALSE(Active("QuitPanel"));
    EXPECT_TRUE(BackKey().inMainMenu);
    BackKey().WhereIam();
    EXPECT_EQ(engine::Device::Of(*e).quitRequests(), 0);
    Tap("QuitYesButton");
    EXPECT_EQ(engine::Device::Of(*e).quitRequests(), 1);
}

} // namespace
} // namespace garage_test
