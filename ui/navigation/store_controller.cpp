/*
 * Turns taps on the store page into sub-page switches, purchases and a confirmed currency
 * exchange. The exchange runs in steps: ShowValuePopup writes the row's index into the one options
 * object built by Start, the popup manager shows it, and the confirm callback brings the index to
 * ExchangePremiumForCoins. Start must therefore run before ShowValuePopup. EnterState and
 * LeaveState move the app-wide state between the main screen and a pressed tab.
 */
#include "ui/navigation/store_controller.h"

#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "services/economy_manager.h"
#include "ui/navigation/app_state.h"
#include "ui/navigation/menu_button.h"
#include "ui/navigation/navigation_bar.h"
#include "ui/navigation/screen_navigator.h"
#include "ui/popup_manager.h"

void StoreController::Start() {
    valueOptions = std::make_shared<PopupOptions>();
    valueOptions->titleKey = L10nKeys::StoreExchangeTitle;
    valueOptions->message = L10nKeys::StoreExchangeMessage;
    valueOptions->onConfirmInt = IntCallback(this, &StoreController::ExchangePremiumForCoins);
    if (PopupManager::instance) valueOptions->prefab = PopupManager::instance->GetPopupPrefab(ConfirmPopupKind);
}

void StoreController::OnEnable() {
    // The handler is kept in a member so that OnDisable removes the same one that was added here.
    languageHandler_ = ChangeCallback(this, &StoreController::OnLanguageChanged);
    Localization::add_LanguageChanged(languageHandler_);
}

void StoreController::OnDisable() { Localization::remove_LanguageChanged(languageHandler_); }

void StoreController::OnLanguageChanged() { StartCoroutine(RefitTitleRow()); }

engine::Coroutine StoreController::RefitTitleRow() {
    // Other listeners may still be changing their texts during the event, so the title row is
    // measured a frame later.
    co_yield nullptr;
    ScreenNavigator::Instance->FitFrameToLabel(StoreScreen);
    ScreenNavigator::Instance->FitRemainderWidth(StoreScreen);
}

void StoreController::ShowPage(int page) {
    // activePage starts at 0, so ShowPage(0) on a fresh store returns here; the scene must already
    // show page 0.
    if (MenuButton::get_IsNavigationLocked() || page == activePage) return;
    for (std::size_t i = 0; i < pageRoots.size(); ++i) {
        pageRoots[i]->SetActive(int(i) == page);
        // tabHighlights needs an entry for each page root, since at() throws on a missing one.
        tabHighlights.at(i)->SetActive(int(i) == page);
    }
    activePage = page;
}

void StoreController::ShowValuePopup(int value) {
    valueOptions->intArgument = value;
    if (!PopupManager::Ready(*valueOptions, ConfirmPopupKind, "Store")) return;
    PopupManager::instance->ShowPopup(valueOptions);
}

void StoreController::BuyPremiumPack(int index) {
    SoundEffectManager::instance->Play(SoundEffects::Purchase, false);
    EconomyManager::Instance->BuyPremiumPack(index);
}

void StoreController::BuyStoreItem(int index) {
    SoundEffectManager::instance->Play(SoundEffects::Click, false);
    EconomyManager::Instance->BuyStoreItem(index);
    storeItemRequested_.Raise();
}

void StoreController::ExchangePremiumForCoins(int index) {
    SoundEffectManager::instance->Play(SoundEffects::Click, false);
    if (!EconomyManager::Instance->ExchangePremiumForCoins(index))
        PopupManager::instance->ShowNotEnoughCurrencyPopup(Callback(&StoreController::ResetToFirstPage));
}

void StoreController::ResetToFirstPage() {
    NavigationBar::instance->ResetButtonSprites();
    instance->ShowPage(0);
}

void StoreController::EnterState(int state) {
    if (MenuButton::get_IsNavigationLocked()) return;
    AppState& app = *AppState::instance;
    // The first press wins: while one tab holds the state, pressing another changes nothing.
    if (app.current == AppState::MainScreen) {
        app.current = state;
        app.previous = AppState::MainScreen;
    }
}

void StoreController::LeaveState(int state) {
    AppState& app = *AppState::instance;
    // Only the state's holder can give it back: if tab 12 holds it, a release of 13 is ignored.
    if (app.current != AppState::MainScreen && app.current == state) {
        app.current = AppState::MainScreen;
        app.previous = state;
    }
}

void StoreController::SetHighlightForState(int state, int index, bool active) {
    if (AppState::instance->current == state) tabHighlights.at(std::size_t(index))->SetActive(active);
}
