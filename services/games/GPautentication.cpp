/*
 * Connects the game's stored progress to the platform's game services: sign-in, leaderboards and
 * achievements. Scores and unlocks live in the settings; the report methods read them there or
 * send a fixed achievement, and do nothing while signed out. A button press goes through Press,
 * which either refreshes and shows the screen or starts SignIn, whose callback does the same after
 * success. `mWaitingForAuth` keeps a second sign-in from starting while one is outstanding, and
 * the stored SignedInKey remembers across sessions that the player has signed in.
 */
#include "services/games/GPautentication.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/Device.h"
#include "sdk/games/GameServicesStandIn.h"
#include "services/ads/GameAccount.h"

namespace {

// `key` names the setting that holds the score, and `isFloat` must match the type it is stored
// with. `factor` applies to float scores only, keeping decimals that truncation would lose: a
// bestDistance of 12.5 is reported as 1250.
struct Leaderboard {
    const char* key;
    bool isFloat;
    float factor;
};

// In the order of GameAccount::kLeaderboardIds.
constexpr Leaderboard kLeaderboards[] = {
    {"bestScore", true, 1},      {"bestDestroyedCars", true, 1}, {"bestDistance", true, 100},
    {"SaveFarmScore", false, 1}, {"SaveEggScore", false, 1},     {"SaveOilScore", false, 1},
    {"AirTimeScore", true, 100},
};

// In the order of GameAccount::kAchievementIds.
constexpr const char* kAchievementKeys[] = {
    "UnlockedWheelie", "UnlockedHandbrake",  "Pickup_Unlocked",    "CornHarv_Unlocked",
    "Backhoe_Unlocked", "JD_Unlocked",       "Modern_Unlocked",    "Cabrio_Unlocked",
    "Classy_Unlocked", "AnimalLover_Badge",  "Young_Farmer",       "Experienced_Farmer",
    "Master_Farmer",   "Oil_Trader",         "Oil_Exporter",       "Oil_Magnate",
    "Pet_1_Unlocked",  "Pet_2_Unlocked",     "Pet_3_Unlocked",     "Pet_4_Unlocked",
    "Pet_5_Unlocked",  "Pet_6_Unlocked",     "Pet_7_Unlocked",
};

// These compare lengths only. Swapping two entries still compiles but sends a value under another
// entry's id, so order has to be kept by hand.
static_assert(std::size(kLeaderboards) == GameAccount::kLeaderboardIds.size());
static_assert(std::size(kAchievementKeys) == GameAccount::kAchievementIds.size());
static_assert(std::size(kAchievementKeys) == GPautentication::kAchievementCount);

// The values are indexes into kLeaderboards and kLeaderboardIds, so a new board needs the same
// position in all three.
enum Board { BestScore, DestroyedCars, Distance, FarmScore, Eggs, Oil, AirTime };
// Indexes into kAchievementKeys and kAchievementIds, from Wheelie = 0 to Pet7 = 22. The names
// differ from the keys in places (Class stands for "Classy_Unlocked"); only the position links
// them.
enum Achievement {
    Wheelie, Handbrake, Pickup, CornHarv, Backhoe, JD, Modern, Cabrio, Class, AnimalLover,
    YoungFarmer, ExperiencedFarmer, MasterFarmer, OilTrader, OilExporter, OilMagnate,
    Pet1, Pet2, Pet3, Pet4, Pet5, Pet6, Pet7
};

engine::Settings& Prefs() {
    return engine::Engine::Current().settings();
}

} // namespace

void GPautentication::Describe(engine::Fields<GPautentication>& f) {
    f.Method("LeaderboardsButton", &GPautentication::LeaderboardsButton)
        .Method("AchievementsButton", &GPautentication::AchievementsButton)
        .Method("LeaderboardsUpdate", &GPautentication::LeaderboardsUpdate)
        .Method("AchievementsUpdate", &GPautentication::AchievementsUpdate)
        .Method("ShowLeaderboards", &GPautentication::ShowLeaderboards)
        .Method("ShowAchievements", &GPautentication::ShowAchievements)
        .Method("test_young", &GPautentication::test_young)
        .Method("test_experienced", &GPautentication::test_experienced)
        .Method("test_master", &GPautentication::test_master);
}

// Publishes this object under its own type and under the two interfaces the garage and the road
// use. The component that wakes last replaces an earlier one in all three.
void GPautentication::Awake() {
    Instance = this;
    GarageHubs::achievements = engine::Ref<MenuAchievementsHub>(this);
    GameServiceHubs::road = engine::Ref<RoadGameService>(this);
}

void GPautentication::Start() {
    // Activation and the automatic sign-in happen only in the scene with build index 0.
    if (engine().activeScene().buildIndex != 0) {
        return;
    }
    sdk::Games().Activate();
    // Asks without a button press only if an earlier sign-in was stored, so a player who never
    // signed in is not prompted at launch.
    if (Prefs().HasKey(SignedInKey) && !mWaitingForAuth && !SignedIn()) {
        mWaitingForAuth = true;
        const engine::Ref<GPautentication> self(this);
        // The result is ignored: success shows through SignedIn(), and failure leaves the stored
        // key in place.
        sdk::Games().Authenticate([self](bool) {
            if (GPautentication* me = self.get()) {
                me->mWaitingForAuth = false;
            }
        });
    }
}

bool GPautentication::SignedIn() {
    return sdk::Games().IsAuthenticated();
}

// ---------------------------------------------------------------- buttons

void GPautentication::LeaderboardsButton() {
    Press(Screen::Leaderboards);
}

void GPautentication::AchievementsButton() {
    Press(Screen::Achievements);
}

// The busy indicator starts first, and each path that ends here stops it; only the path into
// SignIn leaves it running, for the callback to stop.
void GPautentication::Press(Screen screen) {
    engine::Device::StartBusyIndicator();
    if (!Prefs().HasKey(SignedInKey) && !mWaitingForAuth && SignedIn()) {
        // Signed in some other way: as good as a sign-in from the button.
        Prefs().SetString(SignedInKey, SignedInValue);
    }
    // The key alone decides here, not the live session. If the session is missing, the update
    // sends nothing and the screen is still requested.
    if (Prefs().HasKey(SignedInKey)) {
        engine::Device::StopBusyIndicator();
        if (screen == Screen::Leaderboards) {
            LeaderboardsUpdate();
            ShowLeaderboards();
        } else {
            AchievementsUpdate();
            ShowAchievements();
        }
        return;
    }
    // While a request from SignIn is outstanding, the screen of the first press wins: Leaderboards
    // followed by Achievements opens the leaderboards.
    if (mWaitingForAuth) {
        // The outstanding sign-in will do the rest.
        engine::Device::StopBusyIndicator();
        return;
    }
    SignIn(screen);
}

void GPautentication::SignIn(Screen screen) {
    // Set before the call, so that an answer delivered during Authenticate can still clear it.
    mWaitingForAuth = true;
    const engine::Ref<GPautentication> self(this);
    sdk::Games().Authenticate([self, screen](bool ok) {
        GPautentication* me = self.get();
        if (me != nullptr) {
            me->mWaitingForAuth = false;
        }
        // The indicator must stop even if the component is gone. After a refusal no key is stored,
        // so the next press asks again.
        if (!ok || me == nullptr) {
            engine::Device::StopBusyIndicator();
            return;
        }
        Prefs().SetString(SignedInKey, SignedInValue);
        // Sends both kinds whichever button was pressed, to catch up on progress made while signed
        // out; Press refreshes only the kind it shows.
        me->LeaderboardsUpdate();
        me->AchievementsUpdate();
        engine::Device::StopBusyIndicator();
        if (screen == Screen::Leaderboards) {
            me->ShowLeaderboards();
        } else {
            me->ShowAchievements();
        }
    });
}

void GPautentication::ShowLeaderboards() {
    sdk::Games().ShowLeaderboardUI();
}

void GPautentication::ShowAchievements() {
    sdk::Games().ShowAchievementsUI();
}

// ---------------------------------------------------------------- leaderboards

std::int64_t GPautentication::ScoreOf(float value, float factor) {
    const float scaled = value * factor;
    // NaN would fail both range checks below and reach the cast, whose result would be undefined.
    if (std::isnan(scaled)) {
        return 0;
    }
    // Cuts towards zero: 7.9 becomes 7 and -7.9 becomes -7.
    const double t = std::trunc(static_cast<double>(scaled));
    constexpr double kMax = 9.2233720368547748e18; // 2^63
    // 2^63 itself is one more than the largest int64, hence >= here, while -2^63 still fits, hence
    // the strict < below. Infinities end at the limits as well.
    if (t >= kMax) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (t < -kMax) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(t);
}

// `index` must be 0 to 6, as it addresses both tables directly. The score comes from the settings,
// so callers must store a new value before reporting it.
void GPautentication::ReportLeaderboard(int index) {
    // Nothing is queued while signed out; the value stays in the settings, and a later
    // LeaderboardsUpdate sends it.
    if (!SignedIn()) {
        return;
    }
    const Leaderboard& board = kLeaderboards[index];
    const std::int64_t score = board.isFloat ? ScoreOf(Prefs().GetFloat(board.key), board.factor)
                                             : Prefs().GetInt(board.key);
    sdk::Games().ReportScore(score, std::string(GameAccount::kLeaderboardIds[index]),
                             [](bool) {});
}

void GPautentication::LeaderboardsUpdate() {
    for (int i = 0; i < static_cast<int>(std::size(kLeaderboards)); ++i) {
        ReportLeaderboard(i);
    }
}

// Each of these reports a single board after its event, where LeaderboardsUpdate goes through them
// all.
void GPautentication::UpdateLeaderboardsEndLevel() { ReportLeaderboard(BestScore); }
void GPautentication::UpdateLeaderboardsEndDemoLevel() { ReportLeaderboard(DestroyedCars); }
void GPautentication::UpdateLeaderboardsEndLevel_distance() { ReportLeaderboard(Distance); }
void GPautentication::UpdateLeaderboardsFarmScore() { ReportLeaderboard(FarmScore); }
void GPautentication::UpdateLeaderboardsEggsScore() { ReportLeaderboard(Eggs); }
void GPautentication::UpdateLeaderboardsOilScore() { ReportLeaderboard(Oil); }
void GPautentication::UpdateLeaderboardsEndLevel_airtime() { ReportLeaderboard(AirTime); }

// ---------------------------------------------------------------- achievements

std::string_view GPautentication::AchievementKey(int index) {
    // The view refers to a string literal and stays valid for the whole run. `index` must be 0 to
    // 22.
    return kAchievementKeys[index];
}

// Does not look at the unlock key; the caller must know that the achievement is earned.
void GPautentication::ReportAchievement(int index) {
    if (!SignedIn()) {
        return;
    }
    sdk::Games().ReportProgress(std::string(GameAccount::kAchievementIds[index]), 100.0,
                                [](bool) {});
}

void GPautentication::AchievementsUpdate() {
    // The rank checks come first because they may store keys that the loop then finds. With
    // SaveFarmScore at 3000, "Young_Farmer" is written here and reported in the same pass at index
    // 10.
    CheckFarmerStatus();
    CheckOilStatus();
    for (int i = 0; i < kAchievementCount; ++i) {
        if (Prefs().HasKey(kAchievementKeys[i])) {
            ReportAchievement(i);
        }
    }
}

// These report at once, without testing or storing the key, so the matching setting has to be
// written elsewhere for AchievementsUpdate to repeat the report.
void GPautentication::GP_Wheelie_Unlocked() { ReportAchievement(Wheelie); }
void GPautentication::GP_Handbrake_Unlocked() { ReportAchievement(Handbrake); }
void GPautentication::GP_Pickup_Unlocked() { ReportAchievement(Pickup); }
void GPautentication::GP_CornHarv_Unlocked() { ReportAchievement(CornHarv); }
void GPautentication::GP_Backhoe_Unlocked() { ReportAchievement(Backhoe); }
void GPautentication::GP_JD_Unlocked() { ReportAchievement(JD); }
void GPautentication::GP_Modern_Unlocked() { ReportAchievement(Modern); }
void GPautentication::GP_Cabrio_Unlocked() { ReportAchievement(Cabrio); }
void GPautentication::GP_Class_Unlocked() { ReportAchievement(Class); }
void GPautentication::GP_AnimalLover_Unlocked() { ReportAchievement(AnimalLover); }
void GPautentication::GP_YoungFarmer_Unlocked() { ReportAchievement(YoungFarmer); }
void GPautentication::GP_ExperiencedFarmer_Unlocked() { ReportAchievement(ExperiencedFarmer); }
void GPautentication::GP_MasterFarmer_Unlocked() { ReportAchievement(MasterFarmer); }
void GPautentication::GP_Oil_Trader_Unlocked() { ReportAchievement(OilTrader); }
void GPautentication::GP_Oil_Exporter_Unlocked() { ReportAchievement(OilExporter); }
void GPautentication::GP_Oil_Magnate_Unlocked() { ReportAchievement(OilMagnate); }
void GPautentication::GP_Pet1_Unlocked() { ReportAchievement(Pet1); }
void GPautentication::GP_Pet2_Unlocked() { ReportAchievement(Pet2); }
void GPautentication::GP_Pet3_Unlocked() { ReportAchievement(Pet3); }
void GPautentication::GP_Pet4_Unlocked() { ReportAchievement(Pet4); }
void GPautentication::GP_Pet5_Unlocked() { ReportAchievement(Pet5); }
void GPautentication::GP_Pet6_Unlocked() { ReportAchievement(Pet6); }
void GPautentication::GP_Pet7_Unlocked() { ReportAchievement(Pet7); }

// ---------------------------------------------------------------- ranks

GPautentication::Rank GPautentication::FarmerRankOf(std::int32_t s) {
    // Tested from the highest limit down, so the first match is the best rank. 1999 gives None,
    // 2000 to 10000 Young, 10001 to 100000 Experienced, and 100001 upwards Master.
    if (s >= 100001) {
        return Rank::Master;
    }
    if (s >= 10001) {
        return Rank::Experienced;
    }
    if (s >= 2000) {
        return Rank::Young;
    }
    return Rank::None;
}

GPautentication::Rank GPautentication::OilRankOf(std::int32_t b) {
    // Same scheme with smaller limits: 49 gives None, 50 to 200 Young, 201 to 1000 Experienced,
    // and 1001 upwards Master.
    if (b >= 1001) {
        return Rank::Master;
    }
    if (b >= 201) {
        return Rank::Experienced;
    }
    if (b >= 50) {
        return Rank::Young;
    }
    return Rank::None;
}

// Writes the key of the present rank only and removes none, so a rank once stored survives a
// falling score. AchievementsUpdate tests just that the key exists, not its text.
void GPautentication::CheckFarmerStatus() {
    switch (FarmerRankOf(Prefs().GetInt("SaveFarmScore"))) {
    case Rank::Young: Prefs().SetString("Young_Farmer", "yfa"); break;
    case Rank::Experienced: Prefs().SetString("Experienced_Farmer", "efa"); break;
    case Rank::Master: Prefs().SetString("Master_Farmer", "mfa"); break;
    case Rank::None: break;
    }
}

// The shared ranks map to the oil titles: a SaveOilScore of 120 is Rank::Young and stores
// "Oil_Trader".
void GPautentication::CheckOilStatus() {
    switch (OilRankOf(Prefs().GetInt("SaveOilScore"))) {
    case Rank::Young: Prefs().SetString("Oil_Trader", "otr"); break;
    case Rank::Experienced: Prefs().SetString("Oil_Exporter", "oex"); break;
    case Rank::Master: Prefs().SetString("Oil_Magnate", "oma"); break;
    case Rank::None: break;
    }
}

// These overwrite the stored farm score with a value inside the Young, Experienced and Master
// ranges in turn. The rank key follows only when CheckFarmerStatus runs next.
void GPautentication::test_young() { Prefs().SetInt("SaveFarmScore", 3000); }
void GPautentication::test_experienced() { Prefs().SetInt("SaveFarmScore", 11000); }
void GPautentication::test_master() { Prefs().SetInt("SaveFarmScore", 150000); }
