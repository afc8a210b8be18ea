// PanelSlider: slides a panel's anchored position between a hidden and a shown position, once
// per frame by the frame's scaled time, linearly over `duration` seconds. Other components read
// its flags: sliding while a slide runs, and which end the last finished slide reached.
#pragma once

#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/rect_transform.h"

class PanelSlider : public engine::MonoBehaviour {
    BW_OBJECT(PanelSlider, engine::MonoBehaviour)
public:
    engine::Vector3 hiddenPosition{};
    engine::Vector3 shownPosition{};
    // Seconds a slide takes; 0 jumps to the end on the slide's first frame.
    float duration = 0.0f;
    bool sliding = false;
    bool hiddenReached = false;
    bool shownReached = false;
    engine::Ref<engine::RectTransform> target;
    engine::CoroutineHandle routine;

    PanelSlider() = default;
    PanelSlider(const PanelSlider& other)
        : MonoBehaviour(other), hiddenPosition(other.hiddenPosition), shownPosition(other.shownPosition),
          duration(other.duration), target(other.target), curve_(other.curve_) {}

    // Stop the running slide and slide from one end to the other.
    void Show();
    void Hide();
    void ShowFromHidden();
    void HideFromShown();
    // Stops the running slide where it is; the flags stay as they are (sliding included).
    void Stop();
    void StopSlide() { Stop(); }
    // Stop the running slide and put the panel at that end; the flags stay as they are.
    void SnapHidden();
    void SnapShown();
    void SetHiddenPosition(engine::Vector3 position) { hiddenPosition = position; }
    void SetShownPosition(engine::Vector3 position) { shownPosition = position; }

    // A curve kept for the scene's use; the slide itself is linear.
    const engine::AnimationCurve& get_Curve() const { return curve_; }
    void set_Curve(engine::AnimationCurve value) { curve_ = std::move(value); }
    void CopyCurve(const engine::AnimationCurve& other) { curve_.set_keys(other.keys()); }

private:
    void StartSlide(bool towardShown);
    engine::Coroutine SlideRoutine(bool towardShown);

    engine::AnimationCurve curve_;
};
