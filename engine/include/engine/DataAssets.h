#pragma once
// Data records loaded by name from <asset dir>/data/<name>.json:
//   {"type": "FarmerData", "comment": "...", "fields": { <the record's fields> }}
// A record type describes its fields like a component does (a static
// Describe(Fields<R>&), read by the same field codecs, limits included) and
// names itself with kTypeName, which the file's "type" must match.
//
//     const auto data = DataAssets::Of(engine()).Load<FarmerData>("FarmerData");
//
// A name is a relative path under data/ without ".." (letters, digits, '_',
// '-', '.', '/'). Every engine reads each name once and hands out the same
// record afterwards (the same object: compare by identity). A missing file is
// a warning and null; a broken file (bad JSON, wrong "type", unknown field,
// wrong type, a value outside its limits, an object reference: a data record
// holds no scene objects) is logged with the file and the JSON path of each
// error and gives null. Either is reported once per name and engine.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Reflection.h"

namespace engine {

class DataAssets : public EngineSystem {
public:
    explicit DataAssets(std::filesystem::path directory) : directory_(std::move(directory)) {}
    // The data assets of `engine`, read from <asset dir>/data.
    static DataAssets& Of(Engine& engine);

    // The record of that name and type, or null (see above).
    template <class R> std::shared_ptr<const R> Load(std::string_view name);

    const std::filesystem::path& directory() const { return directory_; }

private:
    // The "fields" object of the named file when it can be read and is of
    // `typeName`; else false (and the error is logged). `file` is set when
    // the name is valid.
    bool ReadRecordFile(std::string_view name, std::string_view typeName, Json& fields,
                        std::string& file) const;
    // Logs the errors of a record that failed to read.
    static void ReportBroken(const std::string& file, const std::vector<std::string>& errors);

    std::filesystem::path directory_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>, std::less<>>
        records_;
};

template <class R> std::shared_ptr<const R> DataAssets::Load(std::string_view name) {
    static_assert(
        requires { R::kTypeName; }, "a data record names itself with kTypeName");
    const auto key = std::make_pair(std::type_index(typeid(R)), std::string(name));
    if (auto it = records_.find(key); it != records_.end()) {
        return std::static_pointer_cast<const R>(it->second);
    }
    std::shared_ptr<const R> result;
    Json fields;
    std::string file;
    if (ReadRecordFile(name, R::kTypeName, fields, file)) {
        auto record = std::make_shared<R>();
        ReadContext ctx(file);
        detail::FieldsHolder<R>::Get().ReadObject(fields, *record, ctx, "/fields");
        ctx.RunFixups([](const std::string&) -> GameObject* { return nullptr; });
        if (ctx.failed()) {
            ReportBroken(file, ctx.errors());
        } else {
            result = std::move(record);
        }
    }
    records_[key] = result;
    return result;
}

} // namespace engine
