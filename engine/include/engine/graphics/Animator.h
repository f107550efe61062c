#pragma once
// Animation without drawing: an animator state machine and the older clip
// player. Both advance in the graphics system's end of frame by the game
// delta (see Graphics.h); nothing is posed.
//
// Animator scene data:
//   "defaultState": "idle",                    (default: the first state)
//   "applyRootMotion": false,
//   "states": [{"name": "idle", "length": 1.0, "loop": true,
//               "rootMotionSpeed": 0}, ...],     (metres per second)
//   "parameters": [{"name": "Jump", "type": "Trigger"},
//                  {"name": "Speed", "type": "Float", "default": 0.5}, ...],
//                 (types Float, Int, Bool, Trigger; "default" a number or a
//                  boolean, read as the parameter's type)
//   "transitions": [{"from": "idle", "to": "jump",  ("from": "*" is any state)
//                    "conditions": [{"parameter": "Jump", "mode": "If"}],
//                    "hasExitTime": false, "exitTime": 1.0, "duration": 0.1}]
// Condition modes: If / IfNot (bool or trigger set / not set), Greater, Less
// (float or int against "threshold"), Equals, NotEqual (int).
// The data is checked when the animator wakes: a state without a name or with
// a repeated one, a transition to or from an unknown state, a condition on an
// unknown parameter or with a mode its type does not have, and a transition
// with neither an exit time nor a condition are error lines and are left out;
// a length that is not above 0 is an error line and becomes 1 s.
//
// Each update (once per frame, by the game delta):
//   1. During a cross-fade both states' times advance; when the fade's
//      duration has passed the target becomes the current state, keeping the
//      time it has run. No transition is checked during a fade.
//   2. Otherwise the current state's time advances, then the transitions are
//      checked in table order: one from the current state (or from any state,
//      when its target is not the current state) fires when all its conditions
//      hold and, with an exit time, the normalized time has reached exitTime.
//      The first that fires consumes the triggers its conditions name and
//      starts its cross-fade (duration 0: the switch is immediate, time 0).
//      At most one transition fires per update.
// So a trigger set at any time in a frame is taken at that frame's update at
// the earliest, never at once. A trigger stays set until a transition consumes
// it or ResetTrigger clears it. Normalized time is the time in the state over
// its length; it goes on growing past 1 (for a looping state its whole part
// counts the loops). Play switches at once; CrossFade starts the fade at once.
// An update by 0 s (time scale 0) moves no time but still checks the
// transitions. A disabled animator (or one on an inactive object) keeps its
// state and is not updated. Unknown parameter or state names and calls of the
// wrong type are warnings (once per name and animator) and change nothing.
//
// The IK pass: at the end of each update (also of an animator without
// states) the handlers added with AddIKPass run, in the order they were
// added; they set the weights and goals of the four limbs (hands and feet).
// Nothing is posed: the goals are state that tests and the front end read.
// Weights are kept within 0..1; the goals stay as last set.
//
// Root motion: nothing is posed, so a state's "rootMotionSpeed" stands in for
// the motion its clip would carry (a walk). While applyRootMotion is on, each
// update moves the animator's object along its own forward axis by that speed
// times the update's delta; during a cross-fade the speed blends from the
// source state's to the target's as the fade runs (taken at the update's
// start). While it is off, states move nothing. A speed that is not a finite
// number is an error line when the data is checked and becomes 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldCodecs.h"
#include "engine/Math.h"
#include "engine/graphics/Assets.h"

namespace engine {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
template <> struct EnumNames<AnimatorParameterType> {
    static const std::vector<std::string>& names();
};
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
template <> struct EnumNames<AnimatorConditionMode> {
    static const std::vector<std::string>& names();
};

// A parameter's start value in scene data: a number or a boolean.
struct AnimatorValue {
    double value = 0;
};
template <> struct FieldCodec<AnimatorValue> {
    static void Read(const Json& j, AnimatorValue& out, ReadContext& ctx, const std::string& path);
    static void Remap(AnimatorValue&, const Remapper&) {}
};

struct AnimatorStateData {
    std::string name;
    float length = 1; // seconds
    bool loop = false;
    float rootMotionSpeed = 0; // metres per second along the object's forward axis
    static void Describe(Fields<AnimatorStateData>& f) {
        f.Field("name", &AnimatorStateData::name)
            .Field("length", &AnimatorStateData::length)
            .Field("loop", &AnimatorStateData::loop)
            .Field("rootMotionSpeed", &AnimatorStateData::rootMotionSpeed);
    }
};

struct AnimatorParameterData {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    AnimatorValue initial;
    static void Describe(Fields<AnimatorParameterData>& f) {
        f.Field("name", &AnimatorParameterData::name)
            .Field("type", &AnimatorParameterData::type)
            .Field("default", &AnimatorParameterData::initial);
    }
};

struct AnimatorConditionData {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    static void Describe(Fields<AnimatorConditionData>& f) {
        f.Field("parameter", &AnimatorConditionData::parameter)
            .Field("mode", &AnimatorConditionData::mode)
            .Field("threshold", &AnimatorConditionData::threshold);
    }
};

struct AnimatorTransitionData {
    std::string from; // a state name, or "*" for any state
    std::string to;
    std::vector<AnimatorConditionData> conditions;
    bool hasExitTime = false;
    float exitTime = 1; // normalized time of the source state
    float duration = 0; // cross-fade, seconds
    static void Describe(Fields<AnimatorTransitionData>& f) {
        f.Field("from", &AnimatorTransitionData::from)
            .Field("to", &AnimatorTransitionData::to)
            .Field("conditions", &AnimatorTransitionData::conditions)
            .Field("hasExitTime", &AnimatorTransitionData::hasExitTime)
            .Field("exitTime", &AnimatorTransitionData::exitTime)
            .Field("duration", &AnimatorTransitionData::duration);
    }
};

class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    static void Describe(Fields<Animator>& f) {
        f.Field("defaultState", &Animator::defaultState)
            .Field("applyRootMotion", &Animator::applyRootMotion)
            .Field("states", &Animator::states)
            .Field("parameters", &Animator::parameters)
            .Field("transitions", &Animator::transitions);
    }

    // The state machine, read when the animator wakes (or is first used).
    std::string defaultState;
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorParameterData> parameters;
    std::vector<AnimatorTransitionData> transitions;
    // The states' walking speeds move the object (see above).
    bool applyRootMotion = false;

    void Awake() override;

    void SetBool(std::string_view name, bool value);
    // A trigger reads as a bool: set or not.
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Switches to the state at once, at `normalizedTime`; ends a fade. False
    // (and a warning) for an unknown state.
    bool Play(std::string_view state, float normalizedTime = 0);
    // Starts a cross-fade of `seconds` to the state (0 or less: Play).
    bool CrossFade(std::string_view state, float seconds);
    bool HasState(std::string_view state) const;

    // "" when the animator has no states.
    const std::string& currentState() const;
    // Seconds; 0 when the animator has no states.
    float currentStateLength() const;
    float normalizedTime() const;
    bool IsInTransition() const;
    // The fade's target ("" outside a fade).
    const std::string& nextState() const;

    // One update by `dt` seconds (the graphics system calls it), then the
    // IK pass.
    void Advance(float dt);

    // ---- IK goals of the four limbs
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, Vec3 position);
    void SetIKRotation(AvatarIKGoal goal, Quat rotation);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    Quat GetIKRotation(AvatarIKGoal goal) const;

    using IKPassHandler = std::function<void(Animator&)>;
    // Returns an id for RemoveIKPass. Main thread.
    std::uint64_t AddIKPass(IKPassHandler handler);
    void RemoveIKPass(std::uint64_t id);
    // Updates that have run their IK pass.
    std::uint64_t ikPasses() const { return ik_->passes; }

private:
    struct IKGoalState {
        float positionWeight = 0;
        float rotationWeight = 0;
        Vec3 position;
        Quat rotation = Quat::identity();
    };
    struct IKState {
        std::array<IKGoalState, 4> goals{};
        std::vector<std::pair<std::uint64_t, IKPassHandler>> handlers;
        std::uint64_t nextId = 0;
        std::uint64_t passes = 0;
    };
    void AdvanceStates(float dt);
    void RunIKPass();
    IKGoalState& Goal(AvatarIKGoal goal) { return ik_->goals[static_cast<std::size_t>(goal)]; }
    const IKGoalState& Goal(AvatarIKGoal goal) const {
        return ik_->goals[static_cast<std::size_t>(goal)];
    }

    struct Param {
        std::string name;
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Condition {
        std::size_t param;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from; // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
    };
    struct Runtime {
        bool ready = false;
        std::vector<AnimatorStateData> states;
        std::vector<Param> params;
        std::vector<Transition> transitions;
        int current = -1;
        double time = 0;
        int next = -1;
        double nextTime = 0;
        double fadeElapsed = 0;
        double fadeDuration = 0;
        std::vector<std::string> warned;
    };

    void Prepare() const;
    int StateIndex(std::string_view name) const;
    // The parameter of that name and type; `triggerReads` also takes a trigger
    // for a bool. Null (and a warning) otherwise.
    Param* FindParam(std::string_view name, AnimatorParameterType type, const char* call,
                     bool triggerReads = false) const;
    void WarnOnce(const std::string& text) const;
    void Error(const std::string& text) const;
    bool Holds(const Condition& c) const;
    void Begin(int state, float duration);
    // The root-motion speed at this moment (blended during a fade).
    float RootMotionSpeed() const;

    mutable ResetOnCopy<Runtime> rt_;
    ResetOnCopy<IKState> ik_;
};

// The older clip player: named clips with lengths from scene data.
//   "clip": "open", "clips": [{"name": "open", "length": 0.5, "loop": false}],
//   "playAutomatically": true   (plays "clip" at Start)
// A non-looping clip stops playing when its length has run; a looping one
// goes on. While disabled (or inactive) it does not advance.
struct AnimationClipData {
    std::string name;
    float length = 1; // seconds
    bool loop = false;
    static void Describe(Fields<AnimationClipData>& f) {
        f.Field("name", &AnimationClipData::name)
            .Field("length", &AnimationClipData::length)
            .Field("loop", &AnimationClipData::loop);
    }
};

class Animation : public Component {
public:
    static constexpr const char* kTypeName = "Animation";
    static void Describe(Fields<Animation>& f) {
        f.Field("clip", &Animation::clip)
            .Field("clips", &Animation::clips)
            .Field("playAutomatically", &Animation::playAutomatically);
    }

    std::string clip; // the default clip
    std::vector<AnimationClipData> clips;
    bool playAutomatically = true;

    void Awake() override;
    void Start() override;

    // Plays the default clip / the named clip from its start. False (and a
    // warning) when there is no such clip.
    bool Play();
    bool Play(std::string_view name);
    void Stop();
    bool isPlaying() const { return rt_->playing >= 0; }
    bool IsPlaying(std::string_view name) const;
    // The clip playing ("" when none) and its time in seconds.
    const std::string& playingClip() const;
    float time() const { return static_cast<float>(rt_->time); }

    void Advance(float dt);

private:
    struct Runtime {
        int playing = -1;
        double time = 0;
    };
    ResetOnCopy<Runtime> rt_;
};

} // namespace engine
