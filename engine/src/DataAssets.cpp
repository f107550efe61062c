/*
 * Turns a data asset name into a JSON file under the engine's data directory and hands back its
 * "fields" object once the surrounding document has been checked. The DataAssets system is created
 * on first request and then belongs to the engine. ReadRecordFile gathers the document's problems
 * in one ReadContext, so a broken file is reported in full and not just up to its first error.
 */
#include "engine/DataAssets.h"

#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace {
// Decides whether a name may be joined to the directory: "enemies/boss.v2" passes, while "/boss",
// "enemies//boss" and "../boss" are refused.
bool ValidName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '/';
        if (!ok) {
            return false;
        }
    }
    std::size_t start = 0;
    // For "a/b" the parts start at 0 and 2, then start becomes 4, past the size of 3, and the loop
    // ends. The last part has no slash after it, so npos is cut down to the size.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}
} // namespace

DataAssets& DataAssets::Of(Engine& engine) {
    if (DataAssets* d = engine.GetSystem<DataAssets>()) {
        return *d;
    }
    return engine.AddSystem(std::make_unique<DataAssets>(engine.assetDir() / "data"));
}

// `file` is filled in once the name is accepted, even if opening then fails; `fields` is written
// only on success.
bool DataAssets::ReadRecordFile(std::string_view name, std::string_view typeName, Json& fields,
                                std::string& file) const {
    if (!ValidName(name)) {
        Log::Error("DataAssets: '" + std::string(name) +
                   "' is not a data asset name (a relative path under data/)");
        return false;
    }
    const std::filesystem::path path = directory_ / (std::string(name) + ".json");
    file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("DataAssets: no data asset named '" + std::string(name) + "' (" + file + ")");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    ReadContext ctx(file);
    // Parsing without exceptions gives a discarded value for bad JSON, which the next test picks
    // up.
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) {
        ctx.Error("", "not valid JSON");
    } else if (!doc.is_object()) {
        ctx.Error("", "expected {\"type\": \"<record type>\", \"fields\": {...}}");
    } else {
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() != "type" && it.key() != "fields" && it.key() != "comment") {
                ctx.Error("/" + it.key(), "unknown key '" + it.key() + "'");
            }
        }
        // contains must come first: indexing a mutable Json with a missing key would insert it.
        if (!doc.contains("type") || !doc["type"].is_string()) {
            ctx.Error("/type", "expected the record type's name");
        } else if (doc["type"].get<std::string>() != typeName) {
            ctx.Error("/type", "a '" + doc["type"].get<std::string>() + "' record, not a '" +
                                   std::string(typeName) + "'");
        }
        if (!doc.contains("fields") || !doc["fields"].is_object()) {
            ctx.Error("/fields", "expected an object of field values");
        }
    }
    if (ctx.failed()) {
        ReportBroken(file, ctx.errors());
        return false;
    }
    fields = std::move(doc["fields"]);
    return true;
}

void DataAssets::ReportBroken(const std::string& file, const std::vector<std::string>& errors) {
    for (const auto& e : errors) {
        Log::Error("DataAssets: " + e);
    }
    Log::Error("DataAssets: " + file + " was not loaded (" + std::to_string(errors.size()) +
               " error" + (errors.size() == 1 ? "" : "s") + ")");
}

} // namespace engine
