// Draws the interface's sprites and the data tables' icons as ui/art/interface_sprites.h
// describes them: a base shape with its outline, then a glyph over it.
#pragma once

#include "tools/sprites/raster.h"
#include "ui/art/interface_sprites.h"

#include <string_view>

namespace sprites {

Picture Draw(const InterfaceSprites::Entry& entry);
// The icon of a data-table icon name: a disc of the name's colour with its glyph.
Picture DrawIcon(std::string_view name);

}  // namespace sprites
