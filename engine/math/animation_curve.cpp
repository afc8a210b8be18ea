/*
 * Builds, edits and samples a curve held as a vector of keys sorted by time. The binary searches
 * in AddKey, MoveKey and EvaluateInside depend on that order, so each edit preserves it. Evaluate
 * first maps a time outside the keys back into their range by the wrap mode of that side, then
 * EvaluateInside finds the surrounding pair of keys and blends them with the cubic Hermite basis.
 */
#include "engine/math/animation_curve.h"

#include "engine/math/mathf.h"
#include "engine/runtime/errors.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float Wrap(float time, float start, float end, WrapMode mode) {
    float span = end - start;
    // The negated test also catches a NaN span, as two infinite key times can give.
    if (!(span > 0.0f)) return start;
    // With keys from 0 to 2, time 2.5 loops to 0.5 and ping-pongs to 1.5; the remaining modes hold
    // the end at 2.
    switch (mode) {
        case WrapMode::Loop: return start + Mathf::Repeat(time - start, span);
        case WrapMode::PingPong: return start + Mathf::PingPong(time - start, span);
        default: return Mathf::Clamp(time, start, end);
    }
}

}  // namespace

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    // From (0, 10) to (2, 20) the slope is 5. Equal slopes on both sides of the segment reduce the
    // cubic to a straight line; the outer tangents stay 0 because no segment uses them.
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)});
}

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
    // NaN times cannot be ordered; such keys are dropped rather than breaking the sort.
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const Keyframe& k) { return std::isnan(k.time); }), keys.end());
    // Keys sharing a time are kept here, unlike in AddKey, and the stable sort preserves their
    // given order. Evaluating exactly at that time yields the last of them.
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    keys_ = std::move(keys);
}

void AnimationCurve::CheckIndex(int index) const {
    if (index < 0 || index >= length()) {
        throw IndexOutOfRangeError("Keyframe index " + std::to_string(index) + " is out of range.");
    }
}

Keyframe AnimationCurve::operator[](int index) const {
    CheckIndex(index);
    return keys_[static_cast<std::size_t>(index)];
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

int AnimationCurve::AddKey(const Keyframe& key) {
    if (std::isnan(key.time)) return -1;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    CheckIndex(index);
    // Taken out first so that keeping its own time is no collision. Landing on another key's time
    // leaves the curve one key shorter.
    keys_.erase(keys_.begin() + index);
    int at = AddKey(key);
    if (at < 0) {
        // Another key has that time: replace it, as moving onto a key does.
        auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
        *it = key;
        at = static_cast<int>(it - keys_.begin());
    }
    return at;
}

void AnimationCurve::RemoveKey(int index) {
    CheckIndex(index);
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    CheckIndex(index);
    if (keys_.size() < 2) return;
    std::size_t i = static_cast<std::size_t>(index);
    // An end key stands in for its own missing neighbour, making the slope one-sided. For keys (0,
    // 0), (1, 4), (2, 2), index 1 gets 2 / 2 = 1, or 0.5 with weight 0.5.
    const Keyframe& prev = keys_[i == 0 ? 0 : i - 1];
    const Keyframe& next = keys_[i + 1 < keys_.size() ? i + 1 : i];
    float dt = next.time - prev.time;
    float slope = dt > 0.0f ? (next.value - prev.value) / dt : 0.0f;
    slope *= 1.0f - Mathf::Clamp01(weight);
    keys_[i].inTangent = slope;
    keys_[i].outTangent = slope;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
    const float start = keys_.front().time, end = keys_.back().time;
    // Both comparisons are strict, so a looping curve sampled exactly at its end gives the last
    // key's value, not the first's.
    if (time < start) time = Wrap(time, start, end, preWrapMode_);
    else if (time > end) time = Wrap(time, start, end, postWrapMode_);
    return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
    // The segment whose end is the first key after time.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    if (it == keys_.begin()) return keys_.front().value;
    if (it == keys_.end()) return keys_.back().value;
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (!(dt > 0.0f)) return a.value;
    // A step holds the left value until the next key. Without this exit, an infinite tangent times
    // a zero weight would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    // Tangents are slopes per unit of time while t runs from 0 to 1, hence the factor dt. Flat
    // tangents from value 0 to 1 give 0.15625 at t = 0.25.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
