#pragma once
// Liveness-checked handles to objects and components: an index into the
// engine's table and a generation. Generations are unique for the whole
// process, so a handle never resolves to a later object in the same slot,
// nor to an object of another engine instance. Once the object or component
// is destroyed, the handle reads as absent.
#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine {

class GameObject;
class Component;

struct ObjectId {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;
    constexpr bool valid() const { return generation != 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

struct ComponentId {
    std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t generation = 0;
    constexpr bool valid() const { return generation != 0; }
    constexpr bool operator==(const ComponentId&) const = default;
};

// Resolve through the current engine; nullptr when absent.
GameObject* ResolveObject(ObjectId id);
Component* ResolveComponent(ComponentId id);

// A reference to a scene object.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const GameObject* object);
    ObjectRef(const GameObject& object) : ObjectRef(&object) {}
    explicit ObjectRef(ObjectId id) : id_(id) {}

    GameObject* get() const { return id_.valid() ? ResolveObject(id_) : nullptr; }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_; }

private:
    ObjectId id_;
};

// A reference to a component of type T (or derived from it).
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* component);
    Ref(const T& component) : Ref(&component) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    ComponentId id() const { return id_; }
    void reset() { id_ = {}; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }

    // Used by the scene loader after it has checked the type.
    static Ref FromId(ComponentId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

private:
    ComponentId id_;
};

} // namespace engine
