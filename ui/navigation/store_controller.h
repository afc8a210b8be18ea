// StoreController: the store page (screen 3): switches its sub-pages, forwards the store
// rows' buy buttons to the economy, asks before exchanging premium currency for coins and
// offers the way to the premium packs when the player cannot pay. StoreTabButton is a tab of
// the store: lit while pressed, switching the sub-page when clicked.
//
//   StoreController::instance->ShowPage(0);          // the premium packs
//   StoreController::instance->ShowValuePopup(2);    // "exchange offer 2?" and, on yes, the trade
//   StoreController::BuyStoreItem(4);
//
// Rules:
// - ShowPage does nothing while navigation is locked or when the page is already shown;
//   otherwise exactly the page's root and its tab highlight are active.
// - BuyStoreItem raises StoreItemRequested after the economy's call, whatever its outcome.
// - The exchange confirmation is the two-button popup (kind 1) with the exchange title and
//   message; its confirm passes the row's index to ExchangePremiumForCoins, and a refused
//   exchange shows the not-enough-currency popup whose button leads to the premium packs.
// - EnterState acts only from the main screen and unlocked; LeaveState ignores the lock.
// - A language change refits the store's title row one frame later.
#pragma once

#include "engine/core/game_object.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/event_handlers.h"
#include "foundation/callbacks.h"
#include "ui/popup_options.h"

#include <memory>
#include <vector>

class StoreController : public engine::MonoBehaviour {
    BW_OBJECT(StoreController, engine::MonoBehaviour)
public:
    using StoreItemRequestedHandler = Callback;
    static constexpr int StoreScreen = 3;
    // The popup kind of the exchange confirmation: the two-button dialog.
    static constexpr int ConfirmPopupKind = 1;

    static inline engine::Ref<StoreController> instance;

    int activePage = 0;
    std::vector<engine::Ref<engine::GameObject>> pageRoots;
    std::vector<engine::Ref<engine::GameObject>> tabHighlights;
    std::shared_ptr<PopupOptions> valueOptions;

    StoreController() = default;
    StoreController(const StoreController& other)
        : MonoBehaviour(other), pageRoots(other.pageRoots), tabHighlights(other.tabHighlights) {}

    void Awake() override { instance = this; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLanguageChanged();

    void ShowPage(int page);
    // The purchase sound, then the economy buys the premium pack (a real-money purchase).
    static void BuyPremiumPack(int index);
    // The click sound, the economy buys the store item, then StoreItemRequested.
    static void BuyStoreItem(int index);
    // Shows the exchange confirmation for the store row `value`.
    void ShowValuePopup(int value);
    // The confirmation's answer: the click sound and the exchange; refused, the
    // not-enough-currency popup offering the premium packs.
    void ExchangePremiumForCoins(int index);
    // The tabs reset and the first sub-page (the premium packs).
    static void ResetToFirstPage();
    static void EnterState(int state);
    static void LeaveState(int state);
    void SetHighlightForState(int state, int index, bool active);

    static void add_StoreItemRequested(const StoreItemRequestedHandler& handler) { storeItemRequested_.Add(handler); }
    static void remove_StoreItemRequested(const StoreItemRequestedHandler& handler) {
        storeItemRequested_.Remove(handler);
    }

private:
    engine::Coroutine RefitTitleRow();

    static inline EventOf<StoreItemRequestedHandler> storeItemRequested_;
    ChangeCallback languageHandler_;
};

// A store tab: press claims its state, release gives it back, click switches the sub-page
// (when it switches pages at all).
class StoreTabButton : public engine::MonoBehaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler {
    BW_OBJECT(StoreTabButton, engine::MonoBehaviour)
public:
    int tabState = 0;
    int page = 0;
    bool switchesPage = false;

    StoreTabButton() = default;
    StoreTabButton(const StoreTabButton&) = default;

    void OnPress() { StoreController::EnterState(tabState); }
    void OnRelease() { StoreController::LeaveState(tabState); }
    void OnClick() {
        if (switchesPage) StoreController::instance->ShowPage(page);
    }

    void OnPointerDown(engine::PointerEventData&) override { OnPress(); }
    void OnPointerUp(engine::PointerEventData&) override { OnRelease(); }
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
};
