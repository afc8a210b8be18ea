// Animator: plays the states of a controller the scene declares. There is no blending: Play
// and CrossFade switch to the state at once. A state runs its clip (its length, events and
// sampler) and may leave by transitions: after an exit time, and/or when parameter conditions
// hold. Layer 0 is the only layer.
//
//   auto c = std::make_shared<engine::AnimatorController>("Slot");
//   c->AddParameter("Level", engine::AnimatorControllerParameterType::Int);
//   c->AddState("Idle", 1.0f, true);                 // the first state is the default
//   c->AddState("Unlock", 0.5f).AddExitTransition("Rest");
//   c->AddState("Rest", 2.0f, true);
//   c->AddTransition("Idle", "Unlock").When("Level", engine::AnimatorConditionMode::Greater, 0);
//   animator->set_runtimeAnimatorController(c);
//
// Time: a state's normalizedTime is its seconds over its length, times the animator's and the
// state's speeds; it goes on past 1 for a state that does not loop (1 or more: it has played
// through). The animators advance once per frame after LateUpdate, on scaled time (or real
// time with AnimatorUpdateMode::UnscaledTime), while enabled on an active game object.
// Deactivating the game object puts the animator back to the default state and parameter
// values.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/mathf.h"
#include "engine/resources/asset.h"
#include "engine/scene/animation_clip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode : int { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
enum class AnimatorUpdateMode : int { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorStateTransition {
    std::string destination;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state
    std::vector<AnimatorCondition> conditions;

    // Adds a condition (If / IfNot for a bool or trigger; the others compare with threshold).
    AnimatorStateTransition& When(std::string parameter, AnimatorConditionMode mode, float threshold = 0.0f);
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // always set (a bare state gets a clip of its length)
    float speed = 1.0f;
    std::vector<AnimatorStateTransition> transitions;

    // Leaves for `destination` once normalizedTime reaches exitTime (and the conditions hold).
    AnimatorStateTransition& AddExitTransition(std::string destination, float exitTime = 1.0f);
    // Leaves as soon as the conditions added to the result hold.
    AnimatorStateTransition& AddTransition(std::string destination);
    // An event on this state's clip.
    AnimatorState& AddEvent(float time, std::string functionName, MethodArg parameter = {});
};

class AnimatorController : public Asset {
public:
    explicit AnimatorController(std::string name) : Asset(std::move(name)) {}

    // A state with its own clip of `length` seconds (looping or not), or playing `clip`.
    // Adding a name again replaces that state. The first state added is the default.
    AnimatorState& AddState(std::string name, float length, bool loop = false);
    AnimatorState& AddState(std::string name, std::shared_ptr<AnimationClip> clip);
    AnimatorControllerParameter& AddParameter(std::string name, AnimatorControllerParameterType type);
    // A transition from `from` (which must exist, else ArgumentError) to `to`.
    AnimatorStateTransition& AddTransition(std::string_view from, std::string to);
    // A transition taken from whichever state is current (except `to` itself).
    AnimatorStateTransition& AddAnyStateTransition(std::string to);

    const std::string& defaultState() const { return defaultState_; }
    void set_defaultState(std::string name) { defaultState_ = std::move(name); }

    const std::vector<std::unique_ptr<AnimatorState>>& states() const { return states_; }
    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorStateTransition>& anyStateTransitions() const { return anyState_; }
    // The index of a state by name or by either of its hashes; -1 when none.
    int FindState(std::string_view name) const;
    int FindState(int hash) const;
    // Every clip of the states.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

private:
    std::vector<std::unique_ptr<AnimatorState>> states_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimatorStateTransition> anyState_;
    std::string defaultState_;
};

struct AnimatorStateInfo {
    // Hash of "Base Layer.<name>", and of the name alone.
    int nameHash = 0;
    int fullPathHash = 0;
    int shortNameHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;

    // `name` is the state's name, or "Base Layer.<name>".
    bool IsName(std::string_view name) const;
};

class Animator : public Behaviour {
    BW_OBJECT(Animator, Behaviour)
public:
    Animator();
    Animator(const Animator& other);
    ~Animator() override;

    // A stable hash of a name (the same in every run and on every machine).
    static int StringToHash(std::string_view name);

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Starts the controller's default state with its default parameter values.
    void set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller);

    float speed() const { return speed_; }
    void set_speed(float value) { speed_ = value; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void set_updateMode(AnimatorUpdateMode value) { updateMode_ = value; }
    int layerCount() const { return controller_ ? 1 : 0; }

    // Switches to the state at once. With the default normalizedTime a state other than the
    // current one starts at 0 and the current one goes on; any other value sets the time.
    // An unknown state is logged and changes nothing. The layer must be -1 or 0.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);
    // As Play: the fade is not blended.
    void CrossFade(std::string_view stateName, float transitionDuration, int layer = -1,
                   float normalizedTime = Mathf::NegativeInfinity);
    void CrossFade(int stateNameHash, float transitionDuration, int layer = -1,
                   float normalizedTime = Mathf::NegativeInfinity);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // There are no transitions in progress: the next state is always empty.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateId) const;

    // Parameters by name or by StringToHash of the name. An unknown one is logged as a
    // warning; getting it gives 0 / false.
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    // A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);

    // Back to the default state and parameter values.
    void Rebind();
    // Advances by `deltaTime` seconds now (the frame pass calls this; tests may too).
    void Update(float deltaTime);

private:
    friend struct ScenePassAccess;

    struct Param {
        int hash;
        AnimatorControllerParameterType type;
        float f;
        int i;
        bool b;
    };
    Param* FindParam(int hash, AnimatorControllerParameterType type, std::string_view shown);
    const Param* FindParam(int hash, AnimatorControllerParameterType type, std::string_view shown) const;
    void Enter(int state, float normalizedTime);
    void PlayIndex(int state, std::string_view shown, int layer, float normalizedTime);
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    void ConsumeTriggers(const AnimatorStateTransition& t);
    bool TryTransitions();
    const AnimatorState* current() const;

    std::shared_ptr<AnimatorController> controller_;
    std::vector<Param> params_;
    int state_ = -1;
    double time_ = 0.0;  // seconds into the state, after speeds
    bool fresh_ = true;  // no time has passed since entering: events at the entry time fire
    float speed_ = 1.0f;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool wasActive_ = false;  // seen active by the last frame pass
};

}  // namespace engine
