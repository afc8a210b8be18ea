// The coin economy and the premium-currency wallet. This build has the manager's instance and
// its six events, the channels through which achievements, missions, the tutorial and the
// screens follow the balances; income, purchases and rewards fill it in.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"

class EconomyManager : public engine::MonoBehaviour {
    BW_OBJECT(EconomyManager, engine::MonoBehaviour)
public:
    // The scene's instance, published in Awake; it lives and dies with the scene.
    static engine::Ref<EconomyManager> Instance;

    void Awake() override;

    // Credits an absence of that many seconds as waiting offline earnings.
    void AccumulateOfflineEarnings(int seconds);
    // Adds the waiting offline earnings to the coins, clears them, and raises CoinsChanged
    // with the amount and the offline-earnings reason.
    void CollectOfflineEarnings();

    // A tap on the stage (kind 2) in a third of the screen (column 0, 1 or 2): a presentation
    // shown for a second or more is skipped, and the tap is counted. The tap's coins join it
    // later.
    void HandleStageTap(int kind, int column);
    // Stage taps counted since the scene began.
    int get_CurrentTaps() const { return currentTaps_; }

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

protected:
    int currentTaps_ = 0;
    EventOf<CoinsChangedHandler> coinsChanged_;
    EventOf<CoinsChangedHandler> displayedCoinsChanged_;
    EventOf<PremiumChangedHandler> premiumCurrencyChanged_;
    EventOf<IntCallback> itemBought_;
    EventOf<IntCallback> stageUpgraded_;
    EventOf<Callback> restarted_;
};
