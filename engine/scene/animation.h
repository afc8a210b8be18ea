// Animation: the legacy clip player. It holds clips by name, each played through its state
// (time, speed, wrap mode); Play stops the others. Clips end by their wrap mode: Once (and
// Default) stop at the end and rewind, Loop and PingPong repeat, ClampForever holds the last
// pose and keeps playing. Events on a clip call methods by name on this game object.
//
// With playAutomatically the default clip starts when the game object becomes active and
// nothing is playing yet; deactivating the game object stops every clip. Animations advance
// once per frame after LateUpdate on scaled time, while enabled on an active game object.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/scene/animation_clip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PlayMode : int { StopSameLayer = 0, StopAll = 4 };

class AnimationState {
public:
    AnimationState(std::string name, std::shared_ptr<AnimationClip> clip, WrapMode wrapMode);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    float length() const { return clip_->length(); }
    // Seconds since the state started.
    float time() const { return static_cast<float>(time_); }
    void set_time(float value) { time_ = value; fresh_ = true; }
    float normalizedTime() const { return static_cast<float>(time_ / clip_->length()); }
    void set_normalizedTime(float value) { set_time(value * clip_->length()); }
    float speed() const { return speed_; }
    void set_speed(float value) { speed_ = value; }
    // Playing.
    bool enabled() const { return enabled_; }
    void set_enabled(bool value) { enabled_ = value; }
    WrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(WrapMode value) { wrapMode_ = value; }
    float weight() const { return weight_; }
    void set_weight(float value) { weight_ = value; }

private:
    friend class Animation;
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    double time_ = 0.0;
    float speed_ = 1.0f;
    float weight_ = 1.0f;
    WrapMode wrapMode_;
    bool enabled_ = false;
    bool fresh_ = true;
};

class Animation : public Behaviour {
    BW_OBJECT(Animation, Behaviour)
public:
    Animation();
    Animation(const Animation& other);
    ~Animation() override;

    // The default clip (added under its name when set).
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    void set_clip(std::shared_ptr<AnimationClip> value);
    bool playAutomatically() const { return playAutomatically_; }
    void set_playAutomatically(bool value) { playAutomatically_ = value; }
    // The wrap mode states take when their clip's is Default.
    WrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(WrapMode value) { wrapMode_ = value; }

    // Adds (or replaces) a state `name` playing `clip`.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
    void AddClip(std::shared_ptr<AnimationClip> clip) { AddClip(clip, clip ? clip->name() : std::string()); }
    void RemoveClip(std::string_view name);
    std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    // The state of that name, or null.
    AnimationState* operator[](std::string_view name) const;
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    // Some state is playing.
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Plays the default clip / the named clip, stopping the others. A clip already playing
    // goes on without rewinding. False (logged for an unknown name) when there is nothing to
    // play.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    // As Play: there is no blending.
    void CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    // Stops and rewinds every state / the named one.
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    // Poses the game object as the playing states are now.
    void Sample();

    // Advances by `deltaTime` seconds now (the frame pass calls this; tests may too).
    void Update(float deltaTime);

private:
    friend struct ScenePassAccess;
    AnimationState* Find(std::string_view name) const;
    void Start(AnimationState& state);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::shared_ptr<AnimationClip> clip_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Default;
    bool wasActive_ = false;  // seen active by the last frame pass
};

}  // namespace engine
