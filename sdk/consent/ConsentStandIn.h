#pragma once
// The in-process consent SDK. It stands for a region where GDPR applies (or
// not), remembers the user's choice, and shows its forms as a real overlay
// on the UI: a root object "ConsentForm" kept across scene loads, with the
// text "ConsentFormText" and the buttons "ConsentButton" and
// "NoConsentButton" (farm-game's `tap` presses them).
//
// Device profile, section "consent" (every field optional):
//   "consent": {
//     "gdprApplies": true,          the region asks for consent
//     "infoUpdate": "complete",     "complete" | "fail" | "silent" | "throw"
//     "infoUpdateDelaySeconds": 0.5,
//     "delivery": "foreign",        where every callback arrives
//     "errorMessage": "...",        the failure's message
//     "form": "ask",                the consent form: "ask" (the overlay),
//                                   "consent", "decline", "fail", "silent",
//                                   "noAds" (closes with no choice made: ads
//                                   may not be requested)
//     "privacyOptions": "ask"       the privacy-options form, the same words
//   }
// The user's choice is kept in a file when the host keeps files (the
// executable), else in memory.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Handles.h"
#include "sdk/Delivery.h"
#include "sdk/consent/ConsentSdk.h"

namespace sdk {

enum class FormAnswer { Ask, Consent, Decline, Fail, Silent, NoAds };

struct InfoUpdateScript {
    Outcome outcome = Outcome::Complete;
    Delivery delivery = Delivery::ForeignThread;
    double delaySeconds = 0;
    std::string errorMessage = "consent information could not be loaded";
};

struct FormScript {
    FormAnswer answer = FormAnswer::Ask;
    Delivery delivery = Delivery::ForeignThread;
    double delaySeconds = 0;
    std::string errorMessage = "the form could not be shown";
};

class ConsentStandIn : public ConsentSdk {
public:
    static constexpr double kDefaultInfoUpdateDelaySeconds = 0.5;
    static constexpr const char* kStateFileName = "consent.json";
    static constexpr const char* kAllPurposes = "1111111111";
    static constexpr const char* kNoPurposes = "0000000000";

    // `stateFile` empty: the choice is kept in memory only.
    ConsentStandIn(engine::Engine& engine, Deliverer& deliverer, std::filesystem::path stateFile);

    // Takes the profile section and restores a stored choice (writing its
    // TCF values into the platform preferences).
    void Configure(const nlohmann::json& section);

    // ---- Scripting
    void ScriptInfoUpdate(InfoUpdateScript script); // for the next unscripted request
    void SetDefaultInfoUpdate(InfoUpdateScript script) { defaultInfo_ = std::move(script); }
    void SetFormScript(FormScript script) { form_ = std::move(script); }
    void SetPrivacyFormScript(FormScript script) { privacy_ = std::move(script); }
    void SetGdprApplies(bool applies) { gdprApplies_ = applies; }
    void SetStatusThrows(bool fail) { statusThrows_ = fail; }
    // Sets the status directly (as if the SDK had found it so).
    void SetStatus(ConsentStatus status);
    // Delivery of the callbacks of LoadAndShow when no form is needed.
    void SetDelivery(Delivery delivery) { delivery_ = delivery; }

    // The user answers the open form (what the overlay's buttons do).
    // False when no form is open.
    bool AnswerForm(bool consent);
    bool formOpen() const;

    // ---- Records
    int infoUpdateRequests() const { return infoRequests_; }
    int formsShown() const { return formsShown_; }
    int privacyFormsShown() const { return privacyShown_; }
    std::optional<bool> storedChoice() const;
    const std::vector<ConsentRequestParameters>& requests() const { return params_; }

    // ---- ConsentSdk
    void RequestInfoUpdate(const ConsentRequestParameters& parameters, FormCallback done) override;
    ConsentStatus GetConsentStatus() const override;
    bool IsConsentFormAvailable() const override;
    void LoadAndShowConsentFormIfRequired(FormCallback done) override;
    bool CanRequestAds() const override;
    void ShowPrivacyOptionsForm(FormCallback done) override;

private:
    void ApplyInfoUpdate();
    void ApplyChoice(bool consent);
    void WriteTcf();
    void Load();
    void Save() const;
    void RunForm(const FormScript& script, bool privacyOptions, FormCallback done);
    void ShowOverlay(bool privacyOptions, Delivery delivery, FormCallback done);
    static void Call(const FormCallback& done, const std::optional<FormError>& error);

    engine::Engine& engine_;
    Deliverer& deliverer_;
    std::filesystem::path stateFile_;
    InfoUpdateScript defaultInfo_;
    std::vector<InfoUpdateScript> script_;
    FormScript form_;
    FormScript privacy_;
    Delivery delivery_ = Delivery::ForeignThread;
    bool gdprApplies_ = true;
    bool statusThrows_ = false;

    mutable std::mutex mutex_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool formAvailable_ = false;
    std::optional<bool> choice_;

    engine::ObjectRef overlay_;
    FormCallback overlayDone_;
    Delivery overlayDelivery_ = Delivery::ForeignThread;
    int infoRequests_ = 0;
    int formsShown_ = 0;
    int privacyShown_ = 0;
    std::vector<ConsentRequestParameters> params_;
};

} // namespace sdk
