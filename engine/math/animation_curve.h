// A curve of keyframes with tangents, evaluated by cubic Hermite interpolation between keys.
// Outside its keys a curve clamps, loops or ping-pongs according to its wrap modes. Tweens
// and effects evaluate curves at a progress in [0, 1].
#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

enum class WrapMode {
    Default = 0,       // same as Clamp for curves
    Once = 1,          // same as Clamp for curves
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,  // same as Clamp for curves
};

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per time) arriving at and leaving the key; an infinite one makes the
    // segment on that side a step.
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys) { set_keys(std::vector<Keyframe>(keys)); }
    explicit AnimationCurve(std::vector<Keyframe> keys) { set_keys(std::move(keys)); }

    // A straight line between the two points (a single key when the times are equal).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // A smooth S from the first point to the second, flat at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // The value at time: 0 with no keys, the key's value with one.
    float Evaluate(float time) const;

    // A copy of the keys, sorted by time.
    std::vector<Keyframe> keys() const { return keys_; }
    // Replaces the keys (sorted by time here).
    void set_keys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    // The key at an index; outside [0, length) throws IndexOutOfRangeError.
    Keyframe operator[](int index) const;

    // Inserts a key in time order and returns its index, or -1 when a key already has that time.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces key index by key (re-sorted); returns the key's new index.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    // Sets the key's in and out tangents to the slope between its neighbours, scaled toward
    // flat by weight (0 keeps the full slope, 1 makes it flat).
    void SmoothTangents(int index, float weight);

    WrapMode preWrapMode() const { return preWrapMode_; }
    void set_preWrapMode(WrapMode mode) { preWrapMode_ = mode; }
    WrapMode postWrapMode() const { return postWrapMode_; }
    void set_postWrapMode(WrapMode mode) { postWrapMode_ = mode; }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    void CheckIndex(int index) const;
    float EvaluateInside(float time) const;

    std::vector<Keyframe> keys_;
    WrapMode preWrapMode_ = WrapMode::Clamp;
    WrapMode postWrapMode_ = WrapMode::Clamp;
};

}  // namespace engine
