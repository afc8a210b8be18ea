/*
 * Flies an icon, with or without a text, along a curve-shaped path and then hides it for reuse.
 * Show and ShowIcon choose the sprite and tint, Begin places the objects and stores the flight's
 * data in members, and FlyRoutine reads those members step by step. The busy flag protects them:
 * it is set in Begin and cleared only when the flight ends, so a flight's data is not overwritten
 * midway.
 */
#include "ui/effects/floating_text.h"

#include "engine/math/mathf.h"
#include "engine/random/random.h"
#include "engine/scene/renderer.h"
#include "engine/scene/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <cmath>

using engine::Ref;
using engine::Vector3;

// 0.4 / 0.02 gives 20 steps of 0.05 each. Rounding matters because a float quotient just under 20
// would be cut to 19 by a plain cast.
void FloatingText::Init() {
    stepCount_ = static_cast<int>(std::lround(Duration / StepSeconds));
    timeStep_ = StepSeconds / Duration;
}

void FloatingText::Show(Vector3 start, float flightX, float flightY, const std::string& text, Callback onArrive) {
    // A refused call also drops its callback: onArrive does not run for it.
    if (busy_) return;
    const int index = engine::Random::Range(0, static_cast<int>(iconSprites.size()));
    std::shared_ptr<engine::Sprite> sprite;
    // With an empty list the index fails this check, the sprite stays null and Begin leaves the
    // icon's present sprite in place.
    if (index >= 0 && index < static_cast<int>(iconSprites.size())) sprite = iconSprites[static_cast<size_t>(index)];
    if (auto mesh = textObject->GetComponent<engine::TextMesh>()) mesh->set_text(text);
    if (auto label = textObject->GetComponent<engine::Text>()) label->set_text(text);
    iconColor_ = engine::Color(textColor);
    Begin(start, flightX, flightY, sprite, true, std::move(onArrive));
}

void FloatingText::ShowIcon(Vector3 start, float flightX, float flightY, Callback onArrive) {
    if (busy_) return;
    iconColor_ = engine::Color::white();
    Begin(start, flightX, flightY, plainIcon, false, std::move(onArrive));
}

void FloatingText::Begin(Vector3 start, float flightX, float flightY, const std::shared_ptr<engine::Sprite>& sprite,
                         bool withText, Callback onArrive) {
    startPosition_ = start;
    busy_ = true;
    showsText_ = withText;
    flightX_ = flightX;
    flightY_ = flightY;
    iconObject->SetActive(true);
    if (withText) textObject->SetActive(true);
    if (sprite) {
        if (auto r = iconObject->GetComponent<engine::SpriteRenderer>()) r->set_sprite(sprite);
        if (auto i = iconObject->GetComponent<engine::Image>()) i->set_sprite(sprite);
    }
    iconObject->transform()->set_position(start);
    // The previous flight left the icon turned by its closing spin.
    iconObject->transform()->set_localEulerAngles({0.0f, 0.0f, 0.0f});
    if (withText) textObject->transform()->set_position(start + textOffset);
    StartCoroutine(FlyRoutine(std::move(onArrive)));
}

engine::Coroutine FloatingText::FlyRoutine(Callback onArrive) {
    float t = 0.0f;
    for (int k = 1; k <= stepCount_; ++k) {
        co_yield engine::WaitForSeconds(StepSeconds);
        t += timeStep_;
        // The arc is sampled at the eased progress c, not at t, so the sideways bulge stays tied
        // to the distance covered even when progressCurve is not linear.
        const float c = progressCurve.Evaluate(t);
        const float h = arcCurve.Evaluate(c);
        const Vector3 position = startPosition_ + Vector3{c * flightX_ + h * ArcScale, c * flightY_, 0.0f};
        iconObject->transform()->set_position(position);
        const float a = alphaCurve.Evaluate(t);
        SetIconColor({iconColor_.r, iconColor_.g, iconColor_.b, a});
        if (t < SpinFrom) {
            textObject->transform()->set_position(position + textOffset);
        } else {
            iconObject->transform()->Rotate(Vector3{0.0f, 0.0f, 1.0f}, SpinDegrees);
            // The rise builds on the text's own last position, so from here on it no longer
            // follows the icon.
            textObject->transform()->set_position(textObject->transform()->position() + Vector3{0.0f, RiseStep, 0.0f});
        }
        engine::Color32 faded = textColor;
        // Clamping comes before the cast because an alpha curve may leave 0..1, and a value
        // outside a byte's range cannot be converted reliably.
        faded.a = static_cast<std::uint8_t>(engine::Mathf::Clamp01(a) * 255.0f);
        SetTextColor(engine::Color(faded));
    }
    // The item is freed, reset and hidden before onArrive runs, so the callback may start a new
    // flight on this same item without it being hidden again.
    busy_ = false;
    iconObject->transform()->set_position(startPosition_);
    SetIconColor(iconColor_);
    iconObject->SetActive(false);
    textObject->SetActive(false);
    if (onArrive) onArrive();
}

void FloatingText::SetIconColor(engine::Color color) {
    if (auto r = iconObject->GetComponent<engine::SpriteRenderer>()) r->set_color(color);
    if (auto i = iconObject->GetComponent<engine::Image>()) i->set_color(color);
}

void FloatingText::SetTextColor(engine::Color color) {
    if (auto mesh = textObject->GetComponent<engine::TextMesh>()) mesh->set_color(color);
    if (auto label = textObject->GetComponent<engine::Text>()) label->set_color(color);
}
