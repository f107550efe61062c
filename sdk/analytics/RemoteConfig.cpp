/*
 * Names the remote configuration's enumerators and converts a ConfigValue to the type a caller
 * asks for. Each conversion tries the alternatives of data_ that it accepts and otherwise falls
 * through to Refuse, which throws. Refuse puts StringValue into its message, so StringValue has to
 * handle every alternative and must not call Refuse itself.
 */
#include "sdk/analytics/RemoteConfig.h"

#include <charconv>
#include <cmath>

#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "sdk/Delivery.h"

namespace sdk {

const char* ConfigSourceName(ConfigSource source) {
    switch (source) {
    case ConfigSource::Static:
        return "Static";
    case ConfigSource::Default:
        return "Default";
    case ConfigSource::Remote:
        return "Remote";
    }
    // Reached only by a value outside the enumerators; leaving default out of the switch lets
    // compilers warn about an enumerator that was not handled.
    return "Static";
}

const char* LastFetchStatusName(LastFetchStatus status) {
    switch (status) {
    case LastFetchStatus::Success:
        return "Success";
    case LastFetchStatus::Failure:
        return "Failure";
    case LastFetchStatus::Pending:
        return "Pending";
    }
    return "Pending";
}

const char* TaskStatusName(TaskStatus status) {
    switch (status) {
    case TaskStatus::Completed:
        return "Completed";
    case TaskStatus::Canceled:
        return "Canceled";
    case TaskStatus::Faulted:
        return "Faulted";
    }
    return "Faulted";
}

// Being noreturn, it lets the conversions end without a return value. The text "fast" under the
// key "speed", read by LongValue, gives: remote config: the value of "speed" (fast) is not a
// 64-bit integer.
void ConfigValue::Refuse(const char* kind) const {
    std::string message = "remote config: the value of \"";
    message += key_;
    message += "\" (";
    message += StringValue();
    message += ") is not ";
    message += kind;
    throw SdkCallError(message);
}

// A double is refused even when it is 0 or 1, and so is an integer such as 2.
bool ConfigValue::BooleanValue() const {
    if (const bool* b = std::get_if<bool>(&data_)) {
        return *b;
    }
    if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) {
        if (*i == 0 || *i == 1) {
            return *i == 1;
        }
    } else if (const std::string* s = std::get_if<std::string>(&data_)) {
        const std::string t = engine::text::ToLowerAscii(*s);
        if (t == "true" || t == "1" || t == "yes" || t == "on") {
            return true;
        }
        // Empty text is false whatever its source, unlike in LongValue and DoubleValue, where only
        // a static value gets that leniency.
        if (t == "false" || t == "0" || t == "no" || t == "off" || t.empty()) {
            return false;
        }
    }
    Refuse("a boolean");
}

std::int64_t ConfigValue::LongValue() const {
    if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) {
        return *i;
    }
    // 3.0 gives 3 and 3.5 is refused. The range test has to precede the cast, which is undefined
    // for a double that does not fit; the lower bound is included because -2^63 itself fits.
    if (const double* d = std::get_if<double>(&data_)) {
        // 2^63 is exactly representable; every double below it in magnitude
        // without a fraction fits.
        if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= -9223372036854775808.0 &&
            *d < 9223372036854775808.0) {
            return static_cast<std::int64_t>(*d);
        }
    } else if (const std::string* s = std::get_if<std::string>(&data_)) {
        // A default-constructed ConfigValue holds empty text with the source Static, and this
        // makes it read as 0.
        if (s->empty() && source_ == ConfigSource::Static) {
            return 0;
        }
        if (const auto v = engine::text::ParseInt64(*s)) {
            return *v;
        }
    }
    Refuse("a 64-bit integer");
}

double ConfigValue::DoubleValue() const {
    if (const double* d = std::get_if<double>(&data_)) {
        return *d;
    }
    if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) {
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(*i);
    }
    if (const std::string* s = std::get_if<std::string>(&data_)) {
        if (s->empty() && source_ == ConfigSource::Static) {
            return 0;
        }
        double v = 0;
        const char* end = s->data() + s->size();
        const auto [ptr, ec] = std::from_chars(s->data(), end, v);
        // from_chars stops at the first character it cannot use, so the end test refuses "1.5x";
        // the finite test refuses "inf" and "nan", which it does parse.
        if (ec == std::errc() && ptr == end && std::isfinite(v)) {
            return v;
        }
    }
    Refuse("a number");
}

std::string ConfigValue::StringValue() const {
    if (const std::string* s = std::get_if<std::string>(&data_)) {
        return *s;
    }
    if (const bool* b = std::get_if<bool>(&data_)) {
        return *b ? "true" : "false";
    }
    if (const std::int64_t* i = std::get_if<std::int64_t>(&data_)) {
        return std::to_string(*i);
    }
    // Only the double is left at this point, so std::get cannot throw.
    return engine::text::FormatShortest(std::get<double>(data_));
}

} // namespace sdk
