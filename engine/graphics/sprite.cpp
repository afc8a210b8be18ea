/*
 * Cuts textures into sprites and finds them by resource path. A sprite path is tried as a picture
 * or sheet first, then as a sheet path plus a sprite name. Loading a sheet fetches its picture
 * through a cache of weak pointers, reads the sheet text beside it and lets Parse run the
 * statements in order, with the current page and scale carried from line to line. Sprites from
 * both grids and single statements go through Sprite::Create, which checks the rect and scale and
 * limits the border.
 */
#include "engine/graphics/sprite.h"

#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "engine/runtime/number_text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

namespace engine {

namespace {

// The decoded pictures of the sheets, by file. The sprites cut from a sheet hold its texture
// after the sheet itself is gone; a sheet loaded again while any of them is still in use takes
// that texture rather than decoding the file a second time. Nothing is kept once the last
// sprite of a picture goes.
std::shared_ptr<Texture2D> SheetPicture(const std::string& file) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<Texture2D>, std::less<>> decoded;
    // The lock is held through the decode below, so two threads asking for the same file get one
    // texture: the second waits, then finds the entry. Loads of other files wait as well.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto found = decoded.find(file); found != decoded.end()) {
        if (auto texture = found->second.lock()) return texture;
        decoded.erase(found);
    }
    // Entries whose textures are gone are swept on each miss, so the map does not grow with every
    // file ever loaded.
    std::erase_if(decoded, [](const auto& entry) { return entry.second.expired(); });
    auto texture = Texture2D::FromFile(file);
    if (texture) decoded.emplace(file, texture);
    return texture;
}

bool RectInside(const Rect& r, const Texture2D& t) {
    // A small tolerance lets rects computed in float from the texture size through.
    constexpr float tol = 0.001f;
    // Written as conditions that must hold, so a NaN in the rect fails a comparison and the rect
    // is refused.
    return r.width > 0.0f && r.height > 0.0f && r.x >= -tol && r.y >= -tol &&
           r.x + r.width <= float(t.width()) + tol && r.y + r.height <= float(t.height()) + tol;
}

// A name of a file beside another: no folder, not a step up.
bool PlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

// The words are views into `line`, valid only while the text behind it lives. Runs of blanks yield
// no empty words, so a line of blanks gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Reads `count` numbers starting at word `from`. On failure the values before the bad word are
// already written to `out`, so callers must drop the whole statement.
bool Numbers(const std::vector<std::string_view>& words, std::size_t from, std::size_t count, float* out) {
    if (words.size() < from + count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!TryParseFloat(words[from + i], out[i]) || !std::isfinite(out[i])) return false;
    }
    return true;
}

// Makes the untyped Resources::Load find sprites in picture files.
const bool kLoaderRegistered = [] {
    // This runs during static initialisation, so whatever RegisterLoader stores into must be
    // usable that early.
    Resources::RegisterLoader([](std::string_view path) -> std::shared_ptr<Asset> { return Resources::Load<Sprite>(path); });
    return true;
}();

}  // namespace

// The base class is initialised before the members, so the name is read before `texture` is moved
// from. The texture must not be null; Create checks that first.
Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
               SpriteMeshType meshType, Vector4 border)
    : Asset(texture->name()),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      meshType_(meshType),
      border_(border) {}

Sprite::~Sprite() = default;

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, std::uint32_t extrude, SpriteMeshType meshType,
                                       Vector4 border) {
    (void)extrude;  // sprites are drawn as rectangles, so there is no outline to extrude
    (void)kLoaderRegistered;
    if (!texture) {
        Debug::LogError("Sprite.Create: no texture");
        return nullptr;
    }
    if (!RectInside(rect, *texture)) {
        Debug::LogError("Sprite.Create: the rect " + rect.ToString() + " does not lie inside the texture '" +
                        texture->name() + "' of " + std::to_string(texture->width()) + " x " +
                        std::to_string(texture->height()));
        return nullptr;
    }
    // The negated comparison also catches NaN, which would pass a plain `<= 0` test.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
        Debug::LogError("Sprite.Create: pixelsPerUnit must be positive");
        return nullptr;
    }
    // A border wider than the rect would turn the slices inside out.
    border.x = Mathf::Clamp(border.x, 0.0f, rect.width);
    // The right border gets only what the left one leaves: for a width of 10, left 8 and right 5
    // become 8 and 2. The inner rect can shrink to nothing but not turn negative; bottom and top
    // work the same way.
    border.z = Mathf::Clamp(border.z, 0.0f, rect.width - border.x);
    border.y = Mathf::Clamp(border.y, 0.0f, rect.height);
    border.w = Mathf::Clamp(border.w, 0.0f, rect.height - border.y);
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot, pixelsPerUnit, meshType, border));
}

Bounds Sprite::bounds() const {
    Vector2 size(rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_);
    // The pivot sits at the origin, so the centre is offset by its distance from the middle. A 64
    // x 32 rect at 100 pixels per unit with pivot (0, 0) measures 0.64 x 0.32 and is centred at
    // (0.32, 0.16).
    Vector2 center((0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y);
    return Bounds(Vector3(center.x, center.y, 0.0f), Vector3(size.x, size.y, 0.0f));
}

Vector4 Sprite::outerUV() const {
    float w = float(texture_->width()), h = float(texture_->height());
    return {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
}

Vector4 Sprite::innerUV() const {
    float w = float(texture_->width()), h = float(texture_->height());
    // With a texture 128 wide, a rect from x 32 to 96 and side borders of 4, u runs from 36/128 to
    // 92/128.
    return {(rect_.xMin() + border_.x) / w, (rect_.yMin() + border_.y) / h, (rect_.xMax() - border_.z) / w,
            (rect_.yMax() - border_.w) / h};
}

std::shared_ptr<Sprite> Sprite::LoadResource(std::string_view path) {
    if (auto sheet = Resources::Load<SpriteSheet>(path)) {
        // A picture or sheet at the full path settles the search: if it has no sprites the answer
        // is null, and the path is not split.
        if (!sheet->sprites().empty()) return sheet->sprites().front();
        return nullptr;
    }
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return nullptr;
    std::string_view sheetPath = path.substr(0, slash);
    // Only a path with a sheet file beside it is taken as a sheet here. For sprites/icons/star
    // that file is sprites/icons.sheet; a plain picture sprites/icons.png does not answer for
    // names below it.
    if (!Resources::FindFile(sheetPath, {SpriteSheet::kSheetExtension})) return nullptr;
    if (auto sheet = Resources::Load<SpriteSheet>(sheetPath)) return sheet->Find(path.substr(slash + 1));
    return nullptr;
}

SpriteSheet::SpriteSheet(std::string name, std::vector<std::shared_ptr<Texture2D>> textures,
                         std::vector<std::shared_ptr<Sprite>> sprites)
    : Asset(std::move(name)), textures_(std::move(textures)), sprites_(std::move(sprites)) {}

SpriteSheet::~SpriteSheet() = default;

std::shared_ptr<Sprite> SpriteSheet::Find(std::string_view spriteName) const {
    // When several sprites share a name, the first one in sheet order is returned.
    for (const auto& s : sprites_)
        if (s->name() == spriteName) return s;
    return nullptr;
}

std::shared_ptr<SpriteSheet> SpriteSheet::LoadResource(std::string_view path) {
    auto picture = Resources::FindFile(path, std::span<const std::string_view>(Texture2D::kExtensions));
    if (!picture) return nullptr;
    auto texture = SheetPicture(*picture);
    if (!texture) return nullptr;
    std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    texture->set_name(name);
    std::string text;
    if (auto sheetFile = Resources::FindFile(path, {kSheetExtension})) {
        if (auto asset = TextAsset::FromFile(*sheetFile)) text = asset->text();
    }
    // A missing, unreadable or zero-length sheet file ends here as one sprite covering the
    // picture. A file holding only comments is not empty; it goes to Parse and gives a sheet
    // without sprites.
    if (text.empty()) {
        auto sprite = Sprite::Create(texture, Rect(0, 0, float(texture->width()), float(texture->height())),
                                     Vector2(0.5f, 0.5f));
        if (!sprite) return nullptr;
        sprite->set_name(name);
        return std::make_shared<SpriteSheet>(name, std::vector<std::shared_ptr<Texture2D>>{texture},
                                             std::vector<std::shared_ptr<Sprite>>{sprite});
    }
    // The pictures of a sheet live as long as any sprite cut from any of them: each sprite
    // holds its picture through one owner of them all, so that a page none of whose sprites is
    // in use is not dropped, and decoded again, while the sheet's other sprites are.
    auto pictures = std::make_shared<std::vector<std::shared_ptr<Texture2D>>>();
    auto hold = [&pictures](std::shared_ptr<Texture2D> picture) -> std::shared_ptr<Texture2D> {
        if (!picture) return nullptr;
        pictures->push_back(picture);
        // The returned pointer points at the picture but shares ownership of the whole vector. The
        // vector keeps the original pointers; storing the returned ones in it would make it own
        // itself and never be freed. The originals also keep the weak entries in SheetPicture
        // alive.
        return std::shared_ptr<Texture2D>(pictures, picture.get());
    };
    // The folder keeps its trailing slash, so sprites/icons gives "sprites/" and a path without a
    // slash gives an empty prefix.
    const std::string folder(path.substr(0, path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    // The lambda refers to locals of this function, which is sound because Parse calls it only
    // while running and does not store it.
    return Parse(name, hold(texture), text, [&](std::string_view page) -> std::shared_ptr<Texture2D> {
        auto file = Resources::FindFile(folder + std::string(page), std::span<const std::string_view>(Texture2D::kExtensions));
        if (!file) return nullptr;
        auto picture = SheetPicture(*file);
        if (picture) picture->set_name(std::string(page));
        return hold(std::move(picture));
    });
}

std::shared_ptr<SpriteSheet> SpriteSheet::Parse(std::string name, std::shared_ptr<Texture2D> texture,
                                                std::string_view text, const PageLoader& loadPage) {
    std::vector<std::shared_ptr<Texture2D>> textures{texture};
    std::vector<std::shared_ptr<Sprite>> sprites;
    float ppu = 100.0f;
    int lineNumber = 0;
    auto complain = [&](const std::string& why) {
        Debug::LogError("Sprite sheet '" + name + "' line " + std::to_string(lineNumber) + ": " + why);
    };
    std::size_t pos = 0;
    // `<=` together with `pos = end + 1` handles a last line without a newline: for "a\nb" the
    // second pass sets pos to 4, past the size of 3, and the loop ends. Text ending in a newline
    // gives one more, empty line.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so logged numbers match the file as
        // an editor shows it.
        ++lineNumber;
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Words does not split on '\r', so in a file with CRLF line ends it would stick to the
        // last word and spoil names and numbers.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto words = Words(line);
        if (words.empty()) continue;
        if (words[0] == "page") {
            // Cleared first, so a page statement that fails for whatever reason leaves no current
            // picture. The grid and sprite lines after it are then skipped without further logging
            // until a page loads, instead of cutting the previous picture.
            texture = nullptr;
            if (words.size() != 2 || !PlainFileName(words[1])) {
                complain("page needs one file name without a folder");
            } else if (!loadPage) {
                complain("this sheet has no pages");
            } else if (!(texture = loadPage(words[1]))) {
                complain("the page '" + std::string(words[1]) + "' has no picture; its sprites are skipped");
            } else if (std::find(textures.begin(), textures.end(), texture) == textures.end()) {
                // Pointers compare by the picture they point at, so a page named twice is listed
                // once even though each `hold` returns a new owner.
                textures.push_back(texture);
            }
            continue;
        }
        if (!texture && (words[0] == "grid" || words[0] == "sprite")) continue;  // a missing page's
        if (words[0] == "pixelsPerUnit") {
            float v = 0;
            if (words.size() != 2 || !Numbers(words, 1, 1, &v) || !(v > 0.0f)) {
                complain("pixelsPerUnit needs one positive number");
                continue;
            }
            // Applies to the statements after it, across page changes too; sprites already cut
            // keep their scale.
            ppu = v;
        } else if (words[0] == "grid") {
            float cell[2];
            if (words.size() != 3 || !Numbers(words, 1, 2, cell) || !(cell[0] >= 1.0f) || !(cell[1] >= 1.0f)) {
                complain("grid needs a cell width and height of at least 1");
                continue;
            }
            // The conversion drops a partial cell at the right or lower edge: a width of 100 with
            // cells of 32 gives 3 columns and leaves 4 pixels unused. Cells of at least 1 keep the
            // counts within the texture's size.
            int cols = int(float(texture->width()) / cell[0]);
            int rows = int(float(texture->height()) / cell[1]);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c) {
                    // Rows count from the top while rects count from the bottom, hence r + 1: in a
                    // texture 128 high with cells of 32, row 0 starts at y 96 and row 3 at y 0.
                    Rect rect(float(c) * cell[0], float(texture->height()) - float(r + 1) * cell[1], cell[0], cell[1]);
                    auto s = Sprite::Create(texture, rect, Vector2(0.5f, 0.5f), ppu);
                    if (!s) continue;
                    s->set_name(name + "_" + std::to_string(r * cols + c));
                    sprites.push_back(std::move(s));
                }
            }
        } else if (words[0] == "sprite") {
            // Holds x, y, width, height, pivot x and y, then the four borders. Numbers overwrites
            // only those given, so a statement with four keeps the centre pivot and no border.
            float v[10] = {0, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0};
            // This wraps round for a line with the single word `sprite`, but the size test comes
            // first in the condition below and refuses such a line before the value is used.
            std::size_t numbers = words.size() - 2;
            if (words.size() < 6 || (numbers != 4 && numbers != 6 && numbers != 10) || !Numbers(words, 2, numbers, v)) {
                complain("sprite needs a name, x y width height, then optionally pivot x y and a border of four");
                continue;
            }
            auto s = Sprite::Create(texture, Rect(v[0], v[1], v[2], v[3]), Vector2(v[4], v[5]), ppu, 0,
                                    SpriteMeshType::Tight, Vector4(v[6], v[7], v[8], v[9]));
            // Create has already logged the reason; this adds the sheet and line, and parsing goes
            // on with the next statement.
            if (!s) {
                complain("sprite '" + std::string(words[1]) + "' does not fit the picture");
                continue;
            }
            s->set_name(std::string(words[1]));
            sprites.push_back(std::move(s));
        } else {
            complain("unknown statement '" + std::string(words[0]) + "'");
        }
    }
    return std::make_shared<SpriteSheet>(std::move(name), std::move(textures), std::move(sprites));
}

}  // namespace engine
