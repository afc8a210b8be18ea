// ColorFade: what the colour fades share: two 8-bit colours, a curve, the duration and step of
// a run, and the run itself: after the delay, duration / step steps that each paint the blend
// of the two colours at curve(progress) (each channel truncated, the blend clamped), then the
// end colour exactly. A new run does not stop a running one.
#pragma once

#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/script/mono_behaviour.h"
#include "ui/tweens/tween_steps.h"

#include <functional>

class ColorFade : public engine::MonoBehaviour {
    BW_OBJECT(ColorFade, engine::MonoBehaviour)
public:
    engine::Color32 from{255, 255, 255, 255};
    engine::Color32 to{255, 255, 255, 255};
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float duration = tweens::DefaultDuration;
    float step = tweens::DefaultStep;
    engine::CoroutineHandle routine;

protected:
    ColorFade() = default;
    // A copy takes the settings, not the running state.
    ColorFade(const ColorFade& other)
        : MonoBehaviour(other), from(other.from), to(other.to), curve(other.curve), duration(other.duration),
          step(other.step) {}

    // Starts a run that paints through `paint`; `finish` runs after the end colour is painted.
    void StartRun(float delay, std::function<void(engine::Color)> paint, std::function<void()> finish = {});
};
