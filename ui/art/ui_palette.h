// UiPalette: the scene's single source of the interface colours: eighteen fixed colours, each
// its own field even where two hold the same value, and a colour per song category.
//
//   label->set_color(UiPalette::instance->get_AccentPurple());
//   bar->set_color(UiPalette::instance->GetCategoryColor(song.category));
#pragma once

#include "engine/math/color.h"
#include "engine/script/mono_behaviour.h"

class UiPalette : public engine::MonoBehaviour {
    BW_OBJECT(UiPalette, engine::MonoBehaviour)
public:
    // The scene's palette, published in Awake.
    static inline engine::Ref<UiPalette> instance;

    UiPalette();
    UiPalette(const UiPalette&) = default;

    void Awake() override { instance = this; }

    engine::Color get_Cyan() const { return cyan; }
    engine::Color get_Orange() const { return orange; }
    engine::Color get_Pink() const { return pink; }
    engine::Color get_Green() const { return green; }
    engine::Color get_Purple() const { return purple; }
    engine::Color get_Teal() const { return teal; }
    engine::Color get_PaleCyan() const { return paleCyan; }
    engine::Color get_Grey() const { return grey; }
    engine::Color get_LightGrey() const { return lightGrey; }
    engine::Color get_DarkGrey() const { return darkGrey; }
    engine::Color get_AccentOrange() const { return accentOrange; }
    engine::Color get_NearBlack() const { return nearBlack; }
    engine::Color get_White() const { return white; }
    engine::Color get_MidGrey() const { return midGrey; }
    engine::Color get_AccentPurple() const { return accentPurple; }
    engine::Color get_Lilac() const { return lilac; }
    engine::Color get_DisabledGrey() const { return disabledGrey; }
    engine::Color get_DisabledLightGrey() const { return disabledLightGrey; }

    // Categories 0 cyan, 1 orange, 2 pink, 3 green, 4 purple; any other the clear (0, 0, 0, 0).
    engine::Color GetCategoryColor(int category) const;

    engine::Color cyan, orange, pink, green, purple, teal, paleCyan, grey, lightGrey, darkGrey, accentOrange,
        nearBlack, white, midGrey, accentPurple, lilac, disabledGrey, disabledLightGrey;
};
