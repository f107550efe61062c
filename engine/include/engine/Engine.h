#pragma once
// The engine: owns the objects, runs the frame loop, keeps time, loads scenes.
//
// One frame, in this order:
//   1. clocks advance (real time by the frame's delta; game time by the delta,
//      capped at maximumDeltaTime, times the time scale)
//   2. a scene load requested earlier happens (old scene unloaded, new scene's
//      created/enabled calls, then the scene-loaded event)
//   3. systems' BeginFrame (input takes its queued changes here)
//   4. Start of every component enabled since the last frame
//   5. physics steps of 0.02 s from the accumulator: FixedUpdate of every
//      component, then each system's FixedStep (the simulation and its
//      contact calls), then the timed tasks waiting for that physics step
//   6. Update
//   7. timed tasks whose wait has ended
//   8. delayed and repeating calls that are due, those scheduled earlier in
//      this frame too (a zero delay fires in this pass)
//   9. LateUpdate
//  10. systems' EndFrame, then the destruction of objects destroyed this frame
//      and of those whose destruction delay has run out
// Objects and components created during a pass join from the next frame.
// Within each of FixedUpdate, Update and LateUpdate, components run by their
// type's execution order (lowest first; kExecutionOrder, default 0), then in
// the order they were created.
//
// Destruction: the whole batch of objects going at the end of the frame (a
// scene unload destroys its scene as one batch) gets OnDisable for every
// component that is enabled and active, then OnDestroy for every component,
// and only then are the objects freed, so that every call can still reach
// every object of the batch.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Reflection.h"
#include "engine/Settings.h"

namespace engine {

struct TimeState {
    double realTime = 0;         // seconds since the engine started, unscaled
    float unscaledDeltaTime = 0; // this frame's real delta
    double time = 0;             // game time (scaled)
    float deltaTime = 0;         // this frame's game delta
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    double sceneLoadTime = 0; // game time at the last scene load
    std::uint64_t frameCount = 0;
    int targetFrameRate = 60;
    double accumulator = 0;
    bool inFixedStep = false;
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1; // -1 for scenes outside the build list
    std::filesystem::path file;
};

// An engine facility that takes part in the frame (physics, audio, UI...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void EndFrame() {}
    // Called for each object just before it is freed.
    virtual void ObjectDestroyed(GameObject& /*object*/) {}
    // A component stopped or started being enabled and active (OnDisable /
    // OnEnable ran), or is about to be freed.
    virtual void ComponentEnabledChanged(Component& /*component*/, bool /*enabled*/) {}
    virtual void ComponentDestroyed(Component& /*component*/) {}
};

// What an engine holds at a moment: live objects, timed tasks (coroutines)
// still running, delayed and repeating calls still due, and objects or
// components waiting for a delayed destroy. Long runs watch these for growth.
struct EngineCounts {
    std::size_t objects = 0;
    std::size_t tasks = 0;
    std::size_t invokes = 0;
    std::size_t delayedDestroys = 0;
};

struct EngineOptions {
    std::filesystem::path assetDir = FARM_ASSET_DIR;
    std::unique_ptr<Settings> settings; // an in-memory store when empty
    std::uint64_t seed = 0x5eed;
    std::vector<std::string> buildList = {"Garage", "Desert", "A_MainMap"};
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the last one created and still alive).
    static Engine& Current();
    static Engine* CurrentOrNull();

    // ---- Frame loop
    void Frame(float realDelta);
    // One frame at the target frame rate.
    void Frame();
    void RunFrames(int frames);
    // Runs frames at the target frame rate until `seconds` of real time passed.
    void RunFor(double seconds);
    float frameDelta() const;

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    // Game time as seen by the code running now (fixed time inside a physics step).
    double Now() const { return time_.inFixedStep ? time_.fixedTime : time_.time; }
    double timeSinceLevelLoad() const { return Now() - time_.sceneLoadTime; }

    // ---- Objects
    GameObject& CreateObject(std::string name = "GameObject");
    GameObject* Get(ObjectId id) const;
    Component* Get(ComponentId id) const;
    // Deferred to the end of the frame; the object and its children get no
    // further calls but OnDisable (enabled and active components) and
    // OnDestroy.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys after `seconds` of game time (frozen at time scale 0), at the
    // end of the first frame whose game time reaches it; zero or less is the
    // plain Destroy. The object lives on until then: other calls may still
    // destroy it earlier.
    void Destroy(GameObject* object, float seconds);
    void Destroy(Component* component, float seconds);
    // Keeps the object's root alive across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    // First active object with that name, in scene order.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> AllObjects(bool includeInactive = true) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Copies a hierarchy; the copy is named "<name>(Clone)"; references
    // inside the copied hierarchy point to the copies.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // The same, with the copy placed at a world position and rotation before
    // its created calls run.
    GameObject& Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    std::size_t objectCount() const { return liveObjects_; }
    EngineCounts counts() const;

    // ---- Scenes
    // Requests a load at the start of the next frame. The argument is a scene
    // of the build list, a scene file name under assets/scenes, or a path to a
    // scene file. False (and an error line) when no such scene exists.
    bool LoadScene(std::string_view scene);
    bool LoadScene(int buildIndex);
    // Loads at once (start-up and tests). False when the file is broken: the
    // current scene then stays as it was.
    bool LoadSceneNow(std::string_view scene);
    const SceneInfo& activeScene() const { return activeScene_; }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int BuildIndexOf(std::string_view name) const;
    Event<const SceneInfo&> sceneLoaded{"sceneLoaded"};
    // Builds a prefab file into the active scene; nullptr when broken.
    GameObject* LoadPrefab(std::string_view prefab, GameObject* parent = nullptr);
    // The same, with the prefab's root placed at a world position and
    // rotation before its created calls run.
    GameObject* LoadPrefab(std::string_view prefab, const Vec3& position, const Quat& rotation,
                           GameObject* parent = nullptr);
    std::filesystem::path ResolveScenePath(std::string_view scene) const;
    std::filesystem::path ResolvePrefabPath(std::string_view prefab) const;

    // ---- Application
    void SetApplicationPaused(bool paused);
    // Process-start hooks, run by RunProcessStartHooks before the first scene.
    static void AddProcessStartHook(std::string name, std::function<void(Engine&)> hook);
    void RunProcessStartHooks();

    Settings& settings() { return *settings_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    const std::filesystem::path& assetDir() const { return assetDir_; }

    template <class S> S& AddSystem(std::unique_ptr<S> system);
    template <class S> S* GetSystem() const;
    // The system of type S, created (default-constructed) on first use.
    template <class S> S& GetOrAddSystem();

    // The application asked to quit (the executable ends its loop).
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- Used by components (through Component's members)
    TaskRef StartTask(Component& owner, Task task);
    void StopTask(TaskRef task);
    void StopTasksOf(const Component& owner);
    bool TaskRunning(TaskRef task) const;
    // The physics step after whose simulation a wait for the physics step
    // begun now ends (the step under way when called from FixedUpdate).
    std::uint64_t FixedStepToWaitFor() const {
        return inFixedUpdatePass_ ? fixedSteps_ : fixedSteps_ + 1;
    }
    void AddInvoke(Component& owner, std::string_view method, float delay, float rate, bool repeat);
    void CancelInvokes(const Component& owner, std::string_view method, bool all);
    bool HasInvoke(const Component& owner, std::string_view method, bool any) const;
    void SetComponentEnabled(Component& component, bool enabled);
    void SetObjectActive(GameObject& object, bool active);
    void SetObjectParent(GameObject& object, GameObject* parent, bool worldPositionStays);
    Component& AddComponentTo(GameObject& object, std::unique_ptr<Component> component,
                              const ComponentType& type);

    // ---- Transform changes (followers such as the physics world visit only
    // the objects that changed). While tracking is on, every object whose
    // transform, parent or layer changed is noted once until taken.
    void TrackTransformChanges(bool on);
    bool trackingTransformChanges() const { return trackChanges_; }
    void NoteTransformChanged(GameObject& object);
    // Moves the noted objects into `out` (cleared first) and forgets them.
    void TakeChangedObjects(std::vector<ObjectId>& out);

private:
    friend class SceneLoader;
    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 0;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        std::uint32_t generation = 0;
    };
    struct TaskRecord {
        std::uint64_t id;
        ComponentId owner;
        Task::Handle handle;
        bool running = false;
        bool dead = false;
    };
    struct InvokeRecord {
        std::uint64_t id;
        ComponentId owner;
        std::string method;
        std::function<void(Component&)> call;
        double next;
        double period; // < 0: once
        bool dead = false;
    };
    struct TimedDestroy {
        ObjectId object;       // the object to destroy, or
        ComponentId component; // the component
        double due;
    };

    GameObject& NewObject(std::string name, bool loading);
    void RegisterComponent(GameObject& object, Component& component, const ComponentType& type);
    void ActivateHierarchy(GameObject& root);
    void DeactivateHierarchy(GameObject& root);
    void RefreshActive(GameObject& root);
    void RecomputeActive(GameObject& object, bool parentActive, std::vector<GameObject*>& turnedOn,
                         std::vector<GameObject*>& turnedOff);
    void AwakeAndEnable(GameObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RunPendingStarts();
    void RunPass(std::vector<Component*>& list, std::uint8_t pass);
    void RunTasks();
    void RunFixedStepTasks();
    bool TaskOwnerGone(const TaskRecord& task) const;
    void RunInvokes();
    void RunTimedDestroys();
    void ProcessDestroyQueue();
    void FreeObject(GameObject& object);
    void FreeComponent(Component& component);
    void DestroyBatch(const std::vector<ObjectId>& roots);
    void DestroyAllRoots(bool keptToo);
    void CollectTree(GameObject& object, std::vector<GameObject*>& out);
    void CompactPassLists();
    bool DoLoadScene(const std::filesystem::path& file, const std::string& name, int index);
    void UnloadSceneObjects();
    GameObject& CopyHierarchy(const GameObject& original, GameObject* parent, const Vec3* position,
                              const Quat* rotation);
    GameObject* LoadPrefabAt(std::string_view prefab, GameObject* parent, const Vec3* position,
                             const Quat* rotation);
    void AddToPassList(std::vector<Component*>& list, Component& component);
    void JoinDeferredPassEntries();
    void ResumeTask(std::size_t index);
    std::uint32_t NextGeneration();
    void DetachFromParent(GameObject& object);
    std::uint64_t NextTaskId() { return ++taskIds_; }

    std::filesystem::path assetDir_;
    std::unique_ptr<Settings> settings_;
    Random random_;
    Input input_;
    TimeState time_;
    std::vector<std::string> buildList_;
    SceneInfo activeScene_;
    std::uint32_t sceneHandle_ = 1;
    bool pendingLoad_ = false;
    std::filesystem::path pendingFile_;
    std::string pendingName_;
    int pendingIndex_ = -1;

    std::vector<ObjectSlot> objects_;
    std::vector<std::uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<std::uint32_t> freeComponents_;
    std::size_t liveObjects_ = 0;
    std::uint64_t sequence_ = 0;

    std::vector<Component*> fixedList_, updateList_, lateList_;
    bool passListsDirty_ = false;
    // The pass list being run, and the components that joined it during the
    // run at a place before its end (inserted when the run is over).
    std::vector<Component*>* runningList_ = nullptr;
    std::vector<std::pair<std::vector<Component*>*, Component*>> deferredPassEntries_;
    bool inFixedUpdatePass_ = false;
    std::uint64_t fixedSteps_ = 0; // physics steps begun so far
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<ComponentId> pendingStarts_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ComponentId> componentDestroyQueue_;
    std::vector<TaskRecord> tasks_;
    std::uint64_t taskIds_ = 0;
    std::vector<InvokeRecord> invokes_;
    std::uint64_t invokeIds_ = 0;

    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
    Engine* previous_ = nullptr;
    bool quitRequested_ = false;
    bool trackChanges_ = false;
    std::vector<ObjectId> changedObjects_;
};

// ---- Static access for game code (through the current engine)
namespace Time {
float time();
float deltaTime();
float unscaledTime();
float unscaledDeltaTime();
float realtimeSinceStartup();
float timeSinceLevelLoad();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
std::uint64_t frameCount();
} // namespace Time

namespace Application {
int targetFrameRate();
void SetTargetFrameRate(int fps);
void Quit();
} // namespace Application

namespace SceneManager {
bool LoadScene(std::string_view name);
bool LoadScene(int buildIndex);
const std::string& ActiveSceneName();
int ActiveSceneIndex();
} // namespace SceneManager

inline Settings& Prefs() {
    return Engine::Current().settings();
}
inline Random& Rng() {
    return Engine::Current().random();
}
inline GameObject* FindObject(std::string_view name) {
    return Engine::Current().Find(name);
}
inline void Destroy(GameObject* object) {
    Engine::Current().Destroy(object);
}
inline void Destroy(Component* component) {
    Engine::Current().Destroy(component);
}
inline void Destroy(GameObject* object, float seconds) {
    Engine::Current().Destroy(object, seconds);
}
inline void Destroy(Component* component, float seconds) {
    Engine::Current().Destroy(component, seconds);
}
inline void DontDestroyOnLoad(GameObject& object) {
    Engine::Current().DontDestroyOnLoad(object);
}

// ---- Templates

template <class T, class... Args> T& GameObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    engine_->AddComponentTo(*this, std::move(component), TypeOf<T>());
    return ref;
}

template <class T> T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed()) {
            continue;
        }
        if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroyed()) {
            continue;
        }
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) {
        return out;
    }
    for (T* t : GetComponents<T>()) {
        out.push_back(t);
    }
    for (const ObjectId& id : children_) {
        if (GameObject* ch = engine_->Get(id)) {
            for (T* t : ch->GetComponentsInChildren<T>(includeInactive)) {
                out.push_back(t);
            }
        }
    }
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent()) {
        if (T* t = o->GetComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* o : AllObjects(includeInactive)) {
        for (T* t : o->GetComponents<T>()) {
            if (includeInactive || t->enabled()) {
                out.push_back(t);
            }
        }
    }
    return out;
}

template <class T> T* Engine::FindObjectOfType(bool includeInactive) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class S> S& Engine::AddSystem(std::unique_ptr<S> system) {
    S& ref = *system;
    systems_.emplace_back(std::type_index(typeid(S)), std::move(system));
    return ref;
}

template <class S> S& Engine::GetOrAddSystem() {
    if (S* s = GetSystem<S>()) {
        return *s;
    }
    return AddSystem(std::make_unique<S>());
}

template <class S> S* Engine::GetSystem() const {
    for (const auto& [type, system] : systems_) {
        if (type == std::type_index(typeid(S))) {
            return static_cast<S*>(system.get());
        }
    }
    return nullptr;
}

} // namespace engine
