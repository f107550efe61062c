#pragma once
// Opening links outside the game. Only https links, the social network's
// page links ("fb://page/...") and the app store's page of an app
// ("market://details?id=<package>", optionally followed by "&..."
// parameters) are accepted; anything else is refused with a warning. Headless, nothing is launched:
// an accepted link is logged
// ("Opening <url>") and recorded in the current engine's Links.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace engine {

class Links : public EngineSystem {
public:
    static Links& Of(Engine& engine);

    // True for a link that would be opened: "https://HOST...", "fb://X..." or
    // "market://details?id=PACKAGE[&...]" (PACKAGE like "com.example.game"),
    // with no spaces or control characters.
    static bool IsAllowed(std::string_view url);
    // Opens `url` through the current engine: false (and a warning) when refused.
    static bool Open(std::string_view url);
    // The same, but the log names the link by `description` only (for a
    // link that carries account data); a refusal is logged without the link.
    static bool OpenPrivate(std::string_view url, std::string_view description);

    // The accepted links, oldest first.
    const std::vector<std::string>& opened() const { return opened_; }
    void Clear() { opened_.clear(); }

private:
    std::vector<std::string> opened_;
};

namespace Application {
// Same as Links::Open.
bool OpenURL(std::string_view url);
} // namespace Application

} // namespace engine
