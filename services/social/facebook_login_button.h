// FacebookLoginButton: a button of the interface that shows whether the player is logged in to
// the social service: its sprite and its label's key follow the kit's login each time the
// button is enabled, the image then takes its sprite's native size.
//
//   loginButton->Refresh();   // also from OnEnable
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/image.h"
#include "foundation/localized_label.h"

#include <array>
#include <memory>

class FacebookLoginButton : public engine::MonoBehaviour {
    BW_OBJECT(FacebookLoginButton, engine::MonoBehaviour)
public:
    enum SpriteIndex { LoggedInSprite = 0, LoggedOutSprite = 1 };

    engine::Ref<engine::Image> image;
    std::array<std::shared_ptr<engine::Sprite>, 2> sprites;
    engine::Ref<LocalizedLabel> label;

    void OnEnable() override { Refresh(); }
    void Refresh();
};
