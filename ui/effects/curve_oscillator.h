// CurveOscillator: moves its object back and forth along one local axis by a curve over a
// period, while active.
//
//   osc->axis = 1; osc->amplitude = 0.2f; osc->isActive = true;
//
// Every frame `elapsed` grows by the frame time, active or not; while active the object
// stands at home + offset x amplitude, the offset being curve(fraction of elapsed / period)
// on the axis (0 x, 1 y, 2 z; any other axis does not move it). Home is the local position
// of the first active frame, so an oscillator switched on later goes on at the phase that
// `elapsed` has reached.
#pragma once

#include "engine/math/animation_curve.h"
#include "engine/script/mono_behaviour.h"

class CurveOscillator : public engine::MonoBehaviour {
    BW_OBJECT(CurveOscillator, engine::MonoBehaviour)
public:
    int axis = 1;
    engine::AnimationCurve curve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 0.0f), engine::Keyframe(0.5f, 1.0f), engine::Keyframe(1.0f, 0.0f)});
    float amplitude = 1.0f;
    float period = 1.0f;
    bool isActive = false;

    CurveOscillator() = default;
    CurveOscillator(const CurveOscillator& other)
        : MonoBehaviour(other), axis(other.axis), curve(other.curve), amplitude(other.amplitude), period(other.period),
          isActive(other.isActive) {}

    void Update() override;
    float get_Elapsed() const { return elapsed_; }
    float get_Value() const { return value_; }

private:
    bool homeRecorded_ = false;
    engine::Vector3 homePosition_{};
    float elapsed_ = 0.0f;
    float value_ = 0.0f;
};
