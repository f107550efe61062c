#pragma once
// Reads one section of the device profile (a JSON object such as "ads") for
// a stand-in's configuration. A missing field keeps its default silently; a
// field of the wrong kind is logged as a warning naming the section and the
// field, and keeps its default. A section that is not an object is logged
// once and read as empty.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/Delivery.h"

namespace sdk {

class ProfileSection {
public:
    ProfileSection(const nlohmann::json& section, std::string name);

    void Bool(std::string_view field, bool& value) const;
    // A number at or above `min`.
    void Number(std::string_view field, double& value, double min) const;
    void Int(std::string_view field, int& value) const;
    // A string; `allowEmpty` false refuses "".
    void String(std::string_view field, std::string& value, bool allowEmpty = true) const;
    void OutcomeField(std::string_view field, Outcome& value) const;
    void DeliveryField(std::string_view field, Delivery& value) const;
    // A string from `choices`; its index goes to `value`.
    void Choice(std::string_view field, const std::vector<std::string_view>& choices,
                int& value) const;

private:
    const nlohmann::json* Find(std::string_view field) const;
    void Warn(std::string_view field, std::string_view expected, const nlohmann::json& got,
              const std::string& kept) const;

    const nlohmann::json& section_;
    std::string name_;
    bool usable_ = false;
};

} // namespace sdk
