#pragma once
// Small helpers shared by the facade's ad formats (main thread).
#include <optional>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/SdkHost.h"
#include "sdk/ads/AdMediation.h"
#include "services/Failure.h"

namespace services::ads_detail {

// Seconds of unscaled time since the engine started.
inline double RealNow() {
    return engine::Engine::Current().time().realTime;
}

inline void Warn(std::string_view prefix, const std::string& message) {
    std::string line(prefix);
    line += message;
    engine::Log::Warning(line);
}

inline void Info(std::string_view prefix, const std::string& message) {
    std::string line(prefix);
    line += message;
    engine::Log::Info(line);
}

// The SDK error's code and message: -1 and "" without an error object.
inline int CodeOf(const std::optional<sdk::AdError>& error) {
    return error ? error->code : -1;
}
inline std::string MessageOf(const std::optional<sdk::AdError>& error) {
    return error ? error->message : std::string();
}

} // namespace services::ads_detail
