/*
 * Turns clock ticks, stage taps, rewards and purchases into changes of the balances held by the
 * data tables, and tells the rest of the game through events. The usual path is a call into the
 * tables, which decide and change the balance, followed by an event carrying the signed amount.
 * This class listens to its own coin event to keep per-second statistics and a separate displayed
 * balance that trails the real one. Store purchases for real money only start here; their outcome
 * arrives in the purchase handlers further down. The restart clears and saves the coins before the
 * progress is reset.
 */
#include "services/economy_manager.h"

#include "engine/log/log.h"
#include "engine/runtime/rounding.h"
#include "foundation/game_clock.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization_keys.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "gameplay/item_wheel.h"
#include "gameplay/missions/mission_manager.h"
#include "gameplay/presentation_queue.h"
#include "gameplay/rewards/reward_manager.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "screens/hud/restart_offer_panel.h"
#include "screens/lists/store_item_list.h"
#include "screens/panels/level_upgrade_panel.h"
#include "services/sdk_manager.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/locators/navigator_slots.h"
#include "ui/navigation/navigation_bar.h"
#include "ui/navigation/store_controller.h"
#include "ui/panels/boost_countdown_banner.h"
#include "ui/reload/level_reload_screen.h"
#include "ui/popup_manager.h"

#include <cmath>
#include <utility>

engine::Ref<EconomyManager> EconomyManager::Instance;

namespace {

// Dereferences the instance unchecked, so the tables must exist before any method here that uses
// them runs.
GameDataTables& Tables() { return *GameDataTables::Instance; }

// An index of a table, or a logged refusal.
template <class List>
bool ValidRow(const List& list, int index, const char* what) {
    // Valid rows run from 0 to Count() - 1, so an empty list refuses every index. The last
    // argument only words the log message.
    if (index >= 0 && index < list.Count()) return true;
    engine::Debug::LogError(std::string("Economy: there is no ") + what + " " + std::to_string(index) + "; nothing is bought");
    return false;
}

void LogWithMagnitude(const std::string& eventName) {
    SdkManager::Instance->LogEvent(eventName, {{EconomyManager::CoinMagnitudeKey, EconomyManager::CoinMagnitude(Tables().coins)}});
}

}  // namespace

void EconomyManager::Awake() { Instance = this; }

void EconomyManager::OnEnable() {
    // Without a clock at this moment the component gets no ticks until it is enabled again.
    // OnDisable removes the same three handlers, so enabling again does not double them.
    if (GameClock::Instance) GameClock::Instance->add_SecondTick({this, &EconomyManager::OnSecondTick});
    coinsChanged_.Add({this, &EconomyManager::OnCoinsChangedStats});
    stageUpgraded_.Add({this, &EconomyManager::OnStageUpgraded});
}

void EconomyManager::OnDisable() {
    if (GameClock::Instance) GameClock::Instance->remove_SecondTick({this, &EconomyManager::OnSecondTick});
    coinsChanged_.Remove({this, &EconomyManager::OnCoinsChangedStats});
    stageUpgraded_.Remove({this, &EconomyManager::OnStageUpgraded});
}

void EconomyManager::Start() {
    InitDisplayedCoins();
    CreatePurchasePopups();
}

// ---- Income, taps and display ----------------------------------------------------------------

void EconomyManager::OnSecondTick() {
    // The tables add the income themselves and return how much it was; the event only reports it.
    // A tick without income raises nothing, yet the coins are still saved and the counters still
    // roll over.
    const double earned = Tables().AddItemIncomeTick();
    if (earned > 0.0) coinsChanged_.Raise(earned, CurrencyReason::IncomeTick);
    SaveCoins();
    // The tick's own income counts for the second that has just ended.
    previousTaps_ = std::exchange(currentTaps_, 0);
    // Moves the running totals into the finished second and starts the next at zero. With 3 taps
    // worth 40 coins and 10 of income, the previous values become 3 and 50.
    previousEarnings_ = std::exchange(currentEarnings_, 0.0);
}

void EconomyManager::OnCoinsChangedStats(double amount, CurrencyReason reason) {
    // Only gains count as earnings; a purchase of 30 arrives as -30 and lowers the displayed
    // balance at once without lowering the earnings. Tick income waits in pendingDisplay_ instead,
    // so the counter climbs smoothly between ticks.
    if (amount > 0.0) currentEarnings_ += amount;
    if (reason == CurrencyReason::IncomeTick && amount > 0.0)
        pendingDisplay_ += amount;
    else
        displayedCoins_ += amount;
}

void EconomyManager::InitDisplayedCoins() {
    const std::optional<double> saved = PlayerProgress::ParseStoredNumber(PlayerProgress::get_CoinsText());
    // Missing, unreadable or non-finite saved text starts the display at 0. The text was written
    // by SaveCoins, so it holds whole coins.
    displayedCoins_ = saved && std::isfinite(*saved) ? *saved : 0.0;
    InvokeRepeating("UpdateDisplayedCoins", 0.0f, DisplayStepSeconds);
}

void EconomyManager::UpdateDisplayedCoins() {
    // Moves a fixed share of what is still pending, so the steps shrink. With a share of 0.25 and
    // 100 pending, the first step shows 25 and the next 18.75. The sum of displayed and pending
    // coins stays the same.
    const double step = pendingDisplay_ * static_cast<double>(DisplayShare);
    pendingDisplay_ -= step;
    displayedCoins_ += step;
    // Only the reported value is clamped. Spending income that is still pending can push
    // displayedCoins_ below zero: with 90 shown, 10 pending and 100 spent it reaches -10,
    // listeners get 0, and the pending 10 then brings it back.
    displayedCoinsChanged_.Raise(std::max(0.0, displayedCoins_), CurrencyReason::DisplayUpdate);
}

double EconomyManager::get_ActiveCoinsPerSecond() const { return get_CoinsPerSecond() - Tables().get_ItemIncomePerTick(); }

std::string EconomyManager::FormatDisplayedCoins(std::string& suffix, int digits) const {
    return NumberUtil::SplitShort(suffix, digits, displayedCoins_);
}

void EconomyManager::SaveCoins() {
    // Rounds to whole coins with halves to the even neighbour, so 2.5 is stored as 2. The balance
    // in the tables keeps its fraction.
    PlayerProgress::set_CoinsText(PlayerProgress::FormatStoredNumber(engine::RoundHalfEven(Tables().coins)));
}

void EconomyManager::HandleStageTap(int kind, int column) {
    // No coins are added in this method. The closure is copied into the callback because it has to
    // outlive this call, and it pays when the floating text invokes it.
    const TapRewardClosure reward{kind, this};
    PresentationQueue::SkipCurrent();
    FloatingTextSpawner::Instance->ShowCurrencyFrom(Callback(this, [reward] { reward.Invoke(); }), column);
    ItemWheel::Instance->PlayTapPulse();
    if (kind == ToCode(CurrencyReason::StageTap)) ++currentTaps_;  // counted at the press
}

void EconomyManager::TapRewardClosure::Invoke() const {
    // The multipliers of the moment of arrival, not of the press.
    const double earned = Tables().AddStageIncome();
    const engine::Ref<BoostCountdownBanner>& banner = BoostCountdownBanner::instance;
    // During a visible tap boost the banner's elapsed field adds up coins earned, not time.
    if (banner && banner->isVisible && RewardManager::IsTapBoostActive()) banner->elapsed += earned;
    // The tables have already been credited, so a missing manager costs only the event, not the
    // coins.
    if (earned > 0.0 && manager) manager->coinsChanged_.Raise(earned, ToCurrencyReason(kind));
}

// ---- Offline time and rewards ----------------------------------------------------------------

void EconomyManager::AccumulateOfflineEarnings(int seconds) { Tables().AccrueOfflineEarnings(seconds); }

void EconomyManager::CollectOfflineEarnings() {
    const double amount = Tables().CollectOfflineEarnings();
    // Raised even when the amount is 0, unlike tick and tap income, so listeners must cope with a
    // zero change.
    coinsChanged_.Raise(amount, CurrencyReason::OfflineEarnings);
}

void EconomyManager::AddIncomeReward(CurrencyReason kind, float seconds) {
    // The display jumps by the whole amount at once unless the kind is IncomeTick, the one reason
    // that is spread over display steps.
    coinsChanged_.Raise(Tables().AddIncomeForSeconds(seconds), kind);
}

void EconomyManager::AddPremiumCurrency(int amount, CurrencyReason kind) {
    if (SoundEffectManager::instance) SoundEffectManager::instance->Play(SoundEffects::Reward);
    Tables().AddPremiumCurrency(amount);
    premiumCurrencyChanged_.Raise(amount, kind);
}

// Adds a single unit without the reward sound that AddPremiumCurrency plays.
void EconomyManager::AddOnePremium() {
    Tables().AddPremiumCurrency(1);
    premiumCurrencyChanged_.Raise(1, CurrencyReason::SinglePremium);
}

void EconomyManager::RemoveCoinsShare(CurrencyReason kind, double share) {
    // The tables' result is raised with its sign unchanged, whereas purchases negate a positive
    // price first. The displayed balance moves in whichever direction that sign says.
    coinsChanged_.Raise(Tables().SpendCoinFraction(share), kind);
}

// Raises no event, so listeners are not told about the lost level.
void EconomyManager::RemoveLastItem() { Tables().RemoveTopItemLevel(); }

std::string EconomyManager::CoinMagnitude(double coins) {
    // log10 of 0 (or less) has no int: a player without coins reports 0.
    if (!(coins > 0.0)) return "0";
    const float magnitude = static_cast<float>(std::log10(coins));
    // Rounds the logarithm instead of counting digits: 300 gives 2.48 and so "2", while 400 gives
    // 2.60 and so "3".
    return std::to_string(engine::RoundToInt32(static_cast<double>(magnitude)));
}

// ---- Purchases and upgrades ------------------------------------------------------------------

bool EconomyManager::BuyWheelItem(int itemId) {
    if (!Tables().items().ContainsKey(itemId)) {
        engine::Debug::LogError("Economy: there is no wheel item " + std::to_string(itemId) + "; nothing is bought");
        return false;
    }
    // Before the payment: a first attempt schedules the prompt even when the coins fall short.
    if (itemId == LinkPromptItem && !GameConfig::get_LinkPromptShown()) {
        // Scheduled by method name, so the string must match ShowLinkPrompt. The flag is set when
        // scheduling, not when the popup appears, which keeps quick repeated attempts from
        // queueing several prompts.
        Invoke("ShowLinkPrompt", LinkPromptDelaySeconds);
        GameConfig::set_LinkPromptShown(true);
    }
    double price = 0.0;
    // A refusal leaves before any event or animation. On success the price comes back through the
    // reference, and the coin event goes out before the item event, so item listeners run after
    // the payment is reported.
    if (!Tables().TryBuyItem(itemId, price)) return false;
    coinsChanged_.Raise(-price, CurrencyReason::Purchase);
    itemBought_.Raise(itemId);
    ItemWheel::Instance->SpinToItem(itemId, true, -1);
    if (PlayerProgress::get_HighestItemId() >= GameConfig::RestartThreshold && RestartOfferPanel::Instance &&
        RestartOfferPanel::Instance->root)
        RestartOfferPanel::Instance->root->SetActive(true);
    return true;
}

void EconomyManager::ShowLinkPrompt() { PopupManager::instance->ShowOpenLinkPopup(); }

bool EconomyManager::UpgradeStage() {
    if (PlayerProgress::get_StageLevel() == Tables().get_StageCount()) return false;  // before any price
    double cost = 0.0;
    // The tables do the check, the payment and the level change together; the level read for the
    // event below is therefore the new one. OnStageUpgraded runs from that event and can change
    // the wheel's look before the spin.
    if (!Tables().TryCompleteStage(cost)) return false;
    coinsChanged_.Raise(-cost, CurrencyReason::Purchase);
    stageUpgraded_.Raise(PlayerProgress::get_StageLevel());
    ItemWheel::Instance->SpinToItem(0, true, -1);
    return true;
}

void EconomyManager::OnStageUpgraded(int level) {
    // Levels count from 1 and rows from 0, so level 3 reads row 2. A level of 0 would index before
    // the first row.
    const int look = Tables().stages()[level - 1].get_Number();
    // The look only ever goes up through an upgrade.
    if (look > GameConfig::get_WheelStage()) ItemWheel::Instance->ShowStage(look);
}

// Works like UpgradeStage but raises only the coin event; there is no rank event and no wheel
// spin.
bool EconomyManager::UpgradeRank() {
    if (PlayerProgress::get_RankLevel() == Tables().get_RankCount()) return false;
    double cost = 0.0;
    if (!Tables().TryCompleteRank(cost)) return false;
    coinsChanged_.Raise(-cost, CurrencyReason::Purchase);
    return true;
}

bool EconomyManager::ExchangePremiumForCoins(int rowIndex) {
    if (!ValidRow(Tables().storeEntries(), rowIndex, "exchange offer")) return false;
    double amount = 0.0;
    // The amount returned is the coins gained, so it is raised as a positive change.
    if (!Tables().TryBuyCoins(rowIndex, amount)) return false;
    // The premium currency spent raises no event of its own.
    coinsChanged_.Raise(amount, CurrencyReason::PremiumExchange);
    LogWithMagnitude(ExchangeEventPrefix + std::to_string(rowIndex));
    return true;
}

void EconomyManager::ShowLoadingPopup(bool withTimeout) {
    loadingPopup_ = PopupManager::instance->ShowLoadingPopup(false, Callback(), withTimeout);
}

void EconomyManager::HideLoadingPopup() {
    if (PopupManager::instance) PopupManager::instance->HideLoadingPopup(false);
}

void EconomyManager::BuyPremiumPack(int packIndex) {
    // Nothing is granted here. The row and the connection are checked before the loading popup
    // opens, so neither refusal leaves it on screen; OnPremiumPurchased, OnPurchaseFailed and
    // OnPurchaseCancelled each close it.
    if (!ValidRow(Tables().premiumPacks(), packIndex, "premium pack")) return;
    if (!GameConfig::get_IsOnline()) {
        PopupManager::instance->ShowNoConnectionPopup();
        return;
    }
    const PremiumPackRecord& pack = Tables().premiumPacks()[packIndex];
    ShowLoadingPopup(true);
    SdkManager::Instance->PurchaseProduct(pack.get_ProductId().value_or(""));
}

void EconomyManager::BuyStoreItem(int index) {
    if (!ValidRow(Tables().storeItems(), index, "store item")) return;
    const StoreItemRecord& item = Tables().storeItems()[index];
    // An item marked free is not given away: it skips the platform purchase and is paid for with
    // premium currency below. Any other item goes through SdkManager and needs a connection.
    if (!item.get_IsFree()) {
        if (!GameConfig::get_IsOnline()) {
            PopupManager::instance->ShowNoConnectionPopup();
            return;
        }
        ShowLoadingPopup(false);
        SdkManager::Instance->PurchaseProduct(item.get_ProductId().value_or(""));
        return;
    }
    const int price = item.get_PremiumPrice();
    // A balance equal to the price is enough: 50 buys an item costing 50. The popup gets a
    // callback that opens the premium store.
    if (price > PlayerProgress::get_PremiumCurrency()) {
        PopupManager::instance->ShowNotEnoughCurrencyPopup(Callback(this, &EconomyManager::OpenPremiumStore));
        return;
    }
    Tables().AddPremiumCurrency(-price);  // no event for the premium spent
    // For a store item the amount field is used as the id of the reward to grant, not as a
    // quantity.
    UnlockStoreItem(item.get_Amount());
}

void EconomyManager::OnPremiumPurchased(int amount) {
    Tables().AddPremiumCurrency(amount);
    premiumCurrencyChanged_.Raise(amount, CurrencyReason::Purchase);
    HideLoadingPopup();
    PopupManager::instance->EnqueuePopup(purchaseSuccess_);
}

// Grants the reward before the list refreshes, so the refreshed rows can reflect it. The
// premium-currency path also ends here, where no loading popup was opened by the purchase.
void EconomyManager::UnlockStoreItem(int rewardId) {
    RewardManager::GrantReward(rewardId, false);
    if (rewardId == IncomeDoublingRewardId) SdkManager::Instance->LogEvent(IncomeDoublingBoughtEvent);
    if (rewardId == CapacityRewardId) SdkManager::Instance->LogEvent(CapacityBoughtEvent);
    if (StoreItemList::Instance) StoreItemList::Instance->RefreshList();
    HideLoadingPopup();
}

void EconomyManager::OnPurchaseFailed() {
    HideLoadingPopup();
    PopupManager::instance->ShowPopup(purchaseFailure_);
}

void EconomyManager::OnPurchaseCancelled() { HideLoadingPopup(); }

// Builds both popups once from Start, and the purchase handlers reuse them. Without a popup
// manager at that time the options keep their default prefab.
void EconomyManager::CreatePurchasePopups() {
    const auto make = [](const char* message) {
        auto o = std::make_shared<PopupOptions>();
        if (PopupManager::instance) o->prefab = PopupManager::instance->GetPopupPrefab(0);
        o->titleKey = L10nKeys::StorePurchaseTitle;
        o->message = message;
        return o;
    };
    purchaseSuccess_ = make(L10nKeys::StorePurchaseSuccess);
    purchaseFailure_ = make(L10nKeys::StorePurchaseFailed);
}

void EconomyManager::OpenPremiumStore() {
    NavigationBar::instance->ResetButtonSprites();
    StoreController::instance->ShowPage(0);
}

// ---- The restart -----------------------------------------------------------------------------

void EconomyManager::Restart() {
    // Decided before the progress is reset, since the reset may change the highest item. Below the
    // threshold the restart still happens, but restarted_ is not raised and the reload screen is
    // told there is no bonus.
    const bool bonus = PlayerProgress::get_HighestItemId() >= GameConfig::RestartThreshold;
    if (bonus) restarted_.Raise();
    LogWithMagnitude(RestartEvent);  // the coins before they are cleared
    // Set directly, without a coin event, so neither listeners nor displayedCoins_ learn of the
    // cleared balance from here.
    Tables().coins = 0.0;
    // Stored at once: a run killed before the next tick must not keep the old coins beside the
    // reset levels.
    SaveCoins();
    PlayerProgress::Restart();
    MissionManager::SetMissionType(-1);
    if (StageLocator::instance && StageLocator::instance->stagePanel)
        StageLocator::instance->stagePanel->ResetStageSkins();
    else
        engine::Debug::LogError("Economy: no level upgrade panel to reset the stage skins of");
    // Requested last, once coins, progress, mission type and stage skins have been dealt with.
    LevelReloadScreen::Request(bonus);
}
