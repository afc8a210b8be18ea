/*
 * Turns economy and progress values into HUD text by two routes: coin amounts arrive through
 * handlers registered while the bar is enabled, and rates and the premium balance are read again
 * on every Update. The bar takes its text references from the HUD locator in Start, so the locator
 * must exist by then. Its popup options are kept and reused between openings. The separate stats
 * component uses no handlers and reads all its values each frame.
 */
#include "screens/hud/hud_top_bar.h"

#include "engine/log/log.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "gameplay/rewards/reward_manager.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "services/economy_manager.h"
#include "ui/locators/hud_locator.h"
#include "ui/navigation/navigation_bar.h"
#include "ui/panels/boost_countdown_banner.h"
#include "ui/popup_manager.h"

namespace {

// The options of a popup kind; its prefab comes from the popup manager, now or, in a scene
// whose manager wakes later, at the first open.
std::shared_ptr<PopupOptions> OptionsOfKind(int kind) {
    auto options = std::make_shared<PopupOptions>();
    if (PopupManager::instance) options->prefab = PopupManager::instance->GetPopupPrefab(kind);
    return options;
}

}  // namespace

double HudTopBar::SavedCoins() {
    const std::string text = PlayerProgress::get_CoinsText();
    // The test is for a parsed result, not for its value, so a saved 0 is returned normally
    // without the error log.
    if (auto value = PlayerProgress::ParseStoredNumber(text)) return *value;
    engine::Debug::LogError("HudTopBar: the saved coins \"" + text + "\" are no number; the counter starts at 0");
    return 0.0;
}

void HudTopBar::Start() {
    const HudLocator& hud = *HudLocator::Instance;
    coinNumberText = hud.coinNumberText;
    coinSuffixText = hud.coinSuffixText;
    rateText = hud.rateText;
    premiumText = hud.premiumText;
    popupA = OptionsOfKind(PopupAKind);
    popupB = OptionsOfKind(PopupBKind);
    // The counter is otherwise written only when the displayed coins change, so it needs this
    // first value from the save.
    ShowCoins(SavedCoins());
    // The fixed suffix stands in because perSecondLabel is not loaded until the end of Start.
    // Update then replaces this text with the localized form.
    rateText->set_text(NumberUtil::FormatShort(RateDigits, EconomyManager::Instance->get_CoinsPerSecond()) + RateSuffix);
    premiumText->set_text(std::to_string(PlayerProgress::get_PremiumCurrency()));
    // Called directly because the handler otherwise waits for a language change, and the label
    // would stay empty until then.
    OnLanguageChanged();
}

void HudTopBar::OnEnable() {
    // The handlers are kept as members so that OnDisable can pass the same ones for removal.
    coinsHandler_ = CoinsChangedHandler(this, &HudTopBar::OnCoinsChanged);
    displayedHandler_ = CoinsChangedHandler(this, &HudTopBar::OnDisplayedCoinsChanged);
    languageHandler_ = ChangeCallback(this, &HudTopBar::OnLanguageChanged);
    EconomyManager::Instance->add_CoinsChanged(coinsHandler_);
    EconomyManager::Instance->add_DisplayedCoinsChanged(displayedHandler_);
    Localization::add_LanguageChanged(languageHandler_);
}

void HudTopBar::OnDisable() {
    // The economy may already be gone when the bar is disabled, as during teardown. The
    // localization calls are static and need no such test.
    if (EconomyManager::Instance) {
        EconomyManager::Instance->remove_CoinsChanged(coinsHandler_);
        EconomyManager::Instance->remove_DisplayedCoinsChanged(displayedHandler_);
    }
    Localization::remove_LanguageChanged(languageHandler_);
}

void HudTopBar::ShowCoins(double amount) {
    // SplitShortPadded returns the number and fills coinSuffix on the way, so it has to run before
    // the suffix text is set.
    coinNumberText->set_text(NumberUtil::SplitShortPadded(coinSuffix, CounterDigits, amount));
    coinSuffixText->set_text(coinSuffix);
}

bool HudTopBar::BoostBannerLive() {
    // The instance is tested first because the next term dereferences it. Callers rely on this too
    // and use the banner without a test of their own once this returns true.
    return BoostCountdownBanner::instance && BoostCountdownBanner::instance->isVisible && RewardManager::IsTapBoostActive();
}

void HudTopBar::OnDisplayedCoinsChanged(double amount, CurrencyReason) { ShowCoins(amount); }

void HudTopBar::OnCoinsChanged(double, CurrencyReason) {
    // The event is only a signal here: its amount is ignored, and the number written comes from
    // the banner's elapsed field.
    if (!BoostBannerLive()) return;
    BoostCountdownBanner& banner = *BoostCountdownBanner::instance;
    std::string suffix;
    banner.firstLabel->set_text(NumberUtil::SplitShortPadded(suffix, CounterDigits, banner.elapsed));
    banner.secondLabel->set_text(suffix);
}

// Caching the label spares Update a lookup every frame.
void HudTopBar::OnLanguageChanged() { perSecondLabel = Localization::Get(L10nKeys::HudPerSecond); }

void HudTopBar::Update() {
    const EconomyManager& economy = *EconomyManager::Instance;
    rateText->set_text(NumberUtil::FormatShort(RateDigits, economy.get_CoinsPerSecond()) + RateSeparator + perSecondLabel);
    // The banner shows the active rate, whereas the bar above keeps the plain coins per second.
    if (BoostBannerLive() && BoostCountdownBanner::instance->rateLabel)
        BoostCountdownBanner::instance->rateLabel->set_text(
            NumberUtil::FormatShort(RateDigits, economy.get_ActiveCoinsPerSecond()) + RateSeparator + perSecondLabel);
    premiumText->set_text(std::to_string(PlayerProgress::get_PremiumCurrency()));
}

void HudTopBar::OpenPopup(int kind) {
    if (kind != OpenA && kind != OpenB) return;
    // This is a reference to the member, so options created on the next line are stored and
    // reused. Kind 4, for example, selects popupB and dialog kind 3.
    std::shared_ptr<PopupOptions>& options = kind == OpenA ? popupA : popupB;
    if (!options) options = std::make_shared<PopupOptions>();
    // Checked before the sound, so an opening that cannot happen stays silent.
    if (!PopupManager::Ready(*options, kind == OpenA ? PopupAKind : PopupBKind, "HudTopBar")) return;
    SoundEffectManager::instance->Play(SoundEffects::Click, false);
    PopupManager::instance->EnqueuePopup(options);
}

void HudTopBar::OpenStore() { NavigationBar::instance->OpenStore(); }

void PlayerStatsText::Update() {
    const EconomyManager& economy = *EconomyManager::Instance;
    // As in the bar's counter, formatting fills coinSuffix, so the suffix text must be set
    // afterwards.
    coinNumberText->set_text(NumberUtil::SplitShortPadded(coinSuffix, HudTopBar::CounterDigits, GameDataTables::Instance->get_Coins()));
    coinSuffixText->set_text(coinSuffix);
    rateText->set_text(NumberUtil::FormatShort(HudTopBar::RateDigits, economy.get_CoinsPerSecond()) + HudTopBar::RateSuffix);
    tapsText->set_text(std::to_string(economy.get_TapsPerSecond()) + TapsSuffix);
    premiumText->set_text(std::to_string(PlayerProgress::get_PremiumCurrency()));
}
