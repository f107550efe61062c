/*
 * Simulates a consent SDK and keeps the user's choice between runs. Configure restores a stored
 * choice, RequestInfoUpdate derives the status from it, and both forms go through RunForm, which
 * either plays a scripted answer or builds an overlay with two buttons. Each answer that carries a
 * choice ends in ApplyChoice, which updates the status, the TCF preferences and the state file.
 * Changes and callbacks are handed to the Deliverer, so the status changes only when the delivery
 * is due. The mutex_ guards status_, choice_ and formAvailable_ and is not held while WriteTcf,
 * Save or a callback runs.
 */
#include "sdk/consent/ConsentStandIn.h"

#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/platform/PlatformPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/ProfileSection.h"
#include "engine/text/JsonText.h"

namespace sdk {

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown:
        return "Unknown";
    case ConsentStatus::NotRequired:
        return "NotRequired";
    case ConsentStatus::Required:
        return "Required";
    case ConsentStatus::Obtained:
        return "Obtained";
    }
    // Reached only by a value outside the enumerators.
    return "Unknown";
}

namespace {
// Configure casts the index of a word to FormAnswer, so the order here has to match that enum.
const std::vector<std::string_view>& AnswerWords() {
    static const std::vector<std::string_view> words = {"ask",    "consent", "decline",
                                                        "fail",   "silent",  "noAds"};
    return words;
}
} // namespace

ConsentStandIn::ConsentStandIn(engine::Engine& engine, Deliverer& deliverer,
                               std::filesystem::path stateFile)
    : engine_(engine), deliverer_(deliverer), stateFile_(std::move(stateFile)) {
    defaultInfo_.delaySeconds = kDefaultInfoUpdateDelaySeconds;
}

void ConsentStandIn::Configure(const nlohmann::json& section) {
    const ProfileSection s(section, "consent");
    s.Bool("gdprApplies", gdprApplies_);
    s.OutcomeField("infoUpdate", defaultInfo_.outcome);
    s.Number("infoUpdateDelaySeconds", defaultInfo_.delaySeconds, 0);
    s.DeliveryField("delivery", defaultInfo_.delivery);
    s.String("errorMessage", defaultInfo_.errorMessage);
    // The one "delivery" field applies to the information update, to both forms and to the
    // callback sent when no form is needed.
    delivery_ = defaultInfo_.delivery;
    form_.delivery = privacy_.delivery = delivery_;
    int form = static_cast<int>(form_.answer);
    s.Choice("form", AnswerWords(), form);
    form_.answer = static_cast<FormAnswer>(form);
    int privacy = static_cast<int>(privacy_.answer);
    s.Choice("privacyOptions", AnswerWords(), privacy);
    privacy_.answer = static_cast<FormAnswer>(privacy);

    // Comes after the profile fields because WriteTcf below depends on gdprApplies_.
    Load();
    bool restored = false;
    {
        std::lock_guard lock(mutex_);
        // Any stored choice, a refusal included, counts as Obtained, even before the first
        // information update.
        if (choice_) {
            status_ = ConsentStatus::Obtained;
            restored = true;
        }
    }
    // WriteTcf locks mutex_ itself, so it can only run after the block above has released it.
    if (restored) {
        WriteTcf();
    }
}

void ConsentStandIn::ScriptInfoUpdate(InfoUpdateScript script) {
    script_.push_back(std::move(script));
}

void ConsentStandIn::SetStatus(ConsentStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

std::optional<bool> ConsentStandIn::storedChoice() const {
    std::lock_guard lock(mutex_);
    return choice_;
}

void ConsentStandIn::Call(const FormCallback& done, const std::optional<FormError>& error) {
    if (done) {
        done(error);
    }
}

void ConsentStandIn::RequestInfoUpdate(const ConsentRequestParameters& parameters,
                                       FormCallback done) {
    // The request is counted and its parameters kept before the outcome is chosen, so requests
    // that throw or stay silent are recorded too.
    ++infoRequests_;
    params_.push_back(parameters);
    InfoUpdateScript s = defaultInfo_;
    // Each script serves one request, oldest first, and is used up even if it throws. After that
    // defaultInfo_ applies.
    if (!script_.empty()) {
        s = std::move(script_.front());
        script_.erase(script_.begin());
    }
    switch (s.outcome) {
    case Outcome::Throw:
        throw SdkCallError("consent stand-in: the update request was refused");
    case Outcome::Silent:
        // The callback is dropped without being called, so the caller waits until its own timeout,
        // if it has one.
        return;
    case Outcome::Complete:
        // The last closure updates the status before the callback runs, so a caller that reads the
        // status in its callback gets the new one.
        deliverer_.Deliver(
            s.delivery, s.delaySeconds, [done = std::move(done)] { Call(done, std::nullopt); },
            [this] { ApplyInfoUpdate(); });
        return;
    // A failed update leaves the status and the form's availability as they were. Code 1 marks an
    // update error; the forms use 2 for a scripted failure and 3 when another form is open.
    case Outcome::Fail:
        deliverer_.Deliver(s.delivery, s.delaySeconds,
                           [done = std::move(done), message = s.errorMessage] {
                               Call(done, FormError{1, message});
                           });
        return;
    }
}

void ConsentStandIn::ApplyInfoUpdate() {
    {
        std::lock_guard lock(mutex_);
        // Where the GDPR does not apply, a stored choice has no effect on the status. Where it
        // does, a stored "decline" gives Obtained and no stored choice gives Required.
        if (!gdprApplies_) {
            status_ = ConsentStatus::NotRequired;
            formAvailable_ = false;
        } else {
            status_ = choice_ ? ConsentStatus::Obtained : ConsentStatus::Required;
            formAvailable_ = true;
        }
    }
    WriteTcf();
}

ConsentStatus ConsentStandIn::GetConsentStatus() const {
    if (statusThrows_) {
        throw SdkCallError("consent stand-in: the consent status cannot be read");
    }
    std::lock_guard lock(mutex_);
    return status_;
}

bool ConsentStandIn::IsConsentFormAvailable() const {
    std::lock_guard lock(mutex_);
    return formAvailable_;
}

bool ConsentStandIn::CanRequestAds() const {
    std::lock_guard lock(mutex_);
    // A refusal also ends in Obtained, so this returns true after "Do not consent". The difference
    // shows only in the stored choice and the purpose preference. Unknown and Required return
    // false.
    return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
}

void ConsentStandIn::LoadAndShowConsentFormIfRequired(FormCallback done) {
    bool required = false;
    {
        std::lock_guard lock(mutex_);
        required = status_ == ConsentStatus::Required;
    }
    // This includes Unknown: before an information update or a restored choice, no form appears
    // and the callback reports no error.
    if (!required) {
        deliverer_.Deliver(delivery_, 0, [done = std::move(done)] { Call(done, std::nullopt); });
        return;
    }
    RunForm(form_, false, std::move(done));
}

void ConsentStandIn::ShowPrivacyOptionsForm(FormCallback done) {
    // The status is not checked, so this form can be opened at any time, also to change an earlier
    // choice.
    RunForm(privacy_, true, std::move(done));
}

void ConsentStandIn::RunForm(const FormScript& script, bool privacyOptions, FormCallback done) {
    // The condition selects which counter to increment. It counts requests to show a form,
    // including those that then fail, stay silent or find another form open.
    ++(privacyOptions ? privacyShown_ : formsShown_);
    switch (script.answer) {
    case FormAnswer::Ask:
        ShowOverlay(privacyOptions, script.delivery, std::move(done));
        return;
    case FormAnswer::Consent:
    case FormAnswer::Decline: {
        const bool consent = script.answer == FormAnswer::Consent;
        // A scripted answer takes the same path as a button press: ApplyChoice first, then the
        // callback without an error.
        deliverer_.Deliver(
            script.delivery, script.delaySeconds,
            [done = std::move(done)] { Call(done, std::nullopt); },
            [this, consent] { ApplyChoice(consent); });
        return;
    }
    case FormAnswer::Fail:
        deliverer_.Deliver(script.delivery, script.delaySeconds,
                           [done = std::move(done), message = script.errorMessage] {
                               Call(done, FormError{2, message});
                           });
        return;
    case FormAnswer::Silent:
        return;
    case FormAnswer::NoAds:
        // The form closes without error and without a choice: ads may still
        // not be requested, and the next launch asks again.
        deliverer_.Deliver(script.delivery, script.delaySeconds,
                           [done = std::move(done)] { Call(done, std::nullopt); });
        return;
    }
}

void ConsentStandIn::ShowOverlay(bool privacyOptions, Delivery delivery, FormCallback done) {
    // Only one form can be open. A second request gets error 3, while the open form keeps its own
    // callback and delivery.
    if (overlay_) {
        deliverer_.Deliver(delivery, 0, [done = std::move(done)] {
            Call(done, FormError{3, "another consent form is already shown"});
        });
        return;
    }
    engine::GameObject& root = engine_.CreateObject("ConsentForm");
    // Keeps the form alive across scene changes; otherwise its callback would be left waiting with
    // no buttons to answer it. The text and buttons are children of this root.
    engine_.DontDestroyOnLoad(root);
    engine::GameObject& text = engine_.CreateObject("ConsentFormText");
    text.SetParent(&root, false);
    text.AddComponent<engine::ui::Text>().text =
        privacyOptions ? "Privacy options: may we and our partners use your data to show you "
                         "personalised ads?"
                       : "We value your privacy. May we and our partners use your data to show "
                         "you personalised ads?";
    auto addButton = [&](const char* name, const char* label, bool consent) {
        engine::GameObject& b = engine_.CreateObject(name);
        b.SetParent(&root, false);
        // The click handler outlives this function, so it copies consent, while addButton itself
        // may capture by reference because it is used only here.
        b.AddComponent<engine::ui::Button>().clicked.Add([this, consent] { AnswerForm(consent); });
        engine::GameObject& l = engine_.CreateObject(std::string(name) + "Label");
        l.SetParent(&b, false);
        l.AddComponent<engine::ui::Text>().text = label;
    };
    addButton("ConsentButton", "Consent", true);
    addButton("NoConsentButton", "Do not consent", false);
    overlay_ = engine::ObjectRef(root);
    overlayDone_ = std::move(done);
    overlayDelivery_ = delivery;
    engine::Log::Info(privacyOptions ? "consent stand-in: privacy options form shown"
                                     : "consent stand-in: consent form shown");
}

bool ConsentStandIn::formOpen() const {
    return static_cast<bool>(overlay_);
}

// Both buttons end here, and so can a direct call. The result is false if no form is open, so a
// second answer to the same form changes nothing.
bool ConsentStandIn::AnswerForm(bool consent) {
    engine::GameObject* root = overlay_.get();
    if (root == nullptr) {
        return false;
    }
    engine_.Destroy(root);
    // Cleared at once, so another form can open before this answer has been delivered.
    overlay_.reset();
    engine::Log::Info(consent ? "consent stand-in: the user consented"
                              : "consent stand-in: the user did not consent");
    FormCallback done = std::move(overlayDone_);
    // A moved-from std::function has an unspecified state, so it is reset explicitly.
    overlayDone_ = {};
    deliverer_.Deliver(
        overlayDelivery_, 0, [done = std::move(done)] { Call(done, std::nullopt); },
        [this, consent] { ApplyChoice(consent); });
    return true;
}

void ConsentStandIn::ApplyChoice(bool consent) {
    {
        std::lock_guard lock(mutex_);
        choice_ = consent;
        status_ = ConsentStatus::Obtained;
    }
    // Both calls lock mutex_ on their own, so they come after the block. Saving here lets the next
    // Configure restore the choice.
    WriteTcf();
    Save();
}

void ConsentStandIn::WriteTcf() {
    engine::PlatformPrefs& prefs = engine::PlatformPrefs::Of(engine_);
    std::optional<bool> choice;
    ConsentStatus status;
    {
        // Both values are copied under one lock so that they belong together, and the preferences
        // are written without holding it.
        std::lock_guard lock(mutex_);
        choice = choice_;
        status = status_;
    }
    if (!gdprApplies_) {
        // A 0 is written only once an update has established NotRequired; until then the
        // preference keeps its previous value.
        if (status == ConsentStatus::NotRequired) {
            prefs.SetInt(kTcfGdprApplies, 0);
        }
        return;
    }
    if (status == ConsentStatus::Unknown) {
        return;
    }
    prefs.SetInt(kTcfGdprApplies, 1);
    // With the status Required and no choice, only the "applies" flag becomes 1 and the purposes
    // stay untouched. After a refusal the flag is 1 and the purposes are kNoPurposes.
    if (choice) {
        prefs.SetString(kTcfPurposeConsents, *choice ? kAllPurposes : kNoPurposes);
    }
}

void ConsentStandIn::Load() {
    if (stateFile_.empty()) {
        return;
    }
    std::error_code ec;
    if (!std::filesystem::exists(stateFile_, ec)) {
        return;
    }
    std::ifstream in(stateFile_);
    std::stringstream text;
    text << in.rdbuf();
    // Collected locally first, so a damaged file never changes choice_.
    std::optional<bool> choice;
    bool ok = true;
    try {
        const nlohmann::json doc = nlohmann::json::parse(text.str());
        // An object without "choice" is valid and means that nothing was chosen. Any value other
        // than "consent" or "decline" makes the file invalid, as does text that cannot be parsed.
        if (!doc.is_object()) {
            ok = false;
        } else if (const auto it = doc.find("choice"); it != doc.end()) {
            if (*it == "consent") {
                choice = true;
            } else if (*it == "decline") {
                choice = false;
            } else {
                ok = false;
            }
        }
    } catch (const nlohmann::json::exception&) {
        ok = false;
    }
    if (!ok) {
        std::string line = "consent stand-in: ";
        line += stateFile_.string();
        line += " is not a valid stored choice; asking again";
        engine::Log::Warning(line);
        return;
    }
    std::lock_guard lock(mutex_);
    choice_ = choice;
}

void ConsentStandIn::Save() const {
    if (stateFile_.empty()) {
        return;
    }
    // storedChoice takes the lock, so the caller of Save must not hold it.
    std::optional<bool> choice = storedChoice();
    nlohmann::json doc = nlohmann::json::object();
    if (choice) {
        doc["choice"] = *choice ? "consent" : "decline";
    }
    std::error_code ec;
    // An error here is not handled on its own: if the folder is missing, opening the temporary
    // file fails and the warning below reports it.
    std::filesystem::create_directories(stateFile_.parent_path(), ec);
    // The text goes to a second file beside the real one, which then replaces it, so a failed
    // write leaves the previous choice in place.
    const std::filesystem::path tmp = stateFile_.string() + ".tmp";
    {
        // The surrounding block closes the stream before the rename, so the text is flushed before
        // the file takes its final name.
        std::ofstream out(tmp, std::ios::trunc);
        out << engine::text::DumpJson(doc) << "\n";
        if (!out) {
            std::string line = "consent stand-in: cannot write ";
            line += tmp.string();
            engine::Log::Warning(line);
            return;
        }
    }
    std::filesystem::rename(tmp, stateFile_, ec);
    if (ec) {
        std::string line = "consent stand-in: cannot write ";
        line += stateFile_.string();
        engine::Log::Warning(line);
    }
}

} // namespace sdk
