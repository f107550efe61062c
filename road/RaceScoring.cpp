// The race's distance and score, its bonuses, the distance milestones with
// their unlocks, and the bests.
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/text/Numbers.h"
#include "road/Manager.h"
#include "road/RoadUi.h"
#include "road/ScrollTexture.h"
#include "services/analytics/AnalyticsExtra.h"
#include "services/games/GameServiceHubs.h"
#include "vehicles/VehicleControl.h"

using road_ui::SetActive;

namespace {

// One distance milestone as data. The pointers to members let the single Milestone coroutine serve
// each row, so a new milestone needs a row, a flag member and an unlock method.
struct MilestoneRow {
    double km;
    // The member names do not give the distance: dist5KM guards the 0.5 km row and dist10KM the
    // 1.5 km row.
    bool Manager::*flag;
    int points;
    const char* firstText;
    // Must be the same key the row's unlock method stores. With a different key the unlock half
    // would play again after it had already been earned.
    const char* key;
    const char* unlockText;
    engine::ObjectRef Manager::*picture; // nullptr: no picture
    void (Manager::*unlock)();
};

// In the order they are tested.
const MilestoneRow kMilestones[] = {
    {1.0, &Manager::dist1KM, 30, "1KM!\n+30 POINTS", "UnlockedWheelie", "NOS UNLOCKED!", nullptr,
     &Manager::Unlock_Wheelie},
    {2.0, &Manager::dist2KM, 60, "2KM!\n+60 POINTS", "UnlockedHandbrake", "HANDBRAKE UNLOCKED!",
     nullptr, &Manager::Unlock_Handbrake},
    {0.5, &Manager::dist5KM, 25, "0.5KM!\n+25 POINTS", "Skin_Robber_Unlocked", "ROBBER UNLOCKED!",
     &Manager::unlock_race_robber, &Manager::Unlock_Robber},
    {1.5, &Manager::dist10KM, 50, "1.5KM!\n+50 POINTS", "Skin_Sheriff_Unlocked",
     "SHERIFF UNLOCKED!", &Manager::unlock_race_sheriff, &Manager::Unlock_Sheriff},
    {2.5, &Manager::dist15KM, 75, "2.5KM!\n+75 POINTS", "Skin_Prostitute_Unlocked",
     "BEAUTY UNLOCKED!", &Manager::unlock_race_beauty, &Manager::Unlock_Chick},
    {4.0, &Manager::dist20KM, 100, "4KM!\n+100 POINTS", "Skin_Farmer_Girl_Unlocked",
     "MARY UNLOCKED!", &Manager::unlock_race_mary, &Manager::Unlock_Mary},
    {5.0, &Manager::dist50KM, 200, "5KM!\n+200 POINTS", "Skin_Firefighter_Unlocked",
     "FIREFIGHTER UNLOCKED!", &Manager::unlock_race_fire, &Manager::Unlock_Firefigher},
};

// Vehicles for which Unlock_Wheelie stores the unlock but leaves the nitro button as it is.
bool HiddenNitroVehicle(int selectedCar) {
    return selectedCar == 1 || selectedCar == 3 || selectedCar == 4 || selectedCar == 8;
}

// Milestone tests only that the key exists, so storing it is what marks the unlock as done,
// whatever the value.
void StoreUnlock(const char* key, const char* value, const char* event) {
    engine::Prefs().SetString(key, value);
    AnalyticsExtra::Log(event);
}

} // namespace

void Manager::SetScoreColor(engine::Color color) {
    road_ui::SetTextColor(scoreText, color);
}

void Manager::scoreTextColorBasic() {
    SetScoreColor(kScoreColorBasic);
}

// ---- Distance, score and milestones

void Manager::RaceFrame(float dt) {
    // Scaling by dt keeps the distance independent of the frame rate, and the sum is kept in
    // double so that small steps still count late in a long run.
    distance += static_cast<double>(ScrollTexture::bikeSpeedScroll) * kDistanceFactor * dt;
    scorePoints += static_cast<double>(ScrollTexture::bikeSpeedScrollScore) * kScoreFactor * dt;
    road_ui::SetText(distanceText, engine::text::FormatFixed(distance, 2) + " KM");
    road_ui::SetText(scoreText, engine::text::FormatFixed(scorePoints, 0));
    ShowMilestones();
}

void Manager::ShowMilestones() {
    // The rounded distance, as the display shows it. A milestone fires on
    // the first frame at or past its value, so a long frame skips none.
    const double r = engine::text::RoundToEvenInt(distance * 100) / 100.0;
    // The table is not sorted by distance, so the loop cannot stop at the first row out of reach:
    // at r = 0.5 the 1.0 and 2.0 rows fail before the 0.5 row starts. A distance of 0.996 rounds
    // to 1.0 and already starts the 1 km row.
    for (int i = 0; i < static_cast<int>(std::size(kMilestones)); ++i) {
        const MilestoneRow& row = kMilestones[i];
        if (r >= row.km && !(this->*row.flag)) {
            StartCoroutine(Milestone(i));
        }
    }
}

engine::Task Manager::Milestone(int index) {
    const MilestoneRow& row = kMilestones[index];
    // Tested again here although the caller tested it, so a second start of the same row ends
    // before it pays.
    if (this->*row.flag) {
        co_return;
    }
    // Set before the first wait, because ShowMilestones keeps testing the flag while this
    // coroutine sleeps; set later, the points would be paid repeatedly.
    this->*row.flag = true;
    SetActive(slowdown_1KM, true);
    road_ui::SetText(slowdown_1KM, row.firstText);
    SetScoreColor(kScoreColorBonus);
    scorePoints += row.points;
    PlayOnce(sound_jumpbonus);
    // Decides only whether the unlock half follows. The points above are paid in each run, the
    // unlock just while its key is not stored. Read before the unlock call, which stores that key.
    const bool unlocked = engine::Prefs().HasKey(row.key);
    co_await engine::WaitForSeconds(kMilestoneStepSeconds);
    if (!unlocked) {
        if (row.picture != nullptr) {
            SetActive(this->*row.picture, true);
        }
        PlayOnce(sound_unlockeWheelie);
        (this->*row.unlock)();
        scoreTextColorBasic();
        road_ui::SetText(slowdown_1KM, row.unlockText);
        co_await engine::WaitForSeconds(kMilestoneStepSeconds);
    }
    scoreTextColorBasic();
    SetActive(slowdown_1KM, false);
    if (row.picture != nullptr) {
        SetActive(this->*row.picture, false);
    }
}

// ---- Unlocks

void Manager::Unlock_Wheelie() {
    StoreUnlock("UnlockedWheelie", "uwh", "unlocked_nos");
    // The unlock is already stored at this point; the selected vehicle decides only about the
    // button. Without a stored selection vehicle 0 counts, which shows it.
    if (!HiddenNitroVehicle(engine::Prefs().GetInt("selectedCar", 0))) {
        if (engine::ui::Image* nitro = button_wheelie_text.get()) {
            nitro->gameObject().SetActive(true);
        }
    }
}

void Manager::Unlock_Handbrake() {
    StoreUnlock("UnlockedHandbrake", "uha", "unlocked_handbrake");
    SetActive(button_handbrake, true);
}

void Manager::Unlock_Robber() {
    StoreUnlock("Skin_Robber_Unlocked", "sk_3", "unlocked_inrace_robber");
}

void Manager::Unlock_Sheriff() {
    StoreUnlock("Skin_Sheriff_Unlocked", "sk_7", "unlocked_inrace_sheriff");
}

void Manager::Unlock_Chick() {
    StoreUnlock("Skin_Prostitute_Unlocked", "sk_10", "unlocked_inrace_beauty");
}

void Manager::Unlock_Mary() {
    StoreUnlock("Skin_Farmer_Girl_Unlocked", "sk_13", "unlocked_inrace_mary");
}

void Manager::Unlock_Firefigher() {
    StoreUnlock("Skin_Firefighter_Unlocked", "sk_14", "unlocked_inrace_firefigher");
}

// ---- Bonuses

void Manager::AddPoints_ClosePass() {
    // Paid at once, outside the coroutine, so the points do not depend on the display running to
    // its end.
    scorePoints += kClosePassPoints;
    StartCoroutine(ClosePassBonus());
}

// The score colour returns after 0.5 seconds, the label goes after 1.5 in all.
engine::Task Manager::ClosePassBonus() {
    SetActive(closePassText, true);
    SetScoreColor(kScoreColorBonus);
    PlayOnce(sound_survived);
    co_await engine::WaitForSeconds(0.5);
    scoreTextColorBasic();
    co_await engine::WaitForSeconds(1.0);
    SetActive(closePassText, false);
}

void Manager::AddPoints_Coins() {
    ++coinsPaid;
    scorePoints += kCoinPoints;
    StartCoroutine(CoinBonus());
}

engine::Task Manager::CoinBonus() {
    SetActive(coinsParticle, true);
    SetScoreColor(kScoreColorBonus);
    PlayOnce(sound_jumpbonus);
    co_await engine::WaitForSeconds(0.35);
    scoreTextColorBasic();
}

void Manager::_showDialog_JumpBonus() {
    const VehicleControl* v = Vehicle();
    // The null test has to come before the speed is read. A speed of exactly kJumpMinSpeed is
    // enough.
    if (Demolition() || v == nullptr || v->speed < kJumpMinSpeed) {
        return;
    }
    StartCoroutine(JumpBonus());
}

// Pays for the landing, not the take-off: it waits for the ground, then checks that the vehicle
// came down whole.
engine::Task Manager::JumpBonus() {
    const auto grounded = [] {
        // Looks the vehicle up on each call, since the wait spans frames and an earlier pointer
        // may no longer hold. A missing vehicle counts as grounded, which ends the wait and leaves
        // the refusal to the check below.
        const VehicleControl* v = Vehicle();
        return v == nullptr || v->grounded;
    };
    if (!grounded()) {
        // The end of the run also ends the wait, so the coroutine does not linger when the vehicle
        // never lands.
        co_await engine::WaitUntil([grounded] { return grounded() || gameOver; });
    }
    // The check follows 0.1 seconds after touchdown, so a crash or a bounce back into the air
    // within that time cancels the bonus.
    co_await engine::WaitForSeconds(0.1);
    const VehicleControl* v = Vehicle();
    if (v == nullptr || !v->grounded || v->crash) {
        co_return;
    }
    SetActive(jumpBonus_dialog, true);
    PlayOnce(sound_jumpbonus);
    scorePoints += kJumpPoints;
    SetScoreColor(kScoreColorBonus);
    co_await engine::WaitForSeconds(0.5);
    scoreTextColorBasic();
    co_await engine::WaitForSeconds(0.5);
    SetActive(jumpBonus_dialog, false);
}

void Manager::CoolDriverFake() {
    StartCoroutine(CoolDriverBonus());
}

engine::Task Manager::CoolDriverBonus() {
    SetActive(cooldriver_dialog, true);
    SetActive(speedlimit_flash, true);
    PlayOnce(sound_photo);
    co_await engine::WaitForSeconds(0.1);
    SetActive(speedlimit_flash, false);
    // Paid as the flash goes out, 0.1 seconds in; the dialog stays until 0.9.
    scorePoints += kCoolDriverPoints;
    SetScoreColor(kScoreColorBonus);
    co_await engine::WaitForSeconds(0.4);
    scoreTextColorBasic();
    co_await engine::WaitForSeconds(0.4);
    SetActive(cooldriver_dialog, false);
}

// ---- Bests

void Manager::StoreRaceBests() {
    engine::Settings& prefs = engine::Prefs();
    // Narrowed to float before comparing, as the bests are stored as floats. A double could exceed
    // its own rounded stored value, and an equal run would then pass as a new best.
    const float runDistance = static_cast<float>(distance);
    const float runScore = static_cast<float>(scorePoints);
    // Distance and score are judged separately, so a run can improve one alone. An equal result
    // changes nothing, and a second crash after a revive can only raise the stored values.
    if (runDistance > prefs.GetFloat("bestDistance", 0)) {
        prefs.SetFloat("bestDistance", runDistance);
        if (RoadGameService* service = GameServiceHubs::road.get()) {
            service->UpdateLeaderboardsEndLevel_distance();
        }
    }
    // The new-best badge goes with the score.
    if (runScore > prefs.GetFloat("bestScore", 0)) {
        prefs.SetFloat("bestScore", runScore);
        SetActive(bestDistanceLabel, true);
    }
}
