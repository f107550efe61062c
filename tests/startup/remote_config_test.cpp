// The remote-configuration start-up on the real menu scene: the readiness
// flag, the fetch with its 10 s fallback, the activation and the mirrors
// that copy the remote values into settings keys, and the ad start.
#include <map>
#include <variant>

#include "startup/GDPRboot.h"
#include "startup/StartupFixture.h"
#include "startup/firebase_init_kvt.h"

using startup_test::StartupFixture;

namespace {

using Json = nlohmann::json;
using Golden = std::map<std::string, engine::SettingValue>;

// Each test scripts the server values or the fetch answer, visits the menu, lets simulated time
// pass and then reads the settings, the log and the analytics events. The helpers below keep that
// order, so a test body mostly states inputs and expected results.
class RemoteConfigStart : public StartupFixture {
public:
    void SetUp() override {
        StartupFixture::SetUp();
        PassGateEarlier();
        consent().SetGdprApplies(false); // no form: the consent flow ends at once
    }
    // A visit of the menu that lets the chain finish.
    void Visit(const Json& server, double seconds = 2) {
        // The server values go in before the menu loads, because the fetch begins shortly after
        // the load and would otherwise answer with the values of the previous visit.
        remote().SetServerValues(server);
        // "Garage" is the menu scene. The first visit of a test loads it; a later one has to leave
        // it and come back, so that the start-up chain runs again with a new fetch.
        if (e->activeScene().name == "Garage") {
            ReturnToMenu(0.1);
        } else {
            LoadMenu();
        }
        // The default 2 s is enough for a normal fetch and its mirrors but ends well before the 10
        // s fallback. A test that wants to see what the fallback does passes a longer time, such
        // as 12.
        RunFor(seconds);
    }
    // Every mirror key in the store: "RCONF_..." and "Tutorial_Done".
    Golden MirrorKeys() {
        // Collecting the keys into a whole map lets a test compare for equality, so an unexpected
        // extra key fails just as a missing one does.
        Golden keys;
        for (const auto& [key, value] : settings().All()) {
            // Searching backwards from position 0 can match only at the start of the key, which
            // makes this a "starts with" test. "Tutorial_Done" is named separately because a
            // mirror writes it although it lacks the prefix.
            if (key.rfind("RCONF_", 0) == 0 || key == "Tutorial_Done") {
                keys[key] = value;
            }
        }
        return keys;
    }
    // The result is null when the menu has no such object, so the tests assert on it before they
    // use it. It is looked up afresh at each call rather than kept across scene loads.
    firebase_init_kvt* Chain() {
        engine::GameObject* o = Object("FirebaseOBJ");
        return o == nullptr ? nullptr : o->GetComponent<firebase_init_kvt>();
    }
};

// Turns a table into one "key = value" line per entry, in key order because the map is sorted, so
// that a failed comparison shows the whole store.
std::string Describe(const Golden& g) {
    std::string out;
    for (const auto& [k, v] : g) {
        out += k + " = " + engine::SettingValueToText(v) + "\n";
    }
    return out;
}

using S = std::string;

// What a pass stores with nothing from the server.
Golden DefaultsGolden() {
    // The stored type counts as well as the value: the numbers here are texts, so "5" is expected
    // and not the integer 5. A flag that is off has no row at all. The daily reward flag is
    // present because it is on by default, and the last-enabler row holds "0" because the ads
    // enabler is off by default.
    return {
        {"RCONF_TEST_OFFERS_MAX_DAILY", S("5")},    {"RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", S("4")},
        {"RCONF_BANNER_FLASHER_SHOWTIME", S("60")}, {"RCONF_BANNER_FLASHER_HIDETIME", S("65")},
        {"RCONF_TIMER_REMBADS_POPUP", S("240")},    {"RCONF_EGGS_AMOUNT", S("5")},
        {"RCONF_DAILY_REWARD_ON", S("rcdareon")},   {"RCONF_ANZU_FALLBACK_TIME", S("20")},
        {"RCONF_ADS_BETWEEN_MARKET_EXIT", S("2")},  {"RCONF_ADS_BETWEEN_MARKETOIL_EXIT", S("2")},
        {"RCONF_ADS_BETWEEN_TRAIN_EXIT", S("3")},   {"RCONF_SECOND_CHANCE_TIME", S("20")},
        {"RCONF_DEMOLITION_TIME", S("60")},         {"RCONF_IRONSOURCE_ENABLER_LAST", S("0")},
    };
}

// Every remote value away from its default; a few sent as texts, as a
// server may.
Json EverythingOnServer() {
    // Three values are sent as texts to cover the conversion: "true" and "1" must read as
    // booleans, and "90" as a number. The golden table below expects the same results as for
    // native JSON values.
    return {
        {"rconf_walk_enabled", true},
        {"rconf_walk_offer_enabled", true},
        {"rconf_walk_offer_rv_cap", 3},
        {"rconf_walk_speed", 7.5},
        {"crosspromo_drcu2", true},
        {"rconf_nobanner_farmmode", true},
        {"rconf_notutorial", true},
        {"rconf_no_gpg_new", true},
        {"rconf_ads_skup", true},
        {"rconf_show_splash_ad_kvt", true},
        {"rconf_nobanner_global", true},
        {"rconf_nointerstitial_global", "true"},
        {"rconf_normalads", true},
        {"rconf_test_offers", true},
        {"rconf_test_offers_first_ad", true},
        {"rconf_test_offers_max_daily", 7},
        {"rconf_test_offers_first_session", true},
        {"rconf_test_offers_first_ad_firstsession", true},
        {"rconf_ads_mapexit_count", 6},
        {"rconf_banner_flash", true},
        {"rconf_banner_flash_custom", true},
        {"rconf_banner_show", 30},
        {"rconf_banner_hide", "90"},
        {"rconf_rmbads_enabler", true},
        {"rconf_timer_rmbads", 120},
        {"rconf_pets_offers", true},
        {"rconf_skins_offers", true},
        {"rconf_eggs_offers", true},
        {"rconf_eggs_amount", 9},
        {"rconf_daily_reward_on", true},
        {"rconf_revive_bckgr_black", true},
        {"rconf_revive_text_get", true},
        {"rconf_yt_button_menu", true},
        {"rconf_rv_text_get", true},
        {"rconf_rv_shiny", true},
        {"rconf_revive_shiny", true},
        {"rconf_revive_get_pulse", true},
        {"rconf_rv_get_pulse", true},
        {"rconf_anzu_enabler", true},
        {"rconf_anzu_enabler_1_34", true},
        {"rconf_anzu_fallback", 25},
        {"rconf_tilt_off", true},
        {"rconf_anzu_tags_logs", true},
        {"rconf_nos_enabled", true},
        {"rconf_ads_market_exit", 3},
        {"rconf_ads_marketoil_exit", 4},
        {"rconf_ads_train_exit", 5},
        {"rconf_revive_yellow_img", true},
        {"rconf_rv_yellow_img", true},
        {"rconf_revive_red_bar", true},
        {"rconf_rv_shiny_behind_car", true},
        {"rconf_revive_img_off", true},
        {"rconf_second_chance", true},
        {"rconf_second_chance_time", 15},
        {"rconf_demolition_time", 180},
        {"rconf_trampolines", "1"},
        {"rconf_inappreview", true},
        {"rconf_demolition_collider", true},
        {"rconf_gift_enabler", true},
        {"rconf_gift_timer", 600},
        {"rconf_gift_epic_chance", 5},
        {"rconf_city_promo_enabler", true},
        {"rconf_demolition_locked", true},
        {"rconf_demolition_locked_timer", 30},
        {"rconf_exclude_demolition", 2},
        {"rconf_anzu_banner_disable", true},
        {"ironsource_enabler", true},
    };
}

// Must be kept in step with the server table above, though not row for row. A flag becomes a fixed
// marker text and most numbers become texts, while the walk, gift and demolition-lock numbers and
// the exclude value keep a numeric type. An enabler and its timer share one key, as with the gift
// timer 600 and the lock timer 30. The gift chance 5 is stored as 100 - 5 = 95, and the ads
// enabler writes two keys.
Golden EverythingGolden() {
    return {
        {"RCONF_WALK_ENABLED", S("rcwalk")},
        {"RCONF_WALK_OFFER", S("rcwoffer")},
        {"RCONF_WALK_OFFER_RV_CAP", 3},
        {"RCONF_WALK_SPEED", 7.5f},
        {"RCONF_CROSSPROMO_DRCU2", S("rccrdr2")},
        {"RCONF_NOBANNER_ADS_FARM", S("rcnba")},
        {"Tutorial_Done", S("tudo")},
        {"RCONF_NO_GPGS_NEW", S("nogpgsn")},
        {"RCONF_ADS_SKUP", S("rcadsskup")},
        {"RCONF_SHOW_SPLASH_AD", S("rcshspad")},
        {"RCONF_NOBANNER_ADS", S("rcnbag")},
        {"RCONF_NOINTERSTITIAL_ADS", S("rcniag")},
        {"RCONF_BACKUP_ADS", S("rcba")},
        {"RCONF_TEST_OFFERS", S("rcto")},
        {"RCONF_TEST_OFFERS_FIRST_AD", S("rctofa")},
        {"RCONF_TEST_OFFERS_MAX_DAILY", S("7")},
        {"RCONF_TEST_OFFERS_FIRST_SESSION", S("rctofse")},
        {"RCONF_TEST_OFFERS_FIRST_AD_FIRSTSESSION", S("rctofafs")},
        {"RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", S("6")},
        {"RCONF_BANNER_FLASHER", S("rcnbafla")},
        {"RCONF_BANNER_FLASHER_CUSTOM", S("rcnbaflaen")},
        {"RCONF_BANNER_FLASHER_SHOWTIME", S("30")},
        {"RCONF_BANNER_FLASHER_HIDETIME", S("90")},
        {"RCONF_REMBADS_POPUP_ENABLER", S("rcrembadsen")},
        {"RCONF_TIMER_REMBADS_POPUP", S("120")},
        {"RCONF_PETS_OFFERS", S("rcpo")},
        {"RCONF_SKINS_OFFERS", S("rcso")},
        {"RCONF_EGGS_OFFERS", S("rceo")},
        {"RCONF_EGGS_AMOUNT", S("9")},
        {"RCONF_DAILY_REWARD_ON", S("rcdareon")},
        {"RCONF_REVIVE_BCKGR_BLACK", S("rcrevbb")},
        {"RCONF_REVIVE_TEXT_GET", S("rcrevtg")},
        {"RCONF_YT_BUTTON_MENU", S("rcytbm")},
        {"RCONF_RV_TEXT_GET", S("rcrvtg")},
        {"RCONF_RV_SHINY", S("rcrvsh")},
        {"RCONF_REVIVE_SHINY", S("rcrevsh")},
        {"RCONF_REVIVE_GET_PULSE", S("rcrevtgp")},
        {"RCONF_RV_GET_PULSE", S("rcrvtgp")},
        {"RCONF_ANZU_ENABLED", S("rcanzena")},
        {"RCONF_ANZU_ENABLED_1_34", S("rcanzena134")},
        {"RCONF_ANZU_FALLBACK_TIME", S("25")},
        {"RCONF_TILT_OFF", S("rctioff")},
        {"RCONF_ANZU_TAGS_ON", S("rcantaon")},
        {"RCONF_NOS_ENABLED", S("rcnoen")},
        {"RCONF_ADS_BETWEEN_MARKET_EXIT", S("3")},
        {"RCONF_ADS_BETWEEN_MARKETOIL_EXIT", S("4")},
        {"RCONF_ADS_BETWEEN_TRAIN_EXIT", S("5")},
        {"RCONF_REVIVE_YELLOW_IMG", S("rcrevyi")},
        {"RCONF_RV_YELLOW_IMG", S("rcrvyi")},
        {"RCONF_REVIVE_RED_BAR", S("rcrevrb")},
        {"RCONF_RV_SHINY_BEHIND_CAR", S("rcrvsbc")},
        {"RCONF_REVIVE_IMG_OFF", S("rcrevio")},
        {"RCONF_SECOND_CHANCE", S("rcsech")},
        {"RCONF_SECOND_CHANCE_TIME", S("15")},
        {"RCONF_DEMOLITION_TIME", S("180")},
        {"RCONF_TRAMPOLINES", S("rctr")},
        {"RCONF_IN_APP_REVIEW", S("rciar")},
        {"RCONF_DEMOLITION_COLLIDER", S("rcdemcol")},
        {"RCONF_GIFT_ENABLED", 600},
        {"RCONF_GIFT_EPIC_CHANCE", 95},
        {"RCONF_CITYPROMO_ENABLED", S("cp")},
        {"RCONF_DEMOLITION_LOCKED", 30},
        {"RCONF_EXCLUDE_DEMOLITION", 2},
        {"RCONF_ANZU_BANNER_DISABLE", S("rcanbadi")},
        {"RCONF_IRONSOURCE_ENABLED", S("rciron")},
        {"RCONF_IRONSOURCE_ENABLER_LAST", S("1")},
    };
}

TEST_F(RemoteConfigStart, TheChainFromTheFlagToTheMirrors) {
    LoadMenu();
    e->Frame();
    EXPECT_FALSE(firebase_init_kvt::AnalyticsReady());
    RunFor(0.3);
    EXPECT_TRUE(firebase_init_kvt::AnalyticsReady()) << "right after the dependency check";
    ASSERT_NE(Chain(), nullptr);
    EXPECT_EQ(Chain()->dependencyStatus(), sdk::DependencyStatus::Available);
    // Adding or removing a default for a remote value changes this count, so it has to be updated
    // together with the table of defaults.
    EXPECT_EQ(remote().defaultCount(), 70u);
    EXPECT_TRUE(Chain()->isFirebaseInitialized());
    EXPECT_TRUE(log.Contains("RemoteConfig configured and ready!"));
    EXPECT_TRUE(log.Contains("Fetching data..."));
    // The fetch must still be open here, which shows that the readiness flag depends on the
    // dependency check alone and not on the remote values.
    EXPECT_FALSE(Chain()->rcFetchFinished());
    RunFor(1);
    EXPECT_TRUE(Chain()->rcFetchFinished());
    EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time "));
    EXPECT_EQ(analytics().userProperty("vehicles_owned"), "3");
    EXPECT_EQ(remote().activations(), 1);
}

// The golden tables: every key a pass writes, for a fresh installation
// without server values and for a server that sends every value; a failed
// fetch leaves them; a later pass with nothing on the server deletes the
// flags, except the two that are only ever set.
TEST_F(RemoteConfigStart, MirrorTable) {
    Visit(Json::object());
    EXPECT_EQ(MirrorKeys(), DefaultsGolden()) << Describe(MirrorKeys());
    EXPECT_EQ(log.Count("GDPRboot: starting ads"), 0u) << "the enabler is off by default";

    Visit(EverythingOnServer());
    EXPECT_EQ(MirrorKeys(), EverythingGolden()) << Describe(MirrorKeys());
    EXPECT_TRUE(log.Contains("GDPRboot: starting ads (remote config)"));

    // The scripted answer applies to the next fetch only: the visit after it succeeds again
    // without any reset.
    remote().ScriptFetch(sdk::FetchScript{sdk::FetchAnswer::Fail, 0.5});
    // The server now offers nothing, so a pass that ran in spite of the failed fetch would bring
    // back the default table. Finding the full table intact proves that no mirror ran.
    Visit(Json::object());
    EXPECT_EQ(MirrorKeys(), EverythingGolden()) << "a failed fetch changed the keys";

    Visit(Json::object());
    // Only "Tutorial_Done" has to be added by hand. The daily reward flag is also never deleted,
    // but it is in the default table already, so this test cannot show that; a later test does.
    Golden expected = DefaultsGolden();
    expected["Tutorial_Done"] = S("tudo");
    EXPECT_EQ(MirrorKeys(), expected) << Describe(MirrorKeys());
    // One fetch for each of the four visits, the failed one included.
    EXPECT_EQ(remote().fetches(), 4);
}

TEST_F(RemoteConfigStart, SpecialRowsAndRangeChecks) {
    // Each row sends a few values and checks a single key. An empty `stored` means that the key
    // must be gone after the pass, not merely unchanged.
    struct Case {
        const char* what;
        Json server;
        const char* key;
        std::optional<engine::SettingValue> stored;
        const char* warning; // nullptr: none
    };
    // The gift rows need the enabler on, because with it off the pass writes neither the timer nor
    // the chance; the default table has no gift key for that reason.
    const Json giftOn = {{"rconf_gift_enabler", true}};
    // The base is taken by value, so merging the extra values into it leaves the shared `giftOn`
    // as it was for the next row.
    auto with = [](Json base, const Json& more) {
        base.update(more);
        return base;
    };
    // The chance is stored as 100 minus the value, so 5 gives 95 and 100 gives 0; 150 and -5 are
    // out of range and use the default 2, giving 98. The oversized integers are picked so that
    // cutting them to 32 bits would show: 1099511627776 is 2^40 and 8589934592 is 2^33, both of
    // which would become 0, while -2147483649 would become 2147483647. A value of 1e300 exceeds
    // the largest float, so the walk speed key is removed. Values kept as texts have no 32-bit
    // limit.
    const std::vector<Case> cases = {
        {"gift chance 5", with(giftOn, {{"rconf_gift_epic_chance", 5}}), "RCONF_GIFT_EPIC_CHANCE",
         95, nullptr},
        {"gift chance 100", with(giftOn, {{"rconf_gift_epic_chance", 100}}),
         "RCONF_GIFT_EPIC_CHANCE", 0, nullptr},
        {"gift chance 150", with(giftOn, {{"rconf_gift_epic_chance", 150}}),
         "RCONF_GIFT_EPIC_CHANCE", 98,
         "\"rconf_gift_epic_chance\" = 150 is not a chance of 0 to 100; using the default 2"},
        {"gift chance -5", with(giftOn, {{"rconf_gift_epic_chance", -5}}), "RCONF_GIFT_EPIC_CHANCE",
         98, "is not a chance of 0 to 100"},
        {"gift timer beyond 32 bits", with(giftOn, {{"rconf_gift_timer", 1099511627776LL}}),
         "RCONF_GIFT_ENABLED", 300,
         "\"rconf_gift_timer\" = 1099511627776 does not fit a 32-bit integer; using the default "
         "300"},
        {"gift off", {{"rconf_gift_enabler", false}}, "RCONF_GIFT_ENABLED", std::nullopt, nullptr},
        {"walk cap beyond 32 bits",
         {{"rconf_walk_offer_enabled", true}, {"rconf_walk_offer_rv_cap", 8589934592LL}},
         "RCONF_WALK_OFFER_RV_CAP",
         1,
         "does not fit a 32-bit integer; using the default 1"},
        {"demolition timer at the 32-bit limit",
         {{"rconf_demolition_locked", true}, {"rconf_demolition_locked_timer", 2147483647}},
         "RCONF_DEMOLITION_LOCKED",
         2147483647,
         nullptr},
        {"demolition timer below the 32-bit range",
         {{"rconf_demolition_locked", true}, {"rconf_demolition_locked_timer", -2147483649LL}},
         "RCONF_DEMOLITION_LOCKED",
         15,
         "using the default 15"},
        {"exclude demolition 1",
         {{"rconf_exclude_demolition", 1}},
         "RCONF_EXCLUDE_DEMOLITION",
         1,
         nullptr},
        {"exclude demolition 3",
         {{"rconf_exclude_demolition", 3}},
         "RCONF_EXCLUDE_DEMOLITION",
         std::nullopt,
         nullptr},
        {"walk speed from the server",
         {{"rconf_walk_speed", 7.5}},
         "RCONF_WALK_SPEED",
         7.5f,
         nullptr},
        {"walk speed by default", Json::object(), "RCONF_WALK_SPEED", std::nullopt, nullptr},
        {"walk speed beyond a float",
         {{"rconf_walk_speed", 1e300}},
         "RCONF_WALK_SPEED",
         std::nullopt,
         "RC_WALK_SPEED failed: "},
        {"numbers are 64-bit texts",
         {{"rconf_banner_hide", 9000000000LL}},
         "RCONF_BANNER_FLASHER_HIDETIME",
         S("9000000000"),
         nullptr},
    };
    for (const Case& c : cases) {
        // All rows run in one fixture, so keys from earlier rows remain in the store. Only the
        // row's own key is overwritten beforehand and checked afterwards.
        SCOPED_TRACE(c.what);
        // Something there before, so that a wrong "unchanged" shows.
        settings().SetString(c.key, "before");
        // Without this, a warning from an earlier row would satisfy or break the checks of the
        // current one.
        log.Clear();
        Visit(c.server);
        EXPECT_EQ(settings().Get(c.key), c.stored);
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << log.Dump();
        } else {
            // Covers the whole pass and not just this key: a row without an expected warning must
            // not cause one in any other mirror.
            EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0u) << log.Dump();
        }
    }
}

TEST_F(RemoteConfigStart, OnlySetRowsStayAndTheDailyRewardStartsOnce) {
    // Stands in for the menu parts that the mirrors call, counting the calls. One component
    // implements both interfaces, so a single object serves both hub references.
    struct Hubs : engine::Component, DailyRewardStartupHub, GameModeOrderStartupHub {
        int inits = 0, refreshes = 0;
        void InitDailyReward() override { ++inits; }
        void GM_Refresh() override { ++refreshes; }
    };
    engine::GameObject& o = e->CreateObject("MenuParts");
    // The visits below reload the menu scene. The object has to outlive those loads, or the
    // counters and the hub references would be lost with it.
    e->DontDestroyOnLoad(o);
    Hubs& hubs = o.AddComponent<Hubs>();
    // The hubs are registered before the first visit, so that the first pass already finds them
    // and the refresh count matches the number of visits.
    StartupHubs::dailyReward = engine::Ref<DailyRewardStartupHub>(&hubs);
    StartupHubs::gameModeOrder = engine::Ref<GameModeOrderStartupHub>(&hubs);

    // Both values are sent as off explicitly. For the daily reward this matters, since leaving it
    // out would mean the default, which is on.
    Visit({{"rconf_daily_reward_on", false}, {"rconf_notutorial", false}});
    EXPECT_FALSE(settings().HasKey("RCONF_DAILY_REWARD_ON"));
    EXPECT_FALSE(settings().HasKey("Tutorial_Done"));
    EXPECT_EQ(hubs.inits, 0);
    EXPECT_EQ(hubs.refreshes, 1) << "the mode layout refreshes on every pass";

    // The daily reward is left out here, so its default turns it on. Its key was absent until now,
    // and that change triggers the one initialisation.
    Visit({{"rconf_notutorial", true}});
    EXPECT_EQ(hubs.inits, 1) << "the pass that first turns the daily reward on";
    // Sending off must not remove either key. The next visit turns the daily reward on by default
    // again, but its key is already there, so the count of initialisations stays at 1.
    Visit({{"rconf_daily_reward_on", false}, {"rconf_notutorial", false}});
    Visit(Json::object());
    EXPECT_EQ(settings().GetString("RCONF_DAILY_REWARD_ON"), "rcdareon");
    EXPECT_EQ(settings().GetString("Tutorial_Done"), "tudo");
    EXPECT_EQ(hubs.inits, 1);
    EXPECT_EQ(hubs.refreshes, 4);

    // The counting menu is installed after the first four visits, so its count covers only the two
    // passes below. The call comes with the pass that turns the flag on; the pass that turns it
    // off deletes the key without calling the menu.
    startup_test::CountingMenu& menu = InstallCountingMenu();
    Visit({{"rconf_no_gpg_new", true}});
    EXPECT_EQ(menu.Count("Set_No_GPGS"), 1);
    Visit({{"rconf_no_gpg_new", false}});
    EXPECT_EQ(menu.Count("Set_No_GPGS"), 1);
    EXPECT_FALSE(settings().HasKey("RCONF_NO_GPGS_NEW"));
}

// A remote value that cannot be read costs only its own mirror: its key
// stays as it was, with a warning, and the later mirrors (the ad enabler
// last of all) still run.
TEST_F(RemoteConfigStart, AFailingReadCostsOnlyItsMirror) {
    // Both keys exist beforehand because the two kinds of mirror treat a failing read differently:
    // an ordinary one leaves its key alone, a walk mirror deletes it. With an empty store the two
    // results would look the same.
    settings().SetString("RCONF_NOBANNER_ADS", "rcnbag");
    settings().SetString("RCONF_WALK_ENABLED", "rcwalk");
    // "banana" and "maybe" are not booleans and 2.5 is not an integer, so three mirrors fail. The
    // other two values are valid and show that the pass goes on after the failures.
    Visit({{"rconf_nobanner_global", "banana"},
           {"rconf_walk_enabled", "maybe"},
           {"rconf_eggs_amount", 2.5},
           {"rconf_nointerstitial_global", true},
           {"ironsource_enabler", true}});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "firebase_init_kvt: RC_NoBanner_Global skipped, its keys stay as "
                             "they were: remote config: the value of \"rconf_nobanner_global\" "
                             "(banana) is not a boolean"))
        << log.Dump();
    EXPECT_EQ(settings().GetString("RCONF_NOBANNER_ADS"), "rcnbag");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "RC_Egg_Amount skipped"));
    // The key did not exist before, so staying as it was means staying absent. The default of 5 is
    // not written in place of the unreadable value.
    EXPECT_FALSE(settings().HasKey("RCONF_EGGS_AMOUNT"));
    // The walk mirrors delete their key on a failing read.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "RC_WALK_ENABLED failed: "));
    EXPECT_FALSE(settings().HasKey("RCONF_WALK_ENABLED"));
    // The rest of the pass.
    EXPECT_EQ(settings().GetString("RCONF_NOINTERSTITIAL_ADS"), "rcniag");
    // The enabler is the last mirror, so its key and the ad start below prove that the pass got to
    // its end.
    EXPECT_EQ(settings().GetString("RCONF_IRONSOURCE_ENABLER_LAST"), "1");
    EXPECT_TRUE(log.Contains("GDPRboot: starting ads (remote config)"));
    EXPECT_TRUE(log.Contains("Remote data loaded and ready"));
}

TEST_F(RemoteConfigStart, FetchSuccessStartsTheAdsByTheEnabler) {
    // 12 s runs past the 10 s timer, so the checks also cover what the timer does once the ads
    // have been started by the enabler.
    Visit({{"ironsource_enabler", true}}, 12);
    EXPECT_EQ(settings().GetString("RCONF_IRONSOURCE_ENABLED"), "rciron");
    EXPECT_EQ(settings().GetString("RCONF_IRONSOURCE_ENABLER_LAST"), "1");
    EXPECT_EQ(log.Count("GDPRboot: starting ads (remote config)"), 1u);
    EXPECT_TRUE(Active("IS_Init"));
    EXPECT_TRUE(Active("IS_Rewarded"));
    EXPECT_TRUE(Active("IS_Inter"));
    EXPECT_TRUE(Active("IS_Banner"));
    EXPECT_EQ(Count("lp_start_fallback"), 0) << "the 10 s timer found the fetch finished";
    ASSERT_NE(Chain(), nullptr);
    // The flag marks a fallback that took effect, not a timer that ran out, so it stays false
    // after an ordinary success.
    EXPECT_FALSE(Chain()->adsFallbackDone());
}

TEST_F(RemoteConfigStart, FetchFailuresStartTheAdsUnlessTheLastAnswerWasOff) {
    // The saved answer decides what a failed fetch does: absent or "1" starts the ads, "0" keeps
    // them off. The reason tells how the fetch ended, and a fetch that never answers is reported
    // as a timeout.
    struct Case {
        sdk::FetchAnswer answer;
        const char* saved; // nullptr: absent
        const char* reason;
        const char* savedParam; // nullptr: the ads are not started
        const char* logLine;
    };
    using A = sdk::FetchAnswer;
    const std::vector<Case> cases = {
        {A::Fail, nullptr, "rc_failed", "none", "Fetch failed for unknown reason"},
        {A::Fail, "1", "rc_failed", "enabled", "Fetch encountered an error."},
        {A::Fail, "0", "rc_failed", nullptr,
         "Ads not started (rc_failed): last saved ironsource_enabler = false"},
        {A::Throttled, nullptr, "rc_failed", "none", "Fetch throttled until "},
        {A::Pending, nullptr, "rc_pending", "none", "Latest Fetch call still pending."},
        {A::Cancel, nullptr, "rc_canceled", "none", "Fetch canceled."},
        {A::Silent, nullptr, "rc_timeout", "none", "Fetching data..."},
        {A::Silent, "0", "rc_timeout", nullptr,
         "Ads not started (rc_timeout): last saved ironsource_enabler = false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(sdk::FetchAnswerName(c.answer)) + " saved " +
                     (c.saved ? c.saved : "absent"));
        // GoogleTest calls these only once around the whole test, so each row rebuilds the fixture
        // itself to start with an empty store, no events and no ads started. The pair must run
        // before the row's own setup, which it would otherwise wipe out.
        TearDown();
        SetUp();
        log.Clear();
        if (c.saved != nullptr) {
            settings().SetString(firebase_init_kvt::EnablerLastKey, c.saved);
        }
        // Taken after the saved switch is written, so that the comparison below includes it and
        // shows that the fallback does not rewrite it.
        const Golden before = MirrorKeys();
        remote().SetDefaultFetch(sdk::FetchScript{c.answer, 0.5});
        // Stops half a second short of the 10 s fallback. The other answers have arrived long
        // before, after 0.5 s; only the silent fetch is still waiting for the timer.
        Visit(Json::object(), 9.5);
        if (c.answer == A::Silent) {
            EXPECT_EQ(Count("lp_start_fallback"), 0) << "the fallback waits 10 s";
            EXPECT_FALSE(log.Contains("Ads not started"));
        }
        // Brings the total to 11 s, past the timer. For an answer that failed early, this also
        // shows that the timer does not start the ads or log the event a second time.
        RunFor(1.5);
        EXPECT_EQ(MirrorKeys(), before) << "no mirror runs without a successful fetch";
        EXPECT_TRUE(log.Contains(c.logLine)) << log.Dump();
        const sdk::LoggedEvent* fallback = Event("lp_start_fallback");
        if (c.savedParam == nullptr) {
            EXPECT_EQ(fallback, nullptr);
            EXPECT_FALSE(log.Contains("GDPRboot: starting ads"));
            EXPECT_FALSE(GDPRboot::isIronsourceEnabled);
            // The remaining checks describe a started ad stack and do not apply to a row where the
            // saved "0" kept it off.
            continue;
        }
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(Count("lp_start_fallback"), 1) << "once per visit with effect";
        EXPECT_EQ(TextParam(*fallback, "reason"), c.reason);
        EXPECT_EQ(TextParam(*fallback, "saved"), c.savedParam);
        EXPECT_EQ(TextParam(*fallback, "scene"), "garage");
        // Builds the expected log text from the row, for example "GDPRboot: starting ads
        // (rc_failed, saved ironsource_enabler = true)".
        std::string started = "GDPRboot: starting ads (";
        started += c.reason;
        started += c.saved == nullptr ? ", no saved ironsource_enabler -> enabled)"
                                      : ", saved ironsource_enabler = true)";
        EXPECT_TRUE(log.Contains(started)) << log.Dump();
        EXPECT_TRUE(GDPRboot::isIronsourceEnabled);
        EXPECT_TRUE(Active("IS_Init"));
    }
}

// A successful fetch whose ad enabler is not applied (a value that is not a
// boolean, or a failed activation) leaves the ad start to the fallback rule:
// started unless the last applied answer was off.
TEST_F(RemoteConfigStart, AnEnablerNotAppliedLeavesTheAdStartToTheFallbackRule) {
    struct Case {
        const char* name;
        bool activationFails;
        const char* saved; // nullptr: absent
        const char* savedParam; // nullptr: the ads are not started
    };
    // Both causes follow the same rule as a failed fetch and report the same reason, "rc_failed",
    // although the fetch itself succeeded.
    const std::vector<Case> cases = {
        {"MalformedWithoutSavedSwitch", false, nullptr, "none"},
        {"MalformedAfterSavedOn", false, "1", "enabled"},
        {"MalformedAfterSavedOff", false, "0", nullptr},
        {"ActivationFailsWithoutSavedSwitch", true, nullptr, "none"},
        {"ActivationFailsAfterSavedOff", true, "0", nullptr},
    };
    // As in the previous test, each row gets a rebuilt fixture, so that a saved switch, an event
    // or a started ad stack cannot carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        log.Clear();
        if (c.saved != nullptr) {
            settings().SetString(firebase_init_kvt::EnablerLastKey, c.saved);
        }
        remote().SetActivationFails(c.activationFails);
        Visit({{"ironsource_enabler", "maybe"}}, 12);
        // The placeholder text tells a missing key from a stored one. An enabler that could not be
        // applied must not be saved as "0", because the fallback would then keep the ads off at
        // later starts.
        EXPECT_EQ(settings().GetString(firebase_init_kvt::EnablerLastKey, "<absent>"),
                  c.saved != nullptr ? c.saved : "<absent>")
            << "the saved switch stays as it was";
        EXPECT_FALSE(log.Contains("GDPRboot: starting ads (remote config)"));
        const sdk::LoggedEvent* fallback = Event("lp_start_fallback");
        if (c.savedParam == nullptr) {
            EXPECT_EQ(fallback, nullptr);
            EXPECT_FALSE(GDPRboot::isIronsourceEnabled);
            EXPECT_TRUE(log.Contains(
                "Ads not started (rc_failed): last saved ironsource_enabler = false"))
                << log.Dump();
            continue;
        }
        ASSERT_NE(fallback, nullptr) << log.Dump();
        EXPECT_EQ(Count("lp_start_fallback"), 1) << "the 10 s timer found the fetch finished";
        EXPECT_EQ(TextParam(*fallback, "reason"), "rc_failed");
        EXPECT_EQ(TextParam(*fallback, "saved"), c.savedParam);
        EXPECT_TRUE(GDPRboot::isIronsourceEnabled);
        EXPECT_TRUE(Active("IS_Init"));
    }
}

// A fetch that completes after the 10 s fallback: the fallback has started
// the ads, and the mirrors still run.
TEST_F(RemoteConfigStart, ALateFetchStillRunsTheMirrors) {
    // The answer comes 2 s after the fallback, which leaves a gap for looking at the state between
    // the two.
    remote().SetDefaultFetch(sdk::FetchScript{sdk::FetchAnswer::Complete, 12});
    // At 11 s the fallback has acted but the fetch is still open, so no mirror key exists yet, not
    // even with the default of 65.
    Visit({{"ironsource_enabler", false}, {"rconf_banner_hide", 70}}, 11);
    const sdk::LoggedEvent* fallback = Event("lp_start_fallback");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(TextParam(*fallback, "reason"), "rc_timeout");
    EXPECT_TRUE(GDPRboot::isIronsourceEnabled);
    EXPECT_FALSE(settings().HasKey("RCONF_BANNER_FLASHER_HIDETIME"));
    // Reaches 13 s, past the answer at 12 s. The mirrors then write the server's 70 and save the
    // enabler as "0".
    RunFor(2);
    EXPECT_EQ(settings().GetString("RCONF_BANNER_FLASHER_HIDETIME"), "70");
    EXPECT_EQ(settings().GetString("RCONF_IRONSOURCE_ENABLER_LAST"), "0")
        << "the answer takes effect from the next launch on";
    EXPECT_TRUE(GDPRboot::isIronsourceEnabled) << "a started ad stack is not undone";
}

TEST_F(RemoteConfigStart, UnavailableDependenciesKeepEverythingOff) {
    sdk::DependencyScript missing;
    missing.status = sdk::DependencyStatus::UnavailableMissing;
    analytics().SetDefaultDependencyCheck(missing);
    // 15 s is well past the 10 s mark. With no saved switch the fallback rule would start the ads,
    // so the absence of both a start and a refusal in the log shows that the rule is not applied
    // when the dependencies are unavailable.
    Visit(Json::object(), 15);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_FALSE(firebase_init_kvt::AnalyticsReady());
    EXPECT_EQ(remote().fetches(), 0);
    EXPECT_EQ(remote().defaultInstalls(), 0);
    EXPECT_FALSE(log.Contains("Ads not started"));
    EXPECT_FALSE(log.Contains("GDPRboot: starting ads"));
    ASSERT_NE(Chain(), nullptr);
    EXPECT_EQ(Chain()->dependencyStatus(), sdk::DependencyStatus::UnavailableMissing);
}

// Remote configuration that finishes after the player has left the menu:
// the keys are still written and the ads start without the menu scene; a
// fallback at that time reports "no_garage".
TEST_F(RemoteConfigStart, FinishingInALevel) {
    // The fetch takes 3 s and the player leaves after 1 s, so the answer arrives while the level
    // is the active scene.
    remote().SetDefaultFetch(sdk::FetchScript{sdk::FetchAnswer::Complete, 3});
    Visit({{"ironsource_enabler", true}, {"rconf_eggs_amount", 11}}, 1);
    ASSERT_TRUE(e->LoadSceneNow("Desert"));
    RunFor(3);
    EXPECT_EQ(settings().GetString("RCONF_EGGS_AMOUNT"), "11");
    EXPECT_TRUE(log.Contains("GDPRboot: starting ads without the Garage scene (remote config)"));
    // The ad start is checked on the ad SDK's own status here, since the start happens without the
    // menu scene and its objects.
    EXPECT_TRUE(LevelPlayAds::GetInitStatus().started);

    // The second half needs a fresh fixture, because the ads are already running after the first
    // and a fallback would have nothing left to start.
    TearDown();
    SetUp();
    remote().SetDefaultFetch(sdk::FetchScript{sdk::FetchAnswer::Silent, 0});
    Visit(Json::object(), 1);
    ASSERT_TRUE(e->LoadSceneNow("Desert"));
    // Together with the 1 s in the menu this makes 11 s. The event that follows shows that the
    // timer begun in the menu keeps running across the scene change.
    RunFor(10);
    const sdk::LoggedEvent* fallback = Event("lp_start_fallback");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(TextParam(*fallback, "scene"), "no_garage");
    EXPECT_TRUE(log.Contains("GDPRboot: starting ads without the Garage scene (rc_timeout"));
}

} // namespace
