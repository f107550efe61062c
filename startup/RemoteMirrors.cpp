// The remote defaults and the mirrors that copy the remote values into
// settings keys. Conventions:
//   flag    a boolean: the key holds a short marker while true, is deleted
//           while false
//   number  a 64-bit integer stored as its decimal text, on every pass
//   special rows as each mirror says
// Each mirror reads all it needs before it writes anything, so a read that
// fails leaves its keys as they were.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"
#include "startup/GDPRboot.h"
#include "startup/StartupHubs.h"
#include "startup/firebase_init_kvt.h"

namespace {

// Defaults of the values that are narrowed or range-checked.
constexpr std::int32_t kWalkOfferRvCapDefault = 1;
// Serves twice: as the remote default in RemoteDefaults and as the replacement when a delivered
// value does not fit 32 bits. Sharing the constant keeps the two from drifting apart.
constexpr std::int32_t kGiftTimerDefault = 300;
// In percent, as the remote value is; RC_GIFT_ENABLE_AND_SET stores its complement, so this
// default ends up in the settings as 98.
constexpr std::int32_t kGiftEpicChanceDefault = 2;
constexpr std::int32_t kDemolitionLockedTimerDefault = 15;

engine::Settings& Store() {
    return engine::Prefs();
}

// Looks the value up afresh on every call, so two reads of the same key in one mirror are two
// lookups. Callers that need both the source and the number, as RC_WALK_SPEED does, keep the
// returned object.
sdk::ConfigValue Value(const char* remoteKey) {
    return sdk::Analytics().remoteConfig().GetValue(remoteKey);
}

bool Bool(const char* remoteKey) {
    return Value(remoteKey).BooleanValue();
}

std::int64_t Long(const char* remoteKey) {
    return Value(remoteKey).LongValue();
}

// The remote read is the condition, so it is finished before either write and a failing read
// changes nothing. Readers such as RateDialogController and timeInGame test whether the key is
// present, not what it holds; storing a "false" text instead of deleting the key would therefore
// switch the feature on for them.
void Flag(const char* remoteKey, const char* key, const char* marker) {
    if (Bool(remoteKey)) {
        Store().SetString(key, marker);
    } else {
        Store().DeleteKey(key);
    }
}

// No range check is made here: negative and very large values are stored as they come, and the
// reader has to parse and check the text. timeInGame, for one, refuses a popup time below 0 or
// above 2147483647. A value of 240 is stored as the text "240", so a reader using GetInt would be
// reading another type than the one written.
void Number(const char* remoteKey, const char* key) {
    Store().SetString(key, std::to_string(Long(remoteKey)));
}

// Only writes the log line; the caller returns the fallback itself. For a gift chance of 150 the
// line ends in: "rconf_gift_epic_chance" = 150 is not a chance of 0 to 100; using the default 2.
void WarnDefault(const char* remoteKey, std::int64_t value, const char* problem,
                 std::int32_t fallback) {
    std::string line = "firebase_init_kvt: \"";
    line += remoteKey;
    line += "\" = ";
    line += std::to_string(value);
    line += problem;
    line += "; using the default ";
    line += std::to_string(fallback);
    engine::Log::Warning(line);
}

// A value stored as a 32-bit integer; one beyond that range gives the default.
std::int32_t Int32Or(const char* remoteKey, std::int64_t value, std::int32_t fallback) {
    // The comparison is made in 64 bits, before the cast, because the cast alone would silently
    // turn 3000000000 into a different number. Only the width is checked: zero and negative values
    // pass through unchanged.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        WarnDefault(remoteKey, value, " does not fit a 32-bit integer", fallback);
        return fallback;
    }
    return static_cast<std::int32_t>(value);
}

// A chance in percent; one outside 0..100 gives the default.
std::int32_t ChanceOr(const char* remoteKey, std::int64_t value, std::int32_t fallback) {
    // Both ends are allowed, so 0 and 100 pass while -1 and 101 give the default. Anything that
    // passes also fits 32 bits, which is why the cast needs no check of its own, and keeps 100
    // minus the chance within 0 to 100.
    if (value < 0 || value > 100) {
        WarnDefault(remoteKey, value, " is not a chance of 0 to 100", fallback);
        return fallback;
    }
    return static_cast<std::int32_t>(value);
}

// Called from inside the catch blocks of the walk mirrors, while the exception is still the
// current one; the message is taken from it there. Those mirrors handle their own failures, so
// this line replaces the "skipped" warning of Set_Remote_Config_Settings.
void WalkFailed(const char* mirror) {
    std::string line = mirror;
    line += " failed: ";
    line += services::CurrentFailureMessage();
    engine::Log::Warning(line);
}

// The name is used for log lines and MirrorName. The function pointer is called and also compared,
// to recognise the ad enabler's row; it is a plain pointer, so a mirror has to be a static member.
struct Mirror {
    const char* name;
    void (*run)();
};

using F = firebase_init_kvt;
// The rows run from top to bottom. RC_IRONSOURCE_ENABLER stands last because it can start the ads
// at once, and by then the keys of the other mirrors, such as the banner and interstitial
// switches, have been brought up to date. A new row needs kMirrorCount raised with it: too many
// rows do not compile, but too few compile and leave null entries that the loop would call.
constexpr Mirror kMirrors[F::kMirrorCount] = {
    {"RC_WALK_ENABLED", &F::RC_WALK_ENABLED},
    {"RC_WALK_OFFER", &F::RC_WALK_OFFER},
    {"RC_WALK_SPEED", &F::RC_WALK_SPEED},
    {"RC_CROSSPROMO_DRCU2", &F::RC_CROSSPROMO_DRCU2},
    {"RC_NoBanner_Farm", &F::RC_NoBanner_Farm},
    {"RC_Tutorial", &F::RC_Tutorial},
    {"RC_NO_GPGS", &F::RC_NO_GPGS},
    {"RC_ADS_SKUPPANEL", &F::RC_ADS_SKUPPANEL},
    {"RC_SplashAd", &F::RC_SplashAd},
    {"RC_NoBanner_Global", &F::RC_NoBanner_Global},
    {"RC_NoInterstitial_Global", &F::RC_NoInterstitial_Global},
    {"RC_Backup_ads", &F::RC_Backup_ads},
    {"RC_test_offers", &F::RC_test_offers},
    {"RC_test_offers_first_ad", &F::RC_test_offers_first_ad},
    {"RC_test_offers_max_daily", &F::RC_test_offers_max_daily},
    {"RC_test_offers_first_session", &F::RC_test_offers_first_session},
    {"RC_test_offers_first_ad_firstsession", &F::RC_test_offers_first_ad_firstsession},
    {"RC_MAP_EXIT_ADS_NUMBER", &F::RC_MAP_EXIT_ADS_NUMBER},
    {"RC_Banner_Flasher", &F::RC_Banner_Flasher},
    {"RC_Banner_Flasher_time_enabler", &F::RC_Banner_Flasher_time_enabler},
    {"RC_Banner_Flasher_showtime", &F::RC_Banner_Flasher_showtime},
    {"RC_Banner_Flasher_hidetime", &F::RC_Banner_Flasher_hidetime},
    {"RC_RemoveBannerAds_Popup_enabler", &F::RC_RemoveBannerAds_Popup_enabler},
    {"RC_Remove_BannerAds_Popup_Timer", &F::RC_Remove_BannerAds_Popup_Timer},
    {"RC_pets_offers", &F::RC_pets_offers},
    {"RC_skins_offers", &F::RC_skins_offers},
    {"RC_eggs_offers", &F::RC_eggs_offers},
    {"RC_Egg_Amount", &F::RC_Egg_Amount},
    {"RC_DAILY_REWARD_ON", &F::RC_DAILY_REWARD_ON},
    {"RC_revive_bckgr_black", &F::RC_revive_bckgr_black},
    {"RC_revive_text", &F::RC_revive_text},
    {"RC_yt_button_menu", &F::RC_yt_button_menu},
    {"RC_rv_text_trialcar", &F::RC_rv_text_trialcar},
    {"RC_rv_shiny_trialcar", &F::RC_rv_shiny_trialcar},
    {"RC_revive_shiny", &F::RC_revive_shiny},
    {"RC_revive_text_get_pulsating", &F::RC_revive_text_get_pulsating},
    {"RC_rv_text_get_pulsating", &F::RC_rv_text_get_pulsating},
    {"RC_ANZU_ENABLER", &F::RC_ANZU_ENABLER},
    {"RC_ANZU_ENABLER_1_34", &F::RC_ANZU_ENABLER_1_34},
    {"RC_ANZU_FALLBACK_TIMER", &F::RC_ANZU_FALLBACK_TIMER},
    {"RC_tilt_off", &F::RC_tilt_off},
    {"RC_anzu_tags_enable", &F::RC_anzu_tags_enable},
    {"RC_enable_NOS", &F::RC_enable_NOS},
    {"RC_MARKET_EXIT_ADS_NUMBER", &F::RC_MARKET_EXIT_ADS_NUMBER},
    {"RC_MARKET_OIL_EXIT_ADS_NUMBER", &F::RC_MARKET_OIL_EXIT_ADS_NUMBER},
    {"RC_TRAIN_EXIT_ADS_NUMBER", &F::RC_TRAIN_EXIT_ADS_NUMBER},
    {"RC_revive_yellow_img", &F::RC_revive_yellow_img},
    {"RC_rv_yellow_img_trialcar", &F::RC_rv_yellow_img_trialcar},
    {"RC_revive_red_progress_bar", &F::RC_revive_red_progress_bar},
    {"RC_rv_shiny_behind_img_trialcar", &F::RC_rv_shiny_behind_img_trialcar},
    {"RC_revive_img_card_off", &F::RC_revive_img_card_off},
    {"RC_second_chance", &F::RC_second_chance},
    {"RC_second_chance_time", &F::RC_second_chance_time},
    {"RC_demolition_time", &F::RC_demolition_time},
    {"RC_trampolines", &F::RC_trampolines},
    {"RC_IN_APP_REVIEW", &F::RC_IN_APP_REVIEW},
    {"RC_DEMOLITON_COLLIDER", &F::RC_DEMOLITON_COLLIDER},
    {"RC_GIFT_ENABLE_AND_SET", &F::RC_GIFT_ENABLE_AND_SET},
    {"RC_CITY_PROMO_ENABLER", &F::RC_CITY_PROMO_ENABLER},
    {"RC_Demolition_locked", &F::RC_Demolition_locked},
    {"RC_Exclude_Demolition_Game_Mode", &F::RC_Exclude_Demolition_Game_Mode},
    {"RC_anzu_banner_disable", &F::RC_anzu_banner_disable},
    {"RC_IRONSOURCE_ENABLER", &F::RC_IRONSOURCE_ENABLER},
};

} // namespace

sdk::ConfigDefaults firebase_init_kvt::RemoteDefaults() {
    using I = std::int64_t;
    return {
        {"rconf_walk_enabled", false},
        {"rconf_walk_offer_enabled", false},
        {"rconf_walk_offer_rv_cap", I{kWalkOfferRvCapDefault}},
        {"rconf_walk_speed", 6.0},
        {"crosspromo_drcu2", false},
        {"rconf_nobanner_farmmode", false},
        {"rconf_notutorial", false},
        {"rconf_no_gpg_new", false},
        {"rconf_ads_skup", false},
        {"rconf_show_splash_ad_kvt", false},
        {"rconf_nobanner_global", false},
        {"rconf_nointerstitial_global", false},
        {"rconf_normalads", false},
        {"rconf_test_offers", false},
        {"rconf_test_offers_first_ad", false},
        {"rconf_test_offers_max_daily", I{5}},
        {"rconf_test_offers_first_session", false},
        {"rconf_test_offers_first_ad_firstsession", false},
        {"rconf_ads_mapexit_count", I{4}},
        {"rconf_banner_flash", false},
        {"rconf_banner_flash_custom", false},
        {"rconf_banner_show", I{60}},
        {"rconf_banner_hide", I{65}},
        {"rconf_rmbads_enabler", false},
        {"rconf_timer_rmbads", I{240}},
        {"rconf_pets_offers", false},
        {"rconf_skins_offers", false},
        {"rconf_eggs_offers", false},
        {"rconf_eggs_amount", I{5}},
        {"rconf_daily_reward_on", true},
        {"rconf_revive_bckgr_black", false},
        {"rconf_revive_text_get", false},
        {"rconf_yt_button_menu", false},
        {"rconf_rv_text_get", false},
        {"rconf_rv_shiny", false},
        {"rconf_revive_shiny", false},
        {"rconf_revive_get_pulse", false},
        {"rconf_rv_get_pulse", false},
        {"rconf_anzu_enabler", false},
        {"rconf_anzu_enabler_1_34", false},
        {"rconf_anzu_fallback", I{20}},
        {"rconf_tilt_off", false},
        {"rconf_anzu_tags_logs", false},
        {"rconf_nos_enabled", false},
        {"rconf_ads_market_exit", I{2}},
        {"rconf_ads_marketoil_exit", I{2}},
        {"rconf_ads_train_exit", I{3}},
        {"rconf_revive_yellow_img", false},
        {"rconf_rv_yellow_img", false},
        {"rconf_revive_red_bar", false},
        {"rconf_rv_shiny_behind_car", false},
        {"rconf_revive_img_off", false},
        {"rconf_second_chance", false},
        {"rconf_second_chance_time", I{20}},
        {"rconf_demolition_time", I{60}},
        {"rconf_trampolines", false},
        {"rconf_inappreview", false},
        {"rconf_demolition_collider", false},
        {"rconf_gift_enabler", false},
        {"rconf_gift_timer", I{kGiftTimerDefault}},
        {"rconf_gift_epic_chance", I{kGiftEpicChanceDefault}},
        {"rconf_city_promo_enabler", false},
        {"rconf_demolition_locked", false},
        {"rconf_demolition_locked_timer", I{kDemolitionLockedTimerDefault}},
        {"rconf_exclude_demolition", I{0}},
        {"rconf_anzu_banner_disable", false},
        {"ironsource_enabler", false},
        // Read directly by their users.
        {"rconf_test_offers_played_games", I{4}},
        {"rconf_daily_reward_low", true},
        {"rconf_game_mode_order", std::string("rfd")},
    };
}

// Valid indexes run from 0 to kMirrorCount - 1. Any other index gives an empty string rather than
// null, so the result can be printed or compared without a test.
const char* firebase_init_kvt::MirrorName(int index) {
    return index >= 0 && index < kMirrorCount ? kMirrors[index].name : "";
}

// Runs every mirror once, in table order. The result tells whether the ad enabler's mirror ran to
// its end, not whether ads are enabled: a remote false that was read properly also gives true. A
// caller can use it to tell an applied setting from a failed one.
bool firebase_init_kvt::Set_Remote_Config_Settings() {
    bool enablerApplied = false;
    for (const Mirror& m : kMirrors) {
        // The try block is inside the loop so that one failing mirror costs its own row and the
        // later ones still run, the ad enabler at the end included.
        try {
            m.run();
            // Reached only when run has returned normally, so a throw from the enabler leaves the
            // result false. The or keeps a true that was found earlier.
            enablerApplied = enablerApplied || m.run == &F::RC_IRONSOURCE_ENABLER;
        } catch (...) {
            std::string line = "firebase_init_kvt: ";
            line += m.name;
            line += " skipped, its keys stay as they were: ";
            line += services::CurrentFailureMessage();
            engine::Log::Warning(line);
        }
    }
    return enablerApplied;
}

// ---------------------------------------------------------------- rows 1-3

void firebase_init_kvt::RC_WALK_ENABLED() {
    // Differs from the plain flags in what a failure does. Elsewhere a failed read leaves the old
    // key in place; here the key is deleted, so an earlier true does not outlive a value that can
    // no longer be read. The exception ends here and the outer loop sees a normal return.
    try {
        Flag("rconf_walk_enabled", "RCONF_WALK_ENABLED", "rcwalk");
    } catch (...) {
        Store().DeleteKey("RCONF_WALK_ENABLED");
        WalkFailed("RC_WALK_ENABLED");
    }
}

void firebase_init_kvt::RC_WALK_OFFER() {
    try {
        if (Bool("rconf_walk_offer_enabled")) {
            // The cap is read and checked before anything is written. If it does not fit 32 bits,
            // the offer still goes on, with a cap of 1.
            const std::int32_t cap = Int32Or(
                "rconf_walk_offer_rv_cap", Long("rconf_walk_offer_rv_cap"), kWalkOfferRvCapDefault);
            // The cap goes in before the marker, so that a reader who finds RCONF_WALK_OFFER also
            // finds a cap belonging to it. Removal runs the other way round, marker first.
            Store().SetInt("RCONF_WALK_OFFER_RV_CAP", cap);
            Store().SetString("RCONF_WALK_OFFER", "rcwoffer");
        } else {
            Store().DeleteKey("RCONF_WALK_OFFER");
            Store().DeleteKey("RCONF_WALK_OFFER_RV_CAP");
        }
    } catch (...) {
        // Both keys go together, even if the failure came between the two writes, so that no cap
        // or marker is left without its partner.
        Store().DeleteKey("RCONF_WALK_OFFER");
        Store().DeleteKey("RCONF_WALK_OFFER_RV_CAP");
        WalkFailed("RC_WALK_OFFER");
    }
}

void firebase_init_kvt::RC_WALK_SPEED() {
    try {
        const sdk::ConfigValue value = Value("rconf_walk_speed");
        // A value from the built-in defaults is not stored, and a key left from an earlier remote
        // value is removed. The presence of the key therefore means that the speed was really
        // delivered, and a reader without it has to use its own speed.
        if (value.Source() != sdk::ConfigSource::Remote) {
            Store().DeleteKey("RCONF_WALK_SPEED");
            return;
        }
        const double speed = value.DoubleValue();
        // Written as a negated comparison so that NaN is refused too: NaN <= FLT_MAX is false, and
        // the negation makes it true. Infinity and finite values such as 1e39 fail in the same
        // way. The test must come before the cast, because converting a double outside the float
        // range is undefined. Zero and negative speeds pass.
        if (!(std::fabs(speed) <= FLT_MAX)) {
            // Caught by the handler below, so an unusable speed ends like a failed read: key
            // deleted, warning logged.
            throw std::range_error("rconf_walk_speed does not fit a float");
        }
        Store().SetFloat("RCONF_WALK_SPEED", static_cast<float>(speed));
    } catch (...) {
        Store().DeleteKey("RCONF_WALK_SPEED");
        WalkFailed("RC_WALK_SPEED");
    }
}

// ---------------------------------------------------------------- rows 4-28

void firebase_init_kvt::RC_CROSSPROMO_DRCU2() {
    Flag("crosspromo_drcu2", "RCONF_CROSSPROMO_DRCU2", "rccrdr2");
}
void firebase_init_kvt::RC_NoBanner_Farm() {
    Flag("rconf_nobanner_farmmode", "RCONF_NOBANNER_ADS_FARM", "rcnba");
}
// Works in one direction. A remote true marks the tutorial as done, but a later false deletes
// nothing, so the key stays once it is written; using Flag here would erase it on every pass with
// false.
void firebase_init_kvt::RC_Tutorial() {
    if (Bool("rconf_notutorial")) {
        Store().SetString("Tutorial_Done", "tudo");
    }
}
void firebase_init_kvt::RC_NO_GPGS() {
    if (!Bool("rconf_no_gpg_new")) {
        Store().DeleteKey("RCONF_NO_GPGS_NEW");
        return;
    }
    // The key is written before the menu is told, so the hub already finds it when it is called.
    // The call is repeated on each pass while the value is true, so Set_No_GPGS has to bear
    // repetition. Without a menu hub the key alone carries the setting, and a change back to false
    // deletes the key without any call.
    Store().SetString("RCONF_NO_GPGS_NEW", "nogpgsn");
    if (MenuStartupHub* menu = StartupHubs::menu.get()) {
        menu->Set_No_GPGS();
    }
}
void firebase_init_kvt::RC_ADS_SKUPPANEL() {
    Flag("rconf_ads_skup", "RCONF_ADS_SKUP", "rcadsskup");
}
void firebase_init_kvt::RC_SplashAd() {
    Flag("rconf_show_splash_ad_kvt", "RCONF_SHOW_SPLASH_AD", "rcshspad");
}
void firebase_init_kvt::RC_NoBanner_Global() {
    Flag("rconf_nobanner_global", "RCONF_NOBANNER_ADS", "rcnbag");
}
void firebase_init_kvt::RC_NoInterstitial_Global() {
    Flag("rconf_nointerstitial_global", "RCONF_NOINTERSTITIAL_ADS", "rcniag");
}
void firebase_init_kvt::RC_Backup_ads() {
    Flag("rconf_normalads", "RCONF_BACKUP_ADS", "rcba");
}
void firebase_init_kvt::RC_test_offers() {
    Flag("rconf_test_offers", "RCONF_TEST_OFFERS", "rcto");
}
void firebase_init_kvt::RC_test_offers_first_ad() {
    Flag("rconf_test_offers_first_ad", "RCONF_TEST_OFFERS_FIRST_AD", "rctofa");
}
void firebase_init_kvt::RC_test_offers_max_daily() {
    Number("rconf_test_offers_max_daily", "RCONF_TEST_OFFERS_MAX_DAILY");
}
void firebase_init_kvt::RC_test_offers_first_session() {
    Flag("rconf_test_offers_first_session", "RCONF_TEST_OFFERS_FIRST_SESSION", "rctofse");
}
void firebase_init_kvt::RC_test_offers_first_ad_firstsession() {
    Flag("rconf_test_offers_first_ad_firstsession", "RCONF_TEST_OFFERS_FIRST_AD_FIRSTSESSION",
         "rctofafs");
}
void firebase_init_kvt::RC_MAP_EXIT_ADS_NUMBER() {
    Number("rconf_ads_mapexit_count", "RCONF_ADS_COUTN_BETWEEN_MAP_EXIT");
}
void firebase_init_kvt::RC_Banner_Flasher() {
    Flag("rconf_banner_flash", "RCONF_BANNER_FLASHER", "rcnbafla");
}
void firebase_init_kvt::RC_Banner_Flasher_time_enabler() {
    Flag("rconf_banner_flash_custom", "RCONF_BANNER_FLASHER_CUSTOM", "rcnbaflaen");
}
void firebase_init_kvt::RC_Banner_Flasher_showtime() {
    Number("rconf_banner_show", "RCONF_BANNER_FLASHER_SHOWTIME");
}
void firebase_init_kvt::RC_Banner_Flasher_hidetime() {
    Number("rconf_banner_hide", "RCONF_BANNER_FLASHER_HIDETIME");
}
// timeInGame looks for this key in its Start, so a change arriving during a farm visit takes
// effect at the next scene start.
void firebase_init_kvt::RC_RemoveBannerAds_Popup_enabler() {
    Flag("rconf_rmbads_enabler", "RCONF_REMBADS_POPUP_ENABLER", "rcrembadsen");
}
// Seconds of level time, stored as text and parsed by timeInGame. The mirror does not look at the
// enabler, so the time is kept even while the popup is off.
void firebase_init_kvt::RC_Remove_BannerAds_Popup_Timer() {
    Number("rconf_timer_rmbads", "RCONF_TIMER_REMBADS_POPUP");
}
void firebase_init_kvt::RC_pets_offers() {
    Flag("rconf_pets_offers", "RCONF_PETS_OFFERS", "rcpo");
}
void firebase_init_kvt::RC_skins_offers() {
    Flag("rconf_skins_offers", "RCONF_SKINS_OFFERS", "rcso");
}
void firebase_init_kvt::RC_eggs_offers() {
    Flag("rconf_eggs_offers", "RCONF_EGGS_OFFERS", "rceo");
}
void firebase_init_kvt::RC_Egg_Amount() {
    Number("rconf_eggs_amount", "RCONF_EGGS_AMOUNT");
}

// ---------------------------------------------------------------- rows 29-57

void firebase_init_kvt::RC_DAILY_REWARD_ON() {
    // Acts on the first true alone: once the key exists, later passes neither write nor call the
    // hub, so the daily reward is not initialised again from here. A remote false does not delete
    // the key. If no hub is registered at that first pass, the key is still written, and this
    // mirror makes no later call.
    if (Bool("rconf_daily_reward_on") && !Store().HasKey("RCONF_DAILY_REWARD_ON")) {
        Store().SetString("RCONF_DAILY_REWARD_ON", "rcdareon");
        if (DailyRewardStartupHub* daily = StartupHubs::dailyReward.get()) {
            daily->InitDailyReward();
        }
    }
}
void firebase_init_kvt::RC_revive_bckgr_black() {
    Flag("rconf_revive_bckgr_black", "RCONF_REVIVE_BCKGR_BLACK", "rcrevbb");
}
void firebase_init_kvt::RC_revive_text() {
    Flag("rconf_revive_text_get", "RCONF_REVIVE_TEXT_GET", "rcrevtg");
}
void firebase_init_kvt::RC_yt_button_menu() {
    Flag("rconf_yt_button_menu", "RCONF_YT_BUTTON_MENU", "rcytbm");
}
void firebase_init_kvt::RC_rv_text_trialcar() {
    Flag("rconf_rv_text_get", "RCONF_RV_TEXT_GET", "rcrvtg");
}
void firebase_init_kvt::RC_rv_shiny_trialcar() {
    Flag("rconf_rv_shiny", "RCONF_RV_SHINY", "rcrvsh");
}
void firebase_init_kvt::RC_revive_shiny() {
    Flag("rconf_revive_shiny", "RCONF_REVIVE_SHINY", "rcrevsh");
}
void firebase_init_kvt::RC_revive_text_get_pulsating() {
    Flag("rconf_revive_get_pulse", "RCONF_REVIVE_GET_PULSE", "rcrevtgp");
}
void firebase_init_kvt::RC_rv_text_get_pulsating() {
    Flag("rconf_rv_get_pulse", "RCONF_RV_GET_PULSE", "rcrvtgp");
}
void firebase_init_kvt::RC_ANZU_ENABLER() {
    Flag("rconf_anzu_enabler", "RCONF_ANZU_ENABLED", "rcanzena");
}
// Has its own remote value and its own key, independent of RC_ANZU_ENABLER; neither mirror reads
// or clears the key of the other.
void firebase_init_kvt::RC_ANZU_ENABLER_1_34() {
    Flag("rconf_anzu_enabler_1_34", "RCONF_ANZU_ENABLED_1_34", "rcanzena134");
}
void firebase_init_kvt::RC_ANZU_FALLBACK_TIMER() {
    Number("rconf_anzu_fallback", "RCONF_ANZU_FALLBACK_TIME");
}
void firebase_init_kvt::RC_tilt_off() {
    Flag("rconf_tilt_off", "RCONF_TILT_OFF", "rctioff");
}
void firebase_init_kvt::RC_anzu_tags_enable() {
    Flag("rconf_anzu_tags_logs", "RCONF_ANZU_TAGS_ON", "rcantaon");
}
void firebase_init_kvt::RC_enable_NOS() {
    Flag("rconf_nos_enabled", "RCONF_NOS_ENABLED", "rcnoen");
}
void firebase_init_kvt::RC_MARKET_EXIT_ADS_NUMBER() {
    Number("rconf_ads_market_exit", "RCONF_ADS_BETWEEN_MARKET_EXIT");
}
void firebase_init_kvt::RC_MARKET_OIL_EXIT_ADS_NUMBER() {
    Number("rconf_ads_marketoil_exit", "RCONF_ADS_BETWEEN_MARKETOIL_EXIT");
}
void firebase_init_kvt::RC_TRAIN_EXIT_ADS_NUMBER() {
    Number("rconf_ads_train_exit", "RCONF_ADS_BETWEEN_TRAIN_EXIT");
}
void firebase_init_kvt::RC_revive_yellow_img() {
    Flag("rconf_revive_yellow_img", "RCONF_REVIVE_YELLOW_IMG", "rcrevyi");
}
void firebase_init_kvt::RC_rv_yellow_img_trialcar() {
    Flag("rconf_rv_yellow_img", "RCONF_RV_YELLOW_IMG", "rcrvyi");
}
void firebase_init_kvt::RC_revive_red_progress_bar() {
    Flag("rconf_revive_red_bar", "RCONF_REVIVE_RED_BAR", "rcrevrb");
}
void firebase_init_kvt::RC_rv_shiny_behind_img_trialcar() {
    Flag("rconf_rv_shiny_behind_car", "RCONF_RV_SHINY_BEHIND_CAR", "rcrvsbc");
}
void firebase_init_kvt::RC_revive_img_card_off() {
    Flag("rconf_revive_img_off", "RCONF_REVIVE_IMG_OFF", "rcrevio");
}
void firebase_init_kvt::RC_second_chance() {
    Flag("rconf_second_chance", "RCONF_SECOND_CHANCE", "rcsech");
}
void firebase_init_kvt::RC_second_chance_time() {
    Number("rconf_second_chance_time", "RCONF_SECOND_CHANCE_TIME");
}
void firebase_init_kvt::RC_demolition_time() {
    Number("rconf_demolition_time", "RCONF_DEMOLITION_TIME");
}
void firebase_init_kvt::RC_trampolines() {
    Flag("rconf_trampolines", "RCONF_TRAMPOLINES", "rctr");
}
// RateDialogController::Open asks for this key before it shows anything. Its stage keys are
// written even when this one is absent, so turning the switch on later does not bring back stages
// already used up.
void firebase_init_kvt::RC_IN_APP_REVIEW() {
    Flag("rconf_inappreview", "RCONF_IN_APP_REVIEW", "rciar");
}
void firebase_init_kvt::RC_DEMOLITON_COLLIDER() {
    Flag("rconf_demolition_collider", "RCONF_DEMOLITION_COLLIDER", "rcdemcol");
}

// ---------------------------------------------------------------- rows 58-63

void firebase_init_kvt::RC_GIFT_ENABLE_AND_SET() {
    if (Bool("rconf_gift_enabler")) {
        // Both numbers are read before the first write. If the second read fails, the exception
        // leaves with the old pair of keys still matching each other.
        const std::int64_t timer = Long("rconf_gift_timer");
        const std::int64_t chance = Long("rconf_gift_epic_chance");
        const std::int32_t t = Int32Or("rconf_gift_timer", timer, kGiftTimerDefault);
        // The stored number is 100 minus this chance: 2 becomes 98, 0 becomes 100 and 100 becomes
        // 0. A reader must not take it for the chance itself.
        const std::int32_t c = ChanceOr("rconf_gift_epic_chance", chance, kGiftEpicChanceDefault);
        // One key does two jobs: its presence switches the gift on and its value is the timer.
        // Storing a timer of 0 therefore does not turn the gift off; that takes the deletion
        // below.
        Store().SetInt("RCONF_GIFT_ENABLED", t);
        // The draw threshold, not the chance.
        Store().SetInt("RCONF_GIFT_EPIC_CHANCE", 100 - c);
    } else {
        Store().DeleteKey("RCONF_GIFT_ENABLED");
        Store().DeleteKey("RCONF_GIFT_EPIC_CHANCE");
    }
}
void firebase_init_kvt::RC_CITY_PROMO_ENABLER() {
    Flag("rconf_city_promo_enabler", "RCONF_CITYPROMO_ENABLED", "cp");
}
void firebase_init_kvt::RC_Demolition_locked() {
    // As with the gift, the key's presence is the switch and its value the timer. With the default
    // the stored number is 15; a timer too large for 32 bits also gives 15, with a warning, and
    // the lock stays on.
    if (Bool("rconf_demolition_locked")) {
        const std::int32_t timer =
            Int32Or("rconf_demolition_locked_timer", Long("rconf_demolition_locked_timer"),
                    kDemolitionLockedTimerDefault);
        Store().SetInt("RCONF_DEMOLITION_LOCKED", timer);
    } else {
        Store().DeleteKey("RCONF_DEMOLITION_LOCKED");
    }
}
void firebase_init_kvt::RC_Exclude_Demolition_Game_Mode() {
    const std::int64_t mode = Long("rconf_exclude_demolition");
    // Only 1 and 2 are stored. The default 0 and any other number, such as 3 or -1, delete the
    // key, so readers meet no unknown mode and the narrowing cast cannot lose anything.
    if (mode == 1 || mode == 2) {
        Store().SetInt("RCONF_EXCLUDE_DEMOLITION", static_cast<std::int32_t>(mode));
    } else {
        Store().DeleteKey("RCONF_EXCLUDE_DEMOLITION");
    }
    // Called after the key is settled, so the refresh works from the new state. It happens on
    // every pass that could read the value, changed or not, and also after a deletion. A failed
    // read leaves the function earlier, without a refresh.
    if (GameModeOrderStartupHub* order = StartupHubs::gameModeOrder.get()) {
        order->GM_Refresh();
    }
}
void firebase_init_kvt::RC_anzu_banner_disable() {
    Flag("rconf_anzu_banner_disable", "RCONF_ANZU_BANNER_DISABLE", "rcanbadi");
}
void firebase_init_kvt::RC_IRONSOURCE_ENABLER() {
    if (Bool("ironsource_enabler")) {
        Store().SetString("RCONF_IRONSOURCE_ENABLED", "rciron");
        // Records the last value in both cases, "1" or "0", while RCONF_IRONSOURCE_ENABLED exists
        // only for true. This lets a reader tell a delivered false from a value that has not been
        // applied yet.
        Store().SetString(EnablerLastKey, "1");
        // Comes after the keys, so code started by it finds them in place. StartAds makes its own
        // tests: it returns without effect while analytics is not ready or once the ads have been
        // started, which is why repeated passes can call it. A later false deletes the key but
        // does not stop ads already running in this process.
        GDPRboot::StartAds("remote config");
    } else {
        Store().DeleteKey("RCONF_IRONSOURCE_ENABLED");
        Store().SetString(EnablerLastKey, "0");
    }
}
