// The hub's one-shot sounds (each plays its clip once on the hub's own
// source, over whatever plays) and the music zones.
#include "engine/Engine.h"
#include "farm/FarmUi.h"
#include "farm/mapManager.h"

// The air timer loops its counting sound on this same source, and it calls Stop before playing its
// own start and landing clips.
void mapManager::Play(const engine::AudioClip& clip) {
    farm_ui::PlayOnce(audioSmap, clip);
}

void mapManager::AudioMap_Plop() {
    Play(sound_plopMap);
}
void mapManager::AudioMap_Warning() {
    Play(sound_warning);
}
void mapManager::Audio_Thunder() {
    Play(sound_thunder);
}
void mapManager::Audio_Kogut() {
    Play(sound_kogut);
}
void mapManager::Audio_PickBuddy() {
    Play(sound_pickbuddy);
}
void mapManager::Audio_Egg() {
    Play(sound_egg);
}
// Shares its clip with the market sales, so replacing that clip changes both sounds.
void mapManager::Audio_Unlocked() {
    Play(sound_happysell);
}
void mapManager::Audio_OilBarrels() {
    Play(sound_oilbarrels);
}
void mapManager::Audio_Firering() {
    Play(sound_firering);
}
void mapManager::Audio_Trampoline() {
    Play(sound_trampoline);
}
// The same clip that answers an attempt to sell an empty load.
void mapManager::Car_Locked() {
    Play(sound_accessdenied);
}
void mapManager::Gift_PlayOpenSound() {
    Play(sound_plopMap);
}
void mapManager::Gift_PlayAccessDeniedSound() {
    Play(sound_gift_notready);
}
void mapManager::Gift_PlayCollectSound() {
    Play(sound_gift_collected);
}
void mapManager::Gift_PlayRewardReadySound() {
    Play(sound_gift_ready);
}
void mapManager::Audio_Challenge_Confirm() {
    Play(sound_challenge_confirm);
}
void mapManager::Audio_Challenge_Error() {
    Play(sound_challenge_error);
}
void mapManager::Audio_Challenge_Typing() {
    Play(sound_challenge_typing);
}

// With the MusicOff key present neither object is touched, so a zone entered while music is off is
// not remembered here.
void mapManager::Play_Asian_Music() {
    if (engine::Prefs().HasKey("MusicOff")) {
        return;
    }
    // The old track goes off before the new one comes on, so the two are not active together.
    farm_ui::SetActive(musicBamaCountry, false);
    farm_ui::SetActive(musicAsia, true);
}

// The reverse of Play_Asian_Music, under the same MusicOff rule. Calling it twice changes nothing
// more.
void mapManager::Play_Default_Music() {
    if (engine::Prefs().HasKey("MusicOff")) {
        return;
    }
    farm_ui::SetActive(musicAsia, false);
    farm_ui::SetActive(musicBamaCountry, true);
}
