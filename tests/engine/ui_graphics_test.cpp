/*
 * Checks the meshes that text and image graphics generate, by reading their vertices back and
 * comparing them with places worked out from font metrics, rect sizes and sprite borders. The
 * fixture hangs each graphic under one shared canvas, and a graphic's coordinates run from minus
 * half its size to plus half, so a 300 x 200 text has its left edge at -150 and its top at 100.
 * Asking a graphic for its vertices or its text generator after a setter gives the new state at
 * once. What reaches the canvas renderer, and how a fade proceeds, needs the world to step
 * instead.
 */
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace engine;

class UIGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto canvasGo = GameObject::Create<RectTransform, Canvas>("Canvas");
        canvas = canvasGo->GetComponent<RectTransform>();
    }

    // Builds an object with the graphic G, hangs it under the canvas and returns the graphic.
    // Passing false to SetParent keeps the local values as they are, so the rect stays centred on
    // the canvas and sizeDelta is its full size. The type of go depends on G, which is why the
    // member calls need the word template.
    template <class G>
    Ref<G> Make(Vector2 size) {
        auto go = GameObject::Create<RectTransform, G>("Graphic");
        auto rt = go->template GetComponent<RectTransform>();
        rt->SetParent(canvas, false);
        rt->set_sizeDelta(size);
        return go->template GetComponent<G>();
    }

    // Adds up the area of a quad list. Each triangle counts as a positive amount whatever its
    // winding, so quads of no size add nothing, while overlapping quads are counted twice. A sum
    // equal to the rect's area therefore speaks against both gaps and overlaps.
    static float Area(const std::vector<UIVertex>& v) {
        // Each quad as two triangles (0 1 2) and (2 3 0).
        auto tri = [](Vector3 a, Vector3 b, Vector3 c) {
            return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        };
        float area = 0;
        // Writing i + 3 < size, and not i < size - 3, matters for an empty list: the unsigned
        // subtraction would wrap round to a huge number and the loop would read past the end.
        for (std::size_t i = 0; i + 3 < v.size(); i += 4)
            area += tri(v[i].position, v[i + 1].position, v[i + 2].position) +
                    tri(v[i + 2].position, v[i + 3].position, v[i].position);
        return area;
    }

    // Declared first, so the world exists before SetUp creates the canvas and is destroyed after
    // the canvas reference.
    engine::testing::World world;
    Ref<RectTransform> canvas;
    // A plain reference that does not keep the font alive; it relies on the default font being
    // held elsewhere for the length of the test.
    const Font& font = *Font::Default();
};

// Text ----------------------------------------------------------------------------------------

TEST_F(UIGraphicsTest, TextMakesFourVerticesPerCharacterFromTheFontsMetrics) {
    auto text = Make<Text>({300, 200});
    text->set_fontSize(20);
    text->set_text("ab\ncd");
    const auto& v = text->vertices();
    // Five characters, not four: the line feed gets its quad too, which keeps the index of a
    // character's first vertex at four times its index in the text.
    ASSERT_EQ(v.size(), 5u * 4u);
    // Upper left, upper right, lower right, lower left; 'a' starts at the rect's left edge.
    GlyphMetrics a = font.GetGlyph(U'a', 20), b = font.GetGlyph(U'b', 20);
    // The first line hangs from the top edge at 100, so its baseline lies one ascent below that.
    float baseline = 100.0f - font.ascent(20);
    EXPECT_FLOAT_EQ(v[0].position.x, -150.0f + float(a.minX));
    EXPECT_FLOAT_EQ(v[0].position.y, baseline + float(a.maxY));
    EXPECT_FLOAT_EQ(v[2].position.x, -150.0f + float(a.maxX));
    EXPECT_FLOAT_EQ(v[3].position.y, baseline + float(a.minY));
    // The pen moves on by the advance of 'a', not by the width of its box, and 'b' then starts at
    // its own minX from there.
    EXPECT_FLOAT_EQ(v[4].position.x, -150.0f + a.advance + float(b.minX));
    // The line feed is a quad of no size at the pen after 'b'.
    for (int i = 8; i < 12; ++i) EXPECT_EQ(v[std::size_t(i)].position, Vector3(-150.0f + a.advance + b.advance, baseline, 0));
    // 'c' starts the next line, one line height further down.
    GlyphMetrics c = font.GetGlyph(U'c', 20);
    EXPECT_FLOAT_EQ(v[12].position.x, -150.0f + float(c.minX));
    EXPECT_FLOAT_EQ(v[12].position.y, baseline - font.lineHeight(20) + float(c.maxY));
    // Texture coordinates point into the font's atlas.
    CharacterInfo info;
    // Asserted, since the corner compared next means something only if the call has filled info.
    ASSERT_TRUE(font.GetCharacterInfo(U'a', info, 20));
    EXPECT_EQ(v[0].uv0, info.uvTopLeft);
    EXPECT_EQ(text->mainTexture(), font.texture());
    EXPECT_EQ(v[0].color, Color32(text->color()));

    text->set_lineSpacing(2.0f);
    // Vertex 12 is the upper left corner of 'c', character 3. The spacing multiplies the step
    // between lines and leaves the first baseline alone, so 'c' goes down by two line heights
    // instead of one.
    EXPECT_FLOAT_EQ(text->vertices()[12].position.y, baseline - 2.0f * font.lineHeight(20) + float(c.maxY));
}

// A generator remembers its last size question; every input of the measure must still count.
TEST_F(UIGraphicsTest, RememberedPreferredSizesFollowEveryChangeOfTheirInputs) {
    // This generator lives through all the steps and can answer from memory; the one made inside
    // the loop has nothing to remember and gives the reference answer.
    TextGenerator remembering;
    TextGenerationSettings s;
    s.font = Font::Default();
    s.fontSize = 20;
    s.generationExtents = {120.0f, 0.0f};
    std::string text = "one two three four <size=40>five</size>";
    auto other = Font::LoadResource(Font::kFallbackResource);
    // The last step needs a font that measures differently from the default one, or its check for
    // a moved size would fail.
    ASSERT_TRUE(other);
    // The lambdas capture nothing and so convert to plain function pointers, which is why
    // everything they may change is handed in.
    struct Step {
        const char* change;
        void (*apply)(std::string&, TextGenerationSettings&, const std::shared_ptr<Font>&);
    };
    // The changes pile up: each step alters one input and leaves the earlier changes in place, so
    // two questions in a row differ in just that input. With rich text off, for instance, the size
    // tags are measured as ordinary characters.
    const Step steps[] = {
        {"the first question", [](std::string&, TextGenerationSettings&, const std::shared_ptr<Font>&) {}},
        {"the text", [](std::string& t, TextGenerationSettings&, const std::shared_ptr<Font>&) { t += " six"; }},
        {"the font size", [](std::string&, TextGenerationSettings& st, const std::shared_ptr<Font>&) { st.fontSize = 26; }},
        {"the line spacing", [](std::string&, TextGenerationSettings& st, const std::shared_ptr<Font>&) { st.lineSpacing = 2.0f; }},
        {"rich text off", [](std::string&, TextGenerationSettings& st, const std::shared_ptr<Font>&) { st.richText = false; }},
        {"the wrap width", [](std::string&, TextGenerationSettings& st, const std::shared_ptr<Font>&) { st.generationExtents.x = 300.0f; }},
        {"the font", [](std::string&, TextGenerationSettings& st, const std::shared_ptr<Font>& f) { st.font = f; }},
    };
    // Negative means that nothing has been measured yet, so the first step has no earlier size to
    // differ from.
    Vector2 last{-1.0f, -1.0f};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply(text, s, other);
        TextGenerator fresh;
        // Braces evaluate from left to right, so the width is asked before the height, with the
        // same inputs. One remembered answer must not be handed out for the other question.
        const Vector2 size{remembering.GetPreferredWidth(text, s), remembering.GetPreferredHeight(text, s)};
        EXPECT_FLOAT_EQ(size.x, fresh.GetPreferredWidth(text, s));
        EXPECT_FLOAT_EQ(size.y, fresh.GetPreferredHeight(text, s));
        // Each change moves the measure, so a stale answer would show.
        if (last.x >= 0.0f) EXPECT_NE(size, last);
        last = size;
    }
}

TEST_F(UIGraphicsTest, TextWrapsAtSpacesAndTruncatesLinesThatDoNotFit) {
    // The size is set further down, once the width of a word in this font is known.
    auto text = Make<Text>({0, 0});
    text->set_fontSize(20);
    float wordWidth = 0;
    for (char ch : std::string("hello")) wordWidth += font.GetGlyph(char32_t(ch), 20).advance;
    // Ten units of slack let "hello" fit but leave no room for "world" beside it, and a height of
    // three lines makes sure that the two lines are not cut.
    text->rectTransform()->set_sizeDelta({wordWidth + 10, 3 * font.lineHeight(20)});
    text->set_text("hello world");
    const auto& gen = text->cachedTextGenerator();
    ASSERT_EQ(gen.lineCount(), 2);
    // The space at index 5 stays at the end of the first line, so the second begins with the 'w'
    // at index 6. The space still has its quad, which makes 11 in all.
    EXPECT_EQ(gen.lines()[1].startCharIdx, 6);
    EXPECT_EQ(text->vertices().size(), 11u * 4u);
    // "world" starts at the left edge again.
    float left = text->rectTransform()->rect().xMin();
    EXPECT_FLOAT_EQ(gen.characters()[6].cursorPos.x, left);

    // Room for two lines of four: the third gets no quads.
    text->rectTransform()->set_sizeDelta({300, 2 * font.lineHeight(20) + 1});
    // "one" and "two" with their line feeds are 8 characters, and "three" brings the total to 13.
    // The cut shows in the visible count and in the quads, while characterCount() still covers the
    // whole text.
    text->set_text("one\ntwo\nthree");
    EXPECT_EQ(text->vertices().size(), 8u * 4u);
    EXPECT_EQ(text->cachedTextGenerator().characterCountVisible(), 8);
    EXPECT_EQ(text->cachedTextGenerator().characterCount(), 13);
    text->set_verticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(text->vertices().size(), 13u * 4u);
    text->set_horizontalOverflow(HorizontalWrapMode::Overflow);
    // A width of 10 would break the words up if wrapping were on. With both overflows allowed,
    // only the two line feeds start new lines.
    text->rectTransform()->set_sizeDelta({10, 0});
    EXPECT_EQ(text->cachedTextGenerator().lineCount(), 3);
}

TEST_F(UIGraphicsTest, BestFitTakesTheLargestSizeThatFits) {
    // The width is generous, so the height alone decides which size fits.
    auto text = Make<Text>({400, 0});
    text->set_text("two\nlines");
    text->set_resizeTextForBestFit(true);
    text->set_resizeTextMinSize(8);
    text->set_resizeTextMaxSize(60);
    // Two lines of size s take 2 line heights: find the size whose two lines just fit 100.
    int expected = 8;
    // The last size that fits wins, which is the largest because the sizes are tried in rising
    // order. If none fitted, the minimum of 8 would stand.
    for (int s = 8; s <= 60; ++s)
        if (2.0f * font.lineHeight(s) <= 100.0f) expected = s;
    text->rectTransform()->set_sizeDelta({400, 100});
    EXPECT_EQ(text->cachedTextGenerator().fontSizeUsedForBestFit(), expected);
    // "two", the line feed and "lines" make 3 + 1 + 5 = 9 characters, none of them cut at the
    // chosen size.
    EXPECT_EQ(text->cachedTextGenerator().characterCountVisible(), 9);
    text->rectTransform()->set_sizeDelta({400, 5});  // not even the smallest fits: cut
    EXPECT_EQ(text->cachedTextGenerator().fontSizeUsedForBestFit(), 8);
    EXPECT_EQ(text->cachedTextGenerator().characterCountVisible(), 0);
}

TEST_F(UIGraphicsTest, TextAlignmentPlacesTheBlockInItsRect) {
    auto text = Make<Text>({200, 100});
    text->set_fontSize(20);
    text->set_text("x");
    float adv = font.GetGlyph(U'x', 20).advance;
    // The descent is negative below the baseline, so subtracting it adds the part under the line.
    // The block of a single line is this tall, which need not equal lineHeight().
    float height = font.ascent(20) - font.descent(20);
    // The expected pen start and top edge of the line, in a rect from -100 to 100 across and from
    // -50 to 50 up. In the middle the block spans height / 2 to -height / 2; at the bottom its top
    // lies one height above -50.
    struct Case {
        TextAnchor anchor;
        float penX, top;
    } cases[] = {
        {TextAnchor::UpperLeft, -100, 50},
        {TextAnchor::UpperCenter, -adv / 2, 50},
        {TextAnchor::MiddleCenter, -adv / 2, height / 2},
        {TextAnchor::MiddleRight, 100 - adv, height / 2},
        {TextAnchor::LowerLeft, -100, -50 + height},
        {TextAnchor::LowerRight, 100 - adv, -50 + height},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.anchor));
        text->set_alignment(c.anchor);
        const auto& gen = text->cachedTextGenerator();
        EXPECT_NEAR(gen.characters()[0].cursorPos.x, c.penX, 1e-3f);
        EXPECT_NEAR(gen.lines()[0].topY, c.top, 1e-3f);
    }
}

TEST_F(UIGraphicsTest, RichTextTagsColourAndSizeButStillCountAsCharacters) {
    auto text = Make<Text>({300, 100});
    text->set_fontSize(20);
    text->set_text("<color=#ff0000>hi</color>!");
    const auto& v = text->vertices();
    // The opening tag has 15 characters, "hi" 2, the closing tag 8 and the mark 1, together 26. So
    // 'h' is character 15 and '!' character 25.
    ASSERT_EQ(v.size(), 26u * 4u);
    // Vertices 0 and 2 are opposite corners, so the same position for both means a quad without
    // size.
    EXPECT_EQ(v[0].position, v[2].position);  // a tag character has no size
    EXPECT_EQ(v[15 * 4].color, Color32(255, 0, 0, 255));  // 'h'
    EXPECT_EQ(v[25 * 4].color, Color32(text->color()));  // '!'
    text->set_supportRichText(false);
    EXPECT_NE(text->vertices()[0].position, text->vertices()[2].position);  // '<' drawn

    text->set_supportRichText(true);
    text->set_text("<size=40>A</size>A");
    const auto& big = text->vertices();
    // The opening tag takes indices 0 to 8 and the closing tag 10 to 16, which puts the large 'A'
    // at 9 and the small one at 17. The first vertex less the fourth is the height of the left
    // side.
    float bigHeight = big[9 * 4].position.y - big[9 * 4 + 3].position.y;
    float smallHeight = big[17 * 4].position.y - big[17 * 4 + 3].position.y;
    EXPECT_NEAR(bigHeight, 2 * smallHeight, 2.0f);
    // An unknown tag and a closing tag with nothing open are drawn as they stand.
    text->set_text("<b>never closed <wobble> </b></b>");
    const auto& odd = text->vertices();
    // The tags start at characters 0, 16, 25 and 29, and the last one ends at 32.
    ASSERT_EQ(odd.size(), 33u * 4u);
    EXPECT_EQ(odd[0].position, odd[2].position);          // "<b>"
    EXPECT_NE(odd[16 * 4].position, odd[16 * 4 + 2].position);  // "<wobble>"
    EXPECT_EQ(odd[25 * 4].position, odd[25 * 4 + 2].position);  // the first "</b>"
    EXPECT_NE(odd[29 * 4].position, odd[29 * 4 + 2].position);  // the second
}

// Shifts each character by 5 units times its index. The whole-number division i / 4 gives the four
// corners of a quad the same shift, so letters move without being stretched.
class SpreadLetters : public BaseVertexEffect {
    BW_OBJECT(SpreadLetters, BaseVertexEffect)
public:
    void ModifyVertices(std::vector<UIVertex>& verts) override {
        for (std::size_t i = 0; i < verts.size(); ++i) verts[i].position.x += float(i / 4) * 5.0f;
    }
};

class RaisedText : public Text {
    BW_OBJECT(RaisedText, Text)
protected:
    // The base class has to fill the list first; raising the vertices before that would leave the
    // text's own ones where they were.
    void OnFillVBO(std::vector<UIVertex>& vbo) override {
        Text::OnFillVBO(vbo);
        for (auto& v : vbo) v.position.y += 100.0f;
    }
};

TEST_F(UIGraphicsTest, EffectsAndSubclassesEditTheGeneratedVertices) {
    auto text = Make<RaisedText>({300, 100});
    text->set_text("abc");
    // A copy of the generator's own vertices, which neither the subclass nor an effect has
    // touched. It serves as the yardstick through all the later rebuilds.
    auto plain = text->cachedTextGenerator().verts();
    const auto& raised = text->vertices();
    ASSERT_EQ(raised.size(), plain.size());
    EXPECT_FLOAT_EQ(raised[4].position.y, plain[4].position.y + 100.0f);

    auto effect = text->gameObject()->AddComponent<SpreadLetters>();
    EXPECT_EQ(effect->graphic(), Ref<Graphic>(text.get()));
    // Adding the effect is enough to mark the graphic, with no setter called on the text.
    EXPECT_TRUE(text->verticesDirty());
    // Vertex 8 belongs to 'c' at index 2, which moves by 2 * 5 = 10.
    EXPECT_FLOAT_EQ(text->vertices()[8].position.x, plain[8].position.x + 10.0f);
    // Switching the effect off must lead to a rebuild as well, or the shifted letters would
    // remain.
    effect->set_enabled(false);
    EXPECT_FLOAT_EQ(text->vertices()[8].position.x, plain[8].position.x);
}

TEST_F(UIGraphicsTest, TheCanvasUpdateRebuildsDirtyGraphicsOncePerFrame) {
    auto text = Make<Text>({300, 100});
    // The first step clears the dirty mark that a new graphic starts with, so the mark seen later
    // comes from set_text.
    world.Step();
    EXPECT_FALSE(text->verticesDirty());
    text->set_text("later");
    EXPECT_TRUE(text->verticesDirty());
    // Asks the renderer, since vertices() would build the new text on the spot. Until the canvas
    // update runs, the renderer still has the mesh of the empty text.
    EXPECT_EQ(text->canvasRenderer()->vertexCount(), 0);
    world.Step();
    EXPECT_FALSE(text->verticesDirty());
    EXPECT_EQ(text->canvasRenderer()->vertexCount(), 5 * 4);
    // Hiding the graphic empties its renderer at once, without waiting for a step.
    text->gameObject()->SetActive(false);
    EXPECT_EQ(text->canvasRenderer()->vertexCount(), 0);
}

// Images and fades ----------------------------------------------------------------------------

std::shared_ptr<Sprite> SlicedSprite() {
    // A 64 x 32 picture with borders 8 wide at the sides and 4 high at top and bottom, so slicing
    // leaves a centre of 48 x 24 pixels.
    auto t = std::make_shared<Texture2D>(64, 32);
    return Sprite::Create(t, Rect(0, 0, 64, 32), Vector2(0.5f, 0.5f), 100.0f, 0, SpriteMeshType::FullRect,
                          Vector4(8, 4, 8, 4));
}

TEST_F(UIGraphicsTest, ImagesDrawSimpleSlicedAndFilled) {
    auto image = Make<Image>({200, 100});
    EXPECT_EQ(image->vertices().size(), 4u);
    // An image's quad starts at the lower left and has the upper right at index 2, unlike a
    // character's quad, which starts at the upper left.
    EXPECT_EQ(image->vertices()[0].position, Vector3(-100, -50, 0));
    EXPECT_EQ(image->vertices()[2].position, Vector3(100, 50, 0));

    image->set_sprite(SlicedSprite());
    image->set_type(Image::Type::Sliced);
    const auto& sliced = image->vertices();
    ASSERT_EQ(sliced.size(), 9u * 4u);
    // The lower left corner slice keeps the border's size and texture part.
    EXPECT_EQ(sliced[2].position, Vector3(-92, -46, 0));
    EXPECT_EQ(sliced[2].uv0, Vector2(8.0f / 64.0f, 4.0f / 32.0f));
    // Only if the nine slices meet exactly do they add up to the whole rect.
    EXPECT_FLOAT_EQ(Area(sliced), 200.0f * 100.0f);
    image->set_fillCenter(false);
    EXPECT_EQ(image->vertices().size(), 8u * 4u);
    // A sliced image asks for no more than its two side borders, 8 + 8, and not for the sprite's
    // 64.
    EXPECT_FLOAT_EQ(image->preferredWidth(), 16.0f);

    image->set_type(Image::Type::Filled);
    image->set_fillMethod(Image::FillMethod::Horizontal);
    image->set_fillAmount(0.25f);
    // A quarter of 200 is 50, so the filled part runs from -100 to -50; from the right it runs
    // from 50 to 100.
    EXPECT_EQ(image->vertices()[2].position, Vector3(-50, 50, 0));
    image->set_fillOrigin(int(Image::OriginHorizontal::Right));
    EXPECT_EQ(image->vertices()[0].position, Vector3(50, -50, 0));

    struct Radial {
        Image::FillMethod method;
        float amount;
        float share;
    } radials[] = {
        {Image::FillMethod::Radial360, 0.5f, 0.5f},  {Image::FillMethod::Radial360, 0.125f, 0.125f},
        {Image::FillMethod::Radial360, 0.875f, 0.875f}, {Image::FillMethod::Radial180, 0.5f, 0.5f},
        {Image::FillMethod::Radial90, 1.0f, 1.0f},   {Image::FillMethod::Radial360, 0.0f, 0.0f},
    };
    // An eighth of a turn from the middle of a side to a corner covers a triangle of 50 * 50 / 2 =
    // 1250, an eighth of 10000. The shares agree for the amounts listed here, not for every angle.
    image->rectTransform()->set_sizeDelta({100, 100});  // square: angle shares are area shares
    for (const Radial& r : radials) {
        SCOPED_TRACE(r.amount);
        image->set_fillMethod(r.method);
        image->set_fillAmount(r.amount);
        EXPECT_NEAR(Area(image->vertices()), r.share * 100.0f * 100.0f, 1.0f);
    }

    image->set_fillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->set_fillAmount(-2.0f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
}

TEST_F(UIGraphicsTest, SetNativeSizeTakesTheSpritesPixels) {
    auto image = Make<Image>({10, 10});
    auto rt = image->rectTransform();
    // Stretched anchors make sizeDelta an addition to the parent's size, so the native size can
    // only be exact once the anchors are brought together.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    image->SetNativeSize();  // no sprite: nothing
    EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
    image->set_sprite(SlicedSprite());
    image->SetNativeSize();
    EXPECT_EQ(rt->anchorMax(), Vector2(0, 0));
    EXPECT_EQ(rt->rect().size(), Vector2(64, 32));
    // The image is still of the simple type here and asks for the sprite's whole height, where a
    // sliced one asks for its borders.
    EXPECT_FLOAT_EQ(image->preferredHeight(), 32.0f);
}

TEST_F(UIGraphicsTest, CrossFadeAlphaRunsInScaledOrRealTime) {
    auto image = Make<Image>({10, 10});
    auto renderer = image->canvasRenderer();
    image->CrossFadeAlpha(0.0f, 1.0f, false);
    // Thirty steps of a sixtieth are half of the one-second fade. The tolerance of 0.02 is a
    // little more than one frame's share of about 0.017.
    world.Steps(30, 1.0f / 60.0f);
    EXPECT_NEAR(renderer->GetAlpha(), 0.5f, 0.02f);
    EXPECT_EQ(image->color().a, 1.0f);  // the graphic's own colour stays
    // Seventy steps make about 1.17 seconds, past the end, so the alpha must be exactly the
    // target.
    world.Steps(40, 1.0f / 60.0f);
    EXPECT_EQ(renderer->GetAlpha(), 0.0f);

    // The time scale is shared by everything that reads Time, so it is set back to 1 before the
    // last fades.
    Time::set_timeScale(0.0f);
    image->CrossFadeAlpha(1.0f, 0.5f, false);
    world.Step();
    float frozen = renderer->GetAlpha();
    world.Steps(60);
    EXPECT_EQ(renderer->GetAlpha(), frozen);  // scaled time stands still
    EXPECT_LT(frozen, 0.05f);
    // The same target again, now in real time, has to get going although the scaled fade is stuck.
    image->CrossFadeAlpha(1.0f, 0.5f, true);
    world.Steps(40);
    EXPECT_EQ(renderer->GetAlpha(), 1.0f);
    Time::set_timeScale(1.0f);

    image->CrossFadeAlpha(0.25f, 0.0f, false);
    // A fade of no duration is finished when the call returns, with no step in between.
    EXPECT_EQ(renderer->GetAlpha(), 0.25f);
    image->gameObject()->SetActive(false);
    image->CrossFadeAlpha(0.75f, 5.0f, false);  // an inactive graphic takes the end at once
    EXPECT_EQ(renderer->GetAlpha(), 0.75f);
}

}  // namespace
