/*
 * Swings the object around its recorded home by sampling a looping curve each active frame.
 */
#include "ui/effects/curve_oscillator.h"

#include "engine/time/time.h"

#include <cmath>

void CurveOscillator::Update() {
    elapsed_ += engine::Time::deltaTime();
    if (!isActive) return;
    if (!homeRecorded_) {
        homeRecorded_ = true;
        homePosition_ = transform()->localPosition();
    }
    // Only the fraction of the cycle count is sampled: 2.25 cycles read the curve at 0.25.
    const float cycles = elapsed_ / period;
    value_ = curve.Evaluate(cycles - std::floor(cycles));
    engine::Vector3 offset{};
    if (axis >= 0 && axis <= 2) offset[axis] = value_;
    transform()->set_localPosition(homePosition_ + offset * amplitude);
}
