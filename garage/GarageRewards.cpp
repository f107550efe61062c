// The rewards the reward router pays into the menu besides the farm and the
// Cabrio videos (GarageOffers.cpp), and the rating prompt's review flow.
//
// The trial-vehicle offer, the skins offer, the skin videos and the daily
// reward get their panels later: until a panel is in the scene the reward
// for it is logged and pays nothing, so a video watched there is never
// counted as paid.
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Saturating.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "services/analytics/AnalyticsExtra.h"
#include "services/rating/InAppReviewManager.h"

using garage_ui::SetActive;

namespace {

void NotPaid(const std::string& what) {
    engine::Log::Warning("garage: " + what + " is not in this menu; the video paid nothing");
}

} // namespace

// ---- The trial-vehicle offer

void garage::Watch_Video_TestOffer_Completed() {
    if (!testOfferPanel) {
        NotPaid("the trial-vehicle offer panel");
        return;
    }
    engine::Settings& prefs = engine::Prefs();
    prefs.SetInt("TEST_OFFER_DAILY_ADS_COMPLETED",
                 engine::SaturatingAdd(prefs.GetInt("TEST_OFFER_DAILY_ADS_COMPLETED", 0), 1));
    race();
    // The offered vehicle comes from the offer's draw, which this menu does
    // not make yet: "selectedCar" stays as it is.
    engine::Log::Info("garage: no trial vehicle was drawn; the selected vehicle stays");
    dontShowAd = true;
    AnalyticsExtra::Log("test_offer_watchvideo_completed",
                        [] { return std::optional(AnalyticsExtra::Item(AnalyticsExtra::OfferItemId(""))); });
}

void garage::Exit_OneTime_Offer_Panel() {
    SetActive(testOfferPanel, false);
    SetActive(garageMenu, true);
}

// ---- Skins

// The skin videos and the skins offer are paid by the skin panel
// (GarageSkins.cpp).

// ---- The daily reward

void garage::_Firebase_DailyReward_Ad_Watched() {
    if (!dailyReward_Panel) {
        NotPaid("the daily reward panel");
        return;
    }
    AnalyticsExtra::Log("ad_rewarded_DR_watched");
}

// ---- Rating

void garage::Open_Rate_Panel_InApp() {
    PlayOnce(sound_plop);
    if (InAppReviewManager* review = InAppReviewManager::Instance.get()) {
        review->RatePanel_prepare();
    } else {
        engine::Log::Warning("garage: no InAppReviewManager in the menu; no review flow");
    }
    AnalyticsExtra::Log("panel_rate_inapp");
}
