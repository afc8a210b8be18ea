/*
 * Drives the tab bar from pointer events to page changes. A tab's down and up events move the
 * shared AppState ids through SelectTab, and the click that follows is checked against those ids
 * before the navigator toggles the page. The tab images are reset on each accepted press, then the
 * pressed one is lit.
 */
#include "ui/navigation/navigation_bar.h"

#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "ui/navigation/app_state.h"
#include "ui/navigation/menu_button.h"
#include "ui/navigation/screen_navigator.h"
#include "ui/navigation/store_controller.h"
#include "ui/popup_manager.h"

void NavigationBar::ShowSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite) {
    image->set_sprite(sprite);
    image->SetNativeSize();
}

void NavigationBar::Awake() {
    // The comparison with this keeps the registered bar from destroying itself should Awake run on
    // it again.
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void NavigationBar::ResetButtonSprites() {
    // The three lists run in parallel: at() throws if there are fewer images or sprites than
    // buttons.
    for (std::size_t i = 0; i < tabButtons.size(); ++i) ShowSprite(tabImages.at(i), tabSprites.at(i));
}

void NavigationBar::SelectTab(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite,
                              bool enter, bool leave, int state) {
    if (MenuButton::get_IsNavigationLocked()) return;
    AppState& app = *AppState::instance;
    // For tab 2 pressed from the main screen, down makes current 2 and previous 10, and up makes
    // them 10 and 2. IsState(2) then holds for the click.
    if (enter && app.current == AppState::MainScreen) {
        app.current = state;
        app.previous = AppState::MainScreen;
    }
    // The open page's tab keeps its sprite. This runs before the leave step, which changes current
    // and would make the test fail on release.
    if (state != ScreenNavigator::currentScreen && state == app.current) ShowSprite(image, sprite);
    if (leave && app.current == state) {
        app.current = AppState::MainScreen;
        app.previous = state;
    }
}

bool NavigationBar::PressAllowed(int state) const {
    return !MenuButton::get_IsNavigationLocked() && AppState::instance->IsState(state);
}

void NavigationBar::PressFeedback() {
    if (PopupManager::instance) PopupManager::instance->TryShowInterstitial();
    SoundEffectManager::instance->Play(SoundEffects::Click, false);
    ResetButtonSprites();
}

void NavigationBar::OnTabPressed(int state) {
    if (!PressAllowed(state)) return;
    PressFeedback();
    ScreenNavigator::Instance->ToggleScreen(state);
}

void NavigationBar::OnTabPressedWithSprite(const engine::Ref<engine::Image>& image, int state,
                                           const std::shared_ptr<engine::Sprite>& sprite) {
    if (!PressAllowed(state)) return;
    PressFeedback();
    // Lit after PressFeedback, which resets every tab, and before the toggle: if the press closes
    // the page, GoHome resets the sprites again and the tab ends up unlit.
    ShowSprite(image, sprite);
    ScreenNavigator::Instance->ToggleScreen(state);
}

void NavigationBar::SimulateTabPress(int state) {
    AppState& app = *AppState::instance;
    // The state is claimed first so that PressAllowed accepts the press. While navigation is
    // locked the press is ignored, but the ids still change.
    app.previous = app.current;
    app.current = state;
    OnTabPressed(state);
    app.previous = app.current;
    app.current = AppState::MainScreen;
}

void NavigationBar::OpenStore() {
    SoundEffectManager::instance->Play(SoundEffects::Click, false);
    ResetButtonSprites();
    ShowSprite(storeImage, storeHighlightSprite);
    // GoToScreen does nothing if the store is already open, where ToggleScreen would close it.
    ScreenNavigator::Instance->GoToScreen(StoreScreen);
    if (StoreController::instance) StoreController::instance->ShowPage(0);
}

void NavigationBar::SetButtonsEnabled(bool enabled) {
    for (const auto& button : tabButtons) button->set_enabled(enabled);
}

void NavigationBarButton::OnPointerDown(engine::PointerEventData& eventData) {
    // The tab's state must be claimed here, as enter and exit only change the sprite and do so
    // only while that state is current.
    NavigationBar::SelectTab(tabImage, pressedSprite, true, false, tabState);
    Button::OnPointerDown(eventData);
}

void NavigationBarButton::OnPointerEnter(engine::PointerEventData& eventData) {
    NavigationBar::SelectTab(tabImage, pressedSprite, false, false, tabState);
    Button::OnPointerEnter(eventData);
}

void NavigationBarButton::OnPointerExit(engine::PointerEventData& eventData) {
    NavigationBar::SelectTab(tabImage, normalSprite, false, false, tabState);
    Button::OnPointerExit(eventData);
}

void NavigationBarButton::OnPointerUp(engine::PointerEventData& eventData) {
    NavigationBar::SelectTab(tabImage, normalSprite, false, true, tabState);
    Button::OnPointerUp(eventData);
}

void NavigationBarButton::OnPointerClick(engine::PointerEventData& eventData) {
    NavigationBar::instance->OnTabPressedWithSprite(tabImage, tabState, pressedSprite);
    Button::OnPointerClick(eventData);
}
