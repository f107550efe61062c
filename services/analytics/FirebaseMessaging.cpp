/*
 * Attaches two static handlers to the analytics SDK's messaging object and turns what they receive
 * into log lines. Start does the subscribing; afterwards the SDK calls the handlers directly, with
 * no component instance involved, and DataText formats the message's data map. The handlers share
 * only the atomic `debugLines` flag, which each reads on every call, so switching it takes effect
 * at the next event.
 */
#include "services/analytics/FirebaseMessaging.h"

#include "engine/Log.h"
#include "sdk/SdkHost.h"
#include "services/Failure.h"

namespace {
// Key of the hook's handlers on the SDK's events.
const int kHandlerKey = 0;
} // namespace

// An exception from the SDK ends here as a warning, so the component's start goes on without push
// messages.
void FirebaseMessaging::Start() {
    try {
        sdk::Messaging& messaging = sdk::Analytics().messaging();
        messaging.tokenReceived.RemoveKey(&kHandlerKey);
        messaging.tokenReceived.Add(&FirebaseMessaging::OnTokenReceived, &kHandlerKey);
        messaging.messageReceived.RemoveKey(&kHandlerKey);
        messaging.messageReceived.Add(&FirebaseMessaging::OnMessageReceived, &kHandlerKey);
    } catch (...) {
        std::string line = "FirebaseMessaging: push messages are not received: ";
        line += services::CurrentFailureMessage();
        engine::Log::Warning(line);
        return;
    }
    engine::Log::Info("FirebaseMessaging: started");
}

void FirebaseMessaging::OnTokenReceived(const sdk::MessagingToken& /*token*/) {
    if (debugLines) {
        engine::Log::Info("FirebaseMessaging: received a registration token");
    }
}

void FirebaseMessaging::OnMessageReceived(const sdk::MessagingMessage& message) {
    if (!debugLines) {
        return;
    }
    std::string from = "FirebaseMessaging: received a message from: ";
    from += message.from;
    engine::Log::Info(from);
    std::string data = "FirebaseMessaging: message data: ";
    data += DataText(message);
    engine::Log::Info(data);
}

// Example: a map with a=1 and b=2 gives "a=1, b=2".
std::string FirebaseMessaging::DataText(const sdk::MessagingMessage& message) {
    std::string text;
    if (!message.data) {
        return text;
    }
    for (const auto& [key, value] : *message.data) {
        if (!text.empty()) {
            text += ", ";
        }
        text += key;
        text += "=";
        text += value;
    }
    return text;
}
