/*
 * Sends parameterless events to AnalyticsExtra and builds event names that end in a code.
 */
#include "services/adapters/AdEvents.h"

#include "services/analytics/AnalyticsExtra.h"

namespace adapters {

void LogPlain(const std::string& name) {
    AnalyticsExtra::Log(name);
}

std::string WithCode(const std::string& prefix, int code) {
    return prefix + std::to_string(code);
}

} // namespace adapters
