// The trial-vehicle offer: when the player leaves the start panel, the menu
// may offer one still-locked vehicle for one run after a rewarded video. The
// video makes the offered vehicle the selected one and opens the mode
// choice; its unlock state does not change, so the trial lasts as long as
// "selectedCar" keeps the offered index.
#include <array>
#include <optional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Saturating.h"
#include "engine/text/Numbers.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "navigation/returnButton.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"
#include "services/playtime/timeInGame.h"
#include "startup/firebase_init_kvt.h"
#include "startup/splash_screen.h"

using garage_ui::SetActive;
using garage_ui::SetText;

namespace {

// Number of trial videos already paid. Check_Test_Offer compares it with the cap, and
// Watch_Video_TestOffer_Completed raises it.
constexpr const char* kCompletedKey = "TEST_OFFER_DAILY_ADS_COMPLETED";

// One vehicle on offer. The entry is both the text that gets drawn and the key used to find the
// row again. The picture is a pointer to member, so the shared static table can name a field whose
// value belongs to each garage object.
struct OfferRow {
    const char* unlockKey;
    const char* entry;
    const char* name;
    const char* event;
    std::string garage::*picture;
    int selectedCar;
};

const std::array<OfferRow, 6>& Offers() {
    // RowOf matches by substring and takes the first hit, so no entry may contain an earlier one:
    // a later "Old_JD_offer" would resolve to the "JD_offer" row.
    static const std::array<OfferRow, 6> k{{
        {"CornHarv_Unlocked", "CornHarv_offer", "TEST NEW CORNY", "test_offer_gen_newcorny",
         &garage::test_car_img_cornharv, 3},
        {"Backhoe_Unlocked", "Backhoe_offer", "TEST BACKHOE", "test_offer_gen_backhoe",
         &garage::test_car_img_backhoe, 4},
        {"JD_Unlocked", "JD_offer", "TEST DAVA VORAV", "test_offer_gen_johnmoose",
         &garage::test_car_img_jd, 5},
        {"Modern_Unlocked", "Modern_offer", "TEST DEVASTATOR", "test_offer_gen_devastator",
         &garage::test_car_img_modern, 6},
        {"Cabrio_Unlocked", "Cabrio_offer", "TEST CABRIO", "test_offer_gen_cabrio",
         &garage::test_car_img_cabrio, 7},
        {"Classy_Unlocked", "Classy_offer", "TEST CLASSY", "test_offer_gen_classy",
         &garage::test_car_img_classy, 8},
    }};
    return k;
}

// The row whose entry the drawn text contains, in table order.
const OfferRow* RowOf(const std::string& generated) {
    // An empty text contains none of the entries, so the result before the first draw is null.
    for (const OfferRow& row : Offers()) {
        if (generated.find(row.entry) != std::string::npos) {
            return &row;
        }
    }
    return nullptr;
}

// The id is worked out now and held by the lambda, so a later draw into the same string cannot
// change what this event reports.
AnalyticsExtra::Builder ItemOf(const std::string& generated) {
    return [id = AnalyticsExtra::OfferItemId(generated)] {
        return std::optional(AnalyticsExtra::Item(id));
    };
}

} // namespace

// Reads the cap as text. "5" gives 5, while "abc" or "-1" gives the default and a warning. 0 is
// accepted and turns the offers off, because a count of 0 already reaches it.
int garage::MaxDailyTrialVideos() {
    const engine::Settings& prefs = engine::Prefs();
    int cap = kDefaultMaxDailyAds;
    if (prefs.HasKey("RCONF_TEST_OFFERS_MAX_DAILY")) {
        const std::string text = prefs.GetString("RCONF_TEST_OFFERS_MAX_DAILY");
        const std::optional<std::int64_t> value = engine::text::ParseInt64(text);
        if (value && *value >= 0) {
            max_daily_ads = *value;
            // max_daily_ads keeps the full 64-bit number, while the cap used for comparison is
            // limited to int32: 3000000000 becomes 2147483647.
            cap = engine::ClampToInt32(*value);
        } else {
            engine::Log::Warning("garage: \"RCONF_TEST_OFFERS_MAX_DAILY\" = \"" + text +
                                 "\" is not a daily cap; the cap is " +
                                 std::to_string(kDefaultMaxDailyAds));
        }
    }
    Int_max_daily_ads = cap;
    return cap;
}

// Uses the default until analytics is ready, then the remote value. A failed read falls back to
// the default, and a negative value counts as 0.
std::int64_t garage::PlayedGamesThreshold() {
    std::int64_t threshold = kDefaultPlayedGamesThreshold;
    if (firebase_init_kvt::AnalyticsReady()) {
        // The remote read can throw. Catching everything here keeps a configuration failure from
        // ending the offer check.
        try {
            threshold =
                sdk::Analytics().remoteConfig().GetValue("rconf_test_offers_played_games").LongValue();
        } catch (...) {
            engine::Log::Warning("garage: rconf_test_offers_played_games " +
                                 services::CurrentFailureMessage());
            threshold = kDefaultPlayedGamesThreshold;
        }
    }
    return threshold < 0 ? 0 : threshold;
}

// Decides whether this visit gets an offer. The order is: daily cap, switches and video
// availability, the one-time first offer, then the repeating offer after enough played games.
void garage::Check_Test_Offer() {
    engine::Settings& prefs = engine::Prefs();
    const int cap = MaxDailyTrialVideos();
    if (prefs.GetInt(kCompletedKey, 0) >= cap) {
        return;
    }
    const std::int32_t n = playedGamesCounter::played_games_count;
    const std::int32_t launches = prefs.GetInt("TimesLaunched", 0);
    const bool offersOn = prefs.HasKey("RCONF_TEST_OFFERS");
    const bool ready = offersOn && splash_screen::normalSplashDone;
    bool early = false;
    bool firstSession = false;
    // This switch allows offers from the first launch on. Without it, the other branch demands at
    // least two launches.
    if (prefs.HasKey("RCONF_TEST_OFFERS_FIRST_SESSION")) {
        if (!ready || !LevelPlayAds::IsRewardedAvailable()) {
            return;
        }
        // "early" selects when the first offer comes: before any played game (n == 0) or, if
        // false, after the first one (n == 1). In this branch a second launch is enough to make it
        // true.
        early = prefs.HasKey("RCONF_TEST_OFFERS_FIRST_AD_FIRSTSESSION") || launches >= 2;
        firstSession = true;
    } else {
        if (launches < 2 || !ready || !LevelPlayAds::IsRewardedAvailable()) {
            return;
        }
        early = prefs.HasKey("RCONF_TEST_OFFERS_FIRST_AD");
    }
    if (early) {
        if (n == 0) {
            // Keeps the first offer to one per menu, because the counter may still have the same
            // value at the next check. The flag is set even if no vehicle was left to offer.
            if (!testoffer_once_per_menu) {
                Check_Unlocked_Vehicles();
                testoffer_once_per_menu = true;
                if (firstSession) {
                    firstsessionOfferAd = true;
                }
            }
            // Returns even when the flag blocked the offer, so a count of 0 never reaches the
            // threshold test, which a threshold of 0 would pass.
            return;
        }
    } else {
        if (n == 1) {
            if (!testoffer_once_per_menu) {
                Check_Unlocked_Vehicles();
                testoffer_once_per_menu = true;
            }
            return;
        }
        if (n <= 0) {
            return;
        }
    }
    // With a threshold of 4 and early offers on, counts 1 to 3 pass without an offer and 4 brings
    // one.
    if (n >= PlayedGamesThreshold()) {
        Check_Unlocked_Vehicles();
        // Restarts at 1 rather than 0, so the n == 0 branch above does not take the next check for
        // a first offer.
        playedGamesCounter::played_games_count = 1;
    }
}

// Despite its name, unlockedC collects the vehicles whose unlock key is missing, that is, the ones
// still locked. It is cleared first so that repeated checks do not add duplicates, which would
// skew the draw.
void garage::Check_Unlocked_Vehicles() {
    unlockedC.clear();
    const engine::Settings& prefs = engine::Prefs();
    for (const OfferRow& row : Offers()) {
        if (!prefs.HasKey(row.unlockKey)) {
            unlockedC.emplace_back(row.entry);
        }
    }
    Generate_Offer();
}

std::string garage::GetRandomInspectorString() {
    if (unlockedC.empty()) {
        return {};
    }
    // The result is used as an index without a check, so the draw has to exclude its upper bound:
    // three entries give 0, 1 or 2.
    const int i = engine::Rng().Range(0, static_cast<int>(unlockedC.size()));
    return unlockedC[static_cast<std::size_t>(i)];
}

// Draws a vehicle, fills in the panel's name and picture, then opens it. With an empty list or an
// unknown entry it returns before touching the panel.
void garage::Generate_Offer() {
    if (unlockedC.empty()) {
        engine::Log::Info("garage: every vehicle is unlocked; no trial offer");
        return;
    }
    // The draw is kept in a member because it is needed again after the video: Set_Proper_Car
    // finds the vehicle to select from it.
    generated_string = GetRandomInspectorString();
    const OfferRow* row = RowOf(generated_string);
    if (row == nullptr) {
        return;
    }
    SetText(test_car_name, row->name);
    if (engine::ui::Image* img = test_car_img.get()) {
        img->sprite = this->*(row->picture);
    }
    AnalyticsExtra::Log(row->event, ItemOf(generated_string));
    Open_OneTime_Offer_Panel();
}

void garage::Open_OneTime_Offer_Panel() {
    SetActive(testOfferPanel, true);
    SetActive(garageMenu, false);
    // Switching off first guarantees a real change to active, even if the object was still on from
    // an earlier offer. The same holds for the pair below.
    SetActive(rv_shiny_switcher, false);
    SetActive(rv_shiny_switcher, true);
    if (engine::Prefs().HasKey("RCONF_RV_SHINY_BEHIND_CAR")) {
        SetActive(rv_shiny_behind_car, false);
        SetActive(rv_shiny_behind_car, true);
    }
    Audio_Shiny();
    AnalyticsExtra::Log("panel_test_offer");
}

void garage::Audio_Shiny() {
    if (engine::Prefs().HasKey("RCONF_RV_SHINY")) {
        Audio_Reward_Unlocked();
    }
}

void garage::Watch_Video_TestOffer_Button() {
    LevelPlayAds::ShowRewarded(kPlacementTrialCar);
    AnalyticsExtra::Log("test_offer_watchvideo_button");
}

// Pays the trial video: counts it against the daily cap, calls race(), then selects the drawn
// vehicle. Without the offer panel it returns before counting, so the cap is not used up.
void garage::Watch_Video_TestOffer_Completed() {
    if (!testOfferPanel) {
        engine::Log::Warning(
            "garage: the trial-vehicle offer panel is not in this menu; the video paid nothing");
        return;
    }
    engine::Settings& prefs = engine::Prefs();
    // The saturating add keeps a very large stored count from wrapping to a negative one, which
    // would pass the cap test again.
    prefs.SetInt(kCompletedKey, engine::SaturatingAdd(prefs.GetInt(kCompletedKey, 0), 1));
    race();
    // Comes after race(), so within this method the drawn index is written to "selectedCar" last.
    Set_Proper_Car();
    dontShowAd = true;
    AnalyticsExtra::Log("test_offer_watchvideo_completed", ItemOf(generated_string));
}

// Finds the row again from the drawn text: "Cabrio_offer" selects index 7. If nothing was drawn,
// the stored selection stays and a warning is logged.
void garage::Set_Proper_Car() {
    const OfferRow* row = RowOf(generated_string);
    if (row == nullptr) {
        engine::Log::Warning("garage: no trial vehicle was drawn; the selected vehicle stays");
        return;
    }
    engine::Prefs().SetInt("selectedCar", row->selectedCar);
    engine::Log::Info("garage: trial run with vehicle " + std::to_string(row->selectedCar));
}

void garage::Exit_OneTime_Offer_Panel() {
    SetActive(testOfferPanel, false);
    SetActive(garageMenu, true);
}

// Closes the panel as Exit_OneTime_Offer_Panel does, but also reports which vehicle was refused.
// The paid-video count is not changed, so a refusal uses up none of the daily cap.
void garage::Exit_OneTime_Offer_Panel_Dismissed() {
    SetActive(testOfferPanel, false);
    SetActive(garageMenu, true);
    AnalyticsExtra::Log("offer_dismissed", ItemOf(generated_string));
}

// Registers the offer's members by name. A new row in Offers() with its own picture field also
// needs that field registered here, in line with the six existing ones.
void garage::DescribeTrialOffer(engine::Fields<garage>& f) {
    f.Field("test_car_name", &garage::test_car_name)
        .Field("test_car_img", &garage::test_car_img)
        .Field("test_car_img_cornharv", &garage::test_car_img_cornharv)
        .Field("test_car_img_backhoe", &garage::test_car_img_backhoe)
        .Field("test_car_img_jd", &garage::test_car_img_jd)
        .Field("test_car_img_modern", &garage::test_car_img_modern)
        .Field("test_car_img_cabrio", &garage::test_car_img_cabrio)
        .Field("test_car_img_classy", &garage::test_car_img_classy)
        .Field("rv_shiny_switcher", &garage::rv_shiny_switcher)
        .Field("rv_shiny_behind_car", &garage::rv_shiny_behind_car);
    f.Method("Check_Test_Offer", &garage::Check_Test_Offer)
        .Method("Check_Unlocked_Vehicles", &garage::Check_Unlocked_Vehicles)
        .Method("Generate_Offer", &garage::Generate_Offer)
        .Method("Open_OneTime_Offer_Panel", &garage::Open_OneTime_Offer_Panel)
        .Method("Audio_Shiny", &garage::Audio_Shiny)
        .Method("Watch_Video_TestOffer_Button", &garage::Watch_Video_TestOffer_Button)
        .Method("Set_Proper_Car", &garage::Set_Proper_Car)
        .Method("Exit_OneTime_Offer_Panel_Dismissed", &garage::Exit_OneTime_Offer_Panel_Dismissed);
}
