// The coin arithmetic of GameDataTables: derived incomes, prices and targets, purchases,
// offline earnings and the weighted reward draw.
#include "foundation/game_data_tables.h"

#include "engine/runtime/rounding.h"
#include "foundation/game_config.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// A stored amount: none when the text is not a number (a non-finite value counts as none, so
// a damaged text can never make the balance NaN or infinite).
std::optional<double> ParseAmount(const std::string& text) {
    std::optional<double> value = PlayerProgress::ParseStoredNumber(text);
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<double> StoredOfflineEarnings() { return ParseAmount(PlayerProgress::get_OfflineEarningsText()); }

// The premium balance plus a change, kept inside the int range.
int PremiumAfter(std::int64_t change) {
    // The sum is formed in 64 bits and clamped afterwards: 2,147,483,600 plus 100 stays at
    // 2,147,483,647 instead of wrapping to a negative balance.
    return engine::ClampToInt32(static_cast<std::int64_t>(PlayerProgress::get_PremiumCurrency()) + change);
}

float Ratio(double coins, double target) {
    // Tested before dividing, so a target of 0, which means no stage or rank is left, gives 1 for
    // any balance from 0 up and never 0/0. Otherwise 30 coins towards 120 give 0.25.
    if (coins >= target) return 1.0f;
    return static_cast<float>(coins / target);
}

}  // namespace

// ---- Start-up derivations --------------------------------------------------------------------

void GameDataTables::ComputeMultipliers() {
    idleBoost = 1.0;
    tapBoost = 1.0;
    // The income multipliers are not reset: they hold 1 from construction and are derived once.
    if (GameConfig::get_IncomeDoubled()) ApplyIncomeDoubling();
    // Multiplies what is already there: doubling with 2 restarts gives 1 * 2 * 3 = 6. A second
    // call on the same object would make that 36, so call it once.
    const double restarts = static_cast<double>(PlayerProgress::get_RestartCount()) + 1.0;
    itemIncomeMultiplier *= restarts;
    stageIncomeMultiplier *= restarts;
}

void GameDataTables::ComputeItemPrices() {
    step_.what = "item prices";
    // Starts from 0 so that the method can run again without counting items twice.
    itemIncome = 0.0;
    itemPrices_ = engine::Dictionary<int, double>();
    for (const auto& [id, item] : items_) {
        const int level = PlayerProgress::GetItemLevel(id);
        // This is the price of the next level, so items at level 0 have one too, though they add
        // no income. An item at level 3 with 5 per level adds 15.
        itemPrices_.Add(item.get_Id(), item.PriceAtLevel(level));
        itemIncome += static_cast<double>(level) * item.get_IncomePerLevel();
    }
}

void GameDataTables::ComputeStageIncome() {
    step_.what = "the stage income up to the saved stage level";
    stageIncome = 0.0;
    const int level = PlayerProgress::get_StageLevel();
    // The saved level is the number of completed stages: level 3 sums rows 0, 1 and 2, and row 3
    // then supplies the target. The level must not exceed the number of rows.
    for (int i = 0; i < level; ++i) stageIncome += stages_[i].get_Income();
    UpdateStageTarget();
}

void GameDataTables::ComputeRankCapacity() {
    step_.what = "the offline capacity up to the saved rank level";
    // The cap is the sum over completed ranks, so at rank level 0 it is 0 and
    // AccrueOfflineEarnings can store no more than 0.
    offlineCap = 0.0;
    const int level = PlayerProgress::get_RankLevel();
    for (int i = 0; i < level; ++i) offlineCap += ranks_[i].get_Capacity();
    UpdateRankTarget();
}

// A missing or damaged amount starts the balance at 0.
void GameDataTables::LoadCoins() { coins = ParseAmount(PlayerProgress::get_CoinsText()).value_or(0.0); }

void GameDataTables::UpdateItemPrice(int id) {
    const WheelItemRecord& item = items_.At(id);
    // Reads the saved level, so it must be called after the level has changed, not before.
    itemPrices_.Set(item.get_Id(), item.PriceAtLevel(PlayerProgress::GetItemLevel(id)));
}

void GameDataTables::UpdateStageTarget() {
    const int level = PlayerProgress::get_StageLevel();
    // After the last stage there is no row to read; the 0 makes get_StageProgress report full.
    stageTarget = level == stageCount ? 0.0 : stages_[level].get_Cost();
}

void GameDataTables::UpdateRankTarget() {
    const int level = PlayerProgress::get_RankLevel();
    rankTarget = level == rankCount ? 0.0 : ranks_[level].get_Cost();
}

// ---- Getters -------------------------------------------------------------------------------

void GameDataTables::set_Coins(double value) { coins = std::max(0.0, value); }

float GameDataTables::GetItemAffordRatio(int id) const { return Ratio(coins, GetItemPrice(id)); }

float GameDataTables::get_StageProgress() const { return Ratio(coins, stageTarget); }

float GameDataTables::get_RankProgress() const { return Ratio(coins, rankTarget); }

int GameDataTables::SecondsUntilOfflineCapFull() const {
    const double income = itemIncome * itemIncomeMultiplier;
    // Written as a negated test so that NaN is caught as well, which income <= 0.0 would let
    // through. The -1 means the cap is never reached.
    if (!(income > 0.0)) return -1;
    const std::optional<double> stored = StoredOfflineEarnings();
    // A cap of 5000 with 2000 stored leaves 3000, which at 10 coins a second takes 300 seconds.
    const double missing = stored ? offlineCap - *stored : offlineCap;
    // A large capacity over a small income can exceed the int range: clamp, don't wrap.
    return engine::ClampToInt32(missing / income);
}

// ---- Balance changes -----------------------------------------------------------------------

double GameDataTables::AddStageIncome() {
    const double amount = get_BoostedStageIncome();
    coins = std::max(0.0, coins + amount);
    return amount;
}

double GameDataTables::AddIncomeForSeconds(float seconds) {
    // At least one coin a second is paid, so a player without items still gains: 30 seconds give
    // 30 coins. The tick and offline earnings have no such floor here.
    const double amount = static_cast<double>(seconds) * std::max(1.0, itemIncome * itemIncomeMultiplier);
    coins = std::max(0.0, coins + amount);
    return amount;
}

double GameDataTables::AddItemIncomeTick() {
    const double amount = get_ItemIncomePerTick();
    coins = std::max(0.0, coins + amount);
    return amount;
}

double GameDataTables::SpendCoinFraction(double fraction) {
    const double amount = coins * fraction;
    coins = std::max(0.0, coins - amount);
    // Negative, to match the change in balance as the Add methods do: a quarter of 200 coins
    // leaves 150 and returns -50.
    return -amount;
}

void GameDataTables::AddPremiumCurrency(int amount) { PlayerProgress::set_PremiumCurrency(PremiumAfter(amount)); }

void GameDataTables::ApplyIncomeDoubling() {
    // Each call doubles again, so call it once per game session. It does not store the flag;
    // without GameConfig's IncomeDoubled set, the doubling is gone at the next start.
    itemIncomeMultiplier *= 2.0;
    stageIncomeMultiplier *= 2.0;
    incomeFactor = 2;
}

bool GameDataTables::TryBuyItem(int id, double& price) {
    const WheelItemRecord& item = items_.At(id);
    // Set before the test, so the caller learns the price of a refused purchase too. The copy also
    // keeps the price paid, since UpdateItemPrice replaces the table entry.
    price = itemPrices_.At(id);
    // An exact balance is enough: 100 coins buy an item at 100 and leave 0.
    if (price > coins) return false;
    coins = std::max(0.0, coins - price);
    // Adds one level's income, which keeps the running total equal to what ComputeItemPrices would
    // sum up from the saved levels.
    itemIncome += item.get_IncomePerLevel();
    PlayerProgress::RaiseItemLevel(id);
    UpdateItemPrice(id);
    return true;
}

bool GameDataTables::TryCompleteStage(double& cost) {
    const int level = PlayerProgress::get_StageLevel();
    // The row at the saved level is the next stage to complete, so a call is valid only while the
    // level is below stageCount.
    const StageRecord& row = stages_[level];
    cost = row.get_Cost();
    if (cost > coins) return false;
    coins = std::max(0.0, coins - cost);
    stageIncome += row.get_Income();
    // Saved before UpdateStageTarget, which reads the level back to find the next cost.
    PlayerProgress::set_StageLevel(level + 1);
    UpdateStageTarget();
    return true;
}

bool GameDataTables::TryCompleteRank(double& cost) {
    const int level = PlayerProgress::get_RankLevel();
    // As with stages, valid only while the level is below rankCount.
    const RankRecord& row = ranks_[level];
    cost = row.get_Cost();
    if (cost > coins) return false;
    coins = std::max(0.0, coins - cost);
    // Raises the cap for later accruals; earnings already stored stay as they are.
    offlineCap += row.get_Capacity();
    PlayerProgress::set_RankLevel(level + 1);
    UpdateRankTarget();
    return true;
}

bool GameDataTables::TryBuyCoins(int index, double& coinsGained) {
    // The index is the position in the store list, not an id.
    const StoreEntryRecord& offer = storeEntries_[index];
    const int cost = offer.get_PremiumPrice();
    if (cost > PlayerProgress::get_PremiumCurrency()) {
        coinsGained = 0.0;
        return false;
    }
    // The offer's amount counts seconds of income, with the same floor as AddIncomeForSeconds:
    // 3600 at 2 coins a second gives 7200, and without income 3600.
    coinsGained = std::max(1.0, itemIncome * itemIncomeMultiplier) * static_cast<double>(offer.get_Amount());
    coins = std::max(0.0, coins + coinsGained);
    // Widened before the minus sign, so the negation cannot overflow.
    PlayerProgress::set_PremiumCurrency(PremiumAfter(-static_cast<std::int64_t>(cost)));
    return true;
}

void GameDataTables::RemoveTopItemLevel() {
    const int highest = PlayerProgress::get_HighestItemId();
    // 0 means that no item is owned, so there is no level to take.
    if (highest == 0) return;
    // The id was read first because lowering can change which item is highest: if item 7 loses its
    // only level, the income and price to correct are still those of item 7.
    PlayerProgress::LowerHighestItemLevel();
    itemIncome -= items_.At(highest).get_IncomePerLevel();
    UpdateItemPrice(highest);
}

// ---- Offline earnings ----------------------------------------------------------------------

void GameDataTables::AccrueOfflineEarnings(int seconds) {
    const double income = itemIncome * itemIncomeMultiplier;
    // Leaves before anything is stored, so a player without income is not marked as having
    // earnings.
    if (!(income > 0.0)) return;
    const double earned = static_cast<double>(seconds) * income;
    const std::optional<double> stored = StoredOfflineEarnings();
    // Adds to what is waiting, then caps, then rounds: 900 stored plus 200 seconds at 2 coins is
    // 1300, and a cap of 1000 stores 1000. An unreadable stored amount counts as nothing.
    const double value = engine::RoundHalfEven(std::min(stored ? *stored + earned : earned, offlineCap));
    PlayerProgress::set_OfflineEarningsText(PlayerProgress::FormatStoredNumber(value));
    PlayerProgress::set_HasOfflineEarnings(true);
}

double GameDataTables::CollectOfflineEarnings() {
    const std::optional<double> stored = StoredOfflineEarnings();
    if (!stored) return 0.0;
    // Works from the value read above, so the amount can still be returned after the stored text
    // is reset.
    coins = std::max(0.0, coins + *stored);
    PlayerProgress::set_HasOfflineEarnings(false);
    PlayerProgress::set_OfflineEarningsText(PlayerProgress::DefaultNumberText);
    return *stored;
}

// ---- The reward draw -----------------------------------------------------------------------

int GameDataTables::PickReward(int category, bool useAlternative) const {
    // Only chooses an id; nothing is granted or saved here, so the caller has to apply the reward.
    std::vector<WeightedChoice> choices;
    const auto add = [&choices](const auto& list, std::optional<int> leftOut, bool alternative) {
        for (const auto& reward : list) {
            // The row is dropped from the draw altogether, so its weight plays no part and the
            // others share the whole chance.
            if (leftOut && reward->get_Id() == *leftOut) continue;
            choices.emplace_back(reward->get_Id(), reward->GetWeight(alternative));
        }
    };
    constexpr std::optional<int> kNone;
    switch (category) {
        case 4:
            // The loss of an item level is not offered while no item is owned; past stage 24
            // the offer's rows weigh by their alternative weights.
            add(rewardsA_, PlayerProgress::get_HighestItemId() == 0 ? std::optional<int>(8) : kNone,
                PlayerProgress::get_StageLevel() > 24 || useAlternative);
            break;
        case 5:
            // Once the capacity offset reaches the limit, 25 unless stored otherwise, reward 14 is
            // no longer drawn.
            add(rewardsB_, PlayerProgress::get_CapacityOffset() >= GameConfig::get_CapacityLimit() ? std::optional<int>(14) : kNone,
                false);
            break;
        // Reward 31 is left out of this list whatever the player's state. The caller's choice of
        // alternative weights counts only for categories 4 and 7.
        case 6: add(rewardsF_, 31, false); break;
        case 7: add(rewardsC_, kNone, useAlternative); break;
        case 8: add(rewardsD_, kNone, false); break;
        case 9: add(rewardsE_, kNone, false); break;
        default: break;  // an empty list: the pick below fails
    }
    return NumberUtil::WeightedPick(choices, false);
}
