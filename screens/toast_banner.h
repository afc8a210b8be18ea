// ToastBanner: the one on-screen banner that shows a single line of text for some seconds (the
// song's artist and title while the game idles, a song category's message).
//
//     ToastBanner::Instance->Show("Mira Vale - Neon Ferns", 214);
//     ToastBanner::Instance->Hide();
//
// It holds one text at a time: Show replaces the text shown and starts its time afresh, there
// is no queue. The banner is shown from Show until its seconds have passed (counted on the
// scaled frame time, so a duration of 0 hides it on the next frame) or until Hide. Showing
// and hiding activate and deactivate the text's game object.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "engine/ui/text.h"

#include <string>

class ToastBanner : public engine::MonoBehaviour {
    BW_OBJECT(ToastBanner, engine::MonoBehaviour)
public:
    // The scene's banner, published in Awake.
    static engine::Ref<ToastBanner> Instance;

    // Set by the scene: the line, whose object is shown and hidden with the banner.
    engine::Ref<engine::Text> text;

    ToastBanner() = default;
    ToastBanner(const ToastBanner& other) : MonoBehaviour(other), text(other.text) {}

    void Awake() override;
    void Update() override;

    void Show(const std::string& line, float seconds);
    void Hide();

    bool get_IsShown() const { return shown_; }
    const std::string& get_Text() const;
    float get_Duration() const { return duration_; }

private:
    float duration_ = 0.0f;
    float shownTime_ = 0.0f;
    bool shown_ = false;
};
