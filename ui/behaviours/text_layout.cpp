/*
 * Adjusts text, rectangles and images at run time. LetterSpacing moves finished glyph quads, and
 * its setter marks the graphic dirty so that the vertices are built again. HeightFollower polls
 * ScreenNavigator::contentY every frame but resizes only on a change, whereas AspectHeightFitter
 * works once, in Start. RandomImageSprite changes its image only when called.
 */
#include "ui/behaviours/text_layout.h"

#include "engine/core/application.h"
#include "engine/random/random.h"
#include "engine/ui/text.h"
#include "foundation/scene_util.h"
#include "ui/navigation/screen_navigator.h"

#include <algorithm>

void LetterSpacing::set_Spacing(float value) {
    if (value == spacing_) return;
    spacing_ = value;
    if (auto g = graphic()) g->SetVerticesDirty();
}

namespace {

float AlignmentFactor(engine::TextAnchor anchor) {
    // Anchors 0 to 8 form rows of three, so the remainder is the column: 5 gives 2, the
    // right-aligned factor.
    switch (static_cast<int>(anchor) % 3) {
        case 1: return 0.5f;
        case 2: return 1.0f;
        default: return 0.0f;
    }
}

}  // namespace

void LetterSpacing::ModifyVertices(std::vector<engine::UIVertex>& verts) {
    if (!IsActive()) return;
    auto text = gameObject()->GetComponent<engine::Text>();
    if (!text) {
        SceneUtil::LogObject(MissingText);
        return;
    }
    // Spacing counts in hundredths of the font size: 50 at size 20 moves each letter 10 further
    // than the one before.
    const float letterOffset = spacing_ * static_cast<float>(text->fontSize()) / 100.0f;
    const int anchor = static_cast<int>(text->alignment());
    const float alignment = anchor >= 0 && anchor <= 8 ? AlignmentFactor(text->alignment()) : 0.0f;
    const std::string& content = text->text();
    std::size_t glyph = 0;
    std::size_t lineStart = 0;
    while (lineStart <= content.size()) {
        std::size_t lineEnd = content.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = content.size();
        const float length = static_cast<float>(lineEnd - lineStart);
        // A line of n letters has n - 1 gaps. Five centred letters at an offset of 10 grow by 40,
        // so the first moves 20 left and the last 20 right.
        const float lineOffset = alignment * (letterOffset * (length - 1.0f));
        for (std::size_t c = 0; c < lineEnd - lineStart; ++c) {
            // Stops at the first glyph without a full quad. The size is unsigned, so for an empty
            // mesh size() - 1 wraps to a huge number and only the second test catches it.
            if (glyph * 4 + 3 > verts.size() - 1 || verts.size() < 4) return;
            const float dx = letterOffset * static_cast<float>(c) - lineOffset;
            for (std::size_t k = 0; k < 4; ++k) verts[glyph * 4 + k].position.x += dx;
            ++glyph;
        }
        ++glyph;  // the line feed's quad
        if (lineEnd == content.size()) break;
        lineStart = lineEnd + 1;
    }
}

void HeightFollower::Awake() { rect_ = gameObject()->GetComponent<engine::RectTransform>(); }

void HeightFollower::SetHeight(float height) { rect_->set_sizeDelta({rect_->sizeDelta().x, height}); }

void HeightFollower::Start() {
    SetHeight(baseHeight + CollapsedOffset);
    lastOffset_ = currentOffset_;
}

void HeightFollower::Update() {
    currentOffset_ = ScreenNavigator::contentY;
    if (currentOffset_ == lastOffset_) return;
    // Margin is added only away from CollapsedOffset; at that offset the height is again the one
    // Start sets.
    SetHeight(currentOffset_ == CollapsedOffset ? baseHeight + CollapsedOffset : baseHeight + currentOffset_ + Margin);
    lastOffset_ = currentOffset_;
}

float AspectHeightFitter::ExtraHeight(int width, int height) {
    // The casts keep the fraction: height 1920 over width 1080 is about 1.78, where integers would
    // give 1. A ratio equal to FourByThree adds nothing.
    return (static_cast<float>(height) / static_cast<float>(width) - FourByThree) * HeightPerAspect;
}

void AspectHeightFitter::Start() {
    const float extra = ExtraHeight(engine::Screen::width(), engine::Screen::height());
    // The extra is added to the height each rect already has, so a second run would add it again.
    for (const auto& rect : rects) rect->set_sizeDelta({rect->sizeDelta().x, rect->sizeDelta().y + extra});
    const engine::Vector3 at = target->localPosition();
    // TargetShare is a percentage of the reference's height, read after the loop so that a resize
    // made there counts.
    target->set_localPosition({at.x, reference->rect().height * TargetShare / 100.0f, at.z});
}

void RandomImageSprite::Pick(bool avoidDefault) {
    const std::shared_ptr<engine::Sprite> shown = image->sprite();
    auto passes = [&](const std::shared_ptr<engine::Sprite>& s) { return s != shown && !(avoidDefault && s == defaultSprite); };
    // Without this test the loop below would never end when no entry passes. It covers an empty
    // list too, for which none_of is true.
    if (std::none_of(sprites.begin(), sprites.end(), passes)) return;
    while (true) {
        // Drawing again until an entry passes keeps the choice even among those that do; a sprite
        // listed twice is twice as likely.
        const int index = engine::Random::Range(0, static_cast<int>(sprites.size()));
        if (passes(sprites[std::size_t(index)])) {
            image->set_sprite(sprites[std::size_t(index)]);
            return;
        }
    }
}

void RandomImageSprite::PickAny() { Pick(false); }
void RandomImageSprite::PickOther() { Pick(true); }
void RandomImageSprite::ResetSprite() { image->set_sprite(defaultSprite); }
