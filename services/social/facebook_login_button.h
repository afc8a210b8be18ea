// FacebookLoginButton: a button of the interface that shows whether the player is logged in to
// the social service: its sprite and its label's key follow the kit's login each time the
// button is enabled, the image then takes its sprite's native size.
//
//   loginButton->Refresh();   // also from OnEnable
//   button->onClick.AddPersistentListener(loginButton, "OnClick");
//
// OnClick offers what the label says: logged in, the social manager's logout and the button
// refreshed; logged out, the social manager's login, whose success shows the social popup.
// A login closes the popup the button sits in first (`closeOnLogin`, when set), so the social
// popup comes up at once instead of waiting behind it. Without a social manager it does
// nothing.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/image.h"
#include "foundation/localized_label.h"
#include "ui/popup_base.h"

#include <array>
#include <memory>

class FacebookLoginButton : public engine::MonoBehaviour {
    BW_OBJECT(FacebookLoginButton, engine::MonoBehaviour)
public:
    enum SpriteIndex { LoggedInSprite = 0, LoggedOutSprite = 1 };

    engine::Ref<engine::Image> image;
    std::array<std::shared_ptr<engine::Sprite>, 2> sprites;
    engine::Ref<LocalizedLabel> label;
    engine::Ref<PopupBase> closeOnLogin;

    FacebookLoginButton() = default;
    FacebookLoginButton(const FacebookLoginButton& other)
        : MonoBehaviour(other), image(other.image), sprites(other.sprites), label(other.label),
          closeOnLogin(other.closeOnLogin) {}

    void OnEnable() override { Refresh(); }
    void Refresh();
    void OnClick();

    static void Methods(engine::MethodTable<FacebookLoginButton>& t) {
        t.Add("Refresh", &FacebookLoginButton::Refresh);
        t.Add("OnClick", &FacebookLoginButton::OnClick);
    }
};
