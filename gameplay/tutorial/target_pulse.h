// TargetPulse: a lamp of the rhythm practice. It lights up (colour and scale from their off to
// their on values along two curves, in timed steps, ending exactly on the on values), goes
// dark at once, or blinks without end between two colours.
//
//   lamp->Light();        // nothing while lighting or lit
//   lamp->Unlight();      // nothing while dark
//   lamp->StartBlink();   // until StopBlink; the colour stays where the blink left it
//
// One routine field serves the light and the blink routine; the practice never lights a lamp
// while it blinks.
#pragma once

#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/graphic.h"

class TargetPulse : public engine::MonoBehaviour {
    BW_OBJECT(TargetPulse, engine::MonoBehaviour)
public:
    static constexpr float DefaultDuration = 0.2f;
    static constexpr float DefaultStep = 0.02f;

    engine::AnimationCurve lightColorCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve lightScaleCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve blinkCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Vector3 offScale = engine::Vector3::one();
    engine::Vector3 onScale = engine::Vector3::one();
    engine::Color offColor = engine::Color::white();
    engine::Color onColor = engine::Color::white();
    engine::Vector3 blinkScale = engine::Vector3::one();
    engine::Color blinkColorFrom = engine::Color::white();
    engine::Color blinkColorTo = engine::Color::white();
    float lightDuration = DefaultDuration;
    float blinkDuration = DefaultDuration;
    float step = DefaultStep;

    TargetPulse() = default;
    TargetPulse(const TargetPulse& other)
        : MonoBehaviour(other), lightColorCurve(other.lightColorCurve), lightScaleCurve(other.lightScaleCurve),
          blinkCurve(other.blinkCurve), offScale(other.offScale), onScale(other.onScale), offColor(other.offColor),
          onColor(other.onColor), blinkScale(other.blinkScale), blinkColorFrom(other.blinkColorFrom),
          blinkColorTo(other.blinkColorTo), lightDuration(other.lightDuration), blinkDuration(other.blinkDuration),
          step(other.step) {}

    void Light();
    void Unlight();
    void StartBlink();
    void StopBlink();

    bool get_IsLighting() const { return lighting_; }
    bool get_IsLit() const { return lit_; }
    bool get_IsBlinking() const { return blinking_; }

private:
    engine::Ref<engine::Graphic> Graphic();
    void Apply(engine::Color color, engine::Vector3 scale);
    void Apply(engine::Color color);
    engine::Coroutine LightRoutine(int steps);
    engine::Coroutine BlinkRoutine(int steps);

    engine::Ref<engine::Graphic> graphic_;
    engine::CoroutineHandle routine_;
    bool lighting_ = false;
    bool lit_ = false;
    bool blinking_ = false;
};
