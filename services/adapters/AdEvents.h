#pragma once
// The plain analytics events of the ad adapters (no parameters; dropped
// while analytics is not ready), and the names that carry an event code.
#include <string>

namespace adapters {

// Logs `name` when analytics is ready.
void LogPlain(const std::string& name);
// `prefix` followed by the code in decimal, with a minus sign when negative:
// ("ad_banFail_", -1) gives "ad_banFail_-1".
std::string WithCode(const std::string& prefix, int code);

} // namespace adapters
