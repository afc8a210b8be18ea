/*
 * Holds the content and style of a drawn text, hands them as settings to one generator for
 * vertices and another for layout sizes, and marks itself dirty when they change. OnFillVBO copies
 * the generated vertices out for the graphic. Enabled texts sit in one shared list, which a single
 * font listener walks to refresh those whose atlas was rebuilt.
 */
#include "engine/ui/text.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<Ref<Text>>& ActiveTexts() {
    static std::vector<Ref<Text>> texts;
    return texts;
}

// Texts drawn with a font whose atlas was rebuilt have wrong texture coordinates: remake them.
void WatchAtlases() {
    // The static's initialiser runs once per process, so repeated OnEnable calls add a single
    // listener.
    static const bool watching = [] {
        Font::AddTextureRebuiltListener([](const Font& font) {
            // Walks a copy, so a change to the shared list during the loop can't invalidate the
            // iteration.
            auto texts = ActiveTexts();
            for (const Ref<Text>& t : texts)
                if (Text* text = t.get(); text && text->font().get() == &font) text->SetVerticesDirty();
        });
        return true;
    }();
    (void)watching;
}

}  // namespace

Text::Text() : font_(Font::Default()) { color_ = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f); }

// Written out by hand, so a new field must be added here too. The generators are left out and
// start fresh in the copy.
Text::Text(const Text& other)
    : MaskableGraphic(other),
      text_(other.text_),
      font_(other.font_),
      fontSize_(other.fontSize_),
      fontStyle_(other.fontStyle_),
      alignment_(other.alignment_),
      lineSpacing_(other.lineSpacing_),
      richText_(other.richText_),
      horizontalOverflow_(other.horizontalOverflow_),
      verticalOverflow_(other.verticalOverflow_),
      bestFit_(other.bestFit_),
      bestFitMin_(other.bestFitMin_),
      bestFitMax_(other.bestFitMax_) {}

Text::~Text() = default;

void Text::set_text(std::string value) {
    if (text_ == value) return;
    text_ = std::move(value);
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::set_font(std::shared_ptr<Font> value) {
    if (font_ == value) return;
    font_ = std::move(value);
    // The font also supplies mainTexture, so more than vertices and layout goes stale.
    SetAllDirty();
}

Vector2 Text::GetTextAnchorPivot(TextAnchor anchor) {
    // Rows count downward but pivot y counts upward, hence the flip: UpperLeft gives (0, 1),
    // MiddleRight (1, 0.5).
    return {AnchorColumnFraction(anchor), 1.0f - AnchorRowFraction(anchor)};
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font_;
    s.color = color_;
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.fontStyle = fontStyle_;
    s.textAnchor = alignment_;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = bestFitMin_;
    s.resizeTextMaxSize = bestFitMax_;
    s.verticalOverflow = verticalOverflow_;
    s.horizontalOverflow = horizontalOverflow_;
    s.generationExtents = extents;
    RectTransform* rt = rawRectTransform();
    s.pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
    return s;
}

const TextGenerator& Text::cachedTextGenerator() {
    if (verticesDirty()) Rebuild();
    return *generator_;
}

std::shared_ptr<Texture2D> Text::mainTexture() const {
    if (font_ && font_->texture()) return font_->texture();
    return Texture2D::whiteTexture();
}

void Text::OnFillVBO(std::vector<UIVertex>& vbo) {
    if (!font_) {
        // Drops the previous results, so the generator doesn't keep reporting characters of a font
        // that was removed.
        generator_->Invalidate();
        return;
    }
    RectTransform* rt = rawRectTransform();
    Vector2 size = rt ? rt->rect().size() : Vector2();
    generator_->Populate(text_, GetGenerationSettings(size));
    vbo = generator_->verts();
}

float Text::preferredWidth() const {
    return layoutGenerator_->GetPreferredWidth(text_, GetGenerationSettings(Vector2::zero()));
}

float Text::preferredHeight() const {
    RectTransform* rt = rawRectTransform();
    // Wrapping depends on the current width, so layout has to settle the width before it asks for
    // the height.
    float width = rt ? rt->rect().width : 0.0f;
    return layoutGenerator_->GetPreferredHeight(text_, GetGenerationSettings(Vector2(width, 0.0f)));
}

void Text::OnEnable() {
    WatchAtlases();
    auto& texts = ActiveTexts();
    Ref<Text> self(this);
    if (std::find(texts.begin(), texts.end(), self) == texts.end()) texts.push_back(self);
    MaskableGraphic::OnEnable();
}

void Text::OnDisable() {
    auto& texts = ActiveTexts();
    Ref<Text> self(this);
    // Null entries left in the list are swept out as well.
    texts.erase(std::remove_if(texts.begin(), texts.end(), [&](const Ref<Text>& t) { return !t || t == self; }),
                texts.end());
    MaskableGraphic::OnDisable();
}

}  // namespace engine
