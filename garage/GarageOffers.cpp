// The menu's video offers (the farm mode and the Cabrio), the no-internet
// notice, the menu's one-shot sounds and the billboard events.
#include <algorithm>
#include <cctype>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Saturating.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "navigation/returnButton.h"
#include "services/ads/HubAds.h"
#include "services/ads/LevelPlayAds.h"
#include "services/analytics/AnalyticsExtra.h"

using garage_ui::SetActive;
using garage_ui::SetText;

// ---- The farm mode by video

void garage::ShowRewardedAd() {
    // Nothing is unlocked on this path: showing the video and paying for it are separate steps,
    // and the farm itself is granted in WatchedAdGarage.
    LevelPlayAds::ShowRewarded(kPlacementUnlockFarm);
    AnalyticsExtra::Log("button_RV_unlock_farm");
}

// Pays the farm video. The unlock is stored first, then the offer panel is hidden, and only then
// do City_Level and City_Gameplay run, so the stored key is already there for both of them.
void garage::WatchedAdGarage() {
    engine::Prefs().SetString("City_Unlocked", "ciun");
    firstTimeVideoAd = true;
    SetActive(videoAdsPanel, false);
    City_Level();
    City_Gameplay();
    AnalyticsExtra::Log("unlock_farm_watchvideo_completed");
}

// ---- The Cabrio by video

void garage::Open_CabrioOffer_Panel() {
    AudioMap_Popup();
    SetActive(cabrioOfferPanel, true);
    // BackKey() can yield null; the panel then still opens and only the back-key state stays as it
    // was.
    if (returnButton* backKey = BackKey()) {
        backKey->ImInCabrioOffer();
    }
    Firebase_CO_Shown();
}

void garage::Firebase_CO_Shown() {
    AnalyticsExtra::Log("cabriooffer_panel");
}

void garage::ShowRewardedAd_Cabrio() {
    LevelPlayAds::ShowRewarded(kPlacementUnlockCabrio);
    AnalyticsExtra::Log("showAd_cabrio_offer");
}

// Pays the Cabrio video in four steps: store the unlock, lower the price of the vehicle at index
// 2, redraw the selected vehicle if it is not owned, then close the panel.
void garage::WatchedAd_Cabrio() {
    engine::Settings& prefs = engine::Prefs();
    prefs.SetString("Cabrio_Unlocked", "vc");
    // Index 2 is read below, so a list of two or fewer vehicles skips the price cut.
    if (cars.size() > 2) {
        Car& pickup = cars[2];
        // A price of 5000 with Time_InGame at 1200 becomes 3800; with Time_InGame at 6000 the max
        // stops it at 0, which also sets the flag below.
        pickup.carPrice = std::max(0, engine::SaturatingSub(pickup.carPrice,
                                                            prefs.GetInt("Time_InGame", 0)));
        if (pickup.carPrice == 0) {
            timeToUnlockPolice = true;
        }
    }
    const int selected = prefs.GetInt("selectedCar", 0);
    // Runs after the price cut, so if vehicle 2 is the selected one the text shows the lowered
    // price. A stored index without a vehicle gives null and skips the redraw.
    if (const Car* car = CarAt(selected); car != nullptr && !Owned(selected)) {
        SetActive(carLock, true);
        SetActive(raceButton, false);
        SetText(carPrice, std::to_string(car->carPrice));
        Check_Vehicles_Buy();
    }
    Exit_CabrioOffer_Panel();
    AnalyticsExtra::Log("unlocked_cabrio_offer", [] {
        return std::optional(AnalyticsExtra::Unlocked("cabrio", "offer", "none", -1, -1));
    });
    AnalyticsExtra::SetVehiclesOwned();
}

void garage::Exit_CabrioOffer_Panel() {
    SetActive(cabrioOfferPanel, false);
    if (returnButton* backKey = BackKey()) {
        backKey->ImInMainMenu();
    }
}

// ---- No-internet notice

void garage::NoInternetConnection() {
    // A second notice starts its 2 s afresh.
    StopCoroutine(noInternetTask_);
    // The kept handle is what lets the next call stop this run. Without it, notices at 0 s and 1.5
    // s would both be hidden by the first run at 2 s instead of at 3.5 s.
    noInternetTask_ = StartCoroutine(_noInternetConnection());
}

engine::Task garage::_noInternetConnection() {
    SetActive(no_internet, true);
    co_await engine::WaitForSeconds(kNoInternetSeconds);
    SetActive(no_internet, false);
}

// ---- Sounds

void garage::AudioMap_Popup() {
    PlayOnce(sound_plop);
}

void garage::Audio_CowMoo() {
    PlayOnce(sound_cowMoo);
}

void garage::Audio_Thunder() {
    PlayOnce(sound_thunder);
}

void garage::Audio_Reward_Unlocked() {
    PlayOnce(sound_reward_unlocked);
}

// The rattle is set as the source's own clip and started with Play, so Audio_Reward_Rattle_Stop
// can cut it off midway through the same source.
void garage::Audio_Reward_Rattle_Play() {
    if (engine::AudioSource* source = _audioSource.get()) {
        source->clip = sound_reward_rattle;
        source->Play();
    }
}

void garage::Audio_Reward_Rattle_Stop() {
    if (engine::AudioSource* source = _audioSource.get()) {
        source->Stop();
    }
}

// ---- Billboard events

void garage::Activation_Event_Anzu_AB_Test() {
    // The menu has no banner: the activation only logs.
    hub_ads::CountBillboardActivation(activ_anzu_event_cooldown);
}

void garage::Firebase_Anzu_Tag(const std::string& tag) {
    // The tag comes from the billboard network: only letters, digits and
    // underscores go into an event name, which is at most 40 characters.
    std::string name = "anzu_";
    for (const char c : tag) {
        // Tested before each append, so the name ends at exactly the limit. The prefix takes 5 of
        // the 40 characters, which leaves 35 for the tag.
        if (name.size() >= kAnalyticsNameMaxChars) {
            break;
        }
        // std::isalnum is undefined for negative values, hence the cast. The 0x80 bound also
        // rejects bytes that a locale might count as letters: "ab-1" gives "anzu_ab_1", and a
        // two-byte UTF-8 letter gives two underscores.
        const auto u = static_cast<unsigned char>(c);
        name += (std::isalnum(u) != 0 && u < 0x80) ? c : '_';
    }
    AnalyticsExtra::Log(name);
}
