// ToastBanner: the one on-screen banner that shows a single line of text for some seconds (the
// song's artist and title while the game idles, a song category's message, the tips).
//
//     ToastBanner::Instance->Show("Mira Vale - Neon Ferns", 214);
//     ToastBanner::Instance->Hide();
//
// It holds one text at a time: Show replaces the text shown and starts its time afresh, there
// is no queue. The banner is shown from Show until its seconds have passed (counted on the
// scaled frame time, so a duration of 0 hides it on the next frame) or until Hide. Showing
// and hiding activate and deactivate the text's game object.
//
// A show from hidden sets the panel to its appearance rotation and fades the text towards the
// banner colour: 25 steps of 0.04 s, ending exactly on the colour. While shown the banner
// turns about its axis by 5 degrees a second; it follows the anchor's rotation and copies the
// scale source's scale (times three quarters on a 4:3 screen, whole on 16:9) whenever those
// change. Anchor, scale source and panel are optional.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "engine/ui/text.h"

#include <string>

class ToastBanner : public engine::MonoBehaviour {
    BW_OBJECT(ToastBanner, engine::MonoBehaviour)
public:
    static constexpr float TurnDegreesPerSecond = 5.0f;
    static constexpr float AppearanceTurn = -120.0f;
    // Both the wait between fade steps and the fraction each step adds.
    static constexpr float FadeStep = 0.04f;
    // The scale factor on a 4:3 screen and on a 16:9 one.
    static constexpr float NarrowScale = 0.75f;
    static constexpr float WideScale = 1.0f;
    static inline const engine::Color32 TextColor{159, 137, 198, 255};

    // The scene's banner, published in Awake.
    static engine::Ref<ToastBanner> Instance;

    // Set by the scene: the line, whose object is shown and hidden with the banner.
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<engine::Transform> scaleSource;
    engine::Ref<engine::Transform> panel;
    engine::Vector3 axis{0.0f, 0.0f, 1.0f};

    ToastBanner() = default;
    ToastBanner(const ToastBanner& other)
        : MonoBehaviour(other), text(other.text), anchor(other.anchor), scaleSource(other.scaleSource),
          panel(other.panel), axis(other.axis) {}

    void Awake() override;
    void Start() override;
    void Update() override;

    void Show(const std::string& line, float seconds);
    void Hide();
    // Stops a running fade and fades the text from its colour to `target`.
    void StartColorFade(engine::Color target);

    bool get_IsShown() const { return shown_; }
    bool get_IsFading() const { return fading_; }
    const std::string& get_Text() const;
    float get_Duration() const { return duration_; }
    float get_ScaleFactor() const { return scaleFactor_; }

private:
    engine::Coroutine ColourFadeRoutine(engine::Color target);

    float duration_ = 0.0f;
    float shownTime_ = 0.0f;
    float accumulatedTurn_ = 0.0f;
    float scaleFactor_ = 1.0f;
    bool shown_ = false;
    bool fading_ = false;
    engine::CoroutineHandle fade_;
};

// TipTicker: shows a localised tip on the banner on its first frame and then every 30 seconds
// of frame time, cycling through the tips (the 19th shown is tip 0 again). Each tip hides the
// banner first, so it appears with the banner's appearance steps.
class TipTicker : public engine::MonoBehaviour {
    BW_OBJECT(TipTicker, engine::MonoBehaviour)
public:
    static constexpr float TipSeconds = 30.0f;

    void Update() override;

    int get_NextTip() const { return nextTip_; }

private:
    float countdown_ = 0.0f;
    int nextTip_ = 0;
};
