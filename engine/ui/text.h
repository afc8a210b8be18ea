// Text: draws a text with a font (the bundled one by default) in its rect: size, alignment
// (TextAnchor 0..8), colour, line spacing, wrapping and truncation, rich-text tags. Its
// vertices are the text generator's, four per character; a subclass may edit them after
// generation by overriding OnFillVBO (call the base first).
#pragma once

#include "engine/graphics/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/text_generator.h"
#include "engine/ui/ui_interfaces.h"

#include <memory>
#include <string>

namespace engine {

class Text : public MaskableGraphic, public ILayoutElement {
    BW_OBJECT(Text, MaskableGraphic)
public:
    Text();
    Text(const Text& other);
    ~Text() override;

    const std::string& text() const { return text_; }
    void set_text(std::string value);
    // Null draws nothing.
    const std::shared_ptr<Font>& font() const { return font_; }
    void set_font(std::shared_ptr<Font> value);
    // 0 takes the font's own size.
    int fontSize() const { return fontSize_; }
    void set_fontSize(int value) { SetLayoutField(fontSize_, value); }
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle value) { SetLayoutField(fontStyle_, value); }
    TextAnchor alignment() const { return alignment_; }
    void set_alignment(TextAnchor value) { SetLayoutField(alignment_, value); }
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float value) { SetLayoutField(lineSpacing_, value); }
    bool supportRichText() const { return richText_; }
    void set_supportRichText(bool value) { SetLayoutField(richText_, value); }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void set_horizontalOverflow(HorizontalWrapMode value) { SetLayoutField(horizontalOverflow_, value); }
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void set_verticalOverflow(VerticalWrapMode value) { SetLayoutField(verticalOverflow_, value); }
    bool resizeTextForBestFit() const { return bestFit_; }
    void set_resizeTextForBestFit(bool value) { SetLayoutField(bestFit_, value); }
    int resizeTextMinSize() const { return bestFitMin_; }
    void set_resizeTextMinSize(int value) { SetLayoutField(bestFitMin_, value); }
    int resizeTextMaxSize() const { return bestFitMax_; }
    void set_resizeTextMaxSize(int value) { SetLayoutField(bestFitMax_, value); }

    // The generator of the last vertices, and one for layout queries.
    const TextGenerator& cachedTextGenerator();
    TextGenerator& cachedTextGeneratorForLayout() { return *layoutGenerator_; }
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);
    // Canvas units per font pixel (1: text is laid out in canvas units).
    float pixelsPerUnit() const { return 1.0f; }

    std::shared_ptr<Texture2D> mainTexture() const override;

    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Fills `vbo` with the generated vertices. Override to edit them after generation.
    void OnFillVBO(std::vector<UIVertex>& vbo) override;

private:
    template <class T>
    void SetLayoutField(T& field, T value) {
        if (field == value) return;
        field = value;
        SetVerticesDirty();
        SetLayoutDirty();
    }

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    bool richText_ = true;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;
    detail::Uncopied<TextGenerator> generator_;
    mutable detail::Uncopied<TextGenerator> layoutGenerator_;
};

}  // namespace engine
