/*
 * Runs two kinds of animation as clocks over named states and clips, without posing anything.
 * Animator turns its authored states, parameters and transitions into a checked runtime copy once,
 * in Prepare; after that, indices into that copy replace names. Each Advance moves root motion and
 * the state clocks, starts at most one transition, and then calls the registered IK handlers.
 * Setters only change parameters, which the next Advance reads through Holds. Animation is the
 * simpler kind: one clip at a time from a list, looping or stopping at its end.
 */
#include "engine/graphics/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/graphics/Graphics.h"

namespace engine {

namespace {
// Slack for times summed from many small steps, so that 0.9999995 counts as having reached 1 and
// an end is not missed by one frame.
constexpr double kEpsilon = 1e-6;

// NaN fails the first comparison, so only finite lengths above 0 pass, and these can be divided
// by.
bool ValidLength(float length) {
    return length > 0 && std::isfinite(length);
}

// Indexes the name list by enum value, so the order of the names has to follow the order of the
// enum.
const char* TypeName(AnimatorParameterType t) {
    return EnumNames<AnimatorParameterType>::names()[static_cast<std::size_t>(t)].c_str();
}
const char* Article(AnimatorParameterType t) {
    return t == AnimatorParameterType::Int ? "an " : "a ";
}
} // namespace

const std::vector<std::string>& EnumNames<AnimatorParameterType>::names() {
    static const std::vector<std::string> names = {"Float", "Int", "Bool", "Trigger"};
    return names;
}

const std::vector<std::string>& EnumNames<AnimatorConditionMode>::names() {
    static const std::vector<std::string> names = {"If",   "IfNot",  "Greater",
                                                   "Less", "Equals", "NotEqual"};
    return names;
}

// Lets a parameter's initial value be written as a number or as true or false, which become 1 and
// 0. Any other JSON type is reported and leaves the output untouched.
void FieldCodec<AnimatorValue>::Read(const Json& j, AnimatorValue& out, ReadContext& ctx,
                                     const std::string& path) {
    if (j.is_boolean()) {
        out.value = j.get<bool>() ? 1.0 : 0.0;
        return;
    }
    if (j.is_number()) {
        out.value = j.get<double>();
        return;
    }
    std::string message = "expected a number or a boolean, got ";
    message += j.type_name();
    ctx.Error(path, message);
}

// ---------------------------------------------------------------- Animator

void Animator::Awake() {
    // Prepares early so that mistakes in the authored data are logged at the start, not at the
    // first lookup.
    Prepare();
    GraphicsSystem::Of(engine()).Track(*this);
}

void Animator::Error(const std::string& text) const {
    std::string line = "Animator '";
    line += gameObject().name();
    line += "': ";
    line += text;
    Log::Error(line);
}

// The whole text is the key, so the same bad name used through SetBool and GetBool warns once for
// each call, while repeating one call every frame stays quiet.
void Animator::WarnOnce(const std::string& text) const {
    auto& warned = rt_->warned;
    if (std::find(warned.begin(), warned.end(), text) != warned.end()) {
        return;
    }
    warned.push_back(text);
    std::string line = "Animator '";
    line += gameObject().name();
    line += "': ";
    line += text;
    Log::Warning(line);
}

// Builds the runtime tables from the authored lists, dropping or repairing bad entries with an
// error line. It is const because getters call it too, which lets them work before Awake. While
// ready is set it returns at once, so later edits to the authored lists have no effect.
void Animator::Prepare() const {
    Runtime& rt = rt_.value;
    if (rt.ready) {
        return;
    }
    rt.ready = true;
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Works on a copy, so the repairs below leave the authored state as it was.
        AnimatorStateData s = states[i];
        std::string at = "state ";
        at += std::to_string(i);
        if (s.name.empty()) {
            Error(at + " has no name; left out");
            continue;
        }
        // Lookups go by name and take the first match, so a second state of the same name could
        // never be reached.
        if (std::any_of(rt.states.begin(), rt.states.end(),
                        [&](const AnimatorStateData& o) { return o.name == s.name; })) {
            Error(at + " repeats the name '" + s.name + "'; left out");
            continue;
        }
        if (!ValidLength(s.length)) {
            Error(at + " ('" + s.name + "') needs a length above 0 seconds; it gets 1");
            s.length = 1;
        }
        if (!std::isfinite(s.rootMotionSpeed)) {
            Error(at + " ('" + s.name + "') needs a finite rootMotionSpeed; it gets 0");
            s.rootMotionSpeed = 0;
        }
        rt.states.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const AnimatorParameterData& p = parameters[i];
        std::string at = "parameter ";
        at += std::to_string(i);
        if (p.name.empty()) {
            Error(at + " has no name; left out");
            continue;
        }
        if (std::any_of(rt.params.begin(), rt.params.end(),
                        [&](const Param& o) { return o.name == p.name; })) {
            Error(at + " repeats the name '" + p.name + "'; left out");
            continue;
        }
        Param param{p.name, p.type};
        param.f = static_cast<float>(p.initial.value);
        // Clamped before rounding so that the result fits an int: 3e9 becomes 2e9, and 2.5 rounds
        // to 3. All three forms of the value are filled in; the parameter's type decides which one
        // is used.
        param.i = static_cast<int>(std::lround(std::clamp(p.initial.value, -2.0e9, 2.0e9)));
        param.b = p.initial.value != 0;
        // A trigger starts unset whatever its initial value says, so that no transition fires on
        // it before SetTrigger is called.
        if (p.type == AnimatorParameterType::Trigger) {
            param.b = false;
        }
        rt.params.push_back(std::move(param));
    }
    // Searches the kept states, not the authored ones: once an entry has been left out, the two
    // lists number their states differently.
    auto stateIndex = [&rt](const std::string& name) {
        for (std::size_t i = 0; i < rt.states.size(); ++i) {
            if (rt.states[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransitionData& t = transitions[i];
        std::string at = "transition ";
        at += std::to_string(i);
        at += " (";
        at += t.from;
        at += " -> ";
        at += t.to;
        at += ")";
        const int from = t.from == "*" ? -1 : stateIndex(t.from);
        // Both the wildcard "*" and an unknown name give -1, so the name has to be checked again
        // to tell them apart.
        if (t.from != "*" && from < 0) {
            Error(at + " starts at an unknown state; left out");
            continue;
        }
        const int to = stateIndex(t.to);
        if (to < 0) {
            Error(at + " goes to an unknown state; left out");
            continue;
        }
        // A negative duration becomes 0, which Begin treats as an immediate switch.
        Transition tr{from, to, {}, t.hasExitTime, t.exitTime, std::max(0.0f, t.duration)};
        bool ok = true;
        for (const AnimatorConditionData& c : t.conditions) {
            auto it = std::find_if(rt.params.begin(), rt.params.end(),
                                   [&](const Param& p) { return p.name == c.parameter; });
            if (it == rt.params.end()) {
                Error(at + " has a condition on the unknown parameter '" + c.parameter +
                      "'; left out");
                ok = false;
                break;
            }
            const AnimatorParameterType type = it->type;
            const bool isFlag =
                type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            // The mode must match the value that Holds will read: If and IfNot read the flag,
            // Greater and Less compare an Int or Float, and Equals and NotEqual compare only an
            // Int.
            bool fits = false;
            switch (c.mode) {
            case AnimatorConditionMode::If:
            case AnimatorConditionMode::IfNot:
                fits = isFlag;
                break;
            case AnimatorConditionMode::Greater:
            case AnimatorConditionMode::Less:
                fits = !isFlag;
                break;
            case AnimatorConditionMode::Equals:
            case AnimatorConditionMode::NotEqual:
                fits = type == AnimatorParameterType::Int;
                break;
            }
            if (!fits) {
                Error(at + " tests the " + TypeName(type) + " parameter '" + c.parameter +
                      "' with a mode that type does not have; left out");
                ok = false;
                break;
            }
            // Stores the parameter's position in the list. The list is complete by now, so the
            // index keeps pointing at the same parameter.
            tr.conditions.push_back(
                {static_cast<std::size_t>(it - rt.params.begin()), c.mode, c.threshold});
        }
        // The breaks above leave only the loop over conditions; this test drops the whole
        // transition, since without the bad condition it would fire too easily.
        if (!ok) {
            continue;
        }
        // With nothing to wait for, such a transition would fire on the first step after its state
        // was entered.
        if (!tr.hasExitTime && tr.conditions.empty()) {
            Error(at + " has neither an exit time nor a condition; left out");
            continue;
        }
        rt.transitions.push_back(std::move(tr));
    }
    if (!rt.states.empty()) {
        // An empty default means the first kept state, which need not be the first authored one.
        // With no kept states, current is left alone, and the other methods treat a negative index
        // as no state.
        rt.current = defaultState.empty() ? 0 : stateIndex(defaultState);
        if (rt.current < 0) {
            std::string text = "the default state '";
            text += defaultState;
            text += "' is unknown; starting in '";
            text += rt.states.front().name;
            text += "'";
            Error(text);
            rt.current = 0;
        }
    }
}

int Animator::StateIndex(std::string_view name) const {
    Prepare();
    const auto& s = rt_->states;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Finds a parameter by name and checks its type, or warns and returns null, so setters do nothing
// and getters fall back to false or 0. With triggerReads set, a trigger is accepted as well, which
// GetBool uses to read whether one is still pending.
Animator::Param* Animator::FindParam(std::string_view name, AnimatorParameterType type,
                                     const char* call, bool triggerReads) const {
    Prepare();
    for (Param& p : rt_.value.params) {
        if (p.name != name) {
            continue;
        }
        const bool triggerRead = triggerReads && p.type == AnimatorParameterType::Trigger;
        if (p.type != type && !triggerRead) {
            std::string text = call;
            text += ": parameter '";
            text += name;
            text += "' is ";
            text += Article(p.type);
            text += TypeName(p.type);
            text += ", not ";
            text += Article(type);
            text += TypeName(type);
            WarnOnce(text);
            return nullptr;
        }
        return &p;
    }
    std::string text = call;
    text += ": parameter '";
    text += name;
    text += "' does not exist";
    WarnOnce(text);
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Bool, "SetBool")) {
        p->b = value;
    }
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorParameterType::Bool, "GetBool", true);
    return p != nullptr && p->b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Int, "SetInteger")) {
        p->i = value;
    }
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorParameterType::Int, "GetInteger");
    return p != nullptr ? p->i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = FindParam(name, AnimatorParameterType::Float, "SetFloat")) {
        p->f = value;
    }
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorParameterType::Float, "GetFloat");
    return p != nullptr ? p->f : 0.0f;
}
// The flag stays set until a transition that tests it is taken or ResetTrigger clears it, so it
// can wait over many steps.
void Animator::SetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "SetTrigger")) {
        p->b = true;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "ResetTrigger")) {
        p->b = false;
    }
}
bool Animator::HasParameter(std::string_view name) const {
    Prepare();
    const auto& ps = rt_->params;
    return std::any_of(ps.begin(), ps.end(), [&](const Param& p) { return p.name == name; });
}

bool Animator::HasState(std::string_view state) const {
    return StateIndex(state) >= 0;
}

// Switches at once and drops a fade in progress. The start is a fraction of the state's length:
// 0.5 in a 2 second state starts at 1 second. A non-finite value starts at 0. An unknown state
// warns and changes nothing.
bool Animator::Play(std::string_view state, float normalizedTime) {
    const int index = StateIndex(state);
    if (index < 0) {
        std::string text = "Play: state '";
        text += state;
        text += "' does not exist";
        WarnOnce(text);
        return false;
    }
    Runtime& rt = rt_.value;
    rt.current = index;
    rt.time = std::isfinite(normalizedTime) ? static_cast<double>(normalizedTime) *
                                                  rt.states[static_cast<std::size_t>(index)].length
                                            : 0.0;
    rt.next = -1;
    return true;
}

bool Animator::CrossFade(std::string_view state, float seconds) {
    // Zero, negative and NaN durations all land here and become a hard cut.
    if (!(seconds > 0)) {
        return Play(state);
    }
    const int index = StateIndex(state);
    if (index < 0) {
        std::string text = "CrossFade: state '";
        text += state;
        text += "' does not exist";
        WarnOnce(text);
        return false;
    }
    Begin(index, seconds);
    return true;
}

// Starts a switch for both CrossFade and the automatic transitions. During a fade the old state
// stays current and the target runs on its own clock. Calling this again in mid-fade replaces the
// target and restarts the fade from the same current state.
void Animator::Begin(int state, float duration) {
    Runtime& rt = rt_.value;
    if (duration <= 0) {
        rt.current = state;
        rt.time = 0;
        rt.next = -1;
        return;
    }
    rt.next = state;
    rt.nextTime = 0;
    rt.fadeElapsed = 0;
    rt.fadeDuration = duration;
}

const std::string& Animator::currentState() const {
    // Static, because the method returns a reference that has to outlive the call.
    static const std::string kNone;
    Prepare();
    const Runtime& rt = rt_.value;
    return rt.current >= 0 ? rt.states[static_cast<std::size_t>(rt.current)].name : kNone;
}

float Animator::currentStateLength() const {
    Prepare();
    const Runtime& rt = rt_.value;
    return rt.current >= 0 ? rt.states[static_cast<std::size_t>(rt.current)].length : 0.0f;
}

// Not wrapped at 1: 3 seconds into a 2 second state gives 1.5. The call to currentStateLength also
// makes sure that Prepare has run.
float Animator::normalizedTime() const {
    const float length = currentStateLength();
    return length > 0 ? static_cast<float>(rt_->time / length) : 0.0f;
}

bool Animator::IsInTransition() const {
    Prepare();
    return rt_->next >= 0;
}

const std::string& Animator::nextState() const {
    static const std::string kNone;
    Prepare();
    const Runtime& rt = rt_.value;
    return rt.next >= 0 ? rt.states[static_cast<std::size_t>(rt.next)].name : kNone;
}

// Prepare has already matched the mode to the parameter's type, so each case can read its value
// directly.
bool Animator::Holds(const Condition& c) const {
    const Param& p = rt_->params[c.param];
    switch (c.mode) {
    case AnimatorConditionMode::If:
        return p.b;
    case AnimatorConditionMode::IfNot:
        return !p.b;
    case AnimatorConditionMode::Greater:
        return p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) > c.threshold
                                                    : p.f > c.threshold;
    case AnimatorConditionMode::Less:
        return p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) < c.threshold
                                                    : p.f < c.threshold;
    case AnimatorConditionMode::Equals:
        // The threshold is rounded to the nearest integer first, so 2.6 compares as 3.
        return p.i == static_cast<int>(std::lround(c.threshold));
    case AnimatorConditionMode::NotEqual:
        return p.i != static_cast<int>(std::lround(c.threshold));
    }
    return false;
}

// Blends the two states' speeds by the progress of the fade: from 2 to 4, a quarter of the way
// through, gives 2.5. It does not call Prepare itself; AdvanceStates does that first.
float Animator::RootMotionSpeed() const {
    const Runtime& rt = rt_.value;
    if (rt.current < 0) {
        return 0;
    }
    const float from = rt.states[static_cast<std::size_t>(rt.current)].rootMotionSpeed;
    if (rt.next < 0) {
        return from;
    }
    const float to = rt.states[static_cast<std::size_t>(rt.next)].rootMotionSpeed;
    const double w = rt.fadeDuration > 0 ? std::clamp(rt.fadeElapsed / rt.fadeDuration, 0.0, 1.0)
                                         : 1.0;
    return static_cast<float>(from + (to - from) * w);
}

// States move first, so IK handlers see the state and root position of this step. The IK pass runs
// even when AdvanceStates turns the step away, for example when there are no states.
void Animator::Advance(float dt) {
    AdvanceStates(dt);
    RunIKPass();
}

void Animator::RunIKPass() {
    ++ik_->passes;
    // A snapshot: a handler may add or remove handlers.
    std::vector<IKPassHandler> handlers;
    handlers.reserve(ik_->handlers.size());
    for (const auto& entry : ik_->handlers) {
        handlers.push_back(entry.second);
    }
    // Because of the copy, a handler removed during this pass is still called in it, and one added
    // now waits for the next pass.
    for (const IKPassHandler& h : handlers) {
        Guard("Animator IK pass", [&] { h(*this); });
    }
}

// Ids count up and are not handed out again after a removal, so an old id cannot remove a newer
// handler. An id that is not in the list makes RemoveIKPass do nothing.
std::uint64_t Animator::AddIKPass(IKPassHandler handler) {
    const std::uint64_t id = ++ik_->nextId;
    ik_->handlers.emplace_back(id, std::move(handler));
    return id;
}

void Animator::RemoveIKPass(std::uint64_t id) {
    auto& list = ik_->handlers;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [id](const auto& entry) { return entry.first == id; }),
               list.end());
}

namespace {
float Weight(float w) {
    return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}
} // namespace

// The IK setters only store values per goal for others to read back. Weights are limited to 0 to
// 1, with non-finite ones becoming 0; positions and rotations are kept as given.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    Goal(goal).positionWeight = Weight(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    Goal(goal).rotationWeight = Weight(weight);
}
void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 position) {
    Goal(goal).position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quat rotation) {
    Goal(goal).rotation = rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return Goal(goal).positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return Goal(goal).rotationWeight;
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return Goal(goal).position;
}
Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
    return Goal(goal).rotation;
}

void Animator::AdvanceStates(float dt) {
    Prepare();
    Runtime& rt = rt_.value;
    // A step of 0 is let through: no time passes, but transitions are still checked. Negative, NaN
    // and infinite steps are ignored.
    if (rt.current < 0 || !(dt >= 0) || !std::isfinite(dt)) {
        return;
    }
    if (applyRootMotion) {
        // Read before the clocks move, so the whole step uses the blend from its beginning. A
        // speed of 2 over 0.5 seconds moves the object 1 unit forward.
        const float speed = RootMotionSpeed();
        if (speed != 0 && dt > 0) {
            Transform& t = gameObject().transform();
            t.SetPosition(t.position() + t.forward() * (speed * dt));
        }
    }
    if (rt.next >= 0) {
        rt.time += dt;
        rt.nextTime += dt;
        rt.fadeElapsed += dt;
        // When the fade ends, the target keeps the time it has already run: after a 0.25 second
        // fade reached in exact steps it goes on from 0.25, not 0. Transitions are not looked at
        // during a fade, nor in the step that ends it.
        if (rt.fadeElapsed + kEpsilon >= rt.fadeDuration) {
            rt.current = rt.next;
            rt.time = rt.nextTime;
            rt.next = -1;
        }
        return;
    }
    rt.time += dt;
    const double length = rt.states[static_cast<std::size_t>(rt.current)].length;
    const double normalized = rt.time / length;
    // List order is priority: the first transition that passes all tests wins, and the rest wait
    // for a later step.
    for (const Transition& t : rt.transitions) {
        // A wildcard transition is skipped when its target is already current; otherwise it could
        // restart that state again and again. An explicit transition from a state to itself is
        // allowed.
        if (t.from >= 0 ? t.from != rt.current : t.to == rt.current) {
            continue;
        }
        // The time is not wrapped, so an exit time is a point to have passed: 0.9 in a 2 second
        // state holds from 1.8 seconds on, not once per loop.
        if (t.hasExitTime && normalized + kEpsilon < t.exitTime) {
            continue;
        }
        if (!std::all_of(t.conditions.begin(), t.conditions.end(),
                         [this](const Condition& c) { return Holds(c); })) {
            continue;
        }
        // Triggers are used up only by the transition that is taken. Those tested by rejected
        // transitions stay set, which is why this cannot happen inside Holds.
        for (const Condition& c : t.conditions) {
            Param& p = rt.params[c.param];
            if (p.type == AnimatorParameterType::Trigger) {
                p.b = false;
            }
        }
        Begin(t.to, t.duration);
        return;
    }
}

// ---------------------------------------------------------------- Animation

void Animation::Awake() {
    // Unlike Animator, which repairs a copy, this corrects the component's own clip list.
    for (AnimationClipData& c : clips) {
        if (!ValidLength(c.length)) {
            std::string line = "Animation '";
            line += gameObject().name();
            line += "': clip '";
            line += c.name;
            line += "' needs a length above 0 seconds; it gets 1";
            Log::Error(line);
            c.length = 1;
        }
    }
    GraphicsSystem::Of(engine()).Track(*this);
}

void Animation::Start() {
    if (playAutomatically && !clip.empty()) {
        Play();
    }
}

bool Animation::Play() {
    return Play(clip);
}

// Starts the first clip of that name from 0, even if it is already playing. An unknown name warns
// and leaves the running clip alone.
bool Animation::Play(std::string_view name) {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name) {
            rt_->playing = static_cast<int>(i);
            rt_->time = 0;
            return true;
        }
    }
    std::string line = "Animation '";
    line += gameObject().name();
    line += "': no clip named '";
    line += name;
    line += "'";
    Log::Warning(line);
    return false;
}

void Animation::Stop() {
    rt_->playing = -1;
    rt_->time = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
    return isPlaying() && playingClip() == name;
}

const std::string& Animation::playingClip() const {
    static const std::string kNone;
    const int i = rt_->playing;
    // The clip list can shrink while an index is held, so the index is checked against the current
    // size.
    return i >= 0 && static_cast<std::size_t>(i) < clips.size()
               ? clips[static_cast<std::size_t>(i)].name
               : kNone;
}

void Animation::Advance(float dt) {
    const int i = rt_->playing;
    if (i < 0 || !(dt >= 0) || !std::isfinite(dt)) {
        return;
    }
    if (static_cast<std::size_t>(i) >= clips.size()) {
        Stop(); // the clip list was changed under it
        return;
    }
    const AnimationClipData& c = clips[static_cast<std::size_t>(i)];
    // Checked again because the list may have changed since Awake repaired it; a bad length counts
    // as 1 second.
    const double length = ValidLength(c.length) ? c.length : 1.0;
    rt_->time += dt;
    if (rt_->time + kEpsilon >= length) {
        if (c.loop) {
            // Keeps the overshoot, so a loop does not drift: at length 2, a time of 2.3 becomes
            // 0.3.
            rt_->time = std::fmod(rt_->time, length);
        } else {
            Stop();
        }
    }
}

} // namespace engine
