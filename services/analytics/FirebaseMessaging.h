#pragma once
// The push-message hook: a scene component that only logs what the push
// messaging of the analytics SDK delivers. Before its first frame it
// subscribes to the token and message events (once per SDK: a later copy of
// the component replaces the handlers, so a message is logged once) and
// never unsubscribes. The handlers run on whatever thread the SDK uses and
// touch nothing but the log. The token's value is never logged; the lines
// about tokens and messages are debug lines, written only while `debugLines`
// is on (by default in debug builds).
#include <atomic>
#include <string>

#include "engine/Component.h"
#include "sdk/analytics/Messaging.h"

class FirebaseMessaging : public engine::Component {
public:
    static constexpr const char* kTypeName = "FirebaseMessaging";

#ifdef NDEBUG
    static constexpr bool kDebugBuild = false;
#else
    static constexpr bool kDebugBuild = true;
#endif
    // Read on the SDK's threads.
    static inline std::atomic<bool> debugLines{kDebugBuild};

    void Start() override;

    static void OnTokenReceived(const sdk::MessagingToken& token);
    static void OnMessageReceived(const sdk::MessagingMessage& message);
    // The data map as text: "key=value" pairs in key order, joined by ", ";
    // an absent map gives "".
    static std::string DataText(const sdk::MessagingMessage& message);
};
