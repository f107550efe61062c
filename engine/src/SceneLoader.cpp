/*
 * Builds game objects from JSON scene and prefab files, all or nothing. Build parses the file and
 * has BuildInto create the objects, calling itself for prefab instances, then link parents and run
 * the queued fixups. Errors are gathered rather than stopping at the first, and if there are any,
 * Discard frees what was built. Activate is a separate, later step that takes the list of a
 * successful Build, works out which objects are active and wakes them in file order. The id map is
 * shared across nested files, with inner ids prefixed by the instance's id.
 */
#include "engine/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/FieldCodecs.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Bounds the recursion of BuildInto, so a prefab that contains itself ends in an error. The outer
// file is depth 0, which lets 16 levels of prefab files nest below it.
constexpr int kMaxPrefabDepth = 16;

bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        out = Json::parse(buffer.str());
    } catch (const std::exception& e) {
        error = file.string() + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

// A key that BuildInto learns to read must be listed here as well, or the entries using it are
// rejected as unknown.
const char* const kObjectKeys[] = {"id",     "name",   "tag",        "layer",
                                   "active", "parent", "position",   "rotation",
                                   "scale",  "prefab", "components", "overrides"};

bool IsObjectKey(const std::string& key) {
    for (const char* k : kObjectKeys) {
        if (key == k) {
            return true;
        }
    }
    return false;
}
// Writes an instance's overrides into the components of its prefab's objects
// (see SceneLoader.h). `id` is the instance's id (its objects are
// "<id>/<inner id>"); references in the values resolve in `ctx`'s file.
void ApplyOverrides(const Json& list, const std::string& id, const std::string& prefab,
                    GameObject& root, const std::map<std::string, GameObject*>& ids,
                    ReadContext& ctx, const std::string& path) {
    if (!list.is_array()) {
        ctx.Error(path, "expected an array of overrides");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& o = list[i];
        const std::string opath = path + "/" + std::to_string(i);
        if (!o.is_object()) {
            ctx.Error(opath, "expected {\"object\": \"<inner id>\", \"component\": \"<type>\", "
                             "\"fields\": {...}}");
            continue;
        }
        bool keysOk = true;
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& k = it.key();
            if (k != "object" && k != "component" && k != "index" && k != "fields" &&
                k != "comment") {
                ctx.Error(opath + "/" + k, "unknown key '" + k + "'");
                keysOk = false;
            }
        }
        if (!keysOk) {
            continue;
        }
        // With no "object" key, or an empty one, the override goes to the prefab's root.
        GameObject* target = &root;
        std::string inner;
        if (o.contains("object")) {
            if (!o["object"].is_string()) {
                ctx.Error(opath + "/object", "expected the id path of an object of the prefab");
                continue;
            }
            inner = o["object"].get<std::string>();
            if (!inner.empty()) {
                // ids holds full paths: for instance "lamp1" and inner id "bulb" the key is
                // "lamp1/bulb". An object of a deeper prefab is reached alike, as "arm/bulb".
                auto it = ids.find(id + "/" + inner);
                if (it == ids.end()) {
                    ctx.Error(opath + "/object",
                              "prefab '" + prefab + "' has no object '" + inner + "'");
                    continue;
                }
                target = it->second;
            }
        }
        if (!o.contains("component") || !o["component"].is_string()) {
            ctx.Error(opath + "/component", "expected a component type name");
            continue;
        }
        const std::string typeName = o["component"].get<std::string>();
        const ComponentType* type = TypeRegistry::Global().Find(typeName);
        if (type == nullptr) {
            ctx.Error(opath + "/component", "unknown component type '" + typeName + "'");
            continue;
        }
        std::size_t index = 0;
        if (o.contains("index")) {
            if (!o["index"].is_number_unsigned()) {
                ctx.Error(opath + "/index", "expected a non-negative integer");
                continue;
            }
            index = o["index"].get<std::size_t>();
        }
        Component* component = nullptr;
        std::size_t seen = 0;
        for (const auto& c : target->components()) {
            // seen goes up just for components of the wanted type, as && skips the rest otherwise.
            // With components A, B, A and index 1 for type A, the third one is picked.
            if (&c->type() == type && seen++ == index) {
                component = c.get();
                break;
            }
        }
        const std::string where = inner.empty()
                                      ? "the root of prefab '" + prefab + "'"
                                      : "object '" + inner + "' of prefab '" + prefab + "'";
        if (component == nullptr) {
            ctx.Error(opath + "/component",
                      where + " has no component '" + typeName + "'" +
                          (index == 0 ? "" : " number " + std::to_string(index)));
            continue;
        }
        if (!o.contains("fields")) {
            ctx.Error(opath + "/fields", "expected an object of field values");
            continue;
        }
        // The prefab's own fixups have already run at the end of its BuildInto, while those queued
        // here run with the outer file's, so an overriding reference replaces the prefab's.
        type->readFields(o["fields"], *component, ctx, opath + "/fields");
    }
}
} // namespace

// Appends to built and frees the whole list on a build error, so callers should pass it empty.
// After success the objects still wait for Activate.
bool SceneLoader::Build(const std::filesystem::path& file, GameObject* parent,
                        std::vector<GameObject*>& built) {
    Json doc;
    std::string error;
    if (!ReadJsonFile(file, doc, error)) {
        Log::Error("SceneLoader: " + error);
        return false;
    }
    std::vector<std::string> errors;
    std::map<std::string, GameObject*> ids;
    std::vector<GameObject*> roots;
    BuildInto(doc, file.string(), "", errors, built, ids, roots, 0);
    // The outer parent is attached after the whole file proved good, so a failed load does not
    // touch the parent.
    if (errors.empty() && parent != nullptr) {
        for (GameObject* r : roots) {
            engine_.SetObjectParent(*r, parent, false);
        }
    }
    if (!errors.empty()) {
        for (const auto& e : errors) {
            Log::Error("SceneLoader: " + e);
        }
        Log::Error("SceneLoader: " + file.string() + " was not loaded (" +
                   std::to_string(errors.size()) + " error" + (errors.size() == 1 ? "" : "s") +
                   ")");
        Discard(built);
        return false;
    }
    // The first root leads the list (the prefab's root for LoadPrefab).
    if (!roots.empty() && !built.empty() && built.front() != roots.front()) {
        auto it = std::find(built.begin(), built.end(), roots.front());
        std::rotate(built.begin(), it, it + 1);
    }
    return true;
}

// Works in two passes over the objects. The first creates them with their components; the second
// links parents and collects roots, since a parent may come later in the file. built, ids and
// errors are shared with nested calls, while ctx and entries belong to one file. An instance's
// prefab is therefore complete, links and fixups included, before the outer file goes on.
void SceneLoader::BuildInto(const Json& doc, const std::string& fileLabel,
                            const std::string& idPrefix, std::vector<std::string>& errors,
                            std::vector<GameObject*>& built,
                            std::map<std::string, GameObject*>& ids,
                            std::vector<GameObject*>& roots, int depth) {
    ReadContext ctx(fileLabel);
    // Copies this file's messages to the shared list; it has to run on both ways out, or the
    // errors are lost and Build would take the load for a success.
    auto finish = [&] {
        for (const auto& e : ctx.errors()) {
            errors.push_back(e);
        }
    };
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.Error("", "expected an object with an array \"objects\"");
        finish();
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "objects" && it.key() != "scene" && it.key() != "comment") {
            ctx.Error("/" + it.key(), "unknown key");
        }
    }
    const Json& objects = doc["objects"];
    struct Entry {
        GameObject* object;
        std::string parent;
        std::string path;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Json& e = objects[i];
        const std::string path = "/objects/" + std::to_string(i);
        if (!e.is_object()) {
            ctx.Error(path, "expected an object");
            continue;
        }
        bool keysOk = true;
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (!IsObjectKey(it.key())) {
                ctx.Error(path + "/" + it.key(), "unknown key '" + it.key() + "'");
                keysOk = false;
            }
        }
        if (e.contains("overrides") && !e.contains("prefab")) {
            ctx.Error(path + "/overrides", "only a prefab instance has overrides");
            keysOk = false;
        }
        if (!keysOk) {
            continue;
        }
        if (!e.contains("id") || !e["id"].is_string() || e["id"].get<std::string>().empty()) {
            ctx.Error(path + "/id", "every object needs a non-empty string id");
            continue;
        }
        // The prefix keeps two instances of one prefab apart: "bulb" becomes "lamp1/bulb" and
        // "lamp2/bulb".
        const std::string id = idPrefix + e["id"].get<std::string>();
        if (ids.count(id) != 0) {
            ctx.Error(path + "/id", "duplicate object id '" + id + "'");
            continue;
        }
        GameObject* object = nullptr;
        if (e.contains("prefab")) {
            if (!e["prefab"].is_string()) {
                ctx.Error(path + "/prefab", "expected a prefab name");
                continue;
            }
            const std::string prefab = e["prefab"].get<std::string>();
            const std::filesystem::path file = engine_.ResolvePrefabPath(prefab);
            if (file.empty()) {
                ctx.Error(path + "/prefab", "no prefab named '" + prefab + "'");
                continue;
            }
            if (depth >= kMaxPrefabDepth) {
                ctx.Error(path + "/prefab", "prefabs nested too deep (a prefab contains itself?)");
                continue;
            }
            Json pdoc;
            std::string error;
            if (!ReadJsonFile(file, pdoc, error)) {
                ctx.Error(path + "/prefab", error);
                continue;
            }
            std::vector<GameObject*> proots;
            // Messages of this file stay in ctx until finish, so growth of errors during the call
            // can come from the nested files alone.
            const std::size_t before = errors.size();
            BuildInto(pdoc, file.string(), id + "/", errors, built, ids, proots, depth + 1);
            if (errors.size() != before) {
                continue;
            }
            if (proots.size() != 1) {
                ctx.Error(path + "/prefab", "prefab '" + prefab + "' must have exactly one root");
                continue;
            }
            // The prefab's root itself becomes the instance, so the keys read below change its
            // name, tag or transform, and those left out keep the prefab's values. The nested call
            // has already put it in built.
            object = proots.front();
            if (e.contains("overrides")) {
                ApplyOverrides(e["overrides"], id, prefab, *object, ids, ctx, path + "/overrides");
            }
        } else {
            std::string name = e["id"].get<std::string>();
            if (e.contains("name")) {
                if (!e["name"].is_string()) {
                    ctx.Error(path + "/name", "expected a string");
                    continue;
                }
                name = e["name"].get<std::string>();
            }
            object = &engine_.NewObject(std::move(name), true);
            // Listed at once, so Discard can free the object if something later in the load fails.
            built.push_back(object);
        }
        // An instance's root is now known by two ids, for example "lamp1" and "lamp1/base".
        ids[id] = object;
        if (e.contains("name") && e.contains("prefab")) {
            if (e["name"].is_string()) {
                object->SetName(e["name"].get<std::string>());
            } else {
                ctx.Error(path + "/name", "expected a string");
            }
        }
        if (e.contains("tag")) {
            std::string tag;
            FieldCodec<std::string>::Read(e["tag"], tag, ctx, path + "/tag");
            object->SetTag(tag);
        }
        if (e.contains("layer")) {
            int layer = 0;
            FieldCodec<int>::Read(e["layer"], layer, ctx, path + "/layer");
            if (layer < 0 || layer > 31) {
                ctx.Error(path + "/layer", "layers are 0..31");
            }
            object->SetLayer(layer);
        }
        if (e.contains("active")) {
            bool active = true;
            FieldCodec<bool>::Read(e["active"], active, ctx, path + "/active");
            // Set directly, because Activate works out the hierarchy state once the whole tree
            // stands.
            object->activeSelf_ = active;
        }
        if (e.contains("position")) {
            // Starts from the current value, so whatever Read leaves alone keeps what the object,
            // or the prefab, had.
            Vec3 v = object->transform().localPosition();
            FieldCodec<Vec3>::Read(e["position"], v, ctx, path + "/position");
            object->transform().SetLocalPosition(v);
        }
        if (e.contains("rotation")) {
            Quat q = object->transform().localRotation();
            FieldCodec<Quat>::Read(e["rotation"], q, ctx, path + "/rotation");
            object->transform().SetLocalRotation(q);
        }
        if (e.contains("scale")) {
            Vec3 v = object->transform().localScale();
            FieldCodec<Vec3>::Read(e["scale"], v, ctx, path + "/scale");
            object->transform().SetLocalScale(v);
        }
        std::string parentId;
        if (e.contains("parent") && !e["parent"].is_null()) {
            if (!e["parent"].is_string()) {
                ctx.Error(path + "/parent", "expected an object id");
            } else {
                // An empty string counts as no parent and makes the object a root.
                parentId = e["parent"].get<std::string>();
            }
        }
        // Stored before the components are read, so a fault there does not also hide errors in the
        // parent link.
        entries.push_back(Entry{object, parentId, path});

        if (e.contains("components")) {
            const Json& comps = e["components"];
            if (!comps.is_array()) {
                ctx.Error(path + "/components", "expected an array");
                continue;
            }
            for (std::size_t c = 0; c < comps.size(); ++c) {
                const Json& cj = comps[c];
                const std::string cpath = path + "/components/" + std::to_string(c);
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    ctx.Error(cpath, "expected {\"type\": \"<component type>\", ...}");
                    continue;
                }
                for (auto it = cj.begin(); it != cj.end(); ++it) {
                    if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields") {
                        ctx.Error(cpath + "/" + it.key(), "unknown key '" + it.key() + "'");
                    }
                }
                const std::string typeName = cj["type"].get<std::string>();
                const ComponentType* type = TypeRegistry::Global().Find(typeName);
                if (type == nullptr) {
                    ctx.Error(cpath + "/type", "unknown component type '" + typeName + "'");
                    continue;
                }
                if (!type->create) {
                    ctx.Error(cpath + "/type",
                              "component type '" + typeName + "' cannot be created from data");
                    continue;
                }
                std::unique_ptr<Component> component = type->create();
                // The object takes ownership, and reading goes on through the reference. Fixups
                // queued by the fields can hold addresses inside the component, so it has to stay
                // in place until RunFixups.
                Component& added = object->AttachComponent(std::move(component));
                engine_.RegisterComponent(*object, added, *type);
                if (cj.contains("enabled")) {
                    bool enabled = true;
                    FieldCodec<bool>::Read(cj["enabled"], enabled, ctx, cpath + "/enabled");
                    added.enabled_ = enabled;
                }
                if (cj.contains("fields")) {
                    type->readFields(cj["fields"], added, ctx, cpath + "/fields");
                }
            }
        }
    }

    // Ids in a file are relative to it: with prefix "lamp1/", "bulb" finds "lamp1/bulb". A prefab
    // thus finds nothing outside its own prefix.
    auto lookup = [&](const std::string& ref) -> GameObject* {
        auto it = ids.find(idPrefix + ref);
        return it == ids.end() ? nullptr : it->second;
    };
    for (const Entry& en : entries) {
        if (en.parent.empty()) {
            roots.push_back(en.object);
            continue;
        }
        GameObject* p = lookup(en.parent);
        if (p == nullptr) {
            ctx.Error(en.path + "/parent", "dangling reference to object id '" + en.parent + "'");
            continue;
        }
        // Checked against the links made so far. If A names B and B names A, A goes below B first,
        // and B's link then fails because A is already its child.
        if (p == en.object || p->IsChildOf(*en.object)) {
            ctx.Error(en.path + "/parent", "an object cannot be its own ancestor");
            continue;
        }
        engine_.SetObjectParent(*en.object, p, false);
    }
    // Runs once the file's objects and components exist, and before finish, since fixups report
    // dangling references to ctx.
    ctx.RunFixups(lookup);
    finish();
}

void SceneLoader::Discard(std::vector<GameObject*>& built) {
    std::vector<ObjectId> ids;
    for (GameObject* o : built) {
        ids.push_back(o->id());
    }
    // The whole group is marked before the first object is freed, so code that runs during freeing
    // sees all of it as going away. Objects are found again by id, because one may be gone once
    // another is freed.
    for (const ObjectId& id : ids) {
        if (GameObject* o = engine_.Get(id)) {
            o->destroying_ = true;
        }
    }
    for (const ObjectId& id : ids) {
        if (GameObject* o = engine_.Get(id)) {
            engine_.FreeObject(*o);
        }
    }
    built.clear();
}

// Expects the list from a successful Build; the objects must still be alive, as the sort reads
// through Get without a null test.
void SceneLoader::Activate(const std::vector<GameObject*>& built) {
    std::vector<ObjectId> ids;
    std::uint64_t firstSeq = ~0ULL;
    for (GameObject* o : built) {
        // The lowest sequence_ stands in for a membership test. If the built objects carry 40 to
        // 43, a parent with 12 lies outside the load and one with 41 within it.
        firstSeq = std::min(firstSeq, o->sequence_);
    }
    for (GameObject* o : built) {
        o->loading_ = false;
        o->scene_ = engine_.sceneHandle_;
        ids.push_back(o->id());
    }
    // Active-in-hierarchy for every built object first, then the created
    // calls in file order.
    std::vector<GameObject*> on, off;
    for (GameObject* o : built) {
        GameObject* p = o->parent();
        // Objects below a built parent are reached through that parent.
        const bool builtParent = p != nullptr && p->sequence_ >= firstSeq;
        if (!builtParent) {
            engine_.RecomputeActive(*o, p == nullptr || p->activeInHierarchy(), on, off);
        }
    }
    // Build may have moved the first root to the front, so the list is put back into the order of
    // sequence_.
    std::sort(ids.begin(), ids.end(), [&](const ObjectId& a, const ObjectId& b) {
        return engine_.Get(a)->sequence_ < engine_.Get(b)->sequence_;
    });
    for (const ObjectId& id : ids) {
        GameObject* o = engine_.Get(id);
        // Tested afresh for each object, since waking an earlier one may have destroyed, switched
        // off or already woken it.
        if (o != nullptr && o->activeInHierarchy() && !o->destroying_ && !o->everActive_) {
            engine_.AwakeAndEnable(*o);
        }
    }
}

} // namespace engine
