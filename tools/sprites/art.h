// Draws the interface's sprites and the data tables' icons as ui/art/interface_sprites.h
// describes them: a base shape with its outline, then a glyph over it.
#pragma once

#include "tools/sprites/raster.h"
#include "ui/art/interface_sprites.h"

#include <cstdint>
#include <string_view>

namespace sprites {

Picture Draw(const InterfaceSprites::Entry& entry);
// The icon of a data-table icon name: a disc (a ribbon for the badges) of the name's colour
// with its glyph, as the icon rules of interface_sprites.h give them.
Picture DrawIcon(std::string_view name);

// A stage character: legs, a body of one of four shapes in its colour, a face and one of
// seven things on its head, so that neighbours in a crowd tell apart by shape as well as
// colour. The mascot is rounder, larger-eyed and wears headphones. Drawn standing on the
// picture's lower edge, FigureWidth x FigureHeight pixels.
inline constexpr int FigureWidth = 192;
inline constexpr int FigureHeight = 256;
struct FigureLook {
    std::uint32_t colour;  // 0xRRGGBBAA
    int shape;
    int hat;
    bool mascot;
};
Picture DrawFigure(const FigureLook& look);

}  // namespace sprites
