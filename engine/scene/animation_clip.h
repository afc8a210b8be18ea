// Animation clips as the scene declares them: a name, a length, how the clip wraps, events
// that call a method by name at a time of the clip, and an optional sampler that poses the
// game object at a time of the clip (where the scene evaluates its curves).
//
//   auto ring = std::make_shared<engine::AnimationClip>("RingPulse", 0.5f);
//   ring->AddEvent(0.5f, "CheckMissed");
//   ring->set_sampler([curve](engine::GameObject& go, float t) {
//       go.transform()->set_localScale(engine::Vector3::one() * curve.Evaluate(t));
//   });
#pragma once

#include "engine/math/animation_curve.h"
#include "engine/resources/asset.h"
#include "engine/script/method_table.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// At `time` seconds into the clip, the method `functionName` of every component of the
// animated game object that has it in its method table is called (with `parameter`).
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    MethodArg parameter;
};

class AnimationClip : public Asset {
public:
    using Sampler = std::function<void(GameObject& target, float time)>;

    explicit AnimationClip(std::string name, float length = 1.0f, WrapMode wrapMode = WrapMode::Default);

    // Seconds; kept at least 1e-4 so normalised times stay finite.
    float length() const { return length_; }
    void set_length(float value);
    float frameRate() const { return frameRate_; }
    void set_frameRate(float value) { frameRate_ = value; }
    WrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(WrapMode value) { wrapMode_ = value; }
    // Loop and PingPong clips repeat.
    bool isLooping() const { return wrapMode_ == WrapMode::Loop || wrapMode_ == WrapMode::PingPong; }

    // Events in time order.
    const std::vector<AnimationEvent>& events() const { return events_; }
    void AddEvent(AnimationEvent event);
    void AddEvent(float time, std::string functionName, MethodArg parameter = {});
    void ClearEvents() { events_.clear(); }

    const Sampler& sampler() const { return sampler_; }
    void set_sampler(Sampler sampler) { sampler_ = std::move(sampler); }
    // Poses the game object at `time` (nothing without a sampler).
    void SampleAnimation(GameObject& target, float time) const;

private:
    float length_;
    float frameRate_ = 60.0f;
    WrapMode wrapMode_;
    std::vector<AnimationEvent> events_;
    Sampler sampler_;
};

namespace detail {

// Calls the events of a clip whose times (repeated every `length` for a looping clip) fall in
// the span from `from` to `to` seconds; the span includes `from` only when `includeFrom`.
// Stops early (returning false) when the target is destroyed by an event.
bool FireClipEvents(const AnimationClip& clip, GameObject& target, double from, double to, bool includeFrom,
                    bool looping);

}  // namespace detail
}  // namespace engine
