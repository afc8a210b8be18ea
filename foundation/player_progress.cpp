/*
 * Reads and writes the player's saved progress, with engine preferences as the only store: getters
 * look a value up and supply a default, setters write it back, and nothing is cached here. Item
 * levels and character counts are stored under a prefix plus a number, and a separate "highest"
 * value bounds the loops that search or delete them, so it has to be raised whenever a higher
 * number is written. Character counts exist twice, for the current run and as kept totals. Restart
 * moves the run's counts into the kept ones, if the run got far enough, before it erases the run.
 */
#include "foundation/player_progress.h"

#include "engine/prefs/player_prefs.h"
#include "engine/runtime/number_text.h"
#include "foundation/game_config.h"
#include "foundation/pref_keys.h"
#include "platform/kits/social.h"
#include "services/facebook_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using engine::PlayerPrefs;

namespace {

std::string Key(const char* prefix, int n) { return std::string(prefix) + engine::FormatInt32(n); }

int GetInt(const char* key, int defaultValue) { return PlayerPrefs::GetInt(key, defaultValue); }
void SetInt(const char* key, int value) { PlayerPrefs::SetInt(key, value); }

// Counters saturate instead of wrapping past the int range.
int Add(int a, int b) {
    // Widened to 64 bits before adding, because an int sum past the range is undefined behaviour:
    // the largest int plus 1 stays the largest int.
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

std::string PlayerProgress::FormatStoredNumber(double value) {
    // The invariant culture keeps stored numbers independent of the player's language: text saved
    // where the decimal separator is a comma still parses where it is a point.
    return engine::FormatDouble(value, engine::Culture::Invariant());
}

std::optional<double> PlayerProgress::ParseStoredNumber(std::string_view text) {
    double value = 0.0;
    // An empty result means unreadable text, which callers can tell apart from a stored zero.
    if (!engine::TryParseDouble(text, value)) return std::nullopt;
    return value;
}

// Coins are kept as text, so amounts beyond the int range fit. The text is returned as stored;
// ParseStoredNumber turns it into a number.
std::string PlayerProgress::get_CoinsText() { return PlayerPrefs::GetString(PrefKeys::Coins, DefaultNumberText); }
void PlayerProgress::set_CoinsText(std::string_view value) { PlayerPrefs::SetString(PrefKeys::Coins, value); }
int PlayerProgress::get_PremiumCurrency() { return GetInt(PrefKeys::PremiumCurrency, 0); }
// A negative balance is stored as 0 without any signal, so whether the player can afford something
// has to be checked before subtracting.
void PlayerProgress::set_PremiumCurrency(int value) { SetInt(PrefKeys::PremiumCurrency, std::max(0, value)); }
std::string PlayerProgress::get_PlayerName() { return PlayerPrefs::GetString(PrefKeys::PlayerName, ""); }
void PlayerProgress::set_PlayerName(std::string_view value) { PlayerPrefs::SetString(PrefKeys::PlayerName, value); }
int PlayerProgress::get_StageLevel() { return GetInt(PrefKeys::StageLevel, 1); }
void PlayerProgress::set_StageLevel(int value) { SetInt(PrefKeys::StageLevel, value); }
int PlayerProgress::get_RankLevel() { return GetInt(PrefKeys::RankLevel, 1); }
void PlayerProgress::set_RankLevel(int value) { SetInt(PrefKeys::RankLevel, value); }

// ---- Items ----

int PlayerProgress::get_HighestItemId() { return GetInt(PrefKeys::HighestItemId, 0); }
void PlayerProgress::set_HighestItemId(int value) { SetInt(PrefKeys::HighestItemId, value); }

int PlayerProgress::GetItemLevel(int id) {
    // Item 0 counts as owned at level 1 whatever is stored, and the highest-item search stops
    // above it.
    if (id == 0) return 1;
    return PlayerPrefs::GetInt(Key(PrefKeys::ItemLevelPrefix, id), 0);
}

void PlayerProgress::AddItemLevels(int id, int count) {
    // An id above the highest would be missed by FindHighestOwnedItem and would survive
    // DeleteItemLevels.
    if (get_HighestItemId() < id) set_HighestItemId(id);
    PlayerPrefs::SetInt(Key(PrefKeys::ItemLevelPrefix, id), Add(GetItemLevel(id), count));
}

void PlayerProgress::RaiseItemLevel(int id) { AddItemLevels(id, 1); }

void PlayerProgress::LowerHighestItemLevel() {
    int h = get_HighestItemId();
    if (h < 1) return;
    int level = Add(GetItemLevel(h), -1);
    // Stored before the search below, which starts at this same item and reads its level back;
    // otherwise it would find the item still owned.
    PlayerPrefs::SetInt(Key(PrefKeys::ItemLevelPrefix, h), level);
    // Gaps are skipped: with items 1 and 4 owned, losing the last level of 4 tries 4, 3 and 2,
    // then settles on 1.
    if (level == 0) set_HighestItemId(FindHighestOwnedItem());
}

int PlayerProgress::FindHighestOwnedItem() {
    for (int id = get_HighestItemId(); id >= 1; --id) {
        if (GetItemLevel(id) >= 1) return id;
    }
    return 0;
}

void PlayerProgress::DeleteItemLevels() {
    int h = get_HighestItemId();
    for (int id = 1; id <= h; ++id) PlayerPrefs::DeleteKey(Key(PrefKeys::ItemLevelPrefix, id));
    // Reset last, since it is the bound of the loop above; later ids could no longer be found once
    // it is 0.
    set_HighestItemId(0);
}

// ---- Offline earnings, restarts and the rest ----

bool PlayerProgress::get_HasOfflineEarnings() { return GetInt(PrefKeys::HasOfflineEarnings, 0) == 1; }
void PlayerProgress::set_HasOfflineEarnings(bool value) { SetInt(PrefKeys::HasOfflineEarnings, value ? 1 : 0); }
std::string PlayerProgress::get_OfflineEarningsText() {
    return PlayerPrefs::GetString(PrefKeys::OfflineEarnings, DefaultNumberText);
}
void PlayerProgress::set_OfflineEarningsText(std::string_view value) {
    PlayerPrefs::SetString(PrefKeys::OfflineEarnings, value);
}
int PlayerProgress::get_RestartCount() { return GetInt(PrefKeys::RestartCount, 0); }
void PlayerProgress::set_RestartCount(int value) { SetInt(PrefKeys::RestartCount, value); }
int PlayerProgress::get_CapacityOffset() { return GetInt(PrefKeys::CapacityOffset, 0); }
void PlayerProgress::set_CapacityOffset(int value) { SetInt(PrefKeys::CapacityOffset, value); }
// The default of -1 tells "nothing stored yet" from a stored amount of 0.
int PlayerProgress::get_DailyGiftAmount() { return GetInt(PrefKeys::DailyGiftAmount, -1); }
void PlayerProgress::set_DailyGiftAmount(int value) { SetInt(PrefKeys::DailyGiftAmount, value); }
int PlayerProgress::get_ScriptedGoalIndex() { return GetInt(PrefKeys::ScriptedGoalIndex, 0); }
void PlayerProgress::set_ScriptedGoalIndex(int value) { SetInt(PrefKeys::ScriptedGoalIndex, value); }

// ---- Characters ----

int PlayerProgress::get_HighestTier() { return GetInt(PrefKeys::HighestTier, 0); }
void PlayerProgress::set_HighestTier(int value) { SetInt(PrefKeys::HighestTier, value); }
int PlayerProgress::get_KeptHighestTier() { return GetInt(PrefKeys::KeptHighestTier, 0); }
void PlayerProgress::set_KeptHighestTier(int value) { SetInt(PrefKeys::KeptHighestTier, value); }
int PlayerProgress::get_RunCharacters() { return GetInt(PrefKeys::RunCharacters, 0); }
void PlayerProgress::set_RunCharacters(int value) { SetInt(PrefKeys::RunCharacters, value); }
int PlayerProgress::get_KeptCharacters() { return GetInt(PrefKeys::KeptCharacters, 0); }
void PlayerProgress::set_KeptCharacters(int value) { SetInt(PrefKeys::KeptCharacters, value); }

int PlayerProgress::GetRunTierCount(int tier) {
    if (tier == 0) return 1;
    return PlayerPrefs::GetInt(Key(PrefKeys::RunTierCountPrefix, tier), 0);
}

int PlayerProgress::GetKeptTierCount(int tier) {
    // Tier 0 counts as 1 in the run and 0 here, which agrees with the single one GetCharacterCount
    // reports.
    if (tier == 0) return 0;
    return PlayerPrefs::GetInt(Key(PrefKeys::KeptTierCountPrefix, tier), 0);
}

void PlayerProgress::SetKeptTierCount(int tier, int count) {
    if (get_KeptHighestTier() < tier) set_KeptHighestTier(tier);
    // The count is added to the stored one, not put in its place: 3 kept and a count of 2 give 5,
    // so calling this twice for the same run counts it twice.
    PlayerPrefs::SetInt(Key(PrefKeys::KeptTierCountPrefix, tier), Add(GetKeptTierCount(tier), count));
}

void PlayerProgress::DeleteRunTierCounts() {
    int highest = get_HighestTier();
    for (int tier = 1; tier <= highest; ++tier) PlayerPrefs::DeleteKey(Key(PrefKeys::RunTierCountPrefix, tier));
    // As with items, the bound goes back to 0 after the keys are deleted.
    set_HighestTier(0);
}

int PlayerProgress::GetCharacterCount(int tier) {
    if (tier == 0) return 1;
    return Add(GetRunTierCount(tier), GetKeptTierCount(tier));
}

int PlayerProgress::get_TotalCharacters() { return Add(get_RunCharacters(), get_KeptCharacters()); }

void PlayerProgress::AddCharacter(int tier) {
    // Raised before the score is posted, so the posted total includes the new character.
    set_RunCharacters(Add(get_RunCharacters(), 1));
    // The social leaderboard shows the all-time total.
    if (platform::SocialKit::get_IsLoggedIn() && GameConfig::get_IsOnline())
        FacebookManager::PostScore(get_TotalCharacters());
    // Keeps the bound at or above the tier written next, so that Restart and DeleteRunTierCounts
    // reach it.
    if (get_HighestTier() < tier) set_HighestTier(tier);
    PlayerPrefs::SetInt(Key(PrefKeys::RunTierCountPrefix, tier), Add(GetRunTierCount(tier), 1));
}

int PlayerProgress::GetStageSlotChoice(std::string_view slotName) {
    // 0 is what a slot without a stored choice reports.
    return PlayerPrefs::GetInt(std::string(PrefKeys::StageSlotPrefix) + std::string(slotName), 0);
}

void PlayerProgress::SetStageSlotChoice(std::string_view slotName, int value) {
    PlayerPrefs::SetInt(std::string(PrefKeys::StageSlotPrefix) + std::string(slotName), value);
}

void PlayerProgress::Restart() {
    set_StageLevel(1);
    set_RankLevel(1);
    GameConfig::set_WheelStage(0);
    // Tested before the item levels are deleted below, which sets the highest item to 0. A run
    // short of the threshold is not counted as a restart and its characters are dropped rather
    // than kept.
    if (get_HighestItemId() >= GameConfig::RestartThreshold) {
        set_RestartCount(Add(get_RestartCount(), 1));
        int tiers = std::max(get_HighestTier(), get_KeptHighestTier());
        // Has to come before DeleteRunTierCounts, while the run's counts still exist. Tiers
        // without run characters add 0.
        for (int tier = 1; tier <= tiers; ++tier) SetKeptTierCount(tier, GetRunTierCount(tier));
        set_KeptCharacters(Add(get_KeptCharacters(), get_RunCharacters()));
    }
    // The run is cleared on both paths, after its counts have been used. Coins, premium currency
    // and the player's name are not touched here.
    set_RunCharacters(0);
    DeleteRunTierCounts();
    DeleteItemLevels();
}
