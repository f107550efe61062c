/*
 * Copies typed settings out of a JSON object into variables the caller has already filled with
 * defaults. Each reader calls Find, checks the kind and range of what it gets, and then either
 * overwrites the variable or leaves it and reports through Warn. The section is held by reference,
 * so the JSON must outlive this object.
 */
#include "sdk/ProfileSection.h"

#include <climits>
#include <cmath>

#include "engine/Log.h"
#include "engine/text/Numbers.h"
#include "engine/text/JsonText.h"

namespace sdk {

ProfileSection::ProfileSection(const nlohmann::json& section, std::string name)
    : section_(section), name_(std::move(name)) {
    usable_ = section_.is_object();
    // A null section counts as absent and stays silent; an array or a number, for example, is
    // reported.
    if (!section_.is_null() && !usable_) {
        std::string line = "device profile: section \"";
        line += name_;
        line += "\": expected an object, got ";
        line += engine::text::DumpJson(section_);
        line += "; using the stand-in's defaults";
        engine::Log::Warning(line);
    }
}

// Returns null both for a missing field and for an unusable section, so readers skip either
// without a warning. The pointer leads into the section itself.
const nlohmann::json* ProfileSection::Find(std::string_view field) const {
    if (!usable_) {
        return nullptr;
    }
    const auto it = section_.find(field);
    return it == section_.end() ? nullptr : &*it;
}

// Section "ads", field "x" and the value 1 read by Bool give: device profile: field "ads.x":
// expected true or false, got 1; using false. `kept` is printed as it is, so callers add any
// quotes.
void ProfileSection::Warn(std::string_view field, std::string_view expected,
                          const nlohmann::json& got, const std::string& kept) const {
    std::string line = "device profile: field \"";
    line += name_;
    line += ".";
    line += field;
    line += "\": expected ";
    line += expected;
    line += ", got ";
    line += engine::text::DumpJson(got);
    line += "; using ";
    line += kept;
    engine::Log::Warning(line);
}

void ProfileSection::Bool(std::string_view field, bool& value) const {
    if (const nlohmann::json* v = Find(field)) {
        // No conversion takes place: 1 and "true" are both refused.
        if (v->is_boolean()) {
            value = v->get<bool>();
        } else {
            Warn(field, "true or false", *v, value ? "true" : "false");
        }
    }
}

void ProfileSection::Number(std::string_view field, double& value, double min) const {
    if (const nlohmann::json* v = Find(field)) {
        // The kind is tested first because get<double> throws on a string, for example. The bound
        // is inclusive: with `min` 0, 0 is taken and -0.5 refused.
        if (v->is_number() && std::isfinite(v->get<double>()) && v->get<double>() >= min) {
            value = v->get<double>();
        } else {
            std::string expected = "a number of at least ";
            expected += engine::text::FormatShortest(min);
            Warn(field, expected, *v, engine::text::FormatShortest(value));
        }
    }
}

void ProfileSection::Int(std::string_view field, int& value) const {
    if (const nlohmann::json* v = Find(field)) {
        // A number written as 3.0 is parsed as floating point and refused. The range is tested in
        // 64 bits before the cast, so 3000000000 is reported instead of being cut down to an int.
        if (v->is_number_integer() && v->get<std::int64_t>() >= INT_MIN &&
            v->get<std::int64_t>() <= INT_MAX) {
            value = static_cast<int>(v->get<std::int64_t>());
        } else {
            Warn(field, "a whole number", *v, std::to_string(value));
        }
    }
}

void ProfileSection::String(std::string_view field, std::string& value, bool allowEmpty) const {
    if (const nlohmann::json* v = Find(field)) {
        // The emptiness test runs only on a real string, as get<std::string> throws on other
        // kinds.
        if (v->is_string() && (allowEmpty || !v->get<std::string>().empty())) {
            value = v->get<std::string>();
        } else {
            Warn(field, allowEmpty ? "a string" : "a non-empty string", *v,
                 engine::text::DumpJson(nlohmann::json(value)));
        }
    }
}

void ProfileSection::OutcomeField(std::string_view field, Outcome& value) const {
    if (const nlohmann::json* v = Find(field)) {
        // Stays empty for a non-string as well as for an unknown word, so both end in the same
        // warning.
        std::optional<Outcome> o;
        if (v->is_string()) {
            o = ParseOutcome(v->get<std::string>());
        }
        if (o) {
            value = *o;
        } else {
            std::string kept = "\"";
            kept += OutcomeName(value);
            kept += "\"";
            Warn(field, "\"complete\", \"fail\", \"silent\" or \"throw\"", *v, kept);
        }
    }
}

// Works as OutcomeField does, with the words of ParseDelivery.
void ProfileSection::DeliveryField(std::string_view field, Delivery& value) const {
    if (const nlohmann::json* v = Find(field)) {
        std::optional<Delivery> d;
        if (v->is_string()) {
            d = ParseDelivery(v->get<std::string>());
        }
        if (d) {
            value = *d;
        } else {
            std::string kept = "\"";
            kept += DeliveryName(value);
            kept += "\"";
            Warn(field, "\"caller\", \"foreign\" or \"main\"", *v, kept);
        }
    }
}

void ProfileSection::Choice(std::string_view field, const std::vector<std::string_view>& choices,
                            int& value) const {
    if (const nlohmann::json* v = Find(field)) {
        if (v->is_string()) {
            for (std::size_t i = 0; i < choices.size(); ++i) {
                // The comparison is case-sensitive and the first match wins: with choices "a" and
                // "b", "b" stores 1.
                if (v->get<std::string>() == choices[i]) {
                    value = static_cast<int>(i);
                    return;
                }
            }
        }
        // Reached for a non-string or an unlisted word; the warning lists the choices in order.
        std::string expected = "one of";
        for (std::string_view c : choices) {
            expected += " \"";
            expected += c;
            expected += "\"";
        }
        std::string kept = "\"";
        // The caller's default may lie outside the list, such as -1; it is then shown as "" rather
        // than used as an index.
        if (value >= 0 && static_cast<std::size_t>(value) < choices.size()) {
            kept += choices[static_cast<std::size_t>(value)];
        }
        kept += "\"";
        Warn(field, expected, *v, kept);
    }
}

} // namespace sdk
