#pragma once
// Builds objects from a scene or prefab file, in phases: create the objects,
// create the components and apply their fields through the per-type field
// tables, resolve references, and (Activate) run the created calls in file
// order. Any error (unknown component type, unknown field, wrong type,
// dangling reference, bad JSON) is logged with the file and the JSON path and
// nothing of the file is kept.
//
// File layout:
// { "objects": [ { "id": "splash",            (unique in the file)
//                  "name": "FakeSplash",      (default: the id)
//                  "tag": "Untagged", "layer": 0, "active": true,
//                  "parent": "<id>",
//                  "position": [x,y,z], "rotation": [x,y,z] (Euler degrees),
//                  "scale": [x,y,z],
//                  "prefab": "<prefab name>",  (builds that prefab here; the
//                                               entry's values override its root;
//                                               its objects are "<id>/<inner id>")
//                  "overrides": [ ... ],       (prefab instances only, see below)
//                  "components": [ { "type": "<registered type>", "enabled": true,
//                                    "fields": { ... } } ] } ] }
// Field values are read by the field codecs (FieldCodecs.h); numbers must be
// finite (also in positions, rotations and scales) and keep their field's
// limits (a body's mass above 0; drags, sizes and radii at least 0).
//
// Overrides of a prefab instance set editor values of the components inside
// it, on its root and on its inner objects (nested prefabs included):
//   "overrides": [ { "object": "pipe",          (the object's id in the prefab;
//                                                in a nested prefab "bin/body";
//                                                "" or left out: the root)
//                    "component": "<type>",     (the component of that type)
//                    "index": 0,                (which one of that type; default 0)
//                    "fields": { "speed": 3,
//                                "grainParent": {"ref": "wheatPile"} } } ]
// The fields are read as in "components" and replace the prefab's values (an
// array replaces the whole array). References in them resolve in the file
// that holds the instance: scene objects by their id, the instance's own
// objects as "<instance id>/<inner id>". An unknown object path, component or
// field, or a value of the wrong type, is an error like any other.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Reflection.h"

namespace engine {

class Engine;
class GameObject;

class SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    // Builds every object of `file` (inactive, not yet part of the scene);
    // roots go below `parent` when given. On success `built` holds the
    // objects in file order (the first root first) and true is returned.
    bool Build(const std::filesystem::path& file, GameObject* parent,
               std::vector<GameObject*>& built);
    // Makes the built objects part of the scene and runs their created calls.
    void Activate(const std::vector<GameObject*>& built);

private:
    void BuildInto(const Json& doc, const std::string& fileLabel, const std::string& idPrefix,
                   std::vector<std::string>& errors, std::vector<GameObject*>& built,
                   std::map<std::string, GameObject*>& ids, std::vector<GameObject*>& roots,
                   int depth);
    void Discard(std::vector<GameObject*>& built);

    Engine& engine_;
};

} // namespace engine
