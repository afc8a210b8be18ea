/*
 * Keeps a clip's events sorted by time and turns a span of playback into method calls on the
 * target. Players pass the time before and after a step to FireClipEvents, which finds the events
 * between them across loop repeats. Posing is separate and goes through the optional sampler.
 */
#include "engine/scene/animation_clip.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : Asset(std::move(name)), length_(std::max(length, 1e-4f)), wrapMode_(wrapMode) {}

void AnimationClip::set_length(float value) { length_ = std::max(value, 1e-4f); }

void AnimationClip::AddEvent(AnimationEvent event) {
    // Inserting after equal times keeps events at the same moment in the order they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

void AnimationClip::AddEvent(float time, std::string functionName, MethodArg parameter) {
    AddEvent(AnimationEvent{time, std::move(functionName), std::move(parameter)});
}

void AnimationClip::SampleAnimation(GameObject& target, float time) const {
    if (sampler_) sampler_(target, time);
}

namespace detail {

bool FireClipEvents(const AnimationClip& clip, GameObject& target, double from, double to, bool includeFrom,
                    bool looping) {
    if (clip.events().empty() || to < from) return true;
    Ref<GameObject> alive(&target);
    double length = clip.length();
    // A span this long repeats every event many times; a frame that long fires each once per
    // repeat up to a bound, so a stall cannot spin here.
    constexpr int kMaxRepeats = 64;
    double firstLoop = looping ? std::floor(from / length) : 0.0;
    for (int repeat = 0; repeat < (looping ? kMaxRepeats : 1); ++repeat) {
        // With length 1, looping, a step from 0.9 to 1.2 reaches an event at 0.1 in the second
        // repeat: 1 + 0.1 = 1.1.
        double base = (firstLoop + repeat) * length;
        if (base > to) break;
        for (const AnimationEvent& e : clip.events()) {
            double at = base + e.time;
            // Leaving out the start keeps an event on the boundary of two steps from firing twice.
            bool after = includeFrom ? at >= from : at > from;
            if (!after || at > to) continue;
            try {
                target.SendMessage(e.functionName, e.parameter);
            } catch (const std::exception& error) {
                Debug::LogException(error);
            }
            if (!alive) return false;
        }
    }
    return true;
}

}  // namespace detail
}  // namespace engine
