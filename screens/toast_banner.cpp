/*
 * Keeps one line of text on screen for a set time while turning and scaling the banner, and feeds
 * it tips at intervals. Show and Hide switch shown_, which gates all the work in Update; the fade
 * runs beside it as a coroutine. TipTicker reaches the banner through the published Instance.
 */
#include "screens/toast_banner.h"

#include "engine/math/mathf.h"
#include "engine/time/time.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/number_util.h"

#include <cmath>

engine::Ref<ToastBanner> ToastBanner::Instance;

void ToastBanner::Awake() { Instance = this; }

void ToastBanner::Start() {
    scaleFactor_ = NumberUtil::LerpByAspect(NarrowScale, WideScale);
    if (anchor) transform()->set_position(anchor->position());
}

// A call while the banner is already shown swaps text and time only, leaving panel rotation and
// fade alone.
void ToastBanner::Show(const std::string& line, float seconds) {
    if (!shown_) {
        text->gameObject()->SetActive(true);
        if (panel) panel->set_eulerAngles({0.0f, 0.0f, AppearanceTurn});
        StartColorFade(engine::Color(TextColor));
    }
    text->set_text(line);
    duration_ = seconds;
    shownTime_ = 0.0f;
    shown_ = true;
}

void ToastBanner::Hide() {
    text->gameObject()->SetActive(false);
    shown_ = false;
}

void ToastBanner::StartColorFade(engine::Color target) {
    // Two fades running together would both write the text's colour.
    if (fading_) StopCoroutine(fade_);
    fade_ = StartCoroutine(ColourFadeRoutine(target));
    fading_ = true;
}

engine::Coroutine ToastBanner::ColourFadeRoutine(engine::Color target) {
    float fraction = 0.0f;
    const engine::Color start = text->color();
    while (fraction < 1.0f) {
        co_yield engine::WaitForSeconds(FadeStep);
        fraction += FadeStep;
        text->set_color(engine::Color::Lerp(start, target, fraction));
    }
    text->set_color(target);
    fading_ = false;
}

void ToastBanner::Update() {
    if (!shown_) return;
    const float dt = engine::Time::deltaTime();
    shownTime_ += dt;
    if (shownTime_ >= duration_) Hide();
    const float step = std::fmod(dt * TurnDegreesPerSecond, 360.0f);
    // The total is kept even when only the step is applied, so the turn survives an anchor change:
    // an anchor at 10 degrees with 45 accumulated gives 55.
    accumulatedTurn_ += step;
    if (anchor && anchor->hasChanged()) {
        transform()->set_localEulerAngles(anchor->localEulerAngles() + axis * accumulatedTurn_);
        anchor->set_hasChanged(false);
    } else {
        transform()->set_localEulerAngles(transform()->localEulerAngles() + axis * step);
    }
    if (scaleSource && scaleSource->hasChanged()) {
        transform()->set_localScale(scaleSource->localScale() * scaleFactor_);
        scaleSource->set_hasChanged(false);
    }
}

const std::string& ToastBanner::get_Text() const {
    static const std::string none;
    return text ? text->text() : none;
}

void TipTicker::Update() {
    if (countdown_ > 0.0f) {
        countdown_ -= engine::Time::deltaTime();
        return;
    }
    // Restarted before the banner check, so without a banner the same tip is tried again 30
    // seconds later.
    countdown_ = TipSeconds;
    if (!ToastBanner::Instance) return;
    ToastBanner::Instance->Hide();
    ToastBanner::Instance->Show(Localization::Get(std::string(L10nKeys::TipPrefix) + std::to_string(nextTip_)), TipSeconds);
    nextTip_ = (nextTip_ + 1) % L10nKeys::TipCount;
}
