#pragma once
// Assets by name: audio clips, materials, meshes, shaders, sprites and
// textures. Each kind is listed in its own table file under <asset dir>/tables/:
//   clips.json      {"clips":     {"horn": {"length": 1.2}, ...}}     (seconds)
//   materials.json  {"materials": {"grass": {"color": [r, g, b, a],
//                                            "mainTexture": "grass_dry",
//                                            "mainTextureOffset": [u, v],
//                                            "shader": "Mobile/Diffuse"}}}
//   meshes.json     {"meshes":    {"farmer_body": {}}}
//   shaders.json    {"shaders":   {"Mobile/Diffuse": {}}}
//   sprites.json    {"sprites":   {"icon_egg": {}}}
//   textures.json   {"textures":  {"grass_dry": {}}}
// A "comment" key may stand beside the list. The engine reads a table the
// first time an asset of its kind is looked up. A missing or broken table file
// is an error line and an empty table; a broken entry is an error line and the
// entry is left out. An unknown name is a warning (once per name and engine)
// and a null asset, except for clips: an unknown clip name gives a clip of that
// name with the default length (kDefaultClipLength). The empty name is null
// without a warning.
//
// Clips, meshes, shaders, sprites and textures are immutable values. Materials are
// shared and writable: every holder of a material from the table sees a write
// to it, for the rest of the engine's life; Material::Instantiate makes a
// separate copy (renderers make their own copies, see Renderer.h).
//
// In scene data an asset field is the asset's name (a string) or null.
#include <concepts>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/FieldCodecs.h"
#include "engine/Math.h"

namespace engine {

inline constexpr float kDefaultClipLength = 1.0f;

struct ClipData {
    std::string name;
    float length = kDefaultClipLength; // seconds at pitch 1
};
struct MeshData {
    std::string name;
};
struct SpriteData {
    std::string name;
};
struct TextureData {
    std::string name;
};
struct ShaderData {
    std::string name;
};

enum class AssetKind { Clip, Material, Mesh, Sprite, Texture, Shader };
// "clips", "materials", ...: the table's file stem and its list key.
const char* AssetTableName(AssetKind kind);

namespace detail {
// `where` names the place that asked (a scene file and field path), for the
// warning about an unknown name.
std::shared_ptr<const ClipData> LookupAsset(const ClipData*, std::string_view name,
                                            std::string_view where);
std::shared_ptr<const MeshData> LookupAsset(const MeshData*, std::string_view name,
                                            std::string_view where);
std::shared_ptr<const SpriteData> LookupAsset(const SpriteData*, std::string_view name,
                                              std::string_view where);
std::shared_ptr<const TextureData> LookupAsset(const TextureData*, std::string_view name,
                                               std::string_view where);
std::shared_ptr<const ShaderData> LookupAsset(const ShaderData*, std::string_view name,
                                              std::string_view where);
} // namespace detail

// A reference to an immutable asset; null when empty.
template <class Data> class Asset {
public:
    Asset() = default;
    Asset(std::nullptr_t) {}
    explicit Asset(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

    // The asset of that name from the current engine's table.
    static Asset Find(std::string_view name, std::string_view where = {}) {
        return Asset(detail::LookupAsset(static_cast<const Data*>(nullptr), name, where));
    }

    explicit operator bool() const { return data_ != nullptr; }
    // "" for a null asset.
    const std::string& name() const {
        static const std::string kEmpty;
        return data_ ? data_->name : kEmpty;
    }
    const Data* get() const { return data_.get(); }
    // Seconds at pitch 1; 0 for a null clip.
    float length() const requires std::same_as<Data, ClipData> {
        return data_ ? data_->length : 0.0f;
    }
    // The same asset (not only the same name).
    bool operator==(const Asset& o) const { return data_ == o.data_; }

private:
    std::shared_ptr<const Data> data_;
};

using AudioClip = Asset<ClipData>;
using Mesh = Asset<MeshData>;
using Sprite = Asset<SpriteData>;
using Texture = Asset<TextureData>;
// Shader::Find("Mobile/Diffuse"): a shader by name.
using Shader = Asset<ShaderData>;

struct MaterialData {
    std::string name;
    Color color{1, 1, 1, 1};
    Texture mainTexture;
    Vec2 mainTextureOffset{}; // in texture widths and heights
    Shader shader;
    bool instance = false; // made by Instantiate (or a renderer), not from the table
};

// A reference to a material; null when empty. Copies of the reference share
// the material: a write through one is seen through all.
class Material {
public:
    Material() = default;
    Material(std::nullptr_t) {}

    // The shared material of that name from the current engine's table.
    static Material Find(std::string_view name, std::string_view where = {});
    // A separate copy named "<name> (Instance)"; null for null.
    static Material Instantiate(const Material& source);
    // Copies made by Instantiate (renderers' own copies too) that some
    // holder still keeps, in the whole process: a copy is freed with its
    // last holder (a renderer's copies with the renderer).
    static std::size_t LiveInstances();

    explicit operator bool() const { return data_ != nullptr; }
    const std::string& name() const;
    bool isInstance() const { return data_ && data_->instance; }
    // White and no texture for a null material; writes to a null material
    // are a warning and do nothing.
    Color color() const;
    void SetColor(Color color);
    Texture mainTexture() const;
    void SetMainTexture(Texture texture);
    // Where the main texture starts, in fractions of its size ((0, 0) for a
    // null material; a coordinate that is not a finite number is refused
    // with a warning).
    Vec2 mainTextureOffset() const;
    void SetMainTextureOffset(Vec2 offset);
    // Null for a null material or one without a shader.
    Shader shader() const;
    void SetShader(Shader shader);

    // The same material (not only the same name).
    bool operator==(const Material& o) const { return data_ == o.data_; }

private:
    explicit Material(std::shared_ptr<MaterialData> data) : data_(std::move(data)) {}
    std::shared_ptr<MaterialData> data_;
};

// The asset tables of one engine (AssetTables::Of(engine)).
class AssetTables : public EngineSystem {
public:
    explicit AssetTables(std::filesystem::path directory);
    // The tables of `engine`, created on first use (reading <asset dir>/tables).
    static AssetTables& Of(Engine& engine);

    std::shared_ptr<const ClipData> FindClip(std::string_view name, std::string_view where = {});
    std::shared_ptr<const MeshData> FindMesh(std::string_view name, std::string_view where = {});
    std::shared_ptr<const SpriteData> FindSprite(std::string_view name,
                                                 std::string_view where = {});
    std::shared_ptr<const TextureData> FindTexture(std::string_view name,
                                                   std::string_view where = {});
    std::shared_ptr<const ShaderData> FindShader(std::string_view name,
                                                 std::string_view where = {});
    std::shared_ptr<MaterialData> FindMaterial(std::string_view name, std::string_view where = {});

    // The names a table lists (reads it when not yet read), sorted.
    std::vector<std::string> Names(AssetKind kind);
    const std::filesystem::path& directory() const { return directory_; }

private:
    template <class D> struct Table {
        bool loaded = false;
        std::map<std::string, std::shared_ptr<D>, std::less<>> entries;
        std::set<std::string, std::less<>> warned; // unknown names already reported
        std::map<std::string, std::shared_ptr<D>, std::less<>> defaults; // unknown clips
    };
    template <class D>
    std::shared_ptr<D> Find(Table<D>& table, AssetKind kind, std::string_view name,
                            std::string_view where);
    void Load(AssetKind kind);

    std::filesystem::path directory_;
    Table<ClipData> clips_;
    Table<MaterialData> materials_;
    Table<MeshData> meshes_;
    Table<SpriteData> sprites_;
    Table<TextureData> textures_;
    Table<ShaderData> shaders_;
};

// ---- Scene data: an asset field is a name or null.
namespace detail {
std::string FieldPlace(const ReadContext& ctx, const std::string& path);
bool ReadAssetName(const Json& j, std::string& name, ReadContext& ctx, const std::string& path);
} // namespace detail

template <class D> struct FieldCodec<Asset<D>> {
    static void Read(const Json& j, Asset<D>& out, ReadContext& ctx, const std::string& path) {
        std::string name;
        if (detail::ReadAssetName(j, name, ctx, path)) {
            out = Asset<D>::Find(name, detail::FieldPlace(ctx, path));
        }
    }
    static void Remap(Asset<D>&, const Remapper&) {}
};

template <> struct FieldCodec<Material> {
    static void Read(const Json& j, Material& out, ReadContext& ctx, const std::string& path) {
        std::string name;
        if (detail::ReadAssetName(j, name, ctx, path)) {
            out = Material::Find(name, detail::FieldPlace(ctx, path));
        }
    }
    static void Remap(Material&, const Remapper&) {}
};

// A member that a copy of its owner does not take over. Components keep their
// engine state in one, so that a copy (Instantiate) starts afresh.
template <class T> struct ResetOnCopy {
    T value{};
    ResetOnCopy() = default;
    ResetOnCopy(const ResetOnCopy&) {}
    ResetOnCopy& operator=(const ResetOnCopy&) {
        value = T{};
        return *this;
    }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
};

} // namespace engine
