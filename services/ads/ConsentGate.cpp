/*
 * Stores the gate key and the choices that go with it. RecordChoices relies on the CMP flags, so
 * the consent flow must set them before it passes the gate; without an answer, or after an error,
 * it writes nothing.
 */
#include "services/ads/ConsentGate.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/ads/CMP.h"
#include "services/ads/LevelPlayAds.h"

void ConsentGate::RecordChoices() {
    if (!CMP::consentAnswered || CMP::error_consent || CMP::error_form) {
        engine::Log::Info("ConsentGate: the consent flow gave no answer; no consent is recorded "
                          "and the consent resolver decides");
        return;
    }
    engine::Settings& prefs = engine::Prefs();
    prefs.SetInt("GDPR_PersonalAds", 1);
    prefs.SetInt("GDPR_Analytics", 1);
    // LevelPlayAds also remembers this and applies it again if init has not started yet.
    LevelPlayAds::SetDoNotSell(false);
}

void ConsentGate::AcceptWithoutMenu() {
    engine::Settings& prefs = engine::Prefs();
    if (prefs.HasKey(kGateKey)) {
        return;
    }
    prefs.SetString(kGateKey, kGateValue);
    RecordChoices();
    engine::Log::Info("CMP: the menu hub is not loaded; the consent gate is passed without it and "
                      "the services start at the next start of the menu");
}
