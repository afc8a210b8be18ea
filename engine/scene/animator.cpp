/*
 * Runs a state machine that picks which clip poses a game object. The controller holds states,
 * transitions and parameter defaults; each Animator keeps a reference to it plus its own parameter
 * values, current state index and time. Rebind copies the defaults and enters the start state, and
 * must run again before parameters added later are seen. Update advances time, fires events,
 * samples the clip and then tests transitions, where conditions read the parameters and triggers
 * are used up. Names and hashes lead to the same states, and a change of state is a jump through
 * Enter with no blending.
 */
#include "engine/scene/animator.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/runtime/errors.h"
#include "engine/scene/scene_passes.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::string_view kLayerPrefix = "Base Layer.";

int FullPathHash(std::string_view name) {
    // Hashes the name as if written with its layer, so Run is hashed as Base Layer.Run.
    std::string full(kLayerPrefix);
    full += name;
    return Animator::StringToHash(full);
}

}  // namespace

// Controller -----------------------------------------------------------------------------------

AnimatorStateTransition& AnimatorStateTransition::When(std::string parameter, AnimatorConditionMode mode,
                                                       float threshold) {
    conditions.push_back(AnimatorCondition{mode, std::move(parameter), threshold});
    return *this;
}

AnimatorStateTransition& AnimatorState::AddExitTransition(std::string destination, float exitTime) {
    AnimatorStateTransition t;
    t.destination = std::move(destination);
    // With an exit time set, this transition can be taken without any condition once the state has
    // played far enough.
    t.hasExitTime = true;
    t.exitTime = exitTime;
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorStateTransition& AnimatorState::AddTransition(std::string destination) {
    AnimatorStateTransition t;
    t.destination = std::move(destination);
    // Exit time stays at its default here. TryTransitions ignores a transition that has neither an
    // exit time nor a condition, so one is usually added with When.
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorState& AnimatorState::AddEvent(float time, std::string functionName, MethodArg parameter) {
    // The event is stored on the clip, so states sharing that clip share the event too.
    clip->AddEvent(time, std::move(functionName), std::move(parameter));
    return *this;
}

AnimatorState& AnimatorController::AddState(std::string name, float length, bool loop) {
    auto clip = std::make_shared<AnimationClip>(name, length, loop ? WrapMode::Loop : WrapMode::Once);
    return AddState(std::move(name), std::move(clip));
}

AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip) {
    // A missing clip becomes an empty one of one second, so a state made here has a clip to read a
    // length from.
    if (!clip) clip = std::make_shared<AnimationClip>(name, 1.0f);
    auto state = std::make_unique<AnimatorState>();
    state->name = name;
    state->clip = std::move(clip);
    int existing = FindState(std::string_view(name));
    // The first state added becomes the default unless one was named before.
    if (defaultState_.empty()) defaultState_ = name;
    if (existing >= 0) {
        // Replacing in place keeps the index, so an Animator in this state stays on the same slot.
        states_[static_cast<size_t>(existing)] = std::move(state);
        return *states_[static_cast<size_t>(existing)];
    }
    states_.push_back(std::move(state));
    return *states_.back();
}

AnimatorControllerParameter& AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
    int hash = Animator::StringToHash(name);
    for (auto& p : parameters_) {
        if (p.nameHash == hash) {
            // Adding a known name changes only its type; name and default values stay.
            p.type = type;
            return p;
        }
    }
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.nameHash = hash;
    p.type = type;
    parameters_.push_back(std::move(p));
    return parameters_.back();
}

AnimatorStateTransition& AnimatorController::AddTransition(std::string_view from, std::string to) {
    int s = FindState(from);
    // Only the source must exist already. The destination is looked up when the transition is
    // tried, so it may be added later.
    if (s < 0) throw ArgumentError("The controller " + name() + " has no state " + std::string(from));
    return states_[static_cast<size_t>(s)]->AddTransition(std::move(to));
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string to) {
    AnimatorStateTransition t;
    t.destination = std::move(to);
    anyState_.push_back(std::move(t));
    return anyState_.back();
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i]->name == name) return static_cast<int>(i);
    // An exact name wins; otherwise Base Layer.Run is retried as Run.
    if (name.starts_with(kLayerPrefix)) return FindState(name.substr(kLayerPrefix.size()));
    return -1;
}

int AnimatorController::FindState(int hash) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        const std::string& n = states_[i]->name;
        // Accepts the hash of the short name or of the full path, and hashes the names anew on
        // each call.
        if (Animator::StringToHash(n) == hash || FullPathHash(n) == hash) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (auto& s : states_) out.push_back(s->clip);
    return out;
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

// Animator -------------------------------------------------------------------------------------

Animator::Animator() { detail::ScenePasses::Track(this); }

// Parameter values and playback position are not copied: Rebind gives the new Animator the
// controller's defaults and its start state.
Animator::Animator(const Animator& other)
    : Behaviour(other), controller_(other.controller_), speed_(other.speed_), updateMode_(other.updateMode_) {
    detail::ScenePasses::Track(this);
    Rebind();
}

Animator::~Animator() { detail::ScenePasses::Untrack(this); }

int Animator::StringToHash(std::string_view name) {
    // 32-bit FNV-1a.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // Large values come out negative, so a negative id is not a sign of failure.
    return static_cast<int>(h);
}

void Animator::set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    Rebind();
}

void Animator::Rebind() {
    params_.clear();
    state_ = -1;
    time_ = 0.0;
    fresh_ = true;
    if (!controller_) return;
    for (auto& p : controller_->parameters())
        params_.push_back(Param{p.nameHash, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    int start = controller_->FindState(std::string_view(controller_->defaultState()));
    // An unknown default name falls back to the first state; with no states at all state_ stays -1
    // and Update does nothing.
    if (start < 0 && !controller_->states().empty()) start = 0;
    if (start >= 0) Enter(start, 0.0f);
}

const AnimatorState* Animator::current() const {
    // Covers no controller, nothing entered and an index out of range, so callers need only one
    // null check.
    if (!controller_ || state_ < 0 || state_ >= static_cast<int>(controller_->states().size())) return nullptr;
    return controller_->states()[static_cast<size_t>(state_)].get();
}

void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    const AnimatorState* s = current();
    // Normalised time counts in clip lengths: 0.5 of a 2 second clip starts at 1 second.
    time_ = s ? static_cast<double>(normalizedTime) * s->clip->length() : 0.0;
    // Events exactly at the entry time still fire on the next forward Update.
    fresh_ = true;
    if (s && owner()) s->clip->SampleAnimation(*owner(), static_cast<float>(time_));
}

void Animator::PlayIndex(int state, std::string_view shown, int layer, float normalizedTime) {
    if (layer != -1 && layer != 0) {
        Debug::LogWarning("Animator on '" + name() + "': layer " + std::to_string(layer) + " does not exist");
        return;
    }
    if (!controller_) {
        Debug::LogWarning("Animator on '" + name() + "' has no controller to play " + std::string(shown));
        return;
    }
    if (state < 0) {
        Debug::LogWarning("Animator on '" + name() + "': state " + std::string(shown) + " could not be found");
        return;
    }
    // Negative infinity means that no start time was asked for. Any other value re-enters the
    // state, even if it is the current one.
    if (std::isinf(normalizedTime) && normalizedTime < 0) {
        if (state == state_) return;  // the current state goes on
        normalizedTime = 0.0f;
    }
    Enter(state, normalizedTime);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    PlayIndex(controller_ ? controller_->FindState(stateName) : -1, stateName, layer, normalizedTime);
}

void Animator::Play(int hash, int layer, float normalizedTime) {
    PlayIndex(controller_ ? controller_->FindState(hash) : -1, "#" + std::to_string(hash), layer, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float, int layer, float normalizedTime) {
    Play(stateName, layer, normalizedTime);
}

void Animator::CrossFade(int hash, float, int layer, float normalizedTime) { Play(hash, layer, normalizedTime); }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer != 0) return info;
    const AnimatorState* s = current();
    if (!s) return info;
    info.shortNameHash = StringToHash(s->name);
    info.fullPathHash = info.nameHash = FullPathHash(s->name);
    info.length = s->clip->length();
    info.loop = s->clip->isLooping();
    info.speed = s->speed;
    // Not wrapped, so a looping clip of 1 second reads 2.5 after two and a half rounds.
    info.normalizedTime = static_cast<float>(time_ / s->clip->length());
    return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const { return {}; }
bool Animator::IsInTransition(int) const { return false; }
bool Animator::HasState(int layer, int stateId) const {
    return layer == 0 && controller_ && controller_->FindState(stateId) >= 0;
}

Animator::Param* Animator::FindParam(int hash, AnimatorControllerParameterType type, std::string_view shown) {
    // Both hash and type must match: SetFloat on an Int parameter warns and changes nothing.
    for (auto& p : params_)
        if (p.hash == hash && p.type == type) return &p;
    Debug::LogWarning("Animator on '" + name() + "': parameter '" + std::string(shown) + "' does not exist");
    return nullptr;
}

const Animator::Param* Animator::FindParam(int hash, AnimatorControllerParameterType type, std::string_view shown) const {
    return const_cast<Animator*>(this)->FindParam(hash, type, shown);
}

namespace {
std::string IdText(int id) { return "#" + std::to_string(id); }
}  // namespace

void Animator::SetFloat(std::string_view n, float v) {
    if (auto* p = FindParam(StringToHash(n), AnimatorControllerParameterType::Float, n)) p->f = v;
}
void Animator::SetFloat(int id, float v) {
    if (auto* p = FindParam(id, AnimatorControllerParameterType::Float, IdText(id))) p->f = v;
}
float Animator::GetFloat(std::string_view n) const {
    auto* p = FindParam(StringToHash(n), AnimatorControllerParameterType::Float, n);
    return p ? p->f : 0.0f;
}
float Animator::GetFloat(int id) const {
    auto* p = FindParam(id, AnimatorControllerParameterType::Float, IdText(id));
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int v) {
    if (auto* p = FindParam(StringToHash(n), AnimatorControllerParameterType::Int, n)) p->i = v;
}
void Animator::SetInteger(int id, int v) {
    if (auto* p = FindParam(id, AnimatorControllerParameterType::Int, IdText(id))) p->i = v;
}
int Animator::GetInteger(std::string_view n) const {
    auto* p = FindParam(StringToHash(n), AnimatorControllerParameterType::Int, n);
    return p ? p->i : 0;
}
int Animator::GetInteger(int id) const {
    auto* p = FindParam(id, AnimatorControllerParameterType::Int, IdText(id));
    return p ? p->i : 0;
}
void Animator::SetBool(std::string_view n, bool v) {
    if (auto* p = FindParam(StringToHash(n), AnimatorControllerParameterType::Bool, n)) p->b = v;
}
void Animator::SetBool(int id, bool v) {
    if (auto* p = FindParam(id, AnimatorControllerParameterType::Bool, IdText(id))) p->b = v;
}
bool Animator::GetBool(std::string_view n) const {
    auto* p = FindParam(StringToHash(n), AnimatorControllerParameterType::Bool, n);
    return p && p->b;
}
bool Animator::GetBool(int id) const {
    auto* p = FindParam(id, AnimatorControllerParameterType::Bool, IdText(id));
    return p && p->b;
}
void Animator::SetTrigger(std::string_view n) {
    // The flag stays set across frames until a taken transition uses it, or ResetTrigger or Rebind
    // clears it.
    if (auto* p = FindParam(StringToHash(n), AnimatorControllerParameterType::Trigger, n)) p->b = true;
}
void Animator::SetTrigger(int id) {
    if (auto* p = FindParam(id, AnimatorControllerParameterType::Trigger, IdText(id))) p->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
    if (auto* p = FindParam(StringToHash(n), AnimatorControllerParameterType::Trigger, n)) p->b = false;
}
void Animator::ResetTrigger(int id) {
    if (auto* p = FindParam(id, AnimatorControllerParameterType::Trigger, IdText(id))) p->b = false;
}

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    for (const auto& c : t.conditions) {
        int hash = StringToHash(c.parameter);
        const Param* p = nullptr;
        // Matched by hash alone, because the mode does not say which type to expect.
        for (auto& q : params_)
            if (q.hash == hash) p = &q;
        // A missing parameter fails the transition, even under IfNot.
        if (!p) return false;
        // Brings each type to a number, so an Int of 3 passes Greater than 2.5 and a set Bool
        // compares as 1.
        float value = p->type == AnimatorControllerParameterType::Float ? p->f
                      : p->type == AnimatorControllerParameterType::Int ? static_cast<float>(p->i)
                                                                        : (p->b ? 1.0f : 0.0f);
        // If and IfNot also work on numbers, where anything but zero counts as true.
        bool flag = p->type == AnimatorControllerParameterType::Bool || p->type == AnimatorControllerParameterType::Trigger
                        ? p->b
                        : value != 0.0f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = flag; break;
            case AnimatorConditionMode::IfNot: holds = !flag; break;
            case AnimatorConditionMode::Greater: holds = value > c.threshold; break;
            case AnimatorConditionMode::Less: holds = value < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = value == c.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = value != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    for (const auto& c : t.conditions) {
        int hash = StringToHash(c.parameter);
        for (auto& p : params_)
            if (p.hash == hash && p.type == AnimatorControllerParameterType::Trigger) p.b = false;
    }
}

bool Animator::TryTransitions() {
    const AnimatorState* s = current();
    if (!s) return false;
    // Grows past 1 while the state goes on, so an exit time of 1.5 on a 2 second clip is reached
    // at 3 seconds.
    float normalized = static_cast<float>(time_ / s->clip->length());
    auto take = [&](const AnimatorStateTransition& t) {
        if (!t.hasExitTime && t.conditions.empty()) return false;  // would fire forever
        if (t.hasExitTime && normalized < t.exitTime) return false;
        if (!ConditionsHold(t)) return false;
        // Checked before the triggers are consumed, so a missing destination does not use them up.
        int to = controller_->FindState(std::string_view(t.destination));
        if (to < 0) return false;
        ConsumeTriggers(t);
        Enter(to, 0.0f);
        return true;
    };
    // Any-state transitions come first, and the first that can be taken wins. Skipping those that
    // lead to the current state keeps them from restarting it every frame while their conditions
    // hold.
    for (const auto& t : controller_->anyStateTransitions())
        if (controller_->FindState(std::string_view(t.destination)) != state_ && take(t)) return true;
    for (const auto& t : s->transitions)
        if (take(t)) return true;
    return false;
}

void Animator::Update(float deltaTime) {
    const AnimatorState* s = current();
    if (!s) return;
    Ref<Animator> self(this);
    std::shared_ptr<AnimationClip> clip = s->clip;  // kept while events run
    double step = static_cast<double>(deltaTime) * speed_ * s->speed;
    double from = time_;
    if (step > 0.0) {
        // Time is not capped at the clip's end, which lets exit times above 1 be reached.
        time_ += step;
        bool includeFrom = fresh_;
        fresh_ = false;
        int entered = state_;
        if (!detail::FireClipEvents(*clip, *owner(), from, time_, includeFrom, clip->isLooping())) return;
        if (!self || state_ != entered) return;  // an event destroyed it or played another state
    } else if (step < 0.0) {
        // Backward steps fire no events and stop at zero. A zero step skips both branches but is
        // still posed and tested for transitions.
        time_ = std::max(0.0, time_ + step);
    }
    // Read after the events, so a handler that replays the same state has its new time used.
    float t = static_cast<float>(time_);
    if (clip->isLooping()) t = static_cast<float>(std::fmod(time_, static_cast<double>(clip->length())));
    else t = std::min(t, clip->length());
    clip->SampleAnimation(*owner(), t);
    // Comes last because Enter poses the new state, which must replace the pose just made from the
    // old clip.
    TryTransitions();
}

}  // namespace engine
