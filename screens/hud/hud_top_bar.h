// HudTopBar and PlayerStatsText: the economy on screen.
//
//   HudTopBar::Instance->OpenPopup(1);   // the rhythm tutorial: the top bar's popup A
//   storeButton->onClick.AddPersistentListener(topBar, "OpenStore");
//
// HudTopBar writes into the HUD locator's four texts (taken once in Start): the coin counter
// as an abbreviated number and its suffix, the coins per second with the per-second label,
// and the premium balance. The counter starts at the saved coins (a saved text that does not
// read as a number counts as 0, logged) and then moves only with the economy's displayed
// coins, so it follows their smoothing: income shows up in steps, while a spend, which moves
// the displayed coins at once, shows at once. While the boost banner shows and the tap boost
// runs, every coin change writes the banner's running total into its number and suffix
// labels, and every frame the boosted rate into its rate label. OpenPopup queues popup A
// (the kind-2 dialog) for 1 and popup B (the kind-3 dialog) for 4, each with the click
// sound; any other kind does nothing. In a scene without a popup manager it opens nothing
// (logged); the popups' prefabs are taken from the manager at the first open when it woke
// after the top bar.
//
// PlayerStatsText shows, every frame, the exact coin balance (not the displayed coins), the
// coins and taps per second and the premium balance in its own five texts.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"
#include "ui/popup_options.h"

#include <memory>
#include <string>

class HudTopBar : public engine::MonoBehaviour {
    BW_OBJECT(HudTopBar, engine::MonoBehaviour)
public:
    static constexpr int CounterDigits = 3;
    static constexpr int RateDigits = 5;
    // The dialogs of popups A and B.
    static constexpr int PopupAKind = 2;
    static constexpr int PopupBKind = 3;
    // OpenPopup's kinds for A and B.
    static constexpr int OpenA = 1;
    static constexpr int OpenB = 4;
    // After the rate at start (and in the stats block), and between the rate and its label.
    static constexpr const char* RateSuffix = " /s";
    static constexpr const char* RateSeparator = " ";

    static inline engine::Ref<HudTopBar> Instance;

    static void Methods(engine::MethodTable<HudTopBar>& t) {
        t.Add("OpenPopup", &HudTopBar::OpenPopup);
        t.Add("OpenStore", &HudTopBar::OpenStore);
    }

    engine::Ref<engine::Text> coinNumberText;
    engine::Ref<engine::Text> coinSuffixText;
    engine::Ref<engine::Text> rateText;
    engine::Ref<engine::Text> premiumText;
    std::shared_ptr<PopupOptions> popupA;
    std::shared_ptr<PopupOptions> popupB;
    std::string coinSuffix;
    std::string perSecondLabel;

    HudTopBar() = default;
    HudTopBar(const HudTopBar& other) : MonoBehaviour(other) {}

    void Awake() override { Instance = this; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnCoinsChanged(double amount, CurrencyReason reason);
    void OnDisplayedCoinsChanged(double amount, CurrencyReason reason);
    void OnLanguageChanged();
    void OpenPopup(int kind);
    void OpenStore();

    // The saved coins as a number: 0 (logged) for a text that is none.
    static double SavedCoins();

private:
    void ShowCoins(double amount);
    // Whether the boost banner shows a running tap boost.
    static bool BoostBannerLive();

    CoinsChangedHandler coinsHandler_;
    CoinsChangedHandler displayedHandler_;
    ChangeCallback languageHandler_;
};

class PlayerStatsText : public engine::MonoBehaviour {
    BW_OBJECT(PlayerStatsText, engine::MonoBehaviour)
public:
    static constexpr const char* TapsSuffix = " taps/s";

    engine::Ref<engine::Text> coinNumberText;
    engine::Ref<engine::Text> coinSuffixText;
    engine::Ref<engine::Text> rateText;
    engine::Ref<engine::Text> tapsText;
    engine::Ref<engine::Text> premiumText;
    std::string coinSuffix;

    PlayerStatsText() = default;
    PlayerStatsText(const PlayerStatsText&) = default;

    void Update() override;
};
