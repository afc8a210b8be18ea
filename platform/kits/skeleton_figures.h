// Where the skeletal-animation stand-in finds a skin's picture: the sprite
// FigureSpriteName(data, skin) of the sheet FigureSheet, which the build's sprite generator
// (tools/sprites) draws from the skeleton data files. Plain data, shared by the stand-in and
// the generator.
//
//   auto sprite = engine::Resources::Load<engine::Sprite>(std::string(FigureSheet) + "/" +
//                                                         FigureSpriteName("character", "tier_03"));
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Resource path of the figures' sheet (without the extension).
inline constexpr const char* FigureSheet = "sprites/figures";
// Pixels per world unit of the figures: a figure is 1.5 units wide and 2 high.
inline constexpr int FigurePixelsPerUnit = 128;
// The skeleton data whose one skin is drawn as the tutorial's mascot, not as a stage character.
inline constexpr std::string_view MascotData = "mascot";

inline std::string FigureSpriteName(std::string_view data, std::string_view skin) {
    return std::string(data) + "_" + std::string(skin);
}

}  // namespace platform
