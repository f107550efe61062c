/*
 * Answers the menu's rating buttons and opens its outbound links. While it is alive the component
 * is registered in RatingHubs::menu, through which other code can start the in-app review.
 * OpenRateUsURL and SendEmail both store the rated key and close the rate panel through the hub.
 */
#include "garage/panels/MenuLinks.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/Links.h"
#include "garage/garage.h"
#include "garage/panels/MenuPanel.h"
#include "services/rating/InAppReviewManager.h"

void MenuLinks::Describe(engine::Fields<MenuLinks>& f) {
    f.Method("Open_Rate_Panel_InApp", &MenuLinks::Open_Rate_Panel_InApp)
        .Method("OpenRateUsURL", &MenuLinks::OpenRateUsURL)
        .Method("SendEmail", &MenuLinks::SendEmail)
        .Method("Open_FB_URL", &MenuLinks::Open_FB_URL)
        .Method("Open_YT_Page", &MenuLinks::Open_YT_Page)
        .Method("Open_YT_Page_Menu", &MenuLinks::Open_YT_Page_Menu);
}

void MenuLinks::Awake() {
    RatingHubs::menu = engine::Ref<MenuRatingHub>(this);
}

void MenuLinks::OnDestroy() {
    // Another MenuLinks may have registered in Awake before this one is destroyed; without this
    // test its registration would be wiped.
    if (RatingHubs::menu.get() == this) {
        RatingHubs::menu.reset();
    }
}

void MenuLinks::Open_Rate_Panel_InApp() {
    menu_panel::PlayPlop();
    if (InAppReviewManager* review = InAppReviewManager::Instance.get()) {
        review->RatePanel_prepare();
    } else {
        // Without the component the tap does nothing beyond the plop and the event below, which is
        // logged in both cases.
        engine::Log::Warning("MenuLinks: no review component in this scene; no review flow");
    }
    menu_panel::Event("panel_rate_inapp");
}

void MenuLinks::OpenRateUsURL() {
    // Stored before the link opens, so the answer is kept whatever becomes of the store page.
    engine::Prefs().SetString(kRatedKey, kRatedValue);
    engine::Application::OpenURL(kStorePageUrl);
    if (garage* hub = menu_panel::Hub()) {
        hub->Exit_Rate_Panel();
    }
    menu_panel::Event("rate_openurl");
}

void MenuLinks::SendEmail() {
    engine::Prefs().SetString(kRatedKey, kRatedValue);
    if (garage* hub = menu_panel::Hub()) {
        hub->Exit_Rate_Panel();
    }
    menu_panel::Event("rate_email");
}

void MenuLinks::Open_FB_URL() {
    engine::Application::OpenURL(kSocialPageUrl);
    menu_panel::Event("facebook_url_opened");
}

void MenuLinks::Open_YT_Page() {
    engine::Application::OpenURL(kVideoChannelUrl);
    menu_panel::Event("youtube_url_opened");
}

void MenuLinks::Open_YT_Page_Menu() {
    engine::Application::OpenURL(kVideoChannelUrl);
    menu_panel::Event("youtube_url_menu_opened");
}
