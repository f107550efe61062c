/*
 * Decides which links may be opened and records those that pass. Both ways of opening run the same
 * check first, then append the link to the list held by the engine's Links system and log a line.
 * A refused link is logged as a warning and leaves the list untouched.
 */
#include "engine/platform/Links.h"

#include <cctype>

#include "engine/Log.h"

namespace engine {

namespace {
// `url` starts with `prefix`, letters compared without case.
bool StartsWithNoCase(std::string_view url, std::string_view prefix) {
    if (url.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only `url` is folded, so `prefix` has to be given in lower case.
        if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The host of an authority ("user@host:port"), without user and port.
std::string_view HostOf(std::string_view authority) {
    // The last '@' counts: "a@b@c:80" gives "c".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // A bracketed host may contain colons, so it ends at the bracket and not at the first colon:
    // "[a:b]:80" gives "a:b". Without a closing bracket the host is empty, which IsAllowed
    // refuses.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        return close == std::string_view::npos ? std::string_view{}
                                               : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

// The store's page of an app: "market://details?id=<package>[&...]".
constexpr std::string_view kStoreDetails = "market://details?id=";

// An app package name: dot-separated parts of letters, digits and '_', each
// starting with a letter ("com.example.game").
bool IsPackageName(std::string_view name) {
    // True at the start and after each dot. This rejects an empty name, a leading dot, "a..b" at
    // its second dot and "a." at the end; a single part such as "game" passes.
    bool partStart = true;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '.') {
            if (partStart) {
                return false;
            }
            partStart = true;
            continue;
        }
        const bool letter = std::isalpha(c) != 0;
        if (partStart ? !letter : !(letter || std::isdigit(c) != 0 || ch == '_')) {
            return false;
        }
        partStart = false;
    }
    return !partStart;
}

// The link as it can be logged: control characters escaped.
std::string Printable(std::string_view url) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        // A line feed becomes the four characters \x0a, so a link cannot break the log line. Bytes
        // from 0x80 up are kept.
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}
} // namespace

Links& Links::Of(Engine& engine) {
    return engine.GetOrAddSystem<Links>();
}

// Spaces and control characters anywhere refuse the link before its scheme is looked at.
bool Links::IsAllowed(std::string_view url) {
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    if (StartsWithNoCase(url, "https://")) {
        // The authority ends at the first '/', '?' or '#'; a link with nothing usable as a host
        // before that is refused.
        const std::string_view rest = url.substr(8);
        return !HostOf(rest.substr(0, rest.find_first_of("/?#"))).empty();
    }
    if (StartsWithNoCase(url, "fb://")) {
        // Something has to follow the five characters of the prefix.
        return url.size() > 5;
    }
    if (StartsWithNoCase(url, kStoreDetails)) {
        // The package name, then optional parameters ("&referrer=...").
        const std::string_view rest = url.substr(kStoreDetails.size());
        const std::string_view package = rest.substr(0, rest.find('&'));
        return IsPackageName(package);
    }
    return false;
}

bool Links::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        std::string line = "Links: refused to open '";
        line += Printable(url);
        line += "': only https, fb:// and store page links are opened";
        Log::Warning(line);
        return false;
    }
    Links::Of(Engine::Current()).opened_.emplace_back(url);
    std::string line = "Opening ";
    // Needs no escaping, unlike the refusal above: IsAllowed has already excluded control
    // characters.
    line += url;
    Log::Info(line);
    return true;
}

// Neither log line contains the link itself; `description` stands in for it and is logged as
// given.
bool Links::OpenPrivate(std::string_view url, std::string_view description) {
    if (!IsAllowed(url)) {
        std::string line = "Links: refused to open ";
        line += description;
        line += ": only https and fb:// links are opened";
        Log::Warning(line);
        return false;
    }
    Links::Of(Engine::Current()).opened_.emplace_back(url);
    std::string line = "Opening ";
    line += description;
    Log::Info(line);
    return true;
}

bool Application::OpenURL(std::string_view url) {
    return Links::Open(url);
}

} // namespace engine
