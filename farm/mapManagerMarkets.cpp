// The farm's persistent totals, the crop and oil markets and the badges.
// Totals and loads are 32-bit integers; every addition saturates.
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Saturating.h"
#include "farm/FarmHubs.h"
#include "farm/FarmUi.h"
#include "farm/childDestroyer.h"
#include "farm/mapManager.h"
#include "farm/oilScript.h"
#include "farm/pipeController.h"
#include "farm/prasaController.h"
#include "services/analytics/AnalyticsExtra.h"

using farm_ui::SetActive;
using farm_ui::SetText;

namespace {

// An unset pile, or one without a childDestroyer, is left alone, so a sale still goes through
// without it.
void ClearPile(const engine::ObjectRef& pile) {
    if (engine::GameObject* o = pile.get()) {
        if (auto* holder = o->GetComponent<childDestroyer>()) {
            holder->Destroy_Childs();
        }
    }
}

// The score is captured by value, so the event carries the number the caller had even if the
// stored total changes later.
void LogScore(const char* event, std::int32_t score) {
    AnalyticsExtra::Log(event, [score]() -> std::optional<sdk::AnalyticsParameters> {
        return sdk::AnalyticsParameters{{"score", static_cast<std::int64_t>(score)}};
    });
}

// The amount is captured, but the total is read from the settings when the callable runs, so
// callers must save the new total first. Only the pointer to the key is captured; pass a string
// literal or something that lives as long.
void LogSale(const char* event, std::int32_t amount, const char* totalKey) {
    AnalyticsExtra::Log(event, [amount, totalKey]() -> std::optional<sdk::AnalyticsParameters> {
        return AnalyticsExtra::Amount(amount, engine::Prefs().GetInt(totalKey, 0));
    });
}

// A badge is written once and not taken back here: a key that exists keeps its marker, and earlier
// badges stay beside later ones.
void SetBadge(const char* key, const char* marker) {
    engine::Settings& prefs = engine::Prefs();
    if (!prefs.HasKey(key)) {
        prefs.SetString(key, marker);
    }
}

// The grain unloads keep counting towards the pour limit while any grain
// waits to be sold.
void ResetCounterWhenCornSold() {
    // Used by the wheat sale, whose own load is already 0 at this point, so corn is the one left
    // to check.
    if (pipeController::ziarno_corn_score == 0) {
        pipeController::iterator_performance_counter = 0;
    }
}
void ResetCounterWhenWheatSold() {
    if (pipeController::ziarno_wheat_score == 0) {
        pipeController::iterator_performance_counter = 0;
    }
}
// Hay has a counter of its own, so no other crop has to be checked first.
void ResetHayCounter() {
    prasaController::iterator_hay_performance_counter = 0;
}
// Used by the rice sale, which empties neither wheat nor corn, so both are checked.
void ResetCounterWhenGrainSold() {
    if (pipeController::ziarno_wheat_score == 0 && pipeController::ziarno_corn_score == 0) {
        pipeController::iterator_performance_counter = 0;
    }
}

} // namespace

// Reloads farmScore from the settings and gives the badge of the band it falls in now. A total
// that jumps over a band between two calls does not get that band's badge. Below kYoungFarmerFrom
// no badge is given, but farmScore is still refreshed.
void mapManager::Count_FarmScore() {
    farmScore = engine::Prefs().GetInt("SaveFarmScore", 0);
    if (farmScore < kYoungFarmerFrom) {
        return;
    }
    if (farmScore <= kYoungFarmerTo) {
        SetBadge("Young_Farmer", "yfa");
    } else if (farmScore > kMasterFarmerAbove) {
        SetBadge("Master_Farmer", "mfa");
    } else {
        SetBadge("Experienced_Farmer", "efa");
    }
}

// Works like Count_FarmScore, with oilScore_prefs as the refreshed copy and the oil limits as the
// bands.
void mapManager::Count_OilScore() {
    oilScore_prefs = engine::Prefs().GetInt("SaveOilScore", 0);
    if (oilScore_prefs < kOilTraderFrom) {
        return;
    }
    if (oilScore_prefs <= kOilTraderTo) {
        SetBadge("Oil_Trader", "otr");
    } else if (oilScore_prefs > kOilMagnateAbove) {
        SetBadge("Oil_Magnate", "oma");
    } else {
        SetBadge("Oil_Exporter", "oex");
    }
}

// Changes the pictures only. Refusing a sale with an empty load is left to SellCrop, so the two
// tests have to agree on what counts as empty.
void mapManager::Button_Sell_Controller() {
    farm_ui::SetSprite(sell_wheat_button,
                       pipeController::ziarno_wheat_score >= 1 ? sell_on : sell_off);
    farm_ui::SetSprite(sell_corn_button, pipeController::ziarno_corn_score >= 1 ? sell_on : sell_off);
    farm_ui::SetSprite(sell_hay_button, prasaController::ziarno_hay_score >= 1 ? sell_on : sell_off);
    farm_ui::SetSprite(sell_rice_button, pipeController::ziarno_rice_score >= 1 ? sell_on : sell_off);
}

void mapManager::Button_Sell_Controller_Oil() {
    farm_ui::SetSprite(sell_oil_button, oilScript::oilScore >= 1 ? sell_oil_on : sell_oil_off);
}

void mapManager::Open_Skup_Panel() {
    Hide_Admob_Banner();
    // Has to run before the texts are set, because it loads the farmScore shown below.
    Count_FarmScore();
    Play(sound_plopMap);
    Button_Sell_Controller();
    SetActive(skupPanel, true);
    SetText(wheat_score_txt, std::to_string(pipeController::ziarno_wheat_score));
    SetText(corn_score_txt, std::to_string(pipeController::ziarno_corn_score));
    SetText(hay_score_txt, std::to_string(prasaController::ziarno_hay_score));
    SetText(rice_score_txt, std::to_string(pipeController::ziarno_rice_score));
    SetText(farmscore_txt, std::to_string(farmScore) + " KG");
    Play(sound_plopMap);
    // Exit_Skup_Panel passes false to undo this, so any other way of closing the panel must do the
    // same.
    HoldVehicleAtMarket(true);
    Event("skup_panel");
}

void mapManager::Exit_Skup_Panel() {
    Show_Admob_Banner();
    SetActive(skupPanel, false);
    Play(sound_plopMap);
    ShowInterstitial_ExitSkup();
    HoldVehicleAtMarket(false);
}

// Moves a whole load into the stored total. The load is a reference to the controller's own
// counter, so zeroing it here empties the real load. With 120 loaded and 1000 stored, the load
// becomes 0, the total 1120, and the sale is logged with 120.
void mapManager::SellCrop(std::int32_t& load, const engine::ObjectRef& text,
                          const engine::ObjectRef& pile, const char* event,
                          void (*counterRule)()) {
    if (load <= 0) {
        Play(sound_accessdenied);
        return;
    }
    // Kept apart because load is zeroed well before LogSale needs the amount.
    const std::int32_t sold = load;
    // Added to the stored total, not to the farmScore member, which may be out of date.
    farmScore = engine::SaturatingAdd(engine::Prefs().GetInt("SaveFarmScore", 0), sold);
    SetText(farmscore_txt, std::to_string(farmScore) + " KG");
    // Must come before Button_Sell_Controller, which reads the same counter and would otherwise
    // leave the button lit.
    load = 0;
    SetText(text, "0");
    engine::Prefs().SetInt("SaveFarmScore", farmScore);
    LogScore("post_score", farmScore);
    Button_Sell_Controller();
    ClearPile(pile);
    // The hay rule is recognised by its address, so a different function passed for hay would take
    // the other branch and its order.
    if (counterRule == &ResetHayCounter) {
        counterRule(); // the bale counter goes back before the sound
        Play(sound_happysell);
    } else {
        Play(sound_happysell);
        counterRule();
    }
    // Comes after SetInt, since LogSale reads the total back from the settings.
    LogSale(event, sold, "SaveFarmScore");
}

void mapManager::Button_Sell_Skup_Wheat() {
    // Passes the corn check on purpose: with 50 of corn still waiting, selling wheat leaves the
    // pour counter as it is.
    SellCrop(pipeController::ziarno_wheat_score, wheat_score_txt, _childDestroyer_Wheat,
             "farm_skup_wheat", &ResetCounterWhenCornSold);
}

void mapManager::Button_Sell_Skup_Corn() {
    // The mirror of wheat: the counter goes back only when no wheat is waiting.
    SellCrop(pipeController::ziarno_corn_score, corn_score_txt, _childDestroyer_Corn,
             "farm_skup_corn", &ResetCounterWhenWheatSold);
}

void mapManager::Button_Sell_Skup_Hay() {
    SellCrop(prasaController::ziarno_hay_score, hay_score_txt, _childDestroyer_Hay,
             "farm_skup_hay", &ResetHayCounter);
}

void mapManager::Button_Sell_Skup_Rice() {
    SellCrop(pipeController::ziarno_rice_score, rice_score_txt, _childDestroyer_Rice,
             "farm_skup_rice", &ResetCounterWhenGrainSold);
}

void mapManager::Open_Skup_Oil_Panel() {
    Hide_Admob_Banner();
    oilScore_prefs = engine::Prefs().GetInt("SaveOilScore", 0);
    Count_OilScore();
    Play(sound_plopMap);
    Button_Sell_Controller_Oil();
    SetActive(skupPanel_oil, true);
    SetText(oil_score_txt, std::to_string(oilScript::oilScore));
    SetText(oilscoreGlobal_txt, std::to_string(oilScore_prefs) + " BARRELS");
    Play(sound_plopMap);
    HoldVehicleAtMarket(true);
    Event("skup_oil_panel");
}

void mapManager::Exit_Skup_Oil_Panel() {
    Show_Admob_Banner();
    SetActive(skupPanel_oil, false);
    Play(sound_plopMap);
    ShowInterstitial_ExitSkup_Oil();
    HoldVehicleAtMarket(false);
}

// Follows the steps of SellCrop for the barrels, then empties the trailer and starts the oil
// counter.
void mapManager::Button_Sell_Skup_Oil() {
    if (oilScript::oilScore <= 0) {
        Play(sound_accessdenied);
        return;
    }
    // Taken before oilScore is cleared, because the sale is logged last.
    const std::int32_t sold = oilScript::oilScore;
    engine::Settings& prefs = engine::Prefs();
    oilScore_prefs = engine::SaturatingAdd(prefs.GetInt("SaveOilScore", 0), sold);
    SetText(oilscoreGlobal_txt, std::to_string(oilScore_prefs) + " BARRELS");
    oilScript::oilScore = 0;
    SetText(oil_score_txt, "0");
    prefs.SetInt("SaveOilScore", oilScore_prefs);
    LogScore("gamemode_farm_oilScore", oilScore_prefs);
    Button_Sell_Controller_Oil();
    // Reached through the FarmHubs interface that oilScript fills in. It hides the barrels on the
    // trailer, while the count itself was cleared above.
    if (FarmOilTrailer* trailer = FarmHubs::oilTrailer.get()) {
        trailer->Barrels_Przyczepa_Off();
    }
    Play(sound_happysell);
    if (FarmOilCounter* counter = FarmHubs::oilCounter.get()) {
        counter->StartCounterOil();
    }
    // The same switch as ActivateOilAura: aura on, arrows off.
    SetActive(auraOil, true);
    SetActive(OilArrows, false);
    LogSale("farm_skup_oil", sold, "SaveOilScore");
}

// Starts from the stored total and saves the result at once. No badge is given here; that waits
// for the next Count_FarmScore, for example when the market panel opens.
void mapManager::AddToFarmScore(std::int32_t amount) {
    farmScore = engine::SaturatingAdd(engine::Prefs().GetInt("SaveFarmScore", 0), amount);
    SetText(farmscore_txt, std::to_string(farmScore) + " KG");
    engine::Prefs().SetInt("SaveFarmScore", farmScore);
    LogScore("post_score", farmScore);
}

void mapManager::Reward_For_Busted() {
    AddToFarmScore(kBustedReward);
}

void mapManager::Gift_Reward_for_Gift(int farmScoreGift, int eggsScoreGift) {
    AddToFarmScore(farmScoreGift);
    // A gift without eggs skips the write and leaves the pause text alone. The farm part above
    // runs even for 0 and logs its score again.
    if (eggsScoreGift != 0) {
        engine::Settings& prefs = engine::Prefs();
        const std::int32_t eggs = engine::SaturatingAdd(prefs.GetInt("SaveEggScore", 0), eggsScoreGift);
        prefs.SetInt("SaveEggScore", eggs);
        SetText(pause_eggscore_txt, std::to_string(eggs));
    }
}

// Keeps its result in oilScoreTrain_prefs, so oilScore_prefs stays at its old value until the oil
// market reads the settings again.
void mapManager::Train_OilScore() {
    engine::Settings& prefs = engine::Prefs();
    oilScoreTrain_prefs = engine::SaturatingAdd(prefs.GetInt("SaveOilScore", 0), kTrainOilReward);
    prefs.SetInt("SaveOilScore", oilScoreTrain_prefs);
    LogScore("gamemode_farm_oilScore", oilScoreTrain_prefs);
}

// Reports the stored eggs without changing them, so call it after the new total is saved.
void mapManager::SetFirebase_Egg_Score() {
    eggScoreFirebase = engine::Prefs().GetInt("SaveEggScore", 0);
    LogScore("gamemode_farm_eggScore", eggScoreFirebase);
}
