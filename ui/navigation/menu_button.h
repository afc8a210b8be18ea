// MenuButton: the menu's button and its navigation lock. While the lock is set, navigation
// (tabs, store pages, going home, paging, the menu itself) does nothing. This build holds the
// lock; the menu's panel and buttons join it later.
//
//   if (MenuButton::get_IsNavigationLocked()) return;
//
// The lock is process-wide: it keeps its value across level loads and is never stored.
#pragma once

#include "engine/script/mono_behaviour.h"

class MenuButton : public engine::MonoBehaviour {
    BW_OBJECT(MenuButton, engine::MonoBehaviour)
public:
    static engine::Ref<MenuButton> Instance;

    static bool get_IsNavigationLocked() { return isNavigationLocked_; }
    // The menu's lock button toggles it.
    static void set_IsNavigationLocked(bool value) { isNavigationLocked_ = value; }

    void Awake() override;

private:
    static inline bool isNavigationLocked_ = false;
};
