/*
 * Turns TrueType outlines into metrics, coverage bitmaps and atlas positions. Glyph lookups go
 * through UnitsOf, which caches a character's measures in font units together with the face that
 * holds its glyph; pixel values are scaled from those, so one cached record serves all sizes.
 * RequestCharacter draws missing glyphs into the atlas with Place and calls Rebuild when there is
 * no room. GetCharacterInfo only reads what was placed, so characters have to be requested first,
 * and its coordinates last until the next rebuild, which the generation count and the listeners
 * announce.
 */
#include "engine/graphics/font.h"

#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime/files.h"
#include "engine/runtime/text.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace engine {

// Wraps the stb struct so that the header can forward-declare it and needs no stb include.
struct FontInfoHolder {
    stbtt_fontinfo info;
};

namespace {

// Empty pixels kept to the right of and above each glyph, so bilinear filtering does not pick up a
// neighbour.
constexpr int kPadding = 1;

// Shared by all fonts. A function-local static is built on first use, so a listener can be added
// during static initialisation; the ordered map runs listeners in the order they were added.
std::map<std::uint64_t, Font::RebuiltListener>& RebuiltListeners() {
    static std::map<std::uint64_t, Font::RebuiltListener> listeners;
    return listeners;
}
// Starts at 1, so 0 is never handed out as a token.
std::uint64_t g_nextListener = 1;

int FloorToInt(float v) { return int(std::floor(v)); }
int CeilToInt(float v) { return int(std::ceil(v)); }

}  // namespace

Font::Font(std::string name, std::vector<std::uint8_t> bytes)
    : Asset(std::move(name)), bytes_(std::move(bytes)), info_(std::make_unique<FontInfoHolder>()) {}

// Defined here because the unique_ptr needs the complete FontInfoHolder to delete it.
Font::~Font() = default;

// Has to succeed before any other use of the font. stb keeps a pointer into bytes_, so the bytes
// must stay unchanged from here on.
bool Font::Init() {
    // stb is never told the length of the data; 12 bytes is the size of the header that it reads
    // first.
    if (bytes_.size() < 12) return false;
    // Index 0 is the first face when the file is a collection (.ttc).
    int offset = stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
    if (offset < 0 || std::size_t(offset) >= bytes_.size()) return false;
    if (!stbtt_InitFont(&info_->info, bytes_.data(), offset)) return false;
    // The em square: the head table's unitsPerEm, read through the scale stb gives for 1 px.
    float perPixel = stbtt_ScaleForMappingEmToPixels(&info_->info, 1.0f);
    // A units-per-em of 0 in the file would give an infinite scale.
    if (!(perPixel > 0.0f) || !std::isfinite(perPixel)) return false;
    unitsPerEm_ = 1.0f / perPixel;
    stbtt_GetFontVMetrics(&info_->info, &ascent_, &descent_, &lineGap_);
    return ascent_ > descent_;
}

std::shared_ptr<Font> Font::FromMemory(std::string name, std::vector<std::uint8_t> bytes) {
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<Font> font(new Font(std::move(name), std::move(bytes)));
    if (!font->Init()) {
        Debug::LogError("Font: '" + font->name() + "' is not a TrueType font this can read");
        return nullptr;
    }
    return font;
}

std::shared_ptr<Font> Font::FromFile(const std::string& file) {
    // One read of the whole file: the fallback face is several megabytes.
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (ReadFile(file, bytes, kMaxFontFileBytes, error) != FileStatus::Ok) {
        Debug::LogError("Font: cannot read " + file + (error.empty() ? std::string() : ": " + error));
        return nullptr;
    }
    return FromMemory(std::filesystem::path(file).stem().string(), std::move(bytes));
}

std::shared_ptr<Font> Font::LoadResource(std::string_view path) {
    auto file = Resources::FindFile(path, {".ttf", ".otf", ".ttc"});
    return file ? FromFile(*file) : nullptr;
}

const std::shared_ptr<Font>& Font::Default() {
    // Runs once. A null result is kept as well, so a missing font is not looked for again.
    static const std::shared_ptr<Font> font = [] {
        auto f = Resources::Load<Font>(kDefaultResource);
        if (!f) f = FromFile(std::string(BW_GENERATED_RESOURCES_DIR) + "/fonts/DejaVuSans.ttf");
        if (f) f->set_fallbackLoader([] { return std::shared_ptr<const Font>(Resources::Load<Font>(kFallbackResource)); });
        return f;
    }();
    return font;
}

const std::shared_ptr<const Font>& Font::fallback() const {
    if (loadFallback_) {
        // The loader is moved out and cleared before it runs, so it is called at most once, even
        // when it returns null or asks for this fallback itself.
        auto load = std::move(loadFallback_);
        loadFallback_ = nullptr;
        fallback_ = load();
    }
    return fallback_;
}

float Font::Scale(int size) const { return float(size) / unitsPerEm_; }

int Font::ascent() const { return int(std::lround(ascent(fontSize()))); }
int Font::lineHeight() const { return int(std::lround(lineHeight(fontSize()))); }

// Fills the caches although const, so calls from several threads need a lock outside. The returned
// reference stays valid as others_ grows, since an unordered_map does not move its elements.
const Font::Units& Font::UnitsOf(char32_t c) const {
    Units* u;
    if (c < 128) {
        u = &ascii_[c];
        if (asciiDone_[c]) return *u;
        asciiDone_[c] = true;
    } else {
        auto it = others_.find(c);
        if (it != others_.end()) return it->second;
        u = &others_[c];
    }
    const stbtt_fontinfo* info = &info_->info;
    int glyph = stbtt_FindGlyphIndex(info, int(c));
    // Glyph 0 is the missing-glyph box. The fallback is consulted, and loaded if need be, only at
    // this point. Its record is copied with its own face pointer, so scaling and drawing later use
    // the right font; that raw pointer relies on fallback_ keeping the font alive.
    if (glyph == 0 && fallback()) {
        const Units& other = fallback_->UnitsOf(c);
        if (other.present) {
            *u = other;
            return *u;
        }
    }
    // Also reached when neither font has the character: the record then describes this font's
    // missing-glyph box, with present false.
    u->face = this;
    u->present = glyph != 0;
    u->glyph = glyph;
    int lsb = 0;
    stbtt_GetGlyphHMetrics(info, glyph, &u->advance, &lsb);
    u->empty = stbtt_IsGlyphEmpty(info, glyph) != 0;
    if (!u->empty && !stbtt_GetGlyphBox(info, glyph, &u->x0, &u->y0, &u->x1, &u->y1)) u->empty = true;
    return *u;
}

bool Font::HasCharacter(char32_t c) const { return UnitsOf(c).present; }

GlyphMetrics Font::GetGlyph(char32_t c, int size) const {
    const Units& u = UnitsOf(c);
    float s = u.face->Scale(size);
    GlyphMetrics m;
    m.present = u.present;
    m.advance = float(u.advance) * s;
    if (!u.empty && size > 0) {
        m.minX = FloorToInt(float(u.x0) * s);
        m.maxX = CeilToInt(float(u.x1) * s);
        // The y values are negated before rounding because stb rounds in a y-down space; the box
        // then matches its bitmap exactly. With s = 0.01, y0 = -250 gives -ceil(2.5) = -3 and y1 =
        // 720 gives -floor(-7.2) = 8, a height of 11.
        m.minY = -CeilToInt(-float(u.y0) * s);
        m.maxY = -FloorToInt(-float(u.y1) * s);
    }
    return m;
}

float Font::GetKerning(char32_t left, char32_t right, int size) const {
    const Units& l = UnitsOf(left);
    const Units& r = UnitsOf(right);
    // Glyph indices mean nothing in another face, so a pair split between this font and its
    // fallback has no kerning.
    if (l.face != r.face) return 0.0f;
    int units = stbtt_GetGlyphKernAdvance(&l.face->info_->info, l.glyph, r.glyph);
    return float(units) * l.face->Scale(size);
}

GlyphBitmap Font::RasterizeGlyph(char32_t c, int size) const {
    GlyphMetrics m = GetGlyph(c, size);
    GlyphBitmap b;
    b.width = m.width();
    b.height = m.height();
    b.minX = m.minX;
    b.maxY = m.maxY;
    // An empty glyph such as a space ends here, with no coverage but with its box.
    if (b.width <= 0 || b.height <= 0 || b.width > kMaxAtlasSize || b.height > kMaxAtlasSize) {
        b.width = b.height = 0;
        return b;
    }
    b.coverage.assign(std::size_t(b.width) * std::size_t(b.height), 0);
    const Units& u = UnitsOf(c);
    float s = u.face->Scale(size);
    stbtt_MakeGlyphBitmap(&u.face->info_->info, b.coverage.data(), b.width, b.height, b.width, s, s, u.glyph);
    return b;
}

void Font::RequestCharactersInTexture(std::string_view characters, int size, FontStyle style) {
    // Each character may rebuild the atlas, so at the largest size a long string can push out its
    // own earlier characters.
    std::size_t i = 0;
    while (i < characters.size()) RequestCharacter(DecodeUtf8At(characters, i), size, style);
}

void Font::RequestCharacter(char32_t c, int size, FontStyle style) {
    (void)style;  // one face: styles share its glyphs
    if (size <= 0) size = fontSize();
    if (entries_.count(Key(c, size))) return;
    // The first atlas is made here without touching the generation, as no coordinates were given
    // out yet.
    if (!atlas_) Rebuild(kInitialAtlasSize, false);
    if (Place(c, size)) return;
    // Full: grow with every glyph kept, or at the largest size keep only this one.
    int side = atlas_->width();
    if (side < kMaxAtlasSize) {
        Rebuild(side * 2, true);
    } else {
        Rebuild(side, false);
    }
    if (!Place(c, size)) Debug::LogWarning("Font: the glyph of U+" + std::to_string(unsigned(c)) + " at size " +
                                           std::to_string(size) + " does not fit the atlas");
    ++generation_;
    // Iterates over a copy, so a listener may add or remove listeners while it runs.
    auto listeners = RebuiltListeners();
    for (auto& [token, fn] : listeners) fn(*this);
}

// Packs glyphs left to right on shelves, each as high as its tallest glyph. False means no room;
// the shelf position may have moved on by then, which Rebuild resets.
bool Font::Place(char32_t c, int size) {
    GlyphBitmap b = RasterizeGlyph(c, size);
    int side = atlas_->width();
    int w = b.width + kPadding, h = b.height + kPadding;
    if (w > side || h > side) return false;
    // With a side of 256, a glyph needing 8 pixels at x = 250 would end at 258, so it starts a new
    // shelf.
    if (shelfX_ + w > side) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > side) return false;
    AtlasEntry e;
    e.x = shelfX_;
    e.y = shelfY_;
    e.metrics = GetGlyph(c, size);
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    std::vector<Color32>& pixels = atlas_->mutablePixels();
    for (int row = 0; row < b.height; ++row) {
        // Coverage runs from the top down and the atlas from the bottom up. For y = 10 and a
        // height of 5, row 0 lands on 14 and row 4 on 10.
        int ty = e.y + b.height - 1 - row;
        Color32* dst = pixels.data() + std::size_t(ty) * std::size_t(side) + std::size_t(e.x);
        const std::uint8_t* src = b.coverage.data() + std::size_t(row) * std::size_t(b.width);
        for (int col = 0; col < b.width; ++col) dst[col] = {255, 255, 255, src[col]};
    }
    entries_.emplace(Key(c, size), e);
    atlas_->Apply(false, false);
    return true;
}

void Font::Rebuild(int side, bool keepEntries) {
    std::vector<std::uint64_t> keep;
    if (keepEntries) {
        keep.reserve(entries_.size());
        for (auto& [key, entry] : entries_) keep.push_back(key);
        // Keys hold the size in the high half, so this orders by size, then code point. Glyphs of
        // like height share shelves, and the layout does not depend on hash order.
        std::sort(keep.begin(), keep.end());
    }
    entries_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    if (!atlas_) {
        atlas_ = std::make_shared<Texture2D>(side, side, TextureFormat::Alpha8, false);
        atlas_->set_name(name() + " atlas");
        atlas_->set_filterMode(FilterMode::Bilinear);
        atlas_->set_wrapMode(TextureWrapMode::Clamp);
    } else {
        // The same texture object is resized, so holders of texture() keep a valid pointer.
        atlas_->Resize(side, side, TextureFormat::Alpha8, false);
    }
    // Undoes Key: the low 32 bits are the code point, the rest the size.
    for (std::uint64_t key : keep) Place(char32_t(key & 0xFFFFFFFFu), int(key >> 32));
}

bool Font::GetCharacterInfo(char32_t c, CharacterInfo& info, int size, FontStyle style) const {
    if (size <= 0) size = fontSize();
    auto it = entries_.find(Key(c, size));
    // Leaves info untouched when the character was not placed.
    if (it == entries_.end() || !atlas_) return false;
    const AtlasEntry& e = it->second;
    const GlyphMetrics& m = e.metrics;
    float side = float(atlas_->width());
    info.index = int(c);
    info.size = size;
    info.style = style;
    info.advance = int(std::lround(m.advance));
    info.glyphWidth = m.width();
    info.glyphHeight = m.height();
    info.bearing = m.minX;
    info.minX = m.minX;
    info.maxX = m.maxX;
    info.minY = m.minY;
    info.maxY = m.maxY;
    // Fractions of the current side, so they change when the atlas grows: x = 64 is 0.25 at a side
    // of 256 and 0.125 at 512.
    float u0 = float(e.x) / side, v0 = float(e.y) / side;
    float u1 = float(e.x + m.width()) / side, v1 = float(e.y + m.height()) / side;
    info.uvBottomLeft = {u0, v0};
    info.uvBottomRight = {u1, v0};
    info.uvTopRight = {u1, v1};
    info.uvTopLeft = {u0, v1};
    return true;
}

std::uint64_t Font::AddTextureRebuiltListener(RebuiltListener listener) {
    std::uint64_t token = g_nextListener++;
    RebuiltListeners().emplace(token, std::move(listener));
    return token;
}

void Font::RemoveTextureRebuiltListener(std::uint64_t token) { RebuiltListeners().erase(token); }

}  // namespace engine
