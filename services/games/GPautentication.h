#pragma once
// The game service: signs the player in (automatically at menu start once a
// sign-in from the menu's buttons has succeeded, "GPGS_OK"), pushes the
// seven leaderboards and the achievements whose keys exist when the player
// opens the service's screens, and offers the single reports that the menu
// and the race call when something happens. Every report does nothing while
// the player is signed out; results are ignored.
//
// The busy indicator shown by a button press is always hidden again: at
// once when a sign-in is already outstanding, else when the press has done
// its work or its sign-in has ended.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "garage/GarageHubs.h"
#include "services/games/GameServiceHubs.h"

// The menu reaches the vehicle achievements through GarageHubs::achievements
// and the race its best-distance report through GameServiceHubs::road; the
// newest copy takes both when it is created.
class GPautentication : public engine::Component,
                        public MenuAchievementsHub,
                        public RoadGameService {
public:
    static constexpr const char* kTypeName = "GPautentication";
    static void Describe(engine::Fields<GPautentication>& f);

    static constexpr const char* SignedInKey = "GPGS_OK";
    static constexpr const char* SignedInValue = "Authenticated";

    // The last one created.
    static inline engine::Ref<GPautentication> Instance;

    bool mWaitingForAuth = false;

    void Awake() override;
    void Start() override;

    // The menu's two buttons.
    void LeaderboardsButton();
    void AchievementsButton();

    void LeaderboardsUpdate();
    void AchievementsUpdate();

    void UpdateLeaderboardsEndLevel();
    void UpdateLeaderboardsEndDemoLevel();
    void UpdateLeaderboardsEndLevel_distance() override;
    void UpdateLeaderboardsFarmScore();
    void UpdateLeaderboardsEggsScore();
    void UpdateLeaderboardsOilScore();
    void UpdateLeaderboardsEndLevel_airtime();

    void GP_Wheelie_Unlocked();
    void GP_Handbrake_Unlocked();
    void GP_Pickup_Unlocked() override;
    void GP_CornHarv_Unlocked() override;
    void GP_Backhoe_Unlocked() override;
    void GP_JD_Unlocked() override;
    void GP_Modern_Unlocked() override;
    void GP_Cabrio_Unlocked() override;
    void GP_Class_Unlocked() override;
    void GP_AnimalLover_Unlocked();
    void GP_YoungFarmer_Unlocked();
    void GP_ExperiencedFarmer_Unlocked();
    void GP_MasterFarmer_Unlocked();
    void GP_Oil_Trader_Unlocked();
    void GP_Oil_Exporter_Unlocked();
    void GP_Oil_Magnate_Unlocked();
    void GP_Pet1_Unlocked();
    void GP_Pet2_Unlocked();
    void GP_Pet3_Unlocked();
    void GP_Pet4_Unlocked();
    void GP_Pet5_Unlocked();
    void GP_Pet6_Unlocked();
    void GP_Pet7_Unlocked();

    void CheckFarmerStatus();
    void CheckOilStatus();
    void ShowLeaderboards();
    void ShowAchievements();

    // Debug: a farm score inside each farmer rank.
    void test_young();
    void test_experienced();
    void test_master();

    // ---- The tables (shared with the farm's markets and the tests)
    enum class Rank { None, Young, Experienced, Master };
    // Farmer rank of a farm score in kg: 2000..10000, 10001..100000, from 100001.
    static Rank FarmerRankOf(std::int32_t farmScore);
    // Oil rank of a barrel count: 50..200, 201..1000, from 1001.
    static Rank OilRankOf(std::int32_t barrels);
    // A stored float best as a leaderboard score: value x factor, toward zero
    // (0 for a value that is not a number, saturated at the 64-bit range).
    static std::int64_t ScoreOf(float value, float factor);

    // Achievement keys, in the table order.
    static constexpr int kAchievementCount = 23;
    static std::string_view AchievementKey(int index);

private:
    enum class Screen { Leaderboards, Achievements };
    void Press(Screen screen);
    void SignIn(Screen screen);
    void ReportLeaderboard(int index);
    void ReportAchievement(int index);
    static bool SignedIn();
};
