/*
 * Listens to economy and clock events and unlocks achievements when a value reaches the amount in
 * the achievement table. Every handler does nothing until Show has built the index from the game
 * data tables. Handlers pass a test to Check, which skips unlocked ids, looks up the amount and
 * calls Unlock. Unlocked states and running counters live in the player preferences, so they
 * outlast the session, while the index is held in memory. Unlock also reports the ids listed in
 * ReportedIds to the game centre.
 */
#include "services/achievement_tracker.h"

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/random/random.h"
#include "foundation/game_clock.h"
#include "foundation/game_data_tables.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"
#include "services/economy_manager.h"
#include "services/game_center_manager.h"
#include "services/game_center_stats.h"

#include <array>
#include <string>
#include <utility>

using engine::PlayerPrefs;

namespace {

// The achievements the leaderboard centre knows, with their identifiers' positions.
constexpr std::array<std::pair<int, int>, 6> ReportedIds = {{
    {AchievementTracker::LastStageId, 0},
    {AchievementTracker::TapsId, 1},
    {AchievementTracker::TapSpeedId, 2},
    {AchievementTracker::AllItemsHighId, 3},
    {AchievementTracker::BonusesId, 4},
    {AchievementTracker::RestartsId, 5},
}};

// Each achievement has its own preference entry, the prefix followed by its id; changing this form
// would lose the states already saved.
std::string StateKey(int id) { return std::string(PrefKeys::AchievementUnlockedPrefix) + std::to_string(id); }

}  // namespace

engine::Ref<AchievementTracker> AchievementTracker::Instance;

void AchievementTracker::Awake() { Instance = this; }

// Subscribes only to the managers that exist at this moment; OnDisable removes the same handlers.
void AchievementTracker::OnEnable() {
    if (EconomyManager::Instance) {
        EconomyManager& economy = *EconomyManager::Instance;
        economy.add_CoinsChanged({this, &AchievementTracker::OnCoinsChanged});
        economy.add_PremiumCurrencyChanged({this, &AchievementTracker::OnPremiumCurrencyChanged});
        economy.add_ItemBought({this, &AchievementTracker::OnItemBought});
        economy.add_StageUpgraded({this, &AchievementTracker::OnStageUpgraded});
        economy.add_Restarted({this, &AchievementTracker::OnRestarted});
    }
    if (GameClock::Instance) GameClock::Instance->add_SecondTick({this, &AchievementTracker::OnSecondTick});
}

void AchievementTracker::OnDisable() {
    if (EconomyManager::Instance) {
        EconomyManager& economy = *EconomyManager::Instance;
        economy.remove_CoinsChanged({this, &AchievementTracker::OnCoinsChanged});
        economy.remove_PremiumCurrencyChanged({this, &AchievementTracker::OnPremiumCurrencyChanged});
        economy.remove_ItemBought({this, &AchievementTracker::OnItemBought});
        economy.remove_StageUpgraded({this, &AchievementTracker::OnStageUpgraded});
        economy.remove_Restarted({this, &AchievementTracker::OnRestarted});
    }
    if (GameClock::Instance) GameClock::Instance->remove_SecondTick({this, &AchievementTracker::OnSecondTick});
}

void AchievementTracker::Show() {
    state = StateShown;
    BuildIndex();
    BuildIdList();
    OnClosed();
}

// Fills two maps from the table: id to required amount for the checks, and row position to id for
// IsUnlockedAt. Both are cleared first, so it can run again without keeping old rows. indexed_ is
// set last and opens the handlers.
void AchievementTracker::BuildIndex() {
    const auto& rows = GameDataTables::Instance->achievements();
    achievementCount_ = rows.Count();
    amountsById_.clear();
    idsByPosition_.clear();
    for (int i = 0; i < rows.Count(); ++i) {
        amountsById_[rows[i].get_Id()] = rows[i].get_Amount();
        idsByPosition_[i] = rows[i].get_Id();
    }
    indexed_ = true;
}

void AchievementTracker::BuildIdList() { trackedItemIds_ = GameDataTables::Instance->items().Keys(); }

// ---- State ---------------------------------------------------------------------------------

bool AchievementTracker::IsUnlocked(int id) { return PlayerPrefs::GetInt(StateKey(id), 0) == 1; }

// A position without a row counts as locked.
bool AchievementTracker::IsUnlockedAt(int position) const {
    auto it = idsByPosition_.find(position);
    return it != idsByPosition_.end() && IsUnlocked(it->second);
}

int AchievementTracker::get_UnlockedCount() { return PlayerPrefs::GetInt(PrefKeys::AchievementUnlockedCount, 0); }
void AchievementTracker::set_UnlockedCount(int value) { PlayerPrefs::SetInt(PrefKeys::AchievementUnlockedCount, value); }
int AchievementTracker::get_TapCounter() { return PlayerPrefs::GetInt(PrefKeys::AchievementTapCounter, 0); }
int AchievementTracker::get_BonusCounter() { return PlayerPrefs::GetInt(PrefKeys::AchievementBonusCounter, 0); }

void AchievementTracker::SetUnlocked(int id, int value) { PlayerPrefs::SetInt(StateKey(id), value); }

// Adds 1 to the unlocked count without looking at the present state, so it must be called only for
// an id that is still locked. Check makes sure of that.
void AchievementTracker::Unlock(int id) {
    SetUnlocked(id, 1);
    set_UnlockedCount(get_UnlockedCount() + 1);
    // State and count are already stored at this point, so a missing game centre costs only the
    // report.
    if (!GameCenterManager::Instance) return;
    for (const auto& [reported, position] : ReportedIds)
        if (reported == id) GameCenterManager::ReportAchievement(GameCenterStats::AchievementIds[position], 100);
}

// Leaves amount untouched and returns false when the id has no row. The set's insert succeeds only
// the first time, so a missing row is logged once per id, although the clock may ask for it every
// second.
bool AchievementTracker::TryAmount(int id, int& amount) {
    auto it = amountsById_.find(id);
    if (it != amountsById_.end()) {
        amount = it->second;
        return true;
    }
    if (reportedMissing_.insert(id).second)
        engine::Debug::LogError("Achievements: the achievement table has no row " + std::to_string(id) +
                                "; its check is left out");
    return false;
}

// The order of the conditions matters: an unlocked id stops before the table is consulted, and the
// test runs only with an amount that was found.
template <class Test>
void AchievementTracker::Check(int id, Test reached) {
    int amount = 0;
    if (!IsUnlocked(id) && TryAmount(id, amount) && reached(amount)) Unlock(id);
}

bool AchievementTracker::AllItemsAtLeast(int level) const {
    for (int id : trackedItemIds_) {
        const int itemLevel = id == 0 ? 1 : PlayerProgress::GetItemLevel(id);
        if (itemLevel < level) return false;
    }
    return true;
}

// ---- Handlers ------------------------------------------------------------------------------

void AchievementTracker::OnCoinsChanged(double amount, CurrencyReason reason) {
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // changes.
    if (!indexed_ || !(amount > 0.0)) return;
    // The coin thresholds are compared with the whole balance, not with the amount just gained.
    const double coins = GameDataTables::Instance->get_Coins();
    const auto balanceReaches = [coins](int threshold) { return coins >= static_cast<double>(threshold); };
    // Taps are counted only while their achievement is locked. With a required amount of 100 and
    // 99 stored, this tap writes 100 and unlocks it; later taps no longer write the preference.
    if (reason == CurrencyReason::StageTap && !IsUnlocked(TapsId)) {
        const int taps = get_TapCounter() + 1;
        PlayerPrefs::SetInt(PrefKeys::AchievementTapCounter, taps);
        Check(TapsId, [taps](int threshold) { return taps >= threshold; });
    }
    Check(CoinsLowId, balanceReaches);
    if (reason == CurrencyReason::BonusReward) CountBonus();
    Check(CoinsHighId, balanceReaches);
    // Reaches its amount only while the highest item id is 0, so the balance alone is not enough.
    if (PlayerProgress::get_HighestItemId() == 0) Check(NoItemsId, balanceReaches);
}

// The amount is ignored; only a bonus reward matters, and it goes to the same counter as bonuses
// paid in coins.
void AchievementTracker::OnPremiumCurrencyChanged(int, CurrencyReason reason) {
    if (indexed_ && reason == CurrencyReason::BonusReward) CountBonus();
}

// Stops counting once unlocked, and stores the new total before testing it, so progress short of
// the amount is kept.
void AchievementTracker::CountBonus() {
    if (IsUnlocked(BonusesId)) return;
    const int bonuses = get_BonusCounter() + 1;
    PlayerPrefs::SetInt(PrefKeys::AchievementBonusCounter, bonuses);
    Check(BonusesId, [bonuses](int threshold) { return bonuses >= threshold; });
}

void AchievementTracker::OnItemBought(int itemId) {
    if (!indexed_) return;
    const int level = PlayerProgress::GetItemLevel(itemId);
    // The item's id doubles as the achievement's id. If row 3 holds 10, buying item 3 up to level
    // 10 unlocks achievement 3.
    Check(itemId, [level](int threshold) { return level >= threshold; });
    // The bought item's level is tested first, which spares the walk over all items when that one
    // is still too low.
    const auto everyItemAt = [this, level](int threshold) { return level >= threshold && AllItemsAtLeast(threshold); };
    // The high achievement is considered only after the low one is unlocked, so a single purchase
    // unlocks at most one of the two.
    if (!IsUnlocked(AllItemsLowId))
        Check(AllItemsLowId, everyItemAt);
    else
        Check(AllItemsHighId, everyItemAt);
}

// Only the level equal to the stage count qualifies. The test ignores the amount, yet the table
// must still have a row for this id, because Check looks it up first.
void AchievementTracker::OnStageUpgraded(int level) {
    if (indexed_ && level == GameDataTables::Instance->get_StageCount()) Check(LastStageId, [](int) { return true; });
}

void AchievementTracker::OnRestarted() {
    if (!indexed_) return;
    const int restarts = PlayerProgress::get_RestartCount();
    Check(RestartsId, [restarts](int threshold) { return restarts >= threshold; });
}

void AchievementTracker::OnSecondTick() {
    if (!indexed_) return;
    // The draw sits inside the test, so it happens once per tick while the achievement is locked
    // and not at all afterwards.
    Check(LuckId, [](int threshold) { return engine::Random::Range(0, threshold) == LuckyDraw; });
    // Without an economy manager the speed counts as 0 taps.
    const int tapsPerSecond = EconomyManager::Instance ? EconomyManager::Instance->get_TapsPerSecond() : 0;
    Check(TapSpeedId, [tapsPerSecond](int threshold) { return tapsPerSecond >= threshold; });
}
