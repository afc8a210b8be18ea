#include "screens/toast_banner.h"

#include "engine/time/time.h"

engine::Ref<ToastBanner> ToastBanner::Instance;

void ToastBanner::Awake() { Instance = this; }

void ToastBanner::Show(const std::string& line, float seconds) {
    if (!shown_) text->gameObject()->SetActive(true);
    text->set_text(line);
    duration_ = seconds;
    shownTime_ = 0.0f;
    shown_ = true;
}

void ToastBanner::Hide() {
    text->gameObject()->SetActive(false);
    shown_ = false;
}

void ToastBanner::Update() {
    if (!shown_) return;
    shownTime_ += engine::Time::deltaTime();
    if (shownTime_ >= duration_) Hide();
}

const std::string& ToastBanner::get_Text() const {
    static const std::string none;
    return text ? text->text() : none;
}
