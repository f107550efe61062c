#pragma once
// Base class of every component. The engine calls the lifecycle hooks below;
// each call is guarded, so a failure is logged and the frame goes on.
//
// Lifecycle, in order:
//   Awake      once, when the object is first active (for a loaded scene:
//              for every active object before any Start of that scene)
//   OnEnable   each time the component becomes enabled and active
//   Start      once, at the start of the first frame after it became enabled
//   FixedUpdate / Update / LateUpdate   each physics step / frame / late frame,
//              only after Start
//   OnApplicationPause(bool)  when the app is paused or resumed
//   OnDisable  each time it stops being enabled and active, also just before
//              OnDestroy when it is destroyed while enabled and active
//   OnDestroy  once, when the object is destroyed (also when its scene unloads)
// Lifecycle overrides must be public so that the engine can see which passes
// a type takes part in.
//
// Execution order: within FixedUpdate, Update and LateUpdate, components run
// by their type's `static constexpr int kExecutionOrder` (lowest first,
// default 0), and in creation order within the same value. A type that must
// see every other component's work of the pass (a camera rig that overrides
// the others' camera placement in LateUpdate) uses kRunLast.
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Handles.h"

namespace engine {

class ComponentType;
class Collider;
struct Collision;

// Execution orders for kExecutionOrder.
inline constexpr int kRunFirst = -1000;
inline constexpr int kRunLast = 1000;

enum PassBits : std::uint8_t {
    kPassFixedUpdate = 1,
    kPassUpdate = 2,
    kPassLateUpdate = 4,
};

class Component {
public:
    Component() = default;
    // Copies keep the editor values only; the engine state starts afresh.
    Component(const Component&) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}
    // Contacts and trigger volumes (from the physics system), delivered to the
    // components on the collider's object and on its body's object.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Engine& engine() const { return owner_->engine(); }
    ComponentId id() const { return id_; }
    const ComponentType& type() const { return *type_; }
    const std::string& name() const { return owner_->name(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }
    bool destroyed() const { return destroyed_; }

    // Timed tasks.
    TaskRef StartCoroutine(Task task);
    void StopCoroutine(TaskRef task);
    void StopAllCoroutines();
    bool IsRunning(TaskRef task) const;

    // Delayed and repeating calls of a method from this type's method table,
    // in game time. A call fires in the first delayed-call pass (after the
    // timed tasks, before LateUpdate) whose game time has reached it, the
    // pass of the frame that scheduled it included: InvokeRepeating(m, 0, p)
    // called in Awake, Start, Update or a task fires the first call in the
    // same frame, then every p seconds. Calls scheduled in LateUpdate or by a
    // delayed call itself fire from the next frame's pass. A repeating call
    // fires once for every period that has elapsed, so a long frame fires
    // several in a row (in order).
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    template <class T> T* GetComponent() const { return owner_->GetComponent<T>(); }

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneLoader;
    GameObject* owner_ = nullptr;
    ComponentId id_{};
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool pendingStart_ = false;
    bool inActiveSet_ = false; // OnEnable ran and OnDisable not since
    std::uint8_t passes_ = 0;
};

template <class T> Ref<T>::Ref(const T* component) {
    if (component == nullptr) {
        return;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        id_ = static_cast<const Component*>(component)->id();
    } else if (auto* c = dynamic_cast<const Component*>(component)) {
        id_ = c->id();
    }
}

template <class T> T* Ref<T>::get() const {
    if (!id_.valid()) {
        return nullptr;
    }
    Component* c = ResolveComponent(id_);
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}

} // namespace engine
