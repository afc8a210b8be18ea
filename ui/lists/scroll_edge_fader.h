// ScrollEdgeFader: two edge marks of a scroll view: the first stands for more content past
// the near edge, the second for more past the far one, each faded in or out by where the view
// stands.
//
//   fader->first = topMark; fader->second = bottomMark;   // on the scroll view's object
//
// p is the vertical normalised position of a vertical view (else the horizontal one of a
// horizontal view, else 0). At the far end (p > 1, or within EdgeTolerance of 1) the first
// mark fades out and the second in; otherwise the first fades in, and the second out near
// the other end (within EdgeTolerance of 0, or below 0) and in everywhere between. Start
// applies the state at once; each scroll applies it over fadeDuration seconds (a cross-fade of
// the graphics' alpha on scaled time). The fader follows the scroll view's value-changed
// event while enabled.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"

class ScrollEdgeFader : public engine::MonoBehaviour {
    BW_OBJECT(ScrollEdgeFader, engine::MonoBehaviour)
public:
    static constexpr float EdgeTolerance = 0.02f;
    static constexpr float DefaultFadeSeconds = 0.1f;

    engine::Ref<engine::Graphic> first;
    engine::Ref<engine::Graphic> second;
    float fadeDuration = DefaultFadeSeconds;

    ScrollEdgeFader() = default;
    ScrollEdgeFader(const ScrollEdgeFader& other)
        : MonoBehaviour(other), first(other.first), second(other.second), fadeDuration(other.fadeDuration) {}

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnScrollChanged(engine::Vector2 position);
    // The alphas the marks fade to at position p: (first, second).
    static std::pair<float, float> TargetAlphas(float p);

private:
    void Apply(float duration);

    engine::Ref<engine::ScrollRect> scrollRect_;
    bool listening_ = false;
};
