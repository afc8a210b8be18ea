// LocalSlideTween: slides its own transform between a home position and home minus an
// offset, in timed steps along a curve applied unclamped (a curve that overshoots moves past
// the end).
//
// Home is taken from where the object stands when it wakes (and again by SetOffset). A slide
// asked for while another is under way starts from the current position; both then write the
// position until the earlier one ends, and the later one, ending later, leaves the final
// position, so "hide, then show again at once" always ends shown.
#pragma once

#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"
#include "ui/tweens/tween_steps.h"

class LocalSlideTween : public engine::MonoBehaviour {
    BW_OBJECT(LocalSlideTween, engine::MonoBehaviour)
public:
    engine::Vector3 offset{};
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float duration = tweens::DefaultDuration;
    float step = tweens::DefaultStep;
    // Slide home whenever the object is enabled.
    bool playOnEnable = false;
    // Stand at the offset position once home is taken.
    bool startAtOffset = false;
    engine::Vector3 home{};
    engine::Vector3 offsetPosition{};
    // Invoked when a slide ends, then cleared; each slide request replaces it.
    Callback OnDone;
    engine::CoroutineHandle routine;

    LocalSlideTween() = default;
    LocalSlideTween(const LocalSlideTween& other)
        : MonoBehaviour(other), offset(other.offset), curve(other.curve), duration(other.duration),
          step(other.step), playOnEnable(other.playOnEnable), startAtOffset(other.startAtOffset) {}

    void Awake() override { Init(); }
    void OnEnable() override;

    // home := the current local position; offset position := home - offset; with
    // startAtOffset the object moves to the offset position.
    void Init();
    // Sets the offset and takes home afresh.
    void SetOffset(float x, float y, float z);
    void SlideToHome(Callback onDone = {});
    void SlideToOffset(Callback onDone = {});

private:
    void SlideTo(engine::Vector3 to, Callback onDone);
};
