// The rewards the reward router pays into the menu besides the farm and the
// Cabrio videos (GarageOffers.cpp), and the rating prompt's review flow.
//
// A menu scene without the daily reward panel logs a video reward for it
// and pays nothing, so a video watched there is never counted as paid.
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

// Paid and closed by the offer itself (GarageTrialOffer.cpp).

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
