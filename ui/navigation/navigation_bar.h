// NavigationBar: the bottom bar with one tab per page and the store button. A tab lights
// while it is pressed, opens or closes its page through the navigator when clicked (and gives
// the popup manager its chance at an interstitial); the store button opens the store page.
// NavigationBarButton is the tab's own button.
//
//   NavigationBar::instance->ResetButtonSprites();   // every tab back to its normal sprite
//   NavigationBar::instance->OpenStore();
//
// Rules:
// - One bar for the process: the first keeps itself across level loads and a bar of a later
//   scene destroys its own object. The bar reaches the scene only through the instances of
//   AppState, ScreenNavigator, StoreController, PopupManager and SoundEffectManager, so it
//   serves each new scene.
// - A tab's pointer handlers run their own step first and then the button's (down, enter,
//   exit, up, click): down claims the tab's state from the main screen, up gives it back, so
//   the click finds the tab's state just left (AppState::IsState) and toggles its page.
// - SelectTab, OnTabPressed and OnTabPressedWithSprite do nothing while navigation is locked;
//   OpenStore does not check the lock (the store's page switch does).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/graphics/sprite.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

#include <memory>
#include <vector>

class NavigationBar : public engine::MonoBehaviour {
    BW_OBJECT(NavigationBar, engine::MonoBehaviour)
public:
    static constexpr int StoreScreen = 3;

    static inline engine::Ref<NavigationBar> instance;

    std::vector<engine::Ref<engine::Behaviour>> tabButtons;
    std::vector<engine::Ref<engine::Image>> tabImages;
    std::vector<std::shared_ptr<engine::Sprite>> tabSprites;
    engine::Ref<engine::Image> storeImage;
    std::shared_ptr<engine::Sprite> storeHighlightSprite;

    NavigationBar() = default;
    NavigationBar(const NavigationBar&) = default;

    void Awake() override;
    void Start() override { ResetButtonSprites(); }

    // Tab i's image shows tab sprite i at its native size.
    void ResetButtonSprites();
    // Unless locked: with `enter` the tab's state is claimed from the main screen; the image
    // shows the sprite while the tab's state is current and its page is not the one asked for;
    // with `leave` the tab's state goes back to the main screen.
    static void SelectTab(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite,
                          bool enter, bool leave, int state);
    // Unless locked, and only while the tab's state counts as current: the interstitial's
    // chance, the click sound, the tabs reset, the page toggled.
    void OnTabPressed(int state);
    // The same, the pressed tab's image showing `sprite` before the page is toggled.
    void OnTabPressedWithSprite(const engine::Ref<engine::Image>& image, int state,
                                const std::shared_ptr<engine::Sprite>& sprite);
    // Presses the tab of `state` as if from that state, then returns to the main screen.
    void SimulateTabPress(int state);
    // The click sound, the tabs reset, the store button lit, the store page and its first
    // sub-page.
    void OpenStore();
    void SetButtonsEnabled(bool enabled);

    // The image shows the sprite at the sprite's own size (the tabs, the store button, the
    // lock icon).
    static void ShowSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite);

private:
    bool PressAllowed(int state) const;
    void PressFeedback();
};

class NavigationBarButton : public engine::Button {
    BW_OBJECT(NavigationBarButton, engine::Button)
public:
    int tabState = 0;
    engine::Ref<engine::Image> tabImage;
    std::shared_ptr<engine::Sprite> normalSprite;
    std::shared_ptr<engine::Sprite> pressedSprite;

    NavigationBarButton() = default;
    NavigationBarButton(const NavigationBarButton&) = default;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
};
