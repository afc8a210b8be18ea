// MenuButton: the menu's button, its sliding panel, and the lock button inside the menu that
// freezes all navigation (tabs, store pages, going home, paging and the menu itself) until it
// is pressed again.
//
//   if (MenuButton::get_IsNavigationLocked()) return;
//   MenuButton::instance->ToggleMenu();            // wired to the menu button's click
//   MenuButton::instance->ToggleNavigationLock();  // wired to the lock button's click
//
// Rules:
// - ToggleMenu acts only from the main screen (state 10), unlocked, and not while the menu is
//   closing. Closing sends the navigator home, waits for the page to slide out, then slides
//   the menu away; every wait is one frame.
// - ToggleNavigationLock acts only from the main screen, with the menu open and its panel
//   still; it does not check the lock, so a locked interface can always be unlocked. The lock
//   icon shows lockSprites[0] unlocked and lockSprites[1] locked (two sprites at least).
// - The lock is process-wide: it keeps its value across level loads and is never stored.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "ui/tweens/panel_slider.h"

#include <memory>
#include <vector>

class MenuButton : public engine::MonoBehaviour {
    BW_OBJECT(MenuButton, engine::MonoBehaviour)
public:
    static inline engine::Ref<MenuButton> instance;

    bool menuOpen = false;
    engine::Ref<engine::Selectable> button;
    engine::Ref<engine::Image> lockIcon;
    std::vector<std::shared_ptr<engine::Sprite>> lockSprites;
    engine::Ref<PanelSlider> menuPanel;
    bool isClosing = false;
    engine::CoroutineHandle closeRoutine;

    MenuButton() = default;
    MenuButton(const MenuButton& other)
        : MonoBehaviour(other), button(other.button), lockIcon(other.lockIcon), lockSprites(other.lockSprites) {}

    static bool get_IsNavigationLocked() { return isNavigationLocked_; }
    static void set_IsNavigationLocked(bool value) { isNavigationLocked_ = value; }
    bool get_IsClosing() const { return isClosing; }
    void set_IsClosing(bool value) { isClosing = value; }

    void Awake() override;

    void ToggleMenu();
    void ToggleNavigationLock();
    // The button's interactable flag, and the bar's tabs enabled alike.
    void SetInteractable(bool value);
    // The button's interactable flag only.
    void SetButtonInteractable(bool value);

private:
    engine::Coroutine CloseSequence();

    static inline bool isNavigationLocked_ = false;
};
