/*
 * Sets the palette's colours in the constructor from 0 to 255 channels and picks one by category
 * number. GetCategoryColor reads the fields at call time, so a field changed later also changes
 * its category.
 */
#include "ui/art/ui_palette.h"

#include "foundation/scene_util.h"

#include <string>

namespace {
// An 8-bit colour as the palette keeps it: each channel divided by 255.
engine::Color Rgba(int r, int g, int b, int a) {
    // A channel of 59 becomes about 0.231, and 255 becomes exactly 1.
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}
}  // namespace

// Equal values are not linked: changing orange also recolours category 1 but leaves accentOrange
// as it was.
UiPalette::UiPalette()
    : cyan(Rgba(59, 232, 253, 255)),
      orange(Rgba(245, 118, 64, 255)),
      pink(Rgba(237, 38, 118, 255)),
      green(Rgba(16, 175, 90, 255)),
      purple(Rgba(183, 80, 255, 255)),
      teal(Rgba(120, 225, 225, 255)),
      paleCyan(Rgba(207, 250, 255, 255)),
      grey(Rgba(156, 156, 156, 255)),
      lightGrey(Rgba(187, 187, 187, 255)),
      darkGrey(Rgba(100, 100, 100, 255)),
      accentOrange(Rgba(245, 118, 64, 255)),
      nearBlack(Rgba(47, 47, 47, 255)),
      white(Rgba(255, 255, 255, 255)),
      midGrey(Rgba(152, 152, 152, 255)),
      accentPurple(Rgba(183, 80, 255, 255)),
      lilac(Rgba(220, 170, 255, 255)),
      disabledGrey(Rgba(156, 156, 156, 255)),
      disabledLightGrey(Rgba(187, 187, 187, 255)) {}

engine::Color UiPalette::GetCategoryColor(int category) const {
    SceneUtil::Log("category colour " + std::to_string(category));
    switch (category) {
        case 0: return cyan;
        case 1: return orange;
        case 2: return pink;
        case 3: return green;
        case 4: return purple;
        // Alpha is 0 as well, so an unknown category gives a fully transparent colour.
        default: return engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    }
}
