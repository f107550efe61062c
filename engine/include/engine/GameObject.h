#pragma once
// A scene object: name, tag, layer, active flag, hierarchy, transform and the
// components it owns.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handles.h"
#include "engine/Transform.h"

namespace engine {

class Engine;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    ObjectId id() const { return id_; }
    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Layers are 0..31; other values are clamped.
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;
    // Keeps the world pose unless worldPositionStays is false.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<ObjectId>& childIds() const { return children_; }
    std::vector<GameObject*> children() const;
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t index) const;
    GameObject* root();
    // Finds a descendant by a path of names separated by '/', inactive ones too.
    GameObject* Find(std::string_view path) const;
    bool IsChildOf(const GameObject& ancestor) const;

    // True once Destroy was called (the object goes at the end of the frame).
    bool destroying() const { return destroying_; }
    bool keptAcrossScenes() const { return keep_; }
    // The scene the object belongs to (0 for objects kept across scenes).
    std::uint32_t sceneHandle() const { return scene_; }

    template <class T, class... Args> T& AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    friend class SceneLoader;
    GameObject(Engine& engine, std::string name);

    Component& AttachComponent(std::unique_ptr<Component> component);

    Engine* engine_;
    ObjectId id_{};
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool everActive_ = false;
    bool destroying_ = false;
    bool keep_ = false;
    bool loading_ = false; // built by the scene loader, not yet part of the scene
    bool changeNoted_ = false; // in the engine's list of changed objects
    std::uint32_t scene_ = 0;
    std::uint64_t sequence_ = 0; // creation order (scene file order for loaded scenes)
    ObjectId parent_{};
    std::vector<ObjectId> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
