/*
 * Owns the objects, components, tasks, delayed calls and systems of a game and steps them in a
 * fixed order each frame. Ids pair a slot index with a generation, so an id may outlive what it
 * names and then resolves to null. Destroy only marks and queues; memory goes in
 * ProcessDestroyQueue, at the end of the frame or when a scene is torn down, which keeps the raw
 * pointers in the pass lists usable while a pass runs. Game code may add, disable or destroy
 * things during nearly any call, so loops here use indices and look things up again afterwards.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_set>

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Threading.h"
#include "engine/ui/UiRevision.h"

namespace engine {

namespace {
// The engine that ids resolve against and that the free functions at the end of the file act on;
// null while no engine exists.
Engine* g_current = nullptr;
// Every engine alive, in creation order: the current one is the last.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}
// Shared by all engines, so an id handed out by one does not match a slot of another, short of the
// counter wrapping round.
std::atomic<std::uint32_t> g_generation{0};

struct StartHook {
    std::string name;
    std::function<void(Engine&)> hook;
};
std::vector<StartHook>& StartHooks() {
    // Built on first use, so a hook may be registered during static initialisation, before any
    // engine exists.
    static std::vector<StartHook> hooks;
    return hooks;
}

// Builds the label for logged errors, such as "Door.Start on 'Gate'". It reads the type and the
// owner, so the component must have been through RegisterComponent.
std::string Where(const Component& c, const char* call) {
    std::string s = c.type().name;
    s += ".";
    s += call;
    s += " on '";
    s += c.gameObject().name();
    s += "'";
    return s;
}
} // namespace

GameObject* ResolveObject(ObjectId id) {
    return g_current != nullptr ? g_current->Get(id) : nullptr;
}
Component* ResolveComponent(ComponentId id) {
    return g_current != nullptr ? g_current->Get(id) : nullptr;
}

Engine::Engine(EngineOptions options)
    : assetDir_(std::move(options.assetDir)), settings_(std::move(options.settings)),
      random_(options.seed), buildList_(std::move(options.buildList)) {
    RecordMainThread();
    // Without settings from the caller the engine falls back on a backend kept in memory.
    if (!settings_) {
        settings_ = std::make_unique<Settings>(MakeMemorySettingsBackend());
    }
    // A new engine takes over as the current one at once; the destructor hands the role back
    // through LiveEngines.
    previous_ = g_current;
    g_current = this;
    LiveEngines().push_back(this);
}

Engine::~Engine() {
    // Everything goes, kept objects too; each gets its OnDisable and OnDestroy.
    DestroyAllRoots(true);
    // A coroutine frame is freed only through its handle, so every record left is destroyed here,
    // ended or not. The objects went first, because their OnDisable and OnDestroy calls may still
    // use tasks.
    for (auto& t : tasks_) {
        if (t.handle) {
            t.handle.destroy();
        }
    }
    tasks_.clear();
    // Systems go after the objects, since freeing a component or an object calls into each of
    // them.
    systems_.clear();
    // The last one created and still alive becomes current, also when the
    // engines are destroyed out of creation order.
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // With engines A, B and C, destroying B leaves C current; destroying C after that makes A
    // current.
    if (g_current == this) {
        g_current = live.empty() ? nullptr : live.back();
    }
}

Engine& Engine::Current() {
    // Calling this without a live engine is a programming error; CurrentOrNull is for callers that
    // may run without one.
    assert(g_current != nullptr && "no engine");
    return *g_current;
}
Engine* Engine::CurrentOrNull() {
    return g_current;
}

// Zero marks a free slot, so it is never given out: when the counter wraps from 4294967295 to 0,
// the next value, 1, is used.
std::uint32_t Engine::NextGeneration() {
    std::uint32_t g = ++g_generation;
    if (g == 0) {
        g = ++g_generation;
    }
    return g;
}

// ---------------------------------------------------------------- frame loop

float Engine::frameDelta() const {
    // A target of zero or less means no set rate and counts as 60, giving steps of 1/60 second.
    const int fps = time_.targetFrameRate > 0 ? time_.targetFrameRate : 60;
    return 1.0f / static_cast<float>(fps);
}

void Engine::Frame() {
    Frame(frameDelta());
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Frame();
    }
}

// Runs whole frames until real time reaches the end, so it may overshoot by part of a frame. Zero
// or negative seconds run none. The small margin keeps a rounding error from adding a frame.
void Engine::RunFor(double seconds) {
    const double end = time_.realTime + seconds - 1e-9;
    while (time_.realTime < end) {
        Frame();
    }
}

void Engine::Frame(float realDelta) {
    ENGINE_ASSERT_MAIN_THREAD();
    // The negated comparison also catches not-a-number. A bad delta counts as 0: the frame still
    // runs, but time stands still in it.
    if (!(realDelta >= 0) || !std::isfinite(realDelta)) {
        realDelta = 0;
    }
    ++time_.frameCount;
    time_.realTime += realDelta;
    time_.unscaledDeltaTime = realDelta;
    // timeScale can be written directly through time(), so a negative or not-a-number scale is
    // treated as a pause here as well.
    const float scale = time_.timeScale > 0 ? time_.timeScale : 0.0f;
    // The cap applies before the scale. With a maximum of 0.25, a real delta of 2 seconds at scale
    // 0.5 gives 0.125; realTime and unscaledDeltaTime still take the full 2.
    time_.deltaTime = std::min(realDelta, time_.maximumDeltaTime) * scale;
    time_.time += time_.deltaTime;

    if (pendingLoad_) {
        // Dropped before the load, so a LoadScene made while the new scene wakes stays queued for
        // the next frame.
        pendingLoad_ = false;
        DoLoadScene(pendingFile_, pendingName_, pendingIndex_);
    }

    input_.BeginFrame();
    for (std::size_t si = 0; si < systems_.size(); ++si) {
        // The system is fetched by index and held by pointer: a hook may add a system and make the
        // vector grow, which moves the entries but not the systems themselves.
        EngineSystem* system = systems_[si].second.get();
        Guard("system BeginFrame", [&] { system->BeginFrame(); });
    }

    // Starts come before the physics steps and Update, because RunPass skips components that have
    // not started. One added during Update therefore gets its Start and first Update in the next
    // frame.
    RunPendingStarts();

    // Physics steps.
    time_.accumulator += time_.deltaTime;
    // The most steps one capped frame can need: a maximum of 0.1 with steps of 0.02 gives 5. The
    // small subtraction keeps a quotient a hair above 5 from rounding up to 6.
    const int maxSteps =
        static_cast<int>(std::ceil(time_.maximumDeltaTime / time_.fixedDeltaTime - 1e-6f));
    int steps = 0;
    const double epsilon = 1e-7;
    // A frame of 0.05 with steps of 0.02 runs two and carries 0.01 over. The epsilon lets a sum
    // that rounding left just short of a step still take it.
    while (time_.accumulator + epsilon >= time_.fixedDeltaTime && steps < maxSteps) {
        time_.accumulator -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        // While this is set, Time::deltaTime returns the fixed step, so code shared by Update and
        // FixedUpdate reads the right one.
        time_.inFixedStep = true;
        // Counted before the pass, as RunFixedStepTasks compares the step a task waits for with
        // this number.
        ++fixedSteps_;
        inFixedUpdatePass_ = true;
        RunPass(fixedList_, kPassFixedUpdate);
        inFixedUpdatePass_ = false;
        for (std::size_t si = 0; si < systems_.size(); ++si) {
            EngineSystem* system = systems_[si].second.get();
            Guard("system FixedStep", [&] { system->FixedStep(time_.fixedDeltaTime); });
        }
        // Runs after every system has taken its step, so a resumed task sees the outcome of the
        // step it waited for.
        RunFixedStepTasks();
        time_.inFixedStep = false;
        ++steps;
    }
    if (steps == maxSteps && time_.accumulator >= time_.fixedDeltaTime) {
        time_.accumulator = 0; // too far behind: drop the rest
    }
    // The epsilon above can take a step slightly too early and leave a tiny negative rest.
    if (time_.accumulator < 0) {
        time_.accumulator = 0;
    }

    // Tasks and invokes run between Update and LateUpdate, so LateUpdate sees what all three did
    // in this frame.
    RunPass(updateList_, kPassUpdate);
    RunTasks();
    RunInvokes();
    RunPass(lateList_, kPassLateUpdate);

    for (std::size_t si = 0; si < systems_.size(); ++si) {
        EngineSystem* system = systems_[si].second.get();
        Guard("system EndFrame", [&] { system->EndFrame(); });
    }
    // Due timed destroys only join the queue, so they run before it is processed and go in this
    // same frame. Compaction comes last because freeing leaves null entries in the pass lists.
    RunTimedDestroys();
    ProcessDestroyQueue();
    CompactPassLists();
}

// Runs one kind of update over the components that are started, enabled and on an active object.
// Each is tested just before its call, so one that an earlier component disabled or destroyed in
// this pass is skipped.
void Engine::RunPass(std::vector<Component*>& list, std::uint8_t pass) {
    // Components added during the pass are past `n` (or wait in
    // deferredPassEntries_) and join the next pass.
    runningList_ = &list;
    struct EndRun {
        Engine& e;
        // A destructor does this so that the list is released and the waiting components join on
        // every way out of the pass.
        ~EndRun() {
            e.runningList_ = nullptr;
            e.JoinDeferredPassEntries();
        }
    } endRun{*this};
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Null entries belong to components freed since the last compaction.
        if (c == nullptr || !c->started_ || !c->enabled_ || c->destroyed_ ||
            !c->owner_->activeInHierarchy_ || c->owner_->destroying_) {
            continue;
        }
        // Caught per component, so one that throws does not cost the others their turn. The label
        // is built only after a throw, which spares the string work on ordinary calls.
        try {
            switch (pass) {
            case kPassFixedUpdate:
                c->FixedUpdate();
                break;
            case kPassUpdate:
                c->Update();
                break;
            default:
                c->LateUpdate();
                break;
            }
        } catch (...) {
            // `c` may have been freed only at the end of the frame, so it is alive here.
            const char* call = pass == kPassFixedUpdate ? "FixedUpdate"
                               : pass == kPassUpdate    ? "Update"
                                                        : "LateUpdate";
            Log::Error(Where(*c, call) + ": " + DescribeException(std::current_exception()));
        }
    }
}

void Engine::RunPendingStarts() {
    if (pendingStarts_.empty()) {
        return;
    }
    std::vector<ComponentId> starting;
    // Swapped out first: a Start that adds or enables components queues them in the fresh list,
    // and they start in the next frame.
    starting.swap(pendingStarts_);
    for (const ComponentId& id : starting) {
        // Looked up by id, because the component may have been freed since it was queued.
        Component* c = Get(id);
        if (c == nullptr) {
            continue;
        }
        // Cleared even when the component is skipped below; EnableComponent would otherwise never
        // queue it again.
        c->pendingStart_ = false;
        if (c->started_ || c->destroyed_ || !c->enabled_ || !c->owner_->activeInHierarchy_ ||
            c->owner_->destroying_) {
            continue; // re-queued when it is enabled again
        }
        // Set before the call, so a Start that throws is not repeated, and one that disables and
        // enables its own component does not queue itself a second time.
        c->started_ = true;
        Guard(Where(*c, "Start"), [c] { c->Start(); });
    }
}

// Keeps each pass list in execution order (creation order within one order).
// The usual case, a component of the highest order so far, is an append; a
// lower one goes before the higher ones (a few kRunLast components at the
// end), or after the run when it joins the list being run.
void Engine::AddToPassList(std::vector<Component*>& list, Component& c) {
    const int order = c.type_->executionOrder;
    auto pos = list.end();
    // Walks back over null entries and higher orders. With orders 0, 0, 100 in the list, a new 0
    // stops behind the second 0 and goes in before the 100; stopping at equal orders keeps
    // creation order among them.
    while (pos != list.begin()) {
        const Component* prev = *(pos - 1);
        if (prev != nullptr && prev->type_->executionOrder <= order) {
            break;
        }
        --pos;
    }
    if (pos == list.end()) {
        list.push_back(&c);
    } else if (runningList_ == &list) {
        // Inserting into the list being run would shift later entries, and the pass would call one
        // component twice. Appending is harmless, since the pass stops at the length it began
        // with.
        deferredPassEntries_.emplace_back(&list, &c);
    } else {
        list.insert(pos, &c);
    }
}

void Engine::JoinDeferredPassEntries() {
    if (deferredPassEntries_.empty()) {
        return;
    }
    // A component freed meanwhile was dropped from the deferred list.
    auto joining = std::move(deferredPassEntries_);
    // A moved-from vector has no promised contents, so it is emptied explicitly. runningList_ is
    // already null here, so the entries go straight into their lists.
    deferredPassEntries_.clear();
    for (const auto& [list, c] : joining) {
        AddToPassList(*list, *c);
    }
}

// Must run outside the passes: removing entries shifts the indices a pass walks by.
void Engine::CompactPassLists() {
    if (!passListsDirty_) {
        return;
    }
    passListsDirty_ = false;
    for (auto* list : {&fixedList_, &updateList_, &lateList_}) {
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    }
}

// ---------------------------------------------------------------- objects

GameObject& Engine::NewObject(std::string name, bool loading) {
    // Takes a free slot before growing the table. If slot 7 is freed at generation 41 and reused
    // at 60, an old id of 7 and 41 no longer matches and resolves to null. The GameObject sits on
    // the heap, so references to it survive the table growing.
    std::uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    ObjectSlot& slot = objects_[index];
    slot.generation = NextGeneration();
    slot.object.reset(new GameObject(*this, std::move(name)));
    GameObject& o = *slot.object;
    o.id_ = ObjectId{index, slot.generation};
    // Slots are reused, so their index says nothing about age; this number gives the creation
    // order that Find and AllObjects go by.
    o.sequence_ = ++sequence_;
    // A loading object is hidden from Find and AllObjects and receives no Awake until whoever
    // builds it clears the flag and activates it.
    o.loading_ = loading;
    o.scene_ = sceneHandle_;
    ++liveObjects_;
    return o;
}

GameObject& Engine::CreateObject(std::string name) {
    ENGINE_ASSERT_MAIN_THREAD();
    GameObject& o = NewObject(std::move(name), false);
    // Makes the object active at once. It has no components yet, so no calls run; those added
    // later are woken by AddComponentTo.
    ActivateHierarchy(o);
    return o;
}

GameObject* Engine::Get(ObjectId id) const {
    if (id.index >= objects_.size()) {
        return nullptr;
    }
    const ObjectSlot& slot = objects_[id.index];
    // A freed slot has generation 0, which matches no id that was given out.
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* Engine::Get(ComponentId id) const {
    if (id.index >= components_.size()) {
        return nullptr;
    }
    const ComponentSlot& slot = components_[id.index];
    return slot.generation == id.generation ? slot.component : nullptr;
}

// Hands the component to its object, registers it and, if the object is live, runs Awake and
// OnEnable before returning. On an inactive or loading object those calls wait for AwakeAndEnable.
// Start never runs in here; it is queued.
Component& Engine::AddComponentTo(GameObject& object, std::unique_ptr<Component> component,
                                  const ComponentType& type) {
    Component& c = object.AttachComponent(std::move(component));
    RegisterComponent(object, c, type);
    ui::NoteUiChanged();
    if (object.activeInHierarchy_ && !object.loading_ && !object.destroying_) {
        // Set before the call so that an Awake which switches its own object off and on again does
        // not get a second Awake.
        c.awoken_ = true;
        Guard(Where(c, "Awake"), [&c] { c.Awake(); });
        // Tested again because Awake may have destroyed or disabled the component, or deactivated
        // the object.
        if (!c.destroyed_ && c.enabled_ && object.activeInHierarchy_) {
            EnableComponent(c);
        }
    }
    return c;
}

// Gives the component its slot, id, owner and type, then enters it in the list of each pass its
// type takes part in. The type must be set first, as AddToPassList reads the execution order from
// it. The slot holds a plain pointer; the object owns the component.
void Engine::RegisterComponent(GameObject& object, Component& c, const ComponentType& type) {
    std::uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(components_.size());
        components_.emplace_back();
    }
    ComponentSlot& slot = components_[index];
    slot.generation = NextGeneration();
    slot.component = &c;
    c.owner_ = &object;
    c.id_ = ComponentId{index, slot.generation};
    c.type_ = &type;
    c.passes_ = type.passes;
    if (c.passes_ & kPassFixedUpdate) {
        AddToPassList(fixedList_, c);
    }
    if (c.passes_ & kPassUpdate) {
        AddToPassList(updateList_, c);
    }
    if (c.passes_ & kPassLateUpdate) {
        AddToPassList(lateList_, c);
    }
}

// inActiveSet_ makes OnEnable and OnDisable alternate: a second enable without a disable between
// them returns here. Callers check beforehand that the object is active and Awake has run.
void Engine::EnableComponent(Component& c) {
    if (c.inActiveSet_) {
        return;
    }
    c.inActiveSet_ = true;
    Guard(Where(c, "OnEnable"), [&c] { c.OnEnable(); });
    for (std::size_t si = 0; si < systems_.size(); ++si) {
        EngineSystem* system = systems_[si].second.get();
        Guard("system ComponentEnabledChanged", [&] { system->ComponentEnabledChanged(c, true); });
    }
    // Start comes once in a component's life, so a later enable queues nothing. pendingStart_
    // keeps it from being queued twice when it is toggled before its Start.
    if (!c.started_ && !c.pendingStart_ && !c.destroyed_) {
        c.pendingStart_ = true;
        pendingStarts_.push_back(c.id_);
    }
}

// A queued Start is left where it is; RunPendingStarts checks the state again and skips the
// component if it is still off.
void Engine::DisableComponent(Component& c) {
    if (!c.inActiveSet_) {
        return;
    }
    c.inActiveSet_ = false;
    Guard(Where(c, "OnDisable"), [&c] { c.OnDisable(); });
    for (std::size_t si = 0; si < systems_.size(); ++si) {
        EngineSystem* system = systems_[si].second.get();
        Guard("system ComponentEnabledChanged", [&] { system->ComponentEnabledChanged(c, false); });
    }
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
    // Nothing to announce: the flag is the same, or the component is already on its way out and
    // gets no further OnEnable.
    if (c.enabled_ == enabled || c.destroyed_) {
        c.enabled_ = enabled;
        return;
    }
    c.enabled_ = enabled;
    ui::NoteUiChanged();
    GameObject& o = *c.owner_;
    // Only the flag is kept here; AwakeAndEnable acts on it when the object becomes active.
    if (!o.activeInHierarchy_ || o.loading_ || o.destroying_) {
        return;
    }
    if (enabled) {
        // Happens when an earlier component's Awake enables a later one of the same object before
        // its turn has come.
        if (!c.awoken_) {
            c.awoken_ = true;
            Guard(Where(c, "Awake"), [&c] { c.Awake(); });
        }
        if (c.enabled_ && !c.destroyed_) {
            EnableComponent(c);
        }
    } else {
        DisableComponent(c);
    }
}

// Sets the active flags of a whole hierarchy and lists the objects that flipped, parents first. No
// game code runs during the walk, so the pointers gathered stay good. An object that is off itself
// stays off under an active parent, and so do its descendants.
void Engine::RecomputeActive(GameObject& o, bool parentActive, std::vector<GameObject*>& turnedOn,
                             std::vector<GameObject*>& turnedOff) {
    const bool now = parentActive && o.activeSelf_ && !o.destroying_;
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        ui::NoteUiChanged();
        (now ? turnedOn : turnedOff).push_back(&o);
    }
    for (const ObjectId& id : o.children_) {
        if (GameObject* ch = Get(id)) {
            RecomputeActive(*ch, now, turnedOn, turnedOff);
        }
    }
}

// Wakes an object that has just become active, each component getting its OnEnable before the next
// one's Awake. A disabled component still gets Awake, but neither OnEnable nor Start until it is
// enabled.
void Engine::AwakeAndEnable(GameObject& o) {
    o.everActive_ = true;
    // Components added by an Awake are woken by AddComponentTo itself.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // An Awake or OnEnable turned the object off again. The components not reached keep
        // awoken_ false and are woken at the next activation.
        if (!o.activeInHierarchy_ || o.destroying_) {
            return;
        }
        if (c.destroyed_) {
            continue;
        }
        if (!c.awoken_) {
            c.awoken_ = true;
            Guard(Where(c, "Awake"), [&c] { c.Awake(); });
        }
        if (c.enabled_ && !c.destroyed_ && o.activeInHierarchy_ && !o.destroying_) {
            EnableComponent(c);
        }
    }
}

// Both directions end in RefreshActive: activeSelf_, set beforehand, and the parent's state decide
// which way each object goes.
void Engine::ActivateHierarchy(GameObject& root) {
    RefreshActive(root);
}

void Engine::DeactivateHierarchy(GameObject& root) {
    RefreshActive(root);
}

// Works in two phases: first the flags of the whole hierarchy, then the calls. A handler therefore
// sees the final active state of every object in it, not a half-switched tree.
void Engine::RefreshActive(GameObject& root) {
    std::vector<GameObject*> on, off;
    GameObject* parent = root.parent();
    // An object without a parent counts as having an active one.
    const bool parentActive = parent == nullptr || parent->activeInHierarchy_;
    RecomputeActive(root, parentActive, on, off);
    // Kept as ids from here on, since the calls below may free objects in these lists.
    std::vector<ObjectId> offIds, onIds;
    for (GameObject* o : off) {
        offIds.push_back(o->id_);
    }
    for (GameObject* o : on) {
        onIds.push_back(o->id_);
    }
    for (const ObjectId& id : offIds) {
        GameObject* o = Get(id);
        if (o == nullptr) {
            continue;
        }
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // Deactivation ends a component's tasks for good; activating the object again does not
            // resume them.
            StopTasksOf(c);
            if (!c.destroyed_) {
                DisableComponent(c);
            }
        }
    }
    for (const ObjectId& id : onIds) {
        GameObject* o = Get(id);
        // Looked at again because an earlier handler may have freed this object or switched it
        // off.
        if (o != nullptr && o->activeInHierarchy_ && !o->loading_) {
            AwakeAndEnable(*o);
        }
    }
}

void Engine::SetObjectActive(GameObject& o, bool active) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (o.activeSelf_ == active) {
        return;
    }
    o.activeSelf_ = active;
    // While loading only the flag is recorded; activation at the end of the build reads it.
    if (o.loading_) {
        return;
    }
    if (active) {
        ActivateHierarchy(o);
    } else {
        DeactivateHierarchy(o);
    }
}

void Engine::DetachFromParent(GameObject& o) {
    if (GameObject* p = Get(o.parent_)) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), o.id_), ch.end());
    }
    // An empty parent id is what marks a root. The active state is not touched, so a caller that
    // keeps the object must refresh it.
    o.parent_ = {};
}

void Engine::SetObjectParent(GameObject& o, GameObject* parent, bool worldPositionStays) {
    // A cycle would make CollectTree and RecomputeActive recurse without end, so it is refused
    // before anything changes.
    if (parent == &o || (parent != nullptr && parent->IsChildOf(o))) {
        Log::Error("SetParent: '" + o.name() + "' cannot become a child of itself");
        return;
    }
    // Read before the move, because the world pose is worked out through the old parent.
    const Vec3 pos = o.transform_.position();
    const Quat rot = o.transform_.rotation();
    const Vec3 scale = o.transform_.lossyScale();
    DetachFromParent(o);
    ui::NoteUiChanged();
    if (parent != nullptr) {
        o.parent_ = parent->id_;
        parent->children_.push_back(o.id_);
        // A kept object put under one that is not kept gives up its own protection and goes with
        // that parent at the next scene load.
        if (o.keep_ && !parent->keep_) {
            o.keep_ = false;
        }
        o.scene_ = parent->scene_;
    }
    if (worldPositionStays) {
        o.transform_.SetPosition(pos);
        o.transform_.SetRotation(rot);
        const Vec3 ps = parent != nullptr ? parent->transform_.lossyScale() : Vec3::one();
        // World scale 6 under a parent of scale 2 needs local scale 3. On an axis where the
        // parent's scale is 0, the world scale is used as it is, to avoid dividing by zero.
        o.transform_.SetLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x,
                                    ps.y != 0 ? scale.y / ps.y : scale.y,
                                    ps.z != 0 ? scale.z / ps.z : scale.z});
    }
    NoteTransformChanged(o);
    if (o.loading_) {
        return;
    }
    // Reparenting may switch the active state of the moved hierarchy either way.
    RefreshActive(o);
}

void Engine::TrackTransformChanges(bool on) {
    trackChanges_ = on;
    if (!on) {
        std::vector<ObjectId> dropped;
        // Taking the list also clears each object's changeNoted_; left set, that flag would stop
        // the object from being noted once tracking is on again.
        TakeChangedObjects(dropped);
    }
}

// Lists an object at most once between two calls of TakeChangedObjects. Only the object passed in
// is noted, not its children.
void Engine::NoteTransformChanged(GameObject& object) {
    if (!trackChanges_ || object.changeNoted_) {
        return;
    }
    object.changeNoted_ = true;
    changedObjects_.push_back(object.id_);
}

void Engine::TakeChangedObjects(std::vector<ObjectId>& out) {
    out.clear();
    // The swap leaves the caller's old buffer to collect the next changes, so a caller that reuses
    // its vector saves allocations. Ids of objects freed meanwhile stay in the result.
    out.swap(changedObjects_);
    for (const ObjectId id : out) {
        if (GameObject* o = Get(id)) {
            o->changeNoted_ = false;
        }
    }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // Works on the whole hierarchy even when called for a child, since DestroyAllRoots looks only
    // at the flag of a root.
    GameObject* root = object.root();
    root->keep_ = true;
    std::vector<GameObject*> tree;
    CollectTree(*root, tree);
    for (GameObject* o : tree) {
        o->keep_ = true;
        o->scene_ = 0;
    }
}

// Lists parents before their children, depth first. The tree must not change while the pointers
// are in use.
void Engine::CollectTree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (const ObjectId& id : o.children_) {
        if (GameObject* ch = Get(id)) {
            CollectTree(*ch, out);
        }
    }
}

// Marks the whole hierarchy at once, so passes, Find and tasks skip it from now on, while the
// objects stay in memory until the queue is processed. A second Destroy does nothing.
void Engine::Destroy(GameObject* object) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (object == nullptr || object->destroying_) {
        return;
    }
    std::vector<GameObject*> tree;
    CollectTree(*object, tree);
    ui::NoteUiChanged();
    for (GameObject* o : tree) {
        o->destroying_ = true;
        for (auto& c : o->components_) {
            StopTasksOf(*c);
        }
    }
    destroyQueue_.push_back(object->id_);
}

// The component stops taking part at once; its OnDisable, OnDestroy and removal from the object
// follow in ProcessDestroyQueue.
void Engine::Destroy(Component* component) {
    if (component == nullptr || component->destroyed_) {
        return;
    }
    component->destroyed_ = true;
    ui::NoteUiChanged();
    StopTasksOf(*component);
    componentDestroyQueue_.push_back(component->id_);
}

void Engine::Destroy(GameObject* object, float seconds) {
    // Zero, negative and not-a-number delays all take the immediate path.
    if (!(seconds > 0)) {
        Destroy(object);
        return;
    }
    if (object == nullptr || object->destroying_) {
        return;
    }
    // Due in game time, so a time scale of 0 holds it back. The empty component id tells
    // RunTimedDestroys that this entry is for an object.
    timedDestroys_.push_back({object->id_, {}, Now() + seconds});
}

void Engine::Destroy(Component* component, float seconds) {
    if (!(seconds > 0)) {
        Destroy(component);
        return;
    }
    if (component == nullptr || component->destroyed_) {
        return;
    }
    timedDestroys_.push_back({{}, component->id_, Now() + seconds});
}

void Engine::RunTimedDestroys() {
    if (timedDestroys_.empty()) {
        return;
    }
    // Destroy calls no game code, so the list stays as it is while we go.
    auto gone = [this](const TimedDestroy& d) {
        // The predicate acts as well as tests: true drops the entry, either because its target is
        // gone or because it was destroyed just now. The 1e-9 keeps rounding from delaying a due
        // entry by a frame.
        GameObject* o = d.object.valid() ? Get(d.object) : nullptr;
        Component* c = d.component.valid() ? Get(d.component) : nullptr;
        if (o == nullptr && c == nullptr) {
            return true; // destroyed some other way meanwhile
        }
        if (time_.time + 1e-9 < d.due) {
            return false;
        }
        if (o != nullptr) {
            Destroy(o);
        } else {
            Destroy(c);
        }
        return true;
    };
    timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(), gone),
                         timedDestroys_.end());
}

void Engine::ProcessDestroyQueue() {
    // OnDisable and OnDestroy handlers may destroy more; keep going until
    // nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<ComponentId> comps;
        // Single components go before whole objects. The queue is swapped out so that handlers can
        // add to it, and the outer loop picks up what they add.
        comps.swap(componentDestroyQueue_);
        for (const ComponentId& id : comps) {
            Component* c = Get(id);
            if (c == nullptr) {
                continue;
            }
            DisableComponent(*c);
            // OnDisable may have led to the component being freed, for instance through
            // LoadSceneNow, whose teardown works through the queues itself.
            if (Get(id) != c) {
                continue;
            }
            StopTasksOf(*c);
            // OnDestroy pairs with Awake: a component that was never woken goes without it.
            if (c->awoken_) {
                Guard(Where(*c, "OnDestroy"), [c] { c->OnDestroy(); });
            }
            GameObject& o = *c->owner_;
            // FreeComponent still needs the component, so it comes before the erase, which deletes
            // it.
            FreeComponent(*c);
            auto& list = o.components_;
            list.erase(
                std::remove_if(list.begin(), list.end(),
                               [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                list.end());
        }
        std::vector<ObjectId> objs;
        objs.swap(destroyQueue_);
        DestroyBatch(objs);
    }
}

// Tears a batch of hierarchies down in phases, so that every OnDisable and
// OnDestroy of the batch can still reach every object of it: OnDisable of
// the enabled and active components, then OnDestroy of every component that
// was created (Awake ran), then the objects are freed.
void Engine::DestroyBatch(const std::vector<ObjectId>& roots) {
    std::vector<ObjectId> ids;
    std::vector<ObjectId> rootIds;
    // Slot indices are enough here, as nothing is freed or reused while the batch is gathered.
    std::unordered_set<std::uint32_t> inBatch; // slot indices
    std::vector<GameObject*> tree;
    for (const ObjectId& id : roots) {
        GameObject* root = Get(id);
        if (root == nullptr || inBatch.count(id.index) != 0) {
            continue; // gone, or part of an earlier root's tree
        }
        rootIds.push_back(id);
        tree.clear();
        CollectTree(*root, tree);
        for (GameObject* o : tree) {
            // When a child was queued before its parent, the parent's walk meets it again; it must
            // be listed only once.
            if (!inBatch.insert(o->id_.index).second) {
                continue; // an earlier root of the batch below this one
            }
            o->destroying_ = true;
            // Set directly, without RefreshActive, because the next loop makes the OnDisable calls
            // itself.
            o->activeInHierarchy_ = false;
            ids.push_back(o->id_);
        }
    }
    if (ids.empty()) {
        return;
    }
    ui::NoteUiChanged();
    for (const ObjectId& id : ids) {
        GameObject* o = Get(id);
        for (std::size_t i = 0; o != nullptr && i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            StopTasksOf(c);
            DisableComponent(c);
            // The handler may have freed the object, so it is looked up again before its component
            // list is read.
            o = Get(id);
        }
    }
    for (const ObjectId& id : ids) {
        GameObject* o = Get(id);
        for (std::size_t i = 0; o != nullptr && i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroyed_ = true;
            StopTasksOf(c);
            if (c.awoken_) {
                Guard(Where(c, "OnDestroy"), [&c] { c.OnDestroy(); });
            }
            o = Get(id);
        }
    }
    // Done after the handlers, so they could still reach a parent outside the batch. Objects below
    // a root need no detaching, as they go together with their parents.
    for (const ObjectId& id : rootIds) {
        if (GameObject* r = Get(id)) {
            DetachFromParent(*r);
        }
    }
    // Children given to an object of the batch by its own calls go too,
    // with their calls, in the next round.
    for (const ObjectId& id : ids) {
        GameObject* o = Get(id);
        if (o == nullptr) {
            continue;
        }
        // Copied because DetachFromParent edits the list being walked.
        const std::vector<ObjectId> kids = o->children_;
        for (const ObjectId& k : kids) {
            GameObject* ch = Get(k);
            if (ch != nullptr && !ch->destroying_) {
                DetachFromParent(*ch);
                // Only queues the child; the loop in ProcessDestroyQueue takes it up in its next
                // round.
                Destroy(ch);
            }
        }
    }
    for (const ObjectId& id : ids) {
        if (GameObject* o = Get(id)) {
            FreeObject(*o);
        }
    }
}

// Removes every link to a component before its memory goes: systems, tasks, invokes, pass lists
// and slot. Systems are told first, while its id still resolves.
void Engine::FreeComponent(Component& c) {
    for (std::size_t si = 0; si < systems_.size(); ++si) {
        EngineSystem* system = systems_[si].second.get();
        Guard("system ComponentDestroyed", [&] { system->ComponentDestroyed(c); });
    }
    StopTasksOf(c);
    for (auto& inv : invokes_) {
        if (inv.owner == c.id_) {
            // Marked and not erased, as RunInvokes may be walking this list at the moment.
            inv.dead = true;
        }
    }
    for (auto* list : {&fixedList_, &updateList_, &lateList_}) {
        for (auto& p : *list) {
            if (p == &c) {
                // Set to null so that the indices of a running pass stay put; CompactPassLists
                // removes the gaps later.
                p = nullptr;
                passListsDirty_ = true;
            }
        }
    }
    std::erase_if(deferredPassEntries_, [&c](const auto& entry) { return entry.second == &c; });
    ComponentSlot& slot = components_[c.id_.index];
    slot.component = nullptr;
    slot.generation = 0;
    freeComponents_.push_back(c.id_.index);
}

void Engine::FreeObject(GameObject& o) {
    for (std::size_t si = 0; si < systems_.size(); ++si) {
        EngineSystem* system = systems_[si].second.get();
        Guard("system ObjectDestroyed", [&] { system->ObjectDestroyed(o); });
    }
    for (auto& c : o.components_) {
        FreeComponent(*c);
    }
    const ObjectId id = o.id_;
    // Children were freed with the tree; drop the parent link if it is still there.
    if (GameObject* p = Get(o.parent_)) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), id), ch.end());
    }
    ObjectSlot& slot = objects_[id.index];
    // Taken out of the slot first, so by the time the destructor runs the id resolves to null and
    // the slot is already free.
    std::unique_ptr<GameObject> dying = std::move(slot.object);
    slot.generation = 0;
    freeObjects_.push_back(id.index);
    --liveObjects_;
    dying.reset();
}

// Looks through every slot, so its cost grows with the number of objects. Among active objects of
// the same name the one created first wins.
GameObject* Engine::Find(std::string_view name) const {
    GameObject* best = nullptr;
    for (const auto& slot : objects_) {
        GameObject* o = slot.object.get();
        if (o == nullptr || !o->activeInHierarchy_ || o->destroying_ || o->loading_ ||
            o->name_ != name) {
            continue;
        }
        if (best == nullptr || o->sequence_ < best->sequence_) {
            best = o;
        }
    }
    return best;
}

std::vector<GameObject*> Engine::AllObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    for (const auto& slot : objects_) {
        GameObject* o = slot.object.get();
        if (o == nullptr || o->destroying_ || o->loading_) {
            continue;
        }
        if (!includeInactive && !o->activeInHierarchy_) {
            continue;
        }
        out.push_back(o);
    }
    // Slots are reused, so their order is not the creation order and has to be restored by
    // sorting.
    std::sort(out.begin(), out.end(),
              [](const GameObject* a, const GameObject* b) { return a->sequence_ < b->sequence_; });
    return out;
}

namespace {
class MapRemapper : public Remapper {
public:
    std::map<std::pair<std::uint32_t, std::uint32_t>, ObjectId> objects;
    std::map<std::pair<std::uint32_t, std::uint32_t>, ComponentId> components;
    // An id outside the copied hierarchy maps to itself. A copied door thus points to its own
    // copied handle, but still to the same player as the original.
    ObjectId Map(ObjectId id) const override {
        auto it = objects.find({id.index, id.generation});
        return it == objects.end() ? id : it->second;
    }
    ComponentId Map(ComponentId id) const override {
        auto it = components.find({id.index, id.generation});
        return it == components.end() ? id : it->second;
    }
};
} // namespace

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent) {
    return CopyHierarchy(original, parent, nullptr, nullptr);
}

GameObject& Engine::Instantiate(const GameObject& original, const Vec3& position,
                                const Quat& rotation, GameObject* parent) {
    return CopyHierarchy(original, parent, &position, &rotation);
}

// Works in steps: copy the tree without any calls, redirect references inside it, attach it to the
// parent, place it, then activate it. No Awake runs until the whole copy is wired up.
GameObject& Engine::CopyHierarchy(const GameObject& original, GameObject* parent,
                                  const Vec3* position, const Quat* rotation) {
    ENGINE_ASSERT_MAIN_THREAD();
    MapRemapper remap;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    // Copy the hierarchy while it is inactive (loading) so no call runs yet.
    std::function<GameObject&(const GameObject&, GameObject*)> copy =
        [&](const GameObject& src, GameObject* dstParent) -> GameObject& {
        GameObject& dst = NewObject(src.name_, true);
        dst.tag_ = src.tag_;
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        dst.transform_.SetLocalPosition(src.transform_.localPosition());
        dst.transform_.SetLocalRotation(src.transform_.localRotation());
        dst.transform_.SetLocalScale(src.transform_.localScale());
        if (dstParent != nullptr) {
            dst.parent_ = dstParent->id_;
            dstParent->children_.push_back(dst.id_);
        }
        remap.objects[{src.id_.index, src.id_.generation}] = dst.id_;
        pairs.emplace_back(&src, &dst);
        for (const auto& c : src.components_) {
            if (c->destroyed_) {
                continue;
            }
            if (!c->type_->clone) {
                Log::Error("Instantiate: component " + c->type_->name + " on '" + src.name_ +
                           "' cannot be copied");
                continue;
            }
            std::unique_ptr<Component> nc = c->type_->clone(*c);
            Component& added = dst.AttachComponent(std::move(nc));
            RegisterComponent(dst, added, *c->type_);
            // The flag is written directly, since SetComponentEnabled would count as a UI change;
            // the calls follow at activation.
            added.enabled_ = c->enabled_;
            remap.components[{c->id_.index, c->id_.generation}] = added.id_;
        }
        // Copy children by id: the source list may not change while we copy.
        const std::vector<ObjectId> kids = src.children_;
        for (const ObjectId& k : kids) {
            if (GameObject* ch = Get(k)) {
                if (!ch->destroying_) {
                    copy(*ch, &dst);
                }
            }
        }
        return dst;
    };
    // The root is copied without a parent and only with local values, so the world pose is taken
    // here for use when no position or rotation is given.
    const Vec3 worldPos = original.transform_.position();
    const Quat worldRot = original.transform_.rotation();
    GameObject& root = copy(original, nullptr);
    root.name_ += "(Clone)";
    for (auto& [src, dst] : pairs) {
        for (auto& c : dst->components_) {
            // Has to wait until the whole tree exists, because a component may refer to an object
            // that is copied after it.
            c->type_->remapFields(*c, remap);
        }
        dst->loading_ = false;
        dst->scene_ = sceneHandle_;
    }
    // Linked only after copying. If the parent lies inside the original, an earlier link would
    // make the walk come upon the copy and copy that too.
    if (parent != nullptr) {
        root.parent_ = parent->id_;
        parent->children_.push_back(root.id_);
        root.scene_ = parent->scene_;
        root.keep_ = parent->keep_;
    }
    // Set after the parent link, so the values are world values under the new parent.
    root.transform_.SetPosition(position != nullptr ? *position : worldPos);
    root.transform_.SetRotation(rotation != nullptr ? *rotation : worldRot);
    ActivateHierarchy(root);
    return root;
}

// ---------------------------------------------------------------- tasks

namespace detail {
// Writes down what a task waits for; RunTasks and RunFixedStepTasks read it. The condition is
// cleared here, so one must be stored after this call, and an empty one counts as met.
void BeginWait(Task::promise_type& p, WaitKind kind, double seconds) {
    Engine& e = Engine::Current();
    p.wait = kind;
    // RunTasks passes over a task whose wait began in the current frame, so each wait it handles
    // lasts at least until the next frame.
    p.frame = e.time().frameCount;
    p.condition = nullptr;
    switch (kind) {
    case WaitKind::GameSeconds:
        p.until = e.Now() + seconds;
        break;
    case WaitKind::RealSeconds:
        p.until = e.time().realTime + seconds;
        break;
    case WaitKind::FixedStep:
        p.until = 0;
        p.step = e.FixedStepToWaitFor();
        break;
    default:
        p.until = 0;
        break;
    }
}
} // namespace detail

// Takes over the coroutine and runs it at once up to its first wait, before returning. A task that
// finishes in that stretch is already dead when the caller gets its reference.
TaskRef Engine::StartTask(Component& owner, Task task) {
    ENGINE_ASSERT_MAIN_THREAD();
    Task::Handle h = task.release();
    if (!h) {
        return {};
    }
    if (owner.destroyed_ || !owner.owner_->activeInHierarchy_ || owner.owner_->destroying_) {
        Log::Warning("StartCoroutine: '" + owner.gameObject().name() +
                     "' is inactive; the task does not start");
        // release gave up the Task's ownership, so a refused coroutine has to be freed by hand.
        h.destroy();
        return {};
    }
    TaskRecord rec{NextTaskId(), owner.id_, h};
    const TaskRef ref{rec.id};
    tasks_.push_back(std::move(rec));
    ResumeTask(tasks_.size() - 1);
    return ref;
}

void Engine::ResumeTask(std::size_t index) {
    // Handle and id are copied because the task may start others and make tasks_ grow, which would
    // leave a reference dangling.
    Task::Handle h = tasks_[index].handle;
    const std::uint64_t id = tasks_[index].id;
    // Keeps both runners from resuming the task again from within itself, and keeps the clean-up
    // from freeing its frame while it is executing.
    tasks_[index].running = true;
    h.resume();
    // The vector may have grown while the task ran; find the record again.
    if (index >= tasks_.size() || tasks_[index].id != id) {
        for (index = 0; index < tasks_.size() && tasks_[index].id != id; ++index) {
        }
    }
    TaskRecord& rec = tasks_[index];
    rec.running = false;
    if (h.done()) {
        // An exception in a task ends up in its promise; it is logged once the task has ended,
        // with the owner named if that still exists.
        if (h.promise().error) {
            Component* c = Get(rec.owner);
            const std::string where = c != nullptr ? Where(*c, "task") : std::string("task");
            Log::Error(where + ": " + DescribeException(h.promise().error));
        }
        rec.dead = true;
    }
}

void Engine::StopTask(TaskRef task) {
    for (auto& t : tasks_) {
        if (t.id == task.id) {
            // Only marks the task: it may be stopping itself, and its frame cannot be freed while
            // it runs. RunTasks frees it later.
            t.dead = true;
        }
    }
}

void Engine::StopTasksOf(const Component& owner) {
    for (auto& t : tasks_) {
        if (t.owner == owner.id_) {
            t.dead = true;
        }
    }
}

EngineCounts Engine::counts() const {
    EngineCounts c;
    c.objects = liveObjects_;
    for (const auto& t : tasks_) {
        // Dead entries stay in the lists until the next clean-up, so they are left out of the
        // counts.
        c.tasks += t.dead ? 0 : 1;
    }
    for (const auto& i : invokes_) {
        c.invokes += i.dead ? 0 : 1;
    }
    c.delayedDestroys = timedDestroys_.size();
    return c;
}

bool Engine::TaskRunning(TaskRef task) const {
    for (const auto& t : tasks_) {
        if (t.id == task.id) {
            return !t.dead;
        }
    }
    return false;
}

// Disabling the component alone does not end its tasks; destroying it, or deactivating or
// destroying its object, does.
bool Engine::TaskOwnerGone(const TaskRecord& t) const {
    const Component* owner = Get(t.owner);
    return owner == nullptr || owner->destroyed_ || !owner->owner_->activeInHierarchy_ ||
           owner->owner_->destroying_;
}

void Engine::RunFixedStepTasks() {
    // Tasks started or waiting again while these run wait for a later step.
    const std::size_t n = tasks_.size();
    // `t` must not be used after ResumeTask, which may make the vector grow.
    for (std::size_t i = 0; i < n; ++i) {
        TaskRecord& t = tasks_[i];
        if (t.dead || t.running || t.handle.promise().wait != WaitKind::FixedStep) {
            continue;
        }
        if (TaskOwnerGone(t)) {
            t.dead = true;
            continue;
        }
        if (t.handle.promise().step <= fixedSteps_) {
            ResumeTask(i);
        }
    }
}

// Resumes the tasks whose wait is over, then frees the ended ones. Tasks started while it runs lie
// beyond `n` and have already run up to their first wait.
void Engine::RunTasks() {
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TaskRecord& t = tasks_[i];
        if (t.dead || t.running) {
            continue;
        }
        if (TaskOwnerGone(t)) {
            t.dead = true;
            continue;
        }
        Component* owner = Get(t.owner);
        auto& p = t.handle.promise();
        if (p.frame >= time_.frameCount) {
            continue;
        }
        bool ready = false;
        switch (p.wait) {
        case WaitKind::GameSeconds:
            ready = time_.time + 1e-9 >= p.until;
            break;
        case WaitKind::RealSeconds:
            ready = time_.realTime + 1e-9 >= p.until;
            break;
        case WaitKind::Frame:
        case WaitKind::None:
            ready = true;
            break;
        case WaitKind::FixedStep: // resumed in the physics step
            break;
        case WaitKind::Until: {
            bool value = false;
            if (!Guard(Where(*owner, "task condition"),
                       [&] { value = p.condition ? p.condition() : true; })) {
                // Indexed afresh, because the condition may have started a task and moved the
                // records. A condition that fails ends its task, so it is not asked again each
                // frame.
                tasks_[i].dead = true;
                continue;
            }
            ready = value;
            break;
        }
        }
        if (ready) {
            ResumeTask(i);
        }
    }
    // Free the tasks that ended.
    std::size_t w = 0;
    // Closes the gaps in one sweep and keeps the tasks in starting order. A task that is still
    // running is kept even when dead, and freed in a later sweep.
    for (std::size_t r = 0; r < tasks_.size(); ++r) {
        if (tasks_[r].dead && !tasks_[r].running) {
            tasks_[r].handle.destroy();
            continue;
        }
        if (w != r) {
            tasks_[w] = std::move(tasks_[r]);
        }
        ++w;
    }
    tasks_.resize(w);
}

// ---------------------------------------------------------------- invokes

void Engine::AddInvoke(Component& owner, std::string_view method, float delay, float rate,
                       bool repeat) {
    // The method is looked up now, so a wrong name is logged where the call was scheduled and not
    // when it falls due.
    const auto* call = owner.type().FindMethod(method);
    if (call == nullptr) {
        Log::Error("Invoke: " + owner.type().name + " has no method '" + std::string(method) + "'");
        return;
    }
    // A period of -1 marks a single call. A negative delay counts as 0, so the call is due the
    // next time RunInvokes starts.
    InvokeRecord rec{++invokeIds_,
                     owner.id_,
                     std::string(method),
                     *call,
                     Now() + std::max(0.0f, delay),
                     repeat ? static_cast<double>(rate) : -1.0};
    invokes_.push_back(std::move(rec));
}

// Marks entries dead without erasing them, so a call may cancel itself or others while RunInvokes
// is walking the list.
void Engine::CancelInvokes(const Component& owner, std::string_view method, bool all) {
    for (auto& inv : invokes_) {
        if (inv.owner == owner.id_ && (all || inv.method == method)) {
            inv.dead = true;
        }
    }
}

bool Engine::HasInvoke(const Component& owner, std::string_view method, bool any) const {
    for (const auto& inv : invokes_) {
        if (!inv.dead && inv.owner == owner.id_ && (any || inv.method == method)) {
            return true;
        }
    }
    return false;
}

void Engine::RunInvokes() {
    // Every call that is due fires, those scheduled earlier in this frame
    // too; calls added while firing wait for the next frame. A repeating
    // call catches up on every period that elapsed (capped so a huge jump
    // cannot stall the frame).
    constexpr int kMaxCatchUp = 1000;
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        int fired = 0;
        // With period 0.1, next at 1.0 and the time at 1.25, the call fires for 1.0, 1.1 and 1.2,
        // and next ends up at 1.3. The dead flag is tested each round because the call may cancel
        // itself.
        while (!invokes_[i].dead && time_.time + 1e-9 >= invokes_[i].next && fired < kMaxCatchUp) {
            Component* owner = Get(invokes_[i].owner);
            // Unlike tasks, invokes keep firing while the owner is disabled or its object
            // inactive; only destruction ends them.
            if (owner == nullptr || owner->destroyed_ || owner->owner_->destroying_) {
                invokes_[i].dead = true;
                break;
            }
            const auto call = invokes_[i].call; // the vector may grow while it runs
            const double period = invokes_[i].period;
            if (period < 0) {
                // Marked before the call, so HasInvoke is already false inside it and the method
                // may schedule itself again as a new entry.
                invokes_[i].dead = true;
            } else if (period <= 0) {
                invokes_[i].next = time_.time + 1e-6; // once per frame
            } else {
                invokes_[i].next += period;
            }
            Guard(Where(*owner, ("Invoke " + invokes_[i].method).c_str()), [&] { call(*owner); });
            ++fired;
            if (period <= 0) {
                break;
            }
        }
        if (fired == kMaxCatchUp && !invokes_[i].dead) {
            // After hitting the cap the periods still owed are dropped and the schedule starts
            // afresh from now.
            invokes_[i].next = time_.time + invokes_[i].period;
        }
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const InvokeRecord& r) { return r.dead; }),
                   invokes_.end());
}

// ---------------------------------------------------------------- scenes

int Engine::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Tries a .json path as given, then the name under scenes/, then under the asset directory itself:
// "level1" is first looked for as scenes/level1.json. An empty path means nothing was found.
std::filesystem::path Engine::ResolveScenePath(std::string_view scene) const {
    const std::filesystem::path asGiven(scene);
    if (asGiven.extension() == ".json" && std::filesystem::exists(asGiven)) {
        return asGiven;
    }
    std::filesystem::path p = assetDir_ / "scenes" / (std::string(scene) + ".json");
    if (std::filesystem::exists(p)) {
        return p;
    }
    p = assetDir_ / (std::string(scene) + (asGiven.extension() == ".json" ? "" : ".json"));
    if (std::filesystem::exists(p)) {
        return p;
    }
    return {};
}

std::filesystem::path Engine::ResolvePrefabPath(std::string_view prefab) const {
    const std::filesystem::path asGiven(prefab);
    if (asGiven.extension() == ".json" && std::filesystem::exists(asGiven)) {
        return asGiven;
    }
    std::filesystem::path p = assetDir_ / "prefabs" / (std::string(prefab) + ".json");
    if (std::filesystem::exists(p)) {
        return p;
    }
    // Unlike for scenes, this last attempt adds no extension, so the name has to carry its own.
    p = assetDir_ / std::string(prefab);
    if (std::filesystem::exists(p)) {
        return p;
    }
    return {};
}

// Checks that the file exists and queues the load for the start of the next frame, so the caller's
// objects live on until then. A later call before that replaces the earlier one. True means
// queued, not loaded.
bool Engine::LoadScene(std::string_view scene) {
    const std::filesystem::path file = ResolveScenePath(scene);
    if (file.empty()) {
        Log::Error("LoadScene: no scene named '" + std::string(scene) + "'");
        return false;
    }
    // The name drops folders and extension: "maps/level1.json" becomes "level1", which is also
    // what the build list is searched for.
    std::string name = std::filesystem::path(scene).stem().string();
    pendingLoad_ = true;
    pendingFile_ = file;
    pendingName_ = name;
    pendingIndex_ = BuildIndexOf(name);
    return true;
}

bool Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(buildList_[static_cast<std::size_t>(buildIndex)]);
}

// Loads before returning, so objects of the old scene are freed during the call and pointers to
// them must not be used afterwards.
bool Engine::LoadSceneNow(std::string_view scene) {
    const std::filesystem::path file = ResolveScenePath(scene);
    if (file.empty()) {
        Log::Error("LoadScene: no scene named '" + std::string(scene) + "'");
        return false;
    }
    const std::string name = std::filesystem::path(scene).stem().string();
    return DoLoadScene(file, name, BuildIndexOf(name));
}

void Engine::UnloadSceneObjects() {
    DestroyAllRoots(false);
}

// Destroys every root (of the scene, or kept ones too) as one batch, then
// the objects the batch's own calls created meanwhile (they belong to what
// is being torn down), until none are left. Calls that keep creating objects
// are cut off after a few rounds: what is left then goes without calls.
void Engine::DestroyAllRoots(bool keptToo) {
    constexpr int kMaxRounds = 8;
    for (int round = 0;; ++round) {
        std::vector<GameObject*> roots;
        for (auto& slot : objects_) {
            GameObject* o = slot.object.get();
            // Loading objects are left alone: during a scene change they are the new scene,
            // already built but not yet active.
            if (o != nullptr && !o->parent_.valid() && (keptToo || !o->keep_) && !o->loading_ &&
                !o->destroying_) {
                roots.push_back(o);
            }
        }
        if (roots.empty()) {
            return;
        }
        std::sort(roots.begin(), roots.end(), [](const GameObject* a, const GameObject* b) {
            return a->sequence_ < b->sequence_;
        });
        if (round == kMaxRounds) {
            Log::Error("Unload: objects kept being created while the scene was torn down; " +
                       std::to_string(roots.size()) + " root(s) go without their calls");
            std::vector<GameObject*> tree;
            for (GameObject* r : roots) {
                CollectTree(*r, tree);
            }
            for (GameObject* o : tree) {
                for (auto& c : o->components_) {
                    // With these flags cleared, DisableComponent and the destroy code skip
                    // OnDisable and OnDestroy, so the components left have no more chance to
                    // create objects there.
                    c->awoken_ = false;
                    c->inActiveSet_ = false;
                }
            }
        }
        for (GameObject* r : roots) {
            Destroy(r);
        }
        ProcessDestroyQueue();
    }
}

bool Engine::DoLoadScene(const std::filesystem::path& file, const std::string& name, int index) {
    SceneLoader loader(*this);
    std::vector<GameObject*> built;
    // Built before the old scene is touched, so a file that cannot be built leaves the running
    // scene as it was.
    if (!loader.Build(file, nullptr, built)) {
        return false;
    }
    UnloadSceneObjects();
    ++sceneHandle_;
    // These objects were created under the old handle and are moved to the new one.
    for (GameObject* o : built) {
        o->scene_ = sceneHandle_;
    }
    // Name, index and load time are set before activation, so the calls it makes already read the
    // new scene.
    activeScene_ = SceneInfo{name, index, file};
    time_.sceneLoadTime = time_.time;
    loader.Activate(built);
    // Raised last, when the new scene has been activated.
    sceneLoaded.Raise(activeScene_);
    return true;
}

GameObject* Engine::LoadPrefab(std::string_view prefab, GameObject* parent) {
    return LoadPrefabAt(prefab, parent, nullptr, nullptr);
}

GameObject* Engine::LoadPrefab(std::string_view prefab, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    return LoadPrefabAt(prefab, parent, &position, &rotation);
}

GameObject* Engine::LoadPrefabAt(std::string_view prefab, GameObject* parent, const Vec3* position,
                                 const Quat* rotation) {
    const std::filesystem::path file = ResolvePrefabPath(prefab);
    if (file.empty()) {
        Log::Error("LoadPrefab: no prefab named '" + std::string(prefab) + "'");
        return nullptr;
    }
    SceneLoader loader(*this);
    std::vector<GameObject*> built;
    if (!loader.Build(file, parent, built) || built.empty()) {
        return nullptr;
    }
    GameObject* root = built.front();
    // Placed before activation, so Awake and OnEnable find the prefab where it was asked for.
    if (position != nullptr) {
        root->transform().SetPosition(*position);
    }
    if (rotation != nullptr) {
        root->transform().SetRotation(*rotation);
    }
    loader.Activate(built);
    // Activation may have led to the prefab being freed, in which case the caller gets null and
    // not a dangling pointer.
    return Get(root->id()) == root ? root : nullptr;
}

// ---------------------------------------------------------------- application

void Engine::SetApplicationPaused(bool paused) {
    for (GameObject* o : AllObjects(false)) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // Components that were never woken or are disabled are not told of the pause.
            if (c.awoken_ && !c.destroyed_ && c.enabled_) {
                Guard(Where(c, "OnApplicationPause"), [&] { c.OnApplicationPause(paused); });
            }
        }
    }
}

// Hooks belong to the process, not to one engine. Registering a name again replaces the hook in
// its old place, so it still runs once and in the same order.
void Engine::AddProcessStartHook(std::string name, std::function<void(Engine&)> hook) {
    for (auto& h : StartHooks()) {
        if (h.name == name) {
            h.hook = std::move(hook);
            return;
        }
    }
    StartHooks().push_back(StartHook{std::move(name), std::move(hook)});
}

void Engine::RunProcessStartHooks() {
    for (const auto& h : StartHooks()) {
        Guard("process start hook " + h.name, [&] { h.hook(*this); });
    }
}

// ---------------------------------------------------------------- statics

namespace Time {
float time() {
    return static_cast<float>(Engine::Current().Now());
}
float deltaTime() {
    Engine& e = Engine::Current();
    // Game code can use one function everywhere: inside a physics step it gets the fixed step,
    // elsewhere the scaled frame delta.
    return e.time().inFixedStep ? e.time().fixedDeltaTime : e.time().deltaTime;
}
float unscaledTime() {
    return static_cast<float>(Engine::Current().time().realTime);
}
float unscaledDeltaTime() {
    return Engine::Current().time().unscaledDeltaTime;
}
float realtimeSinceStartup() {
    return static_cast<float>(Engine::Current().time().realTime);
}
float timeSinceLevelLoad() {
    return static_cast<float>(Engine::Current().timeSinceLevelLoad());
}
float fixedDeltaTime() {
    return Engine::Current().time().fixedDeltaTime;
}
float timeScale() {
    return Engine::Current().time().timeScale;
}
void SetTimeScale(float scale) {
    // A negative or non-finite scale becomes 0, a pause: game time, physics steps, game-second
    // waits and timed invokes stand still, while frames and real-second waits go on.
    Engine::Current().time().timeScale = std::isfinite(scale) && scale > 0 ? scale : 0.0f;
}
std::uint64_t frameCount() {
    return Engine::Current().time().frameCount;
}
} // namespace Time

namespace Application {
int targetFrameRate() {
    return Engine::Current().time().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    // Sets the step length used by Frame() without an argument; zero or less falls back to 60
    // there.
    Engine::Current().time().targetFrameRate = fps;
}
} // namespace Application

namespace SceneManager {
bool LoadScene(std::string_view name) {
    // Only queues the load, so ActiveSceneName keeps giving the old scene until the next frame
    // begins.
    return Engine::Current().LoadScene(name);
}
bool LoadScene(int buildIndex) {
    return Engine::Current().LoadScene(buildIndex);
}
const std::string& ActiveSceneName() {
    return Engine::Current().activeScene().name;
}
int ActiveSceneIndex() {
    // Reads -1 after loading a scene whose name is not in the build list.
    return Engine::Current().activeScene().buildIndex;
}
} // namespace SceneManager

} // namespace engine
