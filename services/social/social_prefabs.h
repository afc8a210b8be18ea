// The social popup and its leaderboard row as prefabs built in code, the login button that
// shows the login state wherever the interface places it, the button that opens the popup and
// the share banner.
//
//   SocialPrefabs::RegisterPrefabs();                  // once, with the other prefabs
//   manager->popupPrefab = SocialPrefabs::PopupPrefab();
//   SocialPrefabs::LoginButton(settingsPanel, {0, -200});   // pressed: log in or out
//   SocialPrefabs::PopupButton(settingsPanel, {120, 0});    // pressed: the social popup
//   SocialPrefabs::BuildShareBanner();                       // in the main scene
//
// The popup: a panel with the gift button in its header, the leaderboard in a vertical scroll
// view (its rows and the login-or-invite button inside the content), a loading label in the
// middle and a close button in its footer. Placeholder art of the build's sprite sheet.
//
// The share banner lies on a canvas of its own over the interface and under the popups,
// hidden until a share shows it: a strip at the top with the player's name (its background
// the second fade, clear to opaque), a white flash over the whole screen (the first fade,
// clear to white; it runs there and back when the picture is taken) and the extra object, a
// "Sharing" caption shown while the picture goes up.
#pragma once

#include "engine/core/game_object.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/button.h"
#include "screens/panels/share_banner_panel.h"
#include "services/social/facebook_login_button.h"

namespace SocialPrefabs {

inline constexpr const char* PopupPrefabName = "Popups/Social";
inline constexpr const char* RowPrefabName = "Popups/SocialRow";
inline constexpr float PopupWidth = 860.0f;
inline constexpr float RowWidth = 760.0f;
inline constexpr float RowHeight = 120.0f;
// The share banner's canvas: over the interface and the bar, under the popups.
inline constexpr int ShareBannerOrder = 35;
inline constexpr float ShareBannerHeight = 220.0f;
inline constexpr float ShareFlashSeconds = 0.15f;
inline constexpr float ShareBannerFadeSeconds = 0.3f;

void RegisterPrefabs();
engine::Ref<engine::GameObject> PopupPrefab();
engine::Ref<FacebookLoginButton> LoginButton(const engine::Ref<engine::RectTransform>& parent, engine::Vector2 position);
engine::Ref<engine::Button> PopupButton(const engine::Ref<engine::RectTransform>& parent, engine::Vector2 position);
engine::Ref<ShareBannerPanel> BuildShareBanner();

}  // namespace SocialPrefabs
