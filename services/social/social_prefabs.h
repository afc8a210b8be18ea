// The social popup and its leaderboard row as prefabs built in code, and the login button that
// shows the login state wherever the interface places it.
//
//   SocialPrefabs::RegisterPrefabs();                  // once, with the other prefabs
//   manager->popupPrefab = SocialPrefabs::PopupPrefab();
//   SocialPrefabs::LoginButton(settingsPanel, {0, -200});
//
// The popup: a panel with the gift button in its header, the leaderboard in a vertical scroll
// view (its rows and the login-or-invite button inside the content), a loading label in the
// middle and a close button in its footer. Placeholder art of the build's sprite sheet.
#pragma once

#include "engine/core/game_object.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"
#include "services/social/facebook_login_button.h"

namespace SocialPrefabs {

inline constexpr const char* PopupPrefabName = "Popups/Social";
inline constexpr const char* RowPrefabName = "Popups/SocialRow";
inline constexpr float PopupWidth = 860.0f;
inline constexpr float RowWidth = 760.0f;
inline constexpr float RowHeight = 120.0f;

void RegisterPrefabs();
engine::Ref<engine::GameObject> PopupPrefab();
engine::Ref<FacebookLoginButton> LoginButton(const engine::Ref<engine::RectTransform>& parent, engine::Vector2 position);

}  // namespace SocialPrefabs
