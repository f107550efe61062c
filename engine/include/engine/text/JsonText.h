#pragma once
// JSON as text for output lines and files. Texts in the game (object names,
// file names, values from outside) need not be valid UTF-8; an invalid byte is
// written as U+FFFD instead of failing the whole line.
#include <string>

#include <nlohmann/json.hpp>

namespace engine::text {

// `indent` as for nlohmann::json::dump: -1 for one line.
std::string DumpJson(const nlohmann::json& value, int indent = -1);
// Keeps the order in which the keys were inserted.
std::string DumpJson(const nlohmann::ordered_json& value, int indent = -1);

} // namespace engine::text
