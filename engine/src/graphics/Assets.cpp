/*
 * Loads named assets from one JSON table per kind and hands out shared pointers to them. A table
 * is read on the first lookup of its kind; bad entries are logged and left out, and unknown names
 * warn once. Clips differ from the other kinds in that an unknown one still yields usable data
 * with a default length. Materials are the only assets handed out for writing, and loading them
 * pulls in the texture and shader tables. The Material handle at the end reads and writes that
 * shared data, or a private copy made by Instantiate.
 */
#include "engine/graphics/Assets.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace {

const char* Singular(AssetKind kind) {
    switch (kind) {
    case AssetKind::Clip:
        return "clip";
    case AssetKind::Material:
        return "material";
    case AssetKind::Mesh:
        return "mesh";
    case AssetKind::Sprite:
        return "sprite";
    case AssetKind::Texture:
        return "texture";
    case AssetKind::Shader:
        return "shader";
    }
    // Reached only by a value outside the enum; the switch has no default case.
    return "asset";
}

// The entry structs mirror the JSON of one table entry, and Describe ties each JSON key to its
// member. They hold plain names and numbers; Load checks these and turns them into the shared
// data.
struct ClipEntry {
    float length = kDefaultClipLength;
    static void Describe(Fields<ClipEntry>& f) { f.Field("length", &ClipEntry::length); }
};
struct MaterialEntry {
    Color color{1, 1, 1, 1};
    std::string mainTexture;
    Vec2 mainTextureOffset{};
    std::string shader;
    static void Describe(Fields<MaterialEntry>& f) {
        f.Field("color", &MaterialEntry::color)
            .Field("mainTexture", &MaterialEntry::mainTexture)
            .Field("mainTextureOffset", &MaterialEntry::mainTextureOffset)
            .Field("shader", &MaterialEntry::shader);
    }
};
// Meshes, shaders, sprites and textures carry only their name.
struct PlainEntry {
    // Registers no fields, so entries of these kinds have no keys of their own to read.
    static void Describe(Fields<PlainEntry>&) {}
};

// The object of entries of a table file, or null (after an error line).
Json ReadTableFile(const std::filesystem::path& file, const std::string& key) {
    std::string label = "Assets: ";
    label += file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::string line = label;
        line += ": the table file is missing or unreadable; the ";
        line += key;
        line += " table is empty";
        Log::Error(line);
        // An empty Json value is null, not an object, which is how Load recognises a failed read.
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so bad text comes back as a discarded value to be
    // tested below.
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) {
        std::string line = label;
        line += ": not valid JSON; the ";
        line += key;
        line += " table is empty";
        Log::Error(line);
        return {};
    }
    if (!doc.is_object() || !doc.contains(key) || !doc[key].is_object()) {
        std::string line = label;
        line += ": expected an object with an object \"";
        line += key;
        line += "\" of entries by name; the table is empty";
        Log::Error(line);
        return {};
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // A stray key next to the table is reported but does not cost the table; "comment" is
        // accepted for notes.
        if (it.key() != key && it.key() != "comment") {
            std::string line = label;
            line += ": /";
            line += it.key();
            line += ": unknown key (ignored)";
            Log::Error(line);
        }
    }
    return doc[key];
}

// Reads one entry through its field description and logs every problem found, not just the first.
// False means that the caller has to skip the entry, which may be only partly filled.
template <class Entry>
bool ReadEntry(const Json& j, Entry& entry, const std::filesystem::path& file,
               const std::string& path) {
    ReadContext ctx(file.string());
    detail::FieldsHolder<Entry>::Get().ReadObject(j, entry, ctx, path);
    for (const std::string& e : ctx.errors()) {
        std::string line = "Assets: ";
        line += e;
        line += "; entry left out";
        Log::Error(line);
    }
    return !ctx.failed();
}

// Builds the place shown in messages, such as /clips/Jump for the entry Jump in the clips table.
std::string EntryPath(const std::string& key, const std::string& name) {
    std::string path = "/";
    path += key;
    path += "/";
    path += name;
    return path;
}

} // namespace

// The name serves twice in Load: "clips" is both the file name clips.json and the key of the
// object inside it.
const char* AssetTableName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Clip:
        return "clips";
    case AssetKind::Material:
        return "materials";
    case AssetKind::Mesh:
        return "meshes";
    case AssetKind::Sprite:
        return "sprites";
    case AssetKind::Texture:
        return "textures";
    case AssetKind::Shader:
        return "shaders";
    }
    return "assets";
}

// ---------------------------------------------------------------- tables

AssetTables::AssetTables(std::filesystem::path directory) : directory_(std::move(directory)) {}

// Creates the tables on first use, below the engine's asset directory. No file is read until a
// name or a list of names is asked for.
AssetTables& AssetTables::Of(Engine& engine) {
    if (AssetTables* t = engine.GetSystem<AssetTables>()) {
        return *t;
    }
    return engine.AddSystem(std::make_unique<AssetTables>(engine.assetDir() / "tables"));
}

// The lookup shared by all kinds. An empty name means no asset and gives null without a warning.
// Otherwise the loaded entries come first, then the defaults made for unknown clips. A name found
// in neither warns once per table and gives null, except for clips.
template <class D>
std::shared_ptr<D> AssetTables::Find(Table<D>& table, AssetKind kind, std::string_view name,
                                     std::string_view where) {
    if (name.empty()) {
        return nullptr;
    }
    if (!table.loaded) {
        Load(kind);
    }
    if (auto it = table.entries.find(name); it != table.entries.end()) {
        return it->second;
    }
    if (auto it = table.defaults.find(name); it != table.defaults.end()) {
        return it->second;
    }
    // The insert reports whether the name is new, so the warning shows only the first place that
    // asked for it.
    if (table.warned.insert(std::string(name)).second) {
        std::string line = "Assets: unknown ";
        line += Singular(kind);
        line += " '";
        line += name;
        line += "'";
        if (!where.empty()) {
            line += " at ";
            line += where;
        }
        if constexpr (std::is_same_v<D, ClipData>) {
            line += "; it gets the default length of 1 s";
        }
        Log::Warning(line);
    }
    if constexpr (std::is_same_v<D, ClipData>) {
        auto clip = std::make_shared<ClipData>();
        clip->name = std::string(name);
        clip->length = kDefaultClipLength;
        table.defaults.emplace(std::string(name), clip);
        return clip;
    }
    return nullptr;
}

std::shared_ptr<const ClipData> AssetTables::FindClip(std::string_view name,
                                                      std::string_view where) {
    return Find(clips_, AssetKind::Clip, name, where);
}
std::shared_ptr<const MeshData> AssetTables::FindMesh(std::string_view name,
                                                      std::string_view where) {
    return Find(meshes_, AssetKind::Mesh, name, where);
}
std::shared_ptr<const SpriteData> AssetTables::FindSprite(std::string_view name,
                                                          std::string_view where) {
    return Find(sprites_, AssetKind::Sprite, name, where);
}
std::shared_ptr<const TextureData> AssetTables::FindTexture(std::string_view name,
                                                            std::string_view where) {
    return Find(textures_, AssetKind::Texture, name, where);
}
std::shared_ptr<const ShaderData> AssetTables::FindShader(std::string_view name,
                                                          std::string_view where) {
    return Find(shaders_, AssetKind::Shader, name, where);
}
// The only lookup that returns writable data. A change made through one handle is seen by every
// other holder of the same material.
std::shared_ptr<MaterialData> AssetTables::FindMaterial(std::string_view name,
                                                        std::string_view where) {
    return Find(materials_, AssetKind::Material, name, where);
}

std::vector<std::string> AssetTables::Names(AssetKind kind) {
    std::vector<std::string> out;
    // Generic because each table has its own data type, so one function pointer or reference could
    // not cover them all.
    auto collect = [&](auto& table) {
        if (!table.loaded) {
            Load(kind);
        }
        for (const auto& [name, data] : table.entries) {
            out.push_back(name);
        }
    };
    switch (kind) {
    case AssetKind::Clip:
        collect(clips_);
        break;
    case AssetKind::Material:
        collect(materials_);
        break;
    case AssetKind::Mesh:
        collect(meshes_);
        break;
    case AssetKind::Sprite:
        collect(sprites_);
        break;
    case AssetKind::Texture:
        collect(textures_);
        break;
    case AssetKind::Shader:
        collect(shaders_);
        break;
    }
    return out;
}

void AssetTables::Load(AssetKind kind) {
    const std::string key = AssetTableName(kind);
    // The slash adds a path part while the += below only appends text, which gives for example
    // tables/clips.json.
    std::filesystem::path file = directory_ / key;
    file += ".json";

    switch (kind) {
    case AssetKind::Clip: {
        // Set before reading, here and in the other cases, so a missing or broken file is tried
        // and reported once instead of at every lookup.
        clips_.loaded = true;
        const Json entries = ReadTableFile(file, key);
        if (!entries.is_object()) {
            return;
        }
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const std::string path = EntryPath(key, it.key());
            ClipEntry entry;
            if (!ReadEntry(it.value(), entry, file, path)) {
                continue;
            }
            // The negated comparison also catches NaN. A clip left out here counts as unknown
            // later, so looking it up warns and gives the default length.
            if (!(entry.length > 0) || !std::isfinite(entry.length)) {
                std::string line = "Assets: ";
                line += file.string();
                line += ": ";
                line += path;
                line += "/length: a clip's length is a number of seconds above 0; entry left out";
                Log::Error(line);
                continue;
            }
            auto clip = std::make_shared<ClipData>();
            clip->name = it.key();
            clip->length = entry.length;
            clips_.entries[it.key()] = std::move(clip);
        }
        return;
    }
    case AssetKind::Material: {
        materials_.loaded = true;
        const Json entries = ReadTableFile(file, key);
        if (!entries.is_object()) {
            return;
        }
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const std::string path = EntryPath(key, it.key());
            MaterialEntry entry;
            if (!ReadEntry(it.value(), entry, file, path)) {
                continue;
            }
            auto material = std::make_shared<MaterialData>();
            material->name = it.key();
            material->color = entry.color;
            // Passed along so that a warning about an unknown texture points to the field of the
            // material that named it.
            std::string where = file.string();
            where += ": ";
            where += path;
            where += "/mainTexture";
            // May load the texture table in the middle of loading materials. That cannot loop
            // back, because texture and shader entries refer to no other assets. An empty or
            // unknown name leaves the material with no texture but does not drop it.
            material->mainTexture = Texture(FindTexture(entry.mainTexture, where));
            // Unlike a bad clip length, a bad offset does not cost the entry; the material just
            // keeps the offset it was created with.
            if (!std::isfinite(entry.mainTextureOffset.x) ||
                !std::isfinite(entry.mainTextureOffset.y)) {
                Log::Error("Assets: " + file.string() + ": " + path +
                           "/mainTextureOffset: not finite; the offset is (0, 0)");
            } else {
                material->mainTextureOffset = entry.mainTextureOffset;
            }
            std::string shaderWhere = file.string();
            shaderWhere += ": ";
            shaderWhere += path;
            shaderWhere += "/shader";
            material->shader = Shader(FindShader(entry.shader, shaderWhere));
            materials_.entries[it.key()] = std::move(material);
        }
        return;
    }
    case AssetKind::Mesh:
    case AssetKind::Sprite:
    case AssetKind::Texture:
    case AssetKind::Shader: {
        // One loader for the kinds that carry only a name. It takes the data type D from the
        // pointer type stored in the table, so each table gets its own kind of object.
        auto fill = [&](auto& table) {
            using D = typename std::decay_t<decltype(table.entries)>::mapped_type::element_type;
            table.loaded = true;
            const Json entries = ReadTableFile(file, key);
            if (!entries.is_object()) {
                return;
            }
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                PlainEntry entry;
                if (!ReadEntry(it.value(), entry, file, EntryPath(key, it.key()))) {
                    continue;
                }
                auto data = std::make_shared<D>();
                data->name = it.key();
                table.entries[it.key()] = std::move(data);
            }
        };
        if (kind == AssetKind::Mesh) {
            fill(meshes_);
        } else if (kind == AssetKind::Sprite) {
            fill(sprites_);
        } else if (kind == AssetKind::Shader) {
            fill(shaders_);
        } else {
            fill(textures_);
        }
        return;
    }
    }
}

// ---------------------------------------------------------------- lookups

namespace detail {

namespace {
// Finds the tables of the current engine, or warns and returns null when there is none, for
// example when a handle is resolved before an engine exists.
AssetTables* CurrentTables(std::string_view name) {
    Engine* e = Engine::CurrentOrNull();
    if (e == nullptr) {
        std::string line = "Assets: no engine to look up '";
        line += name;
        line += "' in";
        Log::Warning(line);
        return nullptr;
    }
    return &AssetTables::Of(*e);
}
} // namespace

// The unnamed pointer is never read; its type alone selects the overload, so generic code can look
// up any handle type.
std::shared_ptr<const ClipData> LookupAsset(const ClipData*, std::string_view name,
                                            std::string_view where) {
    // Tested before CurrentTables, as in the other overloads, so an empty name gives null without
    // a warning even when there is no engine.
    if (name.empty()) {
        return nullptr;
    }
    AssetTables* t = CurrentTables(name);
    return t != nullptr ? t->FindClip(name, where) : nullptr;
}
std::shared_ptr<const MeshData> LookupAsset(const MeshData*, std::string_view name,
                                            std::string_view where) {
    if (name.empty()) {
        return nullptr;
    }
    AssetTables* t = CurrentTables(name);
    return t != nullptr ? t->FindMesh(name, where) : nullptr;
}
std::shared_ptr<const SpriteData> LookupAsset(const SpriteData*, std::string_view name,
                                              std::string_view where) {
    if (name.empty()) {
        return nullptr;
    }
    AssetTables* t = CurrentTables(name);
    return t != nullptr ? t->FindSprite(name, where) : nullptr;
}
std::shared_ptr<const TextureData> LookupAsset(const TextureData*, std::string_view name,
                                               std::string_view where) {
    if (name.empty()) {
        return nullptr;
    }
    AssetTables* t = CurrentTables(name);
    return t != nullptr ? t->FindTexture(name, where) : nullptr;
}

std::shared_ptr<const ShaderData> LookupAsset(const ShaderData*, std::string_view name,
                                              std::string_view where) {
    if (name.empty()) {
        return nullptr;
    }
    AssetTables* t = CurrentTables(name);
    return t != nullptr ? t->FindShader(name, where) : nullptr;
}

// Joins file and path in the form used as the "where" text, for example level.json:
// /objects/0/clip.
std::string FieldPlace(const ReadContext& ctx, const std::string& path) {
    std::string place = ctx.file();
    place += ": ";
    place += path;
    return place;
}

// A JSON null means no asset and clears the name. Any type other than string or null is reported,
// returns false and leaves the name as it was. Whether the asset exists is not checked here.
bool ReadAssetName(const Json& j, std::string& name, ReadContext& ctx, const std::string& path) {
    if (j.is_null()) {
        name.clear();
        return true;
    }
    if (!j.is_string()) {
        std::string message = "expected an asset name (a string) or null, got ";
        message += j.type_name();
        ctx.Error(path, message);
        return false;
    }
    name = j.get<std::string>();
    return true;
}

} // namespace detail

// ---------------------------------------------------------------- materials

Material Material::Find(std::string_view name, std::string_view where) {
    if (name.empty()) {
        return {};
    }
    Engine* e = Engine::CurrentOrNull();
    if (e == nullptr) {
        std::string line = "Assets: no engine to look up material '";
        line += name;
        line += "' in";
        Log::Warning(line);
        return {};
    }
    // The handle shares the table's own data, so setters on it change the material for all who
    // looked it up.
    return Material(AssetTables::Of(*e).FindMaterial(name, where));
}

namespace {
// Counts the copies made by Instantiate that are still held. It is atomic because the last handle
// to a copy may be released on any thread.
std::atomic<std::size_t> liveMaterialInstances{0};
} // namespace

// Makes a copy whose changes do not reach the source. The texture and shader handles are copied
// too, but still refer to the same assets. A null source gives a null material.
Material Material::Instantiate(const Material& source) {
    if (!source.data_) {
        return {};
    }
    // The custom deleter runs when the last handle lets go of the copy, so the count goes down
    // exactly once per instance, however many handles shared it.
    std::shared_ptr<MaterialData> copy(new MaterialData(*source.data_), [](MaterialData* d) {
        liveMaterialInstances.fetch_sub(1, std::memory_order_relaxed);
        delete d;
    });
    liveMaterialInstances.fetch_add(1, std::memory_order_relaxed);
    // The suffix is added each time: a copy of "Steel" is "Steel (Instance)", and a copy of that
    // carries it twice.
    copy->name += " (Instance)";
    copy->instance = true;
    return Material(std::move(copy));
}

std::size_t Material::LiveInstances() {
    // Relaxed order is enough, as the number stands alone and no other data is published through
    // it.
    return liveMaterialInstances.load(std::memory_order_relaxed);
}

const std::string& Material::name() const {
    static const std::string kEmpty;
    return data_ ? data_->name : kEmpty;
}

Color Material::color() const {
    // A null material reads as opaque white, the same colour a table entry starts with.
    return data_ ? data_->color : Color{1, 1, 1, 1};
}

// Writes into the shared data, so other handles to the same material change too; call Instantiate
// first to change only one user. On a null material the write is dropped with a warning, as in the
// setters below.
void Material::SetColor(Color color) {
    if (!data_) {
        Log::Warning("Material: a colour written to a null material is ignored");
        return;
    }
    data_->color = color;
}

Texture Material::mainTexture() const {
    return data_ ? data_->mainTexture : Texture{};
}

void Material::SetMainTexture(Texture texture) {
    if (!data_) {
        Log::Warning("Material: a texture written to a null material is ignored");
        return;
    }
    data_->mainTexture = std::move(texture);
}

} // namespace engine

namespace engine {

Vec2 Material::mainTextureOffset() const {
    return data_ ? data_->mainTextureOffset : Vec2{};
}

void Material::SetMainTextureOffset(Vec2 offset) {
    if (!data_) {
        Log::Warning("Material: a texture offset written to a null material is ignored");
        return;
    }
    // One bad component rejects the whole offset, and the previous one stays in place.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        Log::Warning("Material " + data_->name +
                     ": a texture offset that is not a finite number is ignored");
        return;
    }
    data_->mainTextureOffset = offset;
}

Shader Material::shader() const {
    return data_ ? data_->shader : Shader{};
}

// A null shader is accepted here and clears the material's shader; only a null material is
// refused.
void Material::SetShader(Shader shader) {
    if (!data_) {
        Log::Warning("Material: a shader written to a null material is ignored");
        return;
    }
    data_->shader = std::move(shader);
}

} // namespace engine
