// Every popup of the popup manager as a prefab built in code, the mission panel, and the
// scene's popup manager on a canvas of its own over the interface, with those prefabs as its
// kinds: 0 the one-button message, 1 and 7 the two-button message, 2 the settings (the top
// bar's first popup), 3 the song list, 4 the gift box (found under Kind4PrefabPath), 5 the
// song information, 6 the gift contents, and the offline earnings. The gift box's reward popup
// is the plain message; the mission dialog has a prefab of its own, which the panel queues.
//
//   DialogPrefabs::RegisterPrefabs();                 // once, with the other prefabs
//   auto popups = DialogPrefabs::BuildPopupManager();  // inside the main scene's function
//   DialogPrefabs::BuildMissionPanel(hudPanel);        // on the main screen
#pragma once

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "screens/missions/mission_views.h"
#include "ui/popup_manager.h"

#include <string>

namespace DialogPrefabs {

inline constexpr const char* MessagePrefab = "Popups/Message";
inline constexpr const char* ConfirmPrefab = "Popups/Confirm";
inline constexpr const char* SettingsPrefab = "Popups/Settings";
inline constexpr const char* SongListPrefab = "Popups/SongList";
inline constexpr const char* SongInfoPrefab = "Popups/SongInfo";
inline constexpr const char* GiftContentsPrefab = "Popups/GiftContents";
inline constexpr const char* OfflineEarningsPrefab = "Popups/OfflineEarnings";
inline constexpr const char* PlainMessagePrefab = "Popups/PlainMessage";
inline constexpr const char* MissionPrefab = "Popups/Mission";
// The popups' canvas: over the interface and the bar.
inline constexpr int PopupCanvasOrder = 40;
// The languages as each names itself, in the settings' button order.
inline constexpr const char* LanguageLabels[] = {"English", "Français", "Deutsch", "Español", "Português",
                                                 "Русский", "日本語",   "한국어",   "繁體中文", "简体中文"};

// A button's caption stays on one line in every language, shrinking down to this size when the
// language's word for it is longer than the button.
inline constexpr int CaptionMinFontSize = 18;

// A popup's panel under `parent`, in the opaque panel art, so that nothing under the popup (the
// main screen's texts, or the popup it opened from) reads through its own texts. Every popup's
// frame is one.
engine::Ref<engine::Image> PopupPanel(const engine::Ref<engine::RectTransform>& parent, const std::string& name);

void RegisterPrefabs();
engine::Ref<PopupManager> BuildPopupManager();
engine::Ref<MissionPanel> BuildMissionPanel(const engine::Ref<engine::RectTransform>& parent);

}  // namespace DialogPrefabs
