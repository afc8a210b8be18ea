// The message popups as prefabs built in code, and the scene's popup manager on a canvas of
// its own over the interface, with those prefabs as its kinds 0 (the one-button message) and
// 7 (the two-button offer of a video).
//
//   DialogPrefabs::RegisterPrefabs();                 // once, with the other prefabs
//   auto popups = DialogPrefabs::BuildPopupManager();  // inside the main scene's function
#pragma once

#include "ui/popup_manager.h"

namespace DialogPrefabs {

inline constexpr const char* MessagePrefab = "Popups/Message";
inline constexpr const char* ConfirmPrefab = "Popups/Confirm";
// The popups' canvas: over the interface and the bar.
inline constexpr int PopupCanvasOrder = 40;

void RegisterPrefabs();
engine::Ref<PopupManager> BuildPopupManager();

}  // namespace DialogPrefabs
