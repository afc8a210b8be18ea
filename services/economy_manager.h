// EconomyManager: the coin economy and the premium-currency wallet of the scene.
//
//   EconomyManager::Instance->HandleStageTap(2, column);      // a tap: counted now, paid on arrival
//   if (EconomyManager::Instance->BuyWheelItem(3)) ...         // a level of item 3 for coins
//   EconomyManager::Instance->add_CoinsChanged({this, &Hud::OnCoinsChanged});
//
// The balances live elsewhere: the coins (a double) and the multipliers in GameDataTables, the
// premium currency (an int) in PlayerProgress. The manager credits the once-per-second item
// income and the coins of stage taps, keeps the rates the HUD shows, smooths the coin counter
// the HUD displays, runs every purchase, upgrade and the restart, and raises the events
// through which achievements, missions, the tutorial and the screens follow the economy.
//
// Income and taps:
// - Each second tick: earned = item income x item multiplier x income boost; the coins (never
//   below 0) take it; CoinsChanged(earned, 1) when earned > 0; the coins are saved, rounded
//   half to even, every second; then the second's tap and earning counts roll over.
// - A stage tap counts at once (kind 2) and sends a floating text to the coin counter; when it
//   arrives, stage income x stage multiplier x tap boost x combo, with the multipliers of that
//   moment, is credited, and CoinsChanged(earned, kind) raised when earned > 0.
// - Displayed coins: every 0.2 s a fifth of the income that waits moves into them (0.2 in
//   single precision, widened to double) and DisplayedCoinsChanged(max(0, displayed), 15) is
//   raised, also when nothing moved; every other change (spends, taps, rewards) moves them at
//   once.
//
// Purchases refuse instead of going below 0: BuyWheelItem, UpgradeStage and UpgradeRank
// return false with no event when the coins are short (a price equal to the coins is paid);
// ExchangePremiumForCoins returns false when the premium currency is short. Real-money
// purchases go through the services hub behind a loading popup; the purchase handler reports
// back through OnPremiumPurchased, UnlockStoreItem, OnPurchaseFailed and OnPurchaseCancelled.
// An index that names no pack, store item or exchange offer is logged and changes nothing.
//
// The restart clears the run in exchange for a lasting income multiplier: Restarted (only when
// the highest owned item reaches the restart threshold), the analytics event, coins 0 (saved at
// once), progress reset, the mission cleared, the stage skins reset, then the level reload.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"
#include "ui/popup_base.h"
#include "ui/popup_options.h"

#include <algorithm>
#include <memory>
#include <string>

class EconomyManager : public engine::MonoBehaviour {
    BW_OBJECT(EconomyManager, engine::MonoBehaviour)
public:
    // The displayed coins take this share of what waits, every DisplayStepSeconds.
    static constexpr float DisplayShare = 0.2f;
    static constexpr float DisplayStepSeconds = 0.2f;
    // Buying this item first schedules the link prompt, this many seconds later, once.
    static constexpr int LinkPromptItem = 5;
    static constexpr float LinkPromptDelaySeconds = 3.0f;
    // Store rewards with an analytics event of their own.
    static constexpr int CapacityRewardId = 35;
    static constexpr int IncomeDoublingRewardId = 36;
    // Analytics: the exchange event is the prefix and the offer's index; the restart event;
    // the events of the two store rewards; the parameter that carries the coin magnitude.
    static constexpr const char* ExchangeEventPrefix = "exchange_";
    static constexpr const char* RestartEvent = "restart";
    static constexpr const char* CapacityBoughtEvent = "store_capacity";
    static constexpr const char* IncomeDoublingBoughtEvent = "store_double_income";
    static constexpr const char* CoinMagnitudeKey = "coins_magnitude";

    // The scene's instance, published in Awake; it lives and dies with the scene.
    static engine::Ref<EconomyManager> Instance;

    void Awake() override;
    // Follow (leave) the clock's second tick, the manager's own coin changes (statistics and
    // display) and its own stage upgrades (the stage look).
    void OnEnable() override;
    void OnDisable() override;
    // Starts the displayed coins from the saved balance, then builds the purchase popups.
    void Start() override;

    static void Methods(engine::MethodTable<EconomyManager>& t) {
        t.Add("UpdateDisplayedCoins", &EconomyManager::UpdateDisplayedCoins);
        t.Add("ShowLinkPrompt", &EconomyManager::ShowLinkPrompt);
        t.Add("Restart", &EconomyManager::Restart);
    }

    // ---- Income, taps and display --------------------------------------------------------

    // A tap on the stage (kind 2 from the wheel input) in a third of the screen (column 0 to 2).
    void HandleStageTap(int kind, int column);
    // The once-per-second income; the clock's tick.
    void OnSecondTick();
    // Statistics and the display feed of every coin change.
    void OnCoinsChangedStats(double amount, CurrencyReason reason);
    void InitDisplayedCoins();
    void UpdateDisplayedCoins();

    // Taps and coins of the last complete second or of the current one, whichever is larger.
    int get_TapsPerSecond() const { return std::max(previousTaps_, currentTaps_); }
    // Stage taps counted since the last second tick.
    int get_CurrentTaps() const { return currentTaps_; }
    double get_CoinsPerSecond() const { return std::max(previousEarnings_, currentEarnings_); }
    // The coins per second beyond the passive income; below 0 when less came in.
    double get_ActiveCoinsPerSecond() const;
    double get_DisplayedCoins() const { return displayedCoins_; }
    double get_PendingDisplayAmount() const { return pendingDisplay_; }
    // The displayed coins abbreviated to `digits`, the magnitude suffix in `suffix`.
    std::string FormatDisplayedCoins(std::string& suffix, int digits) const;
    // Stores the coins, rounded half to even.
    void SaveCoins();

    // ---- Offline time and rewards ---------------------------------------------------------

    // Credits an absence of that many seconds as waiting offline earnings (no event).
    void AccumulateOfflineEarnings(int seconds);
    // Adds the waiting offline earnings to the coins and raises CoinsChanged(amount, 3), also
    // for 0.
    void CollectOfflineEarnings();
    // Coins for `seconds` of income, at least one coin a second.
    void AddIncomeReward(CurrencyReason kind, float seconds);
    // The reward sound, then the premium currency (never below 0) and its event.
    void AddPremiumCurrency(int amount, CurrencyReason kind);
    void AddOnePremium();
    // Takes that share of the coins and reports minus what it took.
    void RemoveCoinsShare(CurrencyReason kind, double share);
    // The highest owned item loses one level; no event.
    static void RemoveLastItem();

    // ---- Purchases, upgrades and the restart ----------------------------------------------

    bool BuyWheelItem(int itemId);
    bool UpgradeStage();
    bool UpgradeRank();
    bool ExchangePremiumForCoins(int rowIndex);
    // Online: the loading popup (closing itself after 10 s) and the store purchase of the pack;
    // offline: the no-connection popup.
    void BuyPremiumPack(int packIndex);
    // For real money as a pack is (without the time-out), or for premium currency at once, or
    // the not-enough-currency popup whose confirm opens the premium store.
    void BuyStoreItem(int index);
    void Restart();

    // Results of a real-money purchase.
    void OnPremiumPurchased(int amount);
    static void UnlockStoreItem(int rewardId);
    void OnPurchaseFailed();
    void OnPurchaseCancelled();

    // The stage look follows the stage upgrades upwards only.
    void OnStageUpgraded(int level);
    void ShowLinkPrompt();
    // The not-enough-currency popup's way to the premium store.
    void OpenPremiumStore();
    void CreatePurchasePopups();

    // log10 of the coins, narrowed to single precision and rounded half to even, in decimal;
    // "0" for a balance of 0 or less.
    static std::string CoinMagnitude(double coins);

    const std::shared_ptr<PopupOptions>& get_PurchaseSuccessOptions() const { return purchaseSuccess_; }
    const std::shared_ptr<PopupOptions>& get_PurchaseFailureOptions() const { return purchaseFailure_; }
    const engine::Ref<PopupBase>& get_LoadingPopup() const { return loadingPopup_; }

    // ---- Events -----------------------------------------------------------------------------

    // Coins earned (positive amount) or spent (negative).
    void add_CoinsChanged(CoinsChangedHandler handler) { coinsChanged_.Add(handler); }
    void remove_CoinsChanged(const CoinsChangedHandler& handler) { coinsChanged_.Remove(handler); }
    // The smoothed balance that the HUD shows moved.
    void add_DisplayedCoinsChanged(CoinsChangedHandler handler) { displayedCoinsChanged_.Add(handler); }
    void remove_DisplayedCoinsChanged(const CoinsChangedHandler& handler) { displayedCoinsChanged_.Remove(handler); }
    void add_PremiumCurrencyChanged(PremiumChangedHandler handler) { premiumCurrencyChanged_.Add(handler); }
    void remove_PremiumCurrencyChanged(const PremiumChangedHandler& handler) { premiumCurrencyChanged_.Remove(handler); }
    // One level of a wheel item was bought (the item id).
    void add_ItemBought(IntCallback handler) { itemBought_.Add(handler); }
    void remove_ItemBought(const IntCallback& handler) { itemBought_.Remove(handler); }
    // The stage was upgraded (the new stage level).
    void add_StageUpgraded(IntCallback handler) { stageUpgraded_.Add(handler); }
    void remove_StageUpgraded(const IntCallback& handler) { stageUpgraded_.Remove(handler); }
    // A restart that earns the restart bonus happened.
    void add_Restarted(Callback handler) { restarted_.Add(handler); }
    void remove_Restarted(const Callback& handler) { restarted_.Remove(handler); }

private:
    // What a tap earns when its floating text reaches the coin counter.
    struct TapRewardClosure {
        int kind;
        engine::Ref<EconomyManager> manager;
        void Invoke() const;
    };

    void ShowLoadingPopup(bool withTimeout);
    static void HideLoadingPopup();

    engine::Ref<PopupBase> loadingPopup_;
    int previousTaps_ = 0;
    int currentTaps_ = 0;
    double previousEarnings_ = 0.0;
    double currentEarnings_ = 0.0;
    std::shared_ptr<PopupOptions> purchaseSuccess_;
    std::shared_ptr<PopupOptions> purchaseFailure_;
    double displayedCoins_ = 0.0;
    double pendingDisplay_ = 0.0;

    EventOf<CoinsChangedHandler> coinsChanged_;
    EventOf<CoinsChangedHandler> displayedCoinsChanged_;
    EventOf<PremiumChangedHandler> premiumCurrencyChanged_;
    EventOf<IntCallback> itemBought_;
    EventOf<IntCallback> stageUpgraded_;
    EventOf<Callback> restarted_;
};
