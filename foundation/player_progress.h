// The player's progress in the preference store: currencies, stage and rank levels, item
// levels, characters by tier and restarts. Every value is read on each access and written at
// once on each change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class PlayerProgress {
public:
    // What the coin balance and the waiting offline earnings read as before anything is saved.
    static constexpr const char* DefaultNumberText = "0";

    // Stored amounts are number texts in the invariant culture, whatever the player's locale:
    // the general form with at most 15 significant digits, plain below 1E+15 ("100000",
    // "120000000") and in exponent form above ("1.23456789012346E+20").
    static std::string FormatStoredNumber(double value);
    // The number a stored text holds, or nothing when it is not a number. Reads every form
    // stored so far ("1E+05" too), with white space, a sign and group separators.
    static std::optional<double> ParseStoredNumber(std::string_view text);

    static std::string get_CoinsText();
    static void set_CoinsText(std::string_view value);
    static int get_PremiumCurrency();
    // Stores max(0, value).
    static void set_PremiumCurrency(int value);
    static std::string get_PlayerName();
    static void set_PlayerName(std::string_view value);
    static int get_StageLevel();  // 1 until set
    static void set_StageLevel(int value);
    static int get_RankLevel();  // 1 until set
    static void set_RankLevel(int value);

    // The highest item id with a level above 0; 0 when none.
    static int get_HighestItemId();
    static void set_HighestItemId(int value);
    // Levels bought of an item; item 0 always answers 1 without reading the store.
    static int GetItemLevel(int id);
    static void AddItemLevels(int id, int count);
    static void RaiseItemLevel(int id);
    static void LowerHighestItemLevel();
    // The highest id from the highest item id down to 1 whose level is at least 1; 0 if none.
    static int FindHighestOwnedItem();
    // Deletes the levels of ids 1 to the highest item id, then stores 0 as the highest id.
    static void DeleteItemLevels();

    static bool get_HasOfflineEarnings();
    static void set_HasOfflineEarnings(bool value);
    static std::string get_OfflineEarningsText();
    static void set_OfflineEarningsText(std::string_view value);
    static int get_RestartCount();
    static void set_RestartCount(int value);
    static int get_CapacityOffset();
    static void set_CapacityOffset(int value);
    static int get_DailyGiftAmount();  // -1 until set
    static void set_DailyGiftAmount(int value);
    static int get_ScriptedGoalIndex();  // -1 once every scripted goal is done
    static void set_ScriptedGoalIndex(int value);

    // Characters: gained in this run, and kept from earlier runs, by tier.
    static int get_HighestTier();
    static void set_HighestTier(int value);
    static int get_KeptHighestTier();
    static void set_KeptHighestTier(int value);
    static int get_RunCharacters();
    static void set_RunCharacters(int value);
    static int get_KeptCharacters();
    static void set_KeptCharacters(int value);
    // Tier 0 (the lead) always answers 1 without reading the store.
    static int GetRunTierCount(int tier);
    // Tier 0 always answers 0.
    static int GetKeptTierCount(int tier);
    // Adds count to the kept count of the tier (it does not replace it).
    static void SetKeptTierCount(int tier, int count);
    static void DeleteRunTierCounts();
    // Tier 0 gives 1; other tiers the run count plus the kept count.
    static int GetCharacterCount(int tier);
    static int get_TotalCharacters();
    // One more character of the tier in this run; while the player is logged in to the social
    // service and online, the all-time total (run plus kept characters) is posted as the score.
    static void AddCharacter(int tier);

    // One choice per stage-presentation slot, by the slot's name; 0 until set.
    static int GetStageSlotChoice(std::string_view slotName);
    static void SetStageSlotChoice(std::string_view slotName, int value);

    // Back to stage and rank 1 and no items. A restart from the restart threshold on counts
    // and keeps the run's characters; below it they are lost.
    static void Restart();
};
