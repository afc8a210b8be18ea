/*
 * Drives clips on one game object through named states, each holding its own time, speed and wrap
 * mode. Playing goes through Start, which stops the other states, marks the chosen one enabled and
 * poses it at time zero. Update then moves each enabled state by its step, fires the clip events
 * it passed, poses the object and switches off a state that has run out. Event handlers may call
 * back into this code, so Update looks its state up again after they run.
 */
#include "engine/scene/animation.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/scene_passes.h"

#include <cmath>

namespace engine {
namespace {

bool Loops(WrapMode m) { return m == WrapMode::Loop || m == WrapMode::PingPong; }

// The clip time of a state's time under its wrap mode.
float ClipTime(double time, float length, WrapMode mode) {
    double len = length;
    switch (mode) {
        case WrapMode::Loop: return static_cast<float>(std::fmod(time, len));
        case WrapMode::PingPong: {
            // A round trip takes twice the length and the second half runs backwards: with length
            // 2, time 3 gives 4 - 3 = 1.
            double t = std::fmod(time, 2.0 * len);
            return static_cast<float>(t <= len ? t : 2.0 * len - t);
        }
        default: return static_cast<float>(std::min(time, len));
    }
}

}  // namespace

AnimationState::AnimationState(std::string name, std::shared_ptr<AnimationClip> clip, WrapMode wrapMode)
    : name_(std::move(name)), clip_(std::move(clip)), wrapMode_(wrapMode) {}

Animation::Animation() { detail::ScenePasses::Track(this); }

Animation::Animation(const Animation& other)
    : Behaviour(other), clip_(other.clip_), playAutomatically_(other.playAutomatically_), wrapMode_(other.wrapMode_) {
    // States are owned singly, so the copy gets new ones that share the clips. Time and the
    // enabled flag are not carried over: nothing is playing in the copy.
    for (auto& s : other.states_) {
        auto copy = std::make_unique<AnimationState>(s->name_, s->clip_, s->wrapMode_);
        copy->speed_ = s->speed_;
        copy->weight_ = s->weight_;
        states_.push_back(std::move(copy));
    }
    detail::ScenePasses::Track(this);
}

Animation::~Animation() { detail::ScenePasses::Untrack(this); }

void Animation::set_clip(std::shared_ptr<AnimationClip> value) {
    clip_ = std::move(value);
    if (clip_ && !Find(clip_->name())) AddClip(clip_, clip_->name());
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) return;
    // The component's wrap mode is read here once, so changing it later leaves existing states as
    // they are.
    WrapMode mode = clip->wrapMode() == WrapMode::Default ? wrapMode_ : clip->wrapMode();
    auto state = std::make_unique<AnimationState>(name, std::move(clip), mode);
    for (auto& s : states_) {
        if (s->name_ == name) {
            // Replacing destroys the old state, so pointers to it dangle, and the new one starts
            // out stopped at time zero.
            s = std::move(state);
            return;
        }
    }
    states_.push_back(std::move(state));
}

void Animation::RemoveClip(std::string_view name) {
    for (auto it = states_.begin(); it != states_.end(); ++it) {
        if ((*it)->name_ == name) {
            states_.erase(it);
            return;
        }
    }
}

AnimationState* Animation::Find(std::string_view name) const {
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
    AnimationState* s = Find(name);
    return s ? s->clip_ : nullptr;
}

AnimationState* Animation::operator[](std::string_view name) const { return Find(name); }

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->enabled_) return true;
    return false;
}

bool Animation::IsPlaying(std::string_view name) const {
    AnimationState* s = Find(name);
    return s && s->enabled_;
}

void Animation::Start(AnimationState& state) {
    for (auto& s : states_) {
        if (s.get() == &state || !s->enabled_) continue;
        s->enabled_ = false;
        s->time_ = 0.0;
        s->fresh_ = true;
    }
    if (owner()) wasActive_ = owner()->activeInHierarchy();  // an explicit play settles activation
    if (state.enabled_) return;
    state.enabled_ = true;
    state.time_ = 0.0;
    state.fresh_ = true;
    // Shows the first pose without waiting for Update. Events at time zero have not fired yet;
    // fresh_ makes the next forward step include them.
    if (owner()) state.clip_->SampleAnimation(*owner(), 0.0f);
}

bool Animation::Play(PlayMode) {
    if (!clip_) return false;
    AnimationState* s = Find(clip_->name());
    if (!s) {
        // RemoveClip may have dropped the default clip's state; adding it again means the next
        // Find succeeds.
        AddClip(clip_, clip_->name());
        s = Find(clip_->name());
    }
    Start(*s);
    return true;
}

bool Animation::Play(std::string_view name, PlayMode) {
    AnimationState* s = Find(name);
    if (!s) {
        Debug::LogWarning("The animation state " + std::string(name) + " could not be played because it couldn't be found on '" +
                          this->name() + "'");
        return false;
    }
    Start(*s);
    return true;
}

void Animation::CrossFade(std::string_view name, float, PlayMode mode) { Play(name, mode); }

void Animation::Stop() {
    for (auto& s : states_) {
        s->enabled_ = false;
        s->time_ = 0.0;
        s->fresh_ = true;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = Find(name)) {
        s->enabled_ = false;
        s->time_ = 0.0;
        s->fresh_ = true;
    }
}

void Animation::Rewind() {
    // Leaves the enabled flags alone, so a playing state goes on from zero and its events at time
    // zero can fire again.
    for (auto& s : states_) s->set_time(0.0f);
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = Find(name)) s->set_time(0.0f);
}

void Animation::Sample() {
    for (auto& s : states_)
        if (s->enabled_) s->clip_->SampleAnimation(*owner(), ClipTime(s->time_, s->clip_->length(), s->wrapMode_));
}

void Animation::Update(float deltaTime) {
    Ref<Animation> self(this);
    // Events may play, stop or remove states: walk the playing ones by name.
    std::vector<std::string> playing;
    for (auto& s : states_)
        if (s->enabled_) playing.push_back(s->name_);
    for (const std::string& name : playing) {
        if (!self) return;
        AnimationState* s = Find(name);
        if (!s || !s->enabled_) continue;
        std::shared_ptr<AnimationClip> clip = s->clip_;
        double step = static_cast<double>(deltaTime) * s->speed_;
        double from = s->time_;
        double length = clip->length();
        WrapMode mode = s->wrapMode_;
        bool ends = !Loops(mode) && mode != WrapMode::ClampForever;
        double to = from + step;
        if (step > 0.0) {
            // A clip that ends fires nothing past its length: from 0.9 with a step of 0.3 and
            // length 1, time_ becomes 1.2 but events stop at 1.0.
            double eventsTo = ends ? std::min(to, length) : to;
            bool includeFrom = s->fresh_;
            s->fresh_ = false;
            // Stored before the events run, so a handler that stops or rewinds the state is not
            // overwritten.
            s->time_ = to;
            if (!detail::FireClipEvents(*clip, *owner(), from, eventsTo, includeFrom, Loops(mode))) return;
            if (!self) return;
            // The handlers may have freed s, so the pointer must be fetched anew.
            s = Find(name);
            if (!s || !s->enabled_ || s->clip_ != clip) continue;
        } else {
            // Paused or backward steps fire no events, and time stops at zero.
            s->time_ = std::max(0.0, to);
        }
        if (ends && s->time_ >= length) {
            // The last pose is applied before the rewind, so the object rests at the clip's end.
            clip->SampleAnimation(*owner(), static_cast<float>(length));
            s->enabled_ = false;
            s->time_ = 0.0;
            s->fresh_ = true;
            continue;
        }
        clip->SampleAnimation(*owner(), ClipTime(s->time_, clip->length(), mode));
    }
}

}  // namespace engine
