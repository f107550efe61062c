#pragma once
// The push-messaging part of the analytics SDK: a registration token and the
// messages it receives, announced through two events that may be raised on
// any thread of the SDK.
#include <map>
#include <optional>
#include <string>

#include "engine/Event.h"

namespace sdk {

struct MessagingToken {
    std::string token;
};

struct MessagingMessage {
    std::string from;                                        // the sender
    std::optional<std::map<std::string, std::string>> data; // absent: no data map
};

class Messaging {
public:
    virtual ~Messaging() = default;

    engine::Event<const MessagingToken&> tokenReceived{"messaging token received"};
    engine::Event<const MessagingMessage&> messageReceived{"messaging message received"};
};

} // namespace sdk
