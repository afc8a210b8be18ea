// bw_sprites DATA_DIR SKELETON_DIR OUTPUT_DIR: draws the game's art into OUTPUT_DIR:
//   OUTPUT_DIR/sprites/interface.png + .sheet   every sprite of ui/art/interface_sprites.h
//   OUTPUT_DIR/sprites/icons.png + .sheet       one icon per icon or badge name found in the
//                                               data tables DATA_DIR/*.json
//   OUTPUT_DIR/sprites/figures.png + .sheet     one figure per skin of each skeleton data
//                                               file SKELETON_DIR/*.json (skeleton_figures.h)
//   OUTPUT_DIR/sprites/stage_Wheel.png + .sheet the wheel's skins
// Each atlas is drawn on pictures of at most PageSide x PageSide, so that the game decodes
// them side by side: the first is the sheet's own picture, the next ones are <sheet>_2.png,
// <sheet>_3.png ... which the sheet file names in its page statements. The sprites are packed
// by height, tallest first (in list order among equals: icons in name order, figures by file
// name, then skin order), and listed in the sheet page by page, each page's in list order, so
// the same inputs give the same bytes.
#include "tools/sprites/art.h"
#include "tools/sprites/raster.h"
#include "platform/kits/skeleton_figures.h"
#include "tools/tool_files.h"
#include "ui/art/interface_sprites.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The side of an atlas picture and the most it grows downwards before a new page begins.
constexpr int PageSide = 1024;
constexpr int Padding = 2;

struct Placed {
    std::string name;
    sprites::Picture picture;
    int border;
    bool standing = false;  // pivot at the middle of the lower edge, not the centre
    int page = 0;
    int x = 0;
    int y = 0;  // from the top of its page
};

// Rows of sprites from the top left, tallest sprites first, each row as high as its highest
// sprite; a row that would pass a page's lower edge begins the next page. Gives each page's
// height; none when a sprite does not fit a page.
std::vector<int> Pack(std::vector<Placed>& items) {
    std::vector<Placed*> order;
    for (Placed& p : items) {
        if (p.picture.width() + 2 * Padding > PageSide || p.picture.height() + 2 * Padding > PageSide) {
            std::fprintf(stderr, "bw_sprites: the sprite '%s' is larger than an atlas page\n", p.name.c_str());
            return {};
        }
        order.push_back(&p);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed* a, const Placed* b) { return a->picture.height() > b->picture.height(); });
    std::vector<int> heights{Padding};
    int x = Padding, rowHeight = 0;
    std::vector<Placed*> row;
    auto endRow = [&] {
        if (row.empty()) return;
        if (heights.back() + rowHeight + Padding > PageSide) heights.push_back(Padding);
        for (Placed* p : row) {
            p->page = int(heights.size()) - 1;
            p->y = heights.back();
        }
        heights.back() += rowHeight + Padding;
        row.clear();
        x = Padding;
        rowHeight = 0;
    };
    for (Placed* p : order) {
        if (x + p->picture.width() + Padding > PageSide) endRow();
        p->x = x;
        x += p->picture.width() + Padding;
        rowHeight = std::max(rowHeight, p->picture.height());
        row.push_back(p);
    }
    endRow();
    return heights;
}

// The file of page `page` (0 first) of the atlas at `base`, with `extension`.
fs::path PageFile(const fs::path& base, int page, const char* extension) {
    fs::path file = base;
    if (page > 0) file += "_" + std::to_string(page + 1);
    file += extension;
    return file;
}

// The atlas pictures and the sheet file; sheet rectangles count from the lower left corner of
// their page. Pages a larger atlas left behind before are removed.
bool WriteAtlas(const fs::path& base, std::vector<Placed>& items, int pixelsPerUnit) {
    const std::vector<int> heights = Pack(items);
    if (heights.empty()) return false;
    std::error_code ec;
    fs::create_directories(base.parent_path(), ec);
    bool written = !ec;
    std::ostringstream sheet;
    sheet << "# Drawn by tools/sprites; do not edit.\n";
    sheet << "pixelsPerUnit " << pixelsPerUnit << "\n";
    for (int page = 0; written && page < int(heights.size()); ++page) {
        const int height = heights[std::size_t(page)];
        sprites::Picture atlas(PageSide, height);
        if (page > 0) sheet << "page " << PageFile(base, page, "").filename().string() << '\n';
        for (const Placed& p : items) {
            if (p.page != page) continue;
            atlas.Blit(p.picture, p.x, p.y);
            int bottom = height - p.y - p.picture.height();
            sheet << "sprite " << p.name << ' ' << p.x << ' ' << bottom << ' ' << p.picture.width() << ' '
                  << p.picture.height();
            if (p.border > 0)
                sheet << " 0.5 0.5 " << p.border << ' ' << p.border << ' ' << p.border << ' ' << p.border;
            else if (p.standing)
                sheet << " 0.5 0";
            sheet << '\n';
        }
        std::vector<std::uint8_t> png = sprites::EncodePng(atlas);
        written = !png.empty() && tools::WriteFile(PageFile(base, page, ".png"), png.data(), png.size());
    }
    for (int page = int(heights.size()); written && fs::exists(PageFile(base, page, ".png")); ++page)
        written = fs::remove(PageFile(base, page, ".png"), ec);
    std::string text = sheet.str();
    if (!written || !tools::WriteFile(PageFile(base, 0, ".sheet"), text.data(), text.size())) {
        std::fprintf(stderr, "bw_sprites: cannot write the atlas %s\n", base.string().c_str());
        return false;
    }
    return true;
}

std::optional<nlohmann::json> ReadJson(const fs::path& file) {
    std::ifstream in(file);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        std::fprintf(stderr, "bw_sprites: %s is not JSON\n", file.string().c_str());
        return std::nullopt;
    }
    return doc;
}

// The .json files of a folder in name order; none is an error.
std::optional<std::vector<fs::path>> JsonFiles(const fs::path& dir) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& file : fs::directory_iterator(dir, ec))
        if (file.path().extension() == ".json") files.push_back(file.path());
    if (ec || files.empty()) {
        std::fprintf(stderr, "bw_sprites: no JSON files in %s\n", dir.string().c_str());
        return std::nullopt;
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One figure per skin: the skin's colour, and a body shape and a hat by its place in the
// list, so that neighbouring skins differ in both.
bool CollectFigures(const fs::path& file, const nlohmann::json& doc, std::vector<Placed>& figures) {
    const std::string data = file.stem().string();
    const auto skins = doc.find("skins");
    if (skins == doc.end() || !skins->is_array()) {
        std::fprintf(stderr, "bw_sprites: %s has no skins\n", file.string().c_str());
        return false;
    }
    int index = 0;
    for (const auto& skin : *skins) {
        const auto name = skin.find("name");
        const auto colour = skin.find("colour");
        if (!skin.is_object() || name == skin.end() || !name->is_string() || colour == skin.end() ||
            !colour->is_array() || colour->size() != 3) {
            std::fprintf(stderr, "bw_sprites: %s has a skin without a name or a colour\n", file.string().c_str());
            return false;
        }
        std::uint32_t rgba = 0xFF;
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& v = (*colour)[i];
            if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 255) {
                std::fprintf(stderr, "bw_sprites: %s has a colour channel outside 0 to 255\n", file.string().c_str());
                return false;
            }
            rgba |= std::uint32_t(v.get<int>()) << (24 - 8 * i);
        }
        std::string sprite = platform::FigureSpriteName(data, name->get<std::string>());
        if (!tools::PlainName(sprite)) {
            std::fprintf(stderr, "bw_sprites: the figure name '%s' is not a plain name\n", sprite.c_str());
            return false;
        }
        sprites::FigureLook look{rgba, index % 4, index % 7, data == platform::MascotData};
        figures.push_back({sprite, sprites::DrawFigure(look), 0, true});
        ++index;
    }
    return true;
}

void CollectIcons(const nlohmann::json& node, std::set<std::string>& names) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            bool member = std::find(InterfaceSprites::IconMembers.begin(), InterfaceSprites::IconMembers.end(),
                                    it.key()) != InterfaceSprites::IconMembers.end();
            if (member && it.value().is_string())
                names.insert(it.value().get<std::string>());
            else
                CollectIcons(it.value(), names);
        }
    } else if (node.is_array()) {
        for (const auto& child : node) CollectIcons(child, names);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bw_sprites DATA_DIR SKELETON_DIR OUTPUT_DIR\n");
        return 2;
    }
    const fs::path dataDir = argv[1];
    const fs::path skeletonDir = argv[2];
    const fs::path outDir = argv[3];

    std::vector<Placed> interface;
    std::set<std::string> seen;
    for (const InterfaceSprites::Entry& entry : InterfaceSprites::All) {
        std::string name = entry.name;
        if (!tools::PlainName(name) || !seen.insert(name).second) {
            std::fprintf(stderr, "bw_sprites: the sprite name '%s' is not a unique plain name\n", name.c_str());
            return 1;
        }
        interface.push_back({name, sprites::Draw(entry), entry.border});
    }

    std::vector<Placed> wheelSkins;
    for (const InterfaceSprites::Entry& entry : InterfaceSprites::WheelSkins) wheelSkins.push_back({entry.name, sprites::Draw(entry), 0});

    const auto tables = JsonFiles(dataDir);
    if (!tables) return 1;
    std::set<std::string> iconNames;
    for (const fs::path& table : *tables) {
        const auto doc = ReadJson(table);
        if (!doc) return 1;
        CollectIcons(*doc, iconNames);
    }
    std::vector<Placed> icons;
    for (const std::string& name : iconNames) {
        if (!tools::PlainName(name) || seen.count(name)) {
            std::fprintf(stderr, "bw_sprites: the icon name '%s' is not a plain name of its own\n", name.c_str());
            return 1;
        }
        icons.push_back({name, sprites::DrawIcon(name), 0});
    }

    const auto skeletons = JsonFiles(skeletonDir);
    if (!skeletons) return 1;
    std::vector<Placed> figures;
    for (const fs::path& file : *skeletons) {
        const auto doc = ReadJson(file);
        if (!doc || !CollectFigures(file, *doc, figures)) return 1;
    }

    if (!WriteAtlas(outDir / InterfaceSprites::InterfaceSheet, interface, InterfaceSprites::PixelsPerUnit) ||
        !WriteAtlas(outDir / InterfaceSprites::IconSheet, icons, InterfaceSprites::PixelsPerUnit) ||
        !WriteAtlas(outDir / platform::FigureSheet, figures, platform::FigurePixelsPerUnit) ||
        !WriteAtlas(outDir / InterfaceSprites::WheelSkinSheet, wheelSkins, InterfaceSprites::WheelSkinPixelsPerUnit))
        return 1;
    std::printf("bw_sprites: %zu interface sprites, %zu icons and %zu figures in %s\n", interface.size(), icons.size(),
                figures.size(), outDir.string().c_str());
    return 0;
}
