/*
 * Matches a button's sprite and label to the login state and turns a click into a login or a
 * logout. Refresh asks the kit anew on each call, so no copy of the state is kept here. OnClick
 * refreshes after a logout only.
 */
#include "services/social/facebook_login_button.h"

#include "foundation/localization_keys.h"
#include "platform/kits/social.h"
#include "services/facebook_manager.h"

void FacebookLoginButton::Refresh() {
    const bool loggedIn = platform::SocialKit::get_IsLoggedIn();
    if (image) {
        image->set_sprite(sprites[loggedIn ? LoggedInSprite : LoggedOutSprite]);
        // Has to follow set_sprite, since the size is taken from the current sprite.
        image->SetNativeSize();
    }
    if (label) {
        // Logged in, the button offers the logout; logged out, the login.
        label->key = loggedIn ? L10nKeys::SocialLogout : L10nKeys::SocialLogin;
        label->UpdateText();
    }
}

void FacebookLoginButton::OnClick() {
    FacebookManager* social = FacebookManager::Instance.get();
    if (!social) return;
    if (platform::SocialKit::get_IsLoggedIn()) {
        social->Logout();
        Refresh();
        return;
    }
    if (closeOnLogin) closeOnLogin->Close();
    social->Login();
}
