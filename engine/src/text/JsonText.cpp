/*
 * Serialises both nlohmann JSON types, replacing invalid UTF-8 where the default handler would
 * throw; a negative indent gives one line.
 */
#include "engine/text/JsonText.h"

namespace engine::text {

std::string DumpJson(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string DumpJson(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace engine::text
