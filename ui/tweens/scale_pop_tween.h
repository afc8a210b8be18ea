// ScalePopTween: the show and hide animation of a popup. Showing grows the target from nothing
// to its full scale; hiding shrinks it, from wherever it stands, to its collapsed scale (flat
// on the vertical axis). Both run in timed steps along their own curves (blends clamped).
//
// A show is refused while a show or a hide runs; a hide is refused while a hide runs and
// stops a running show. Disabling the object ends whatever ran, so a popup that was closed
// mid-animation and later reused always plays its show again.
#pragma once

#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"
#include "ui/tweens/tween_steps.h"

class ScalePopTween : public engine::MonoBehaviour {
    BW_OBJECT(ScalePopTween, engine::MonoBehaviour)
public:
    // The transform that is scaled; its own transform when unset.
    engine::Ref<engine::Transform> target;
    float showDuration = tweens::DefaultDuration;
    engine::AnimationCurve showCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float hideDuration = tweens::DefaultDuration;
    engine::AnimationCurve hideCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float step = tweens::DefaultStep;
    engine::CoroutineHandle routine;
    engine::Vector3 fullScale = engine::Vector3::one();
    engine::Vector3 collapsedScale{};
    float progress = 0.0f;
    bool initialised = false;
    bool showing = false;
    bool hiding = false;

    ScalePopTween() = default;
    ScalePopTween(const ScalePopTween& other)
        : MonoBehaviour(other), target(other.target), showDuration(other.showDuration), showCurve(other.showCurve),
          hideDuration(other.hideDuration), hideCurve(other.hideCurve), step(other.step) {}

    void OnDisable() override;

    // full scale := the target's local scale; collapsed := (full x, 0, full z); the target
    // takes the collapsed scale. Runs by itself at the first show.
    void Init();
    void PlayShow(Callback onDone = {});
    void PlayHide(Callback onDone = {});

private:
    engine::Ref<engine::Transform> Target() const { return target ? target : transform(); }
};
