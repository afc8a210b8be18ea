// bw_sprites DATA_DIR OUTPUT_DIR: draws the interface's placeholder art into OUTPUT_DIR:
//   OUTPUT_DIR/sprites/interface.png + .sheet   every sprite of ui/art/interface_sprites.h
//   OUTPUT_DIR/sprites/icons.png + .sheet       one icon per icon or badge name found in the
//                                               data tables DATA_DIR/*.json
// The sprites are packed in list order (icons in name order), so the same inputs give the
// same bytes.
#include "tools/sprites/art.h"
#include "tools/sprites/raster.h"
#include "tools/tool_files.h"
#include "ui/art/interface_sprites.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int AtlasWidth = 1024;
constexpr int Padding = 2;

struct Placed {
    std::string name;
    sprites::Picture picture;
    int border;
    int x = 0;
    int y = 0;  // from the top
};

// Rows of sprites from the top left, each row as high as its highest sprite.
int Pack(std::vector<Placed>& items) {
    int x = Padding, y = Padding, rowHeight = 0;
    for (Placed& p : items) {
        if (x + p.picture.width() + Padding > AtlasWidth) {
            x = Padding;
            y += rowHeight + Padding;
            rowHeight = 0;
        }
        p.x = x;
        p.y = y;
        x += p.picture.width() + Padding;
        rowHeight = std::max(rowHeight, p.picture.height());
    }
    return y + rowHeight + Padding;
}

// The atlas picture and its sheet file; sheet rectangles count from the lower left corner.
bool WriteAtlas(const fs::path& base, std::vector<Placed>& items) {
    int height = Pack(items);
    sprites::Picture atlas(AtlasWidth, height);
    std::ostringstream sheet;
    sheet << "# Drawn by tools/sprites from ui/art/interface_sprites.h; do not edit.\n";
    sheet << "pixelsPerUnit " << InterfaceSprites::PixelsPerUnit << "\n";
    for (const Placed& p : items) {
        atlas.Blit(p.picture, p.x, p.y);
        int bottom = height - p.y - p.picture.height();
        sheet << "sprite " << p.name << ' ' << p.x << ' ' << bottom << ' ' << p.picture.width() << ' '
              << p.picture.height();
        if (p.border > 0)
            sheet << " 0.5 0.5 " << p.border << ' ' << p.border << ' ' << p.border << ' ' << p.border;
        sheet << '\n';
    }
    std::vector<std::uint8_t> png = sprites::EncodePng(atlas);
    std::string text = sheet.str();
    fs::path pngPath = base, sheetPath = base;
    pngPath += ".png";
    sheetPath += ".sheet";
    std::error_code ec;
    fs::create_directories(base.parent_path(), ec);
    if (ec || png.empty() || !tools::WriteFile(pngPath, png.data(), png.size()) ||
        !tools::WriteFile(sheetPath, text.data(), text.size())) {
        std::fprintf(stderr, "bw_sprites: cannot write the atlas %s\n", base.string().c_str());
        return false;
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: bw_sprites DATA_DIR OUTPUT_DIR\n");
        return 2;
    }
    const fs::path dataDir = argv[1];
    const fs::path outDir = argv[2];
    std::error_code ec;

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

    std::vector<fs::path> tables;
    for (const auto& file : fs::directory_iterator(dataDir, ec))
        if (file.path().extension() == ".json") tables.push_back(file.path());
    if (ec || tables.empty()) {
        std::fprintf(stderr, "bw_sprites: no data tables in %s\n", dataDir.string().c_str());
        return 1;
    }
    std::sort(tables.begin(), tables.end());
    std::set<std::string> iconNames;
    for (const fs::path& table : tables) {
        std::ifstream in(table);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded()) {
            std::fprintf(stderr, "bw_sprites: %s is not JSON\n", table.string().c_str());
            return 1;
        }
        CollectIcons(doc, iconNames);
    }
    std::vector<Placed> icons;
    for (const std::string& name : iconNames) {
        if (!tools::PlainName(name) || seen.count(name)) {
            std::fprintf(stderr, "bw_sprites: the icon name '%s' is not a plain name of its own\n", name.c_str());
            return 1;
        }
        icons.push_back({name, sprites::DrawIcon(name), 0});
    }

    if (!WriteAtlas(outDir / InterfaceSprites::InterfaceSheet, interface) ||
        !WriteAtlas(outDir / InterfaceSprites::IconSheet, icons))
        return 1;
    std::printf("bw_sprites: %zu interface sprites and %zu icons in %s\n", interface.size(), icons.size(),
                outDir.string().c_str());
    return 0;
}
