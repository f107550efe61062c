#pragma once
// The consent SDK as the game uses it: the consent-information update, the
// consent status, the consent form and the privacy-options form. It leaves
// the standard TCF values ("IABTCF_gdprApplies", "IABTCF_PurposeConsents")
// in the platform's default preferences (engine::PlatformPrefs).
#include <functional>
#include <optional>
#include <string>

namespace sdk {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
// "Unknown", "NotRequired", "Required", "Obtained".
const char* ConsentStatusName(ConsentStatus status);

struct FormError {
    int code = 0;
    std::string message;
};

// Every callback of the SDK: an error, or none. It may arrive on any thread.
using FormCallback = std::function<void(const std::optional<FormError>&)>;

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;

    // Asks for the consent information. May throw.
    virtual void RequestInfoUpdate(const ConsentRequestParameters& parameters,
                                   FormCallback done) = 0;
    // May throw.
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    // Loads and shows the consent form when the status is Required; the
    // callback comes when it is dismissed, or at once when none is needed.
    virtual void LoadAndShowConsentFormIfRequired(FormCallback done) = 0;
    virtual bool CanRequestAds() const = 0;
    // The callback comes when the form closes.
    virtual void ShowPrivacyOptionsForm(FormCallback done) = 0;
};

// The TCF keys of version 2 that the SDK writes.
inline constexpr const char* kTcfGdprApplies = "IABTCF_gdprApplies";
inline constexpr const char* kTcfPurposeConsents = "IABTCF_PurposeConsents";

} // namespace sdk
