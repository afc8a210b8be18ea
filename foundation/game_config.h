// Settings, flags and fixed configuration values of the game. Stored values are read from the
// preference store on every access and written to it at once on every change; nothing is
// cached. A flag is stored as the int 1 or 0 and reads true only for a stored 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class GameConfig {
public:
    // Highest item id a restart needs in order to count.
    static constexpr int RestartThreshold = 10;
    // Item levels at which a finished wheel spin adds a character.
    static constexpr std::array<int, 6> CharacterLevels = {1, 5, 15, 30, 50, 100};
    // The most characters the crowd shows, by min(restart count, 3).
    static constexpr std::array<int, 4> CharacterCaps = {10, 15, 20, 25};

    // The catalogue link is this prefix, the store country code and this suffix.
    static constexpr const char* CatalogLinkPrefix = "https://store.beatwheel.example/";
    static constexpr const char* CatalogLinkSuffix = "/music";

    static bool get_TutorialActive();  // true on a first launch
    static void set_TutorialActive(bool value);
    static bool get_TutorialCheckpoint();
    static void set_TutorialCheckpoint(bool value);
    static bool get_ReloadPending();
    static void set_ReloadPending(bool value);
    static bool get_LinkPromptShown();
    static void set_LinkPromptShown(bool value);
    static bool get_IncomeDoubled();
    static void set_IncomeDoubled(bool value);

    static int get_CapacityLimit();  // 25 until set
    static void set_CapacityLimit(int value);
    static int get_RewardMax();
    // Stores the larger of amount and the stored maximum.
    static void RaiseRewardMax(int amount);
    static int get_WheelStage();
    static void set_WheelStage(int value);
    static int get_LayoutIndex();
    static void set_LayoutIndex(int value);
    // One float per caller-given name (the navigator's scroll offsets), -300 until set.
    static float GetNamedFloat(std::string_view name);
    static void SetNamedFloat(std::string_view name, float value);

    // On/off settings: the int the caller gives (1 on, 0 off), 1 until set. Switching the music
    // off stops the music player.
    static int get_MusicOn();
    static void set_MusicOn(int value);
    static int get_SoundOn();
    static void set_SoundOn(int value);
    static int get_NotificationsOn();
    static void set_NotificationsOn(int value);

    // Chosen stage skin ids: A the second skin category (4), B the third (-1: none), C the
    // first (3).
    static int get_StageSkinChoiceA();
    static void set_StageSkinChoiceA(int value);
    static int get_StageSkinChoiceB();
    static void set_StageSkinChoiceB(int value);
    static int get_StageSkinChoiceC();
    static void set_StageSkinChoiceC(int value);
    static void SetStageSkinChoiceAToZero();
    static void SetStageSkinChoiceBToOne();
    static void SetStageSkinChoiceCToTwo();

    // Rows of the wheel-item list: 15 unless the store holds another number.
    static int get_ItemListCount();

    static std::string get_StoredNote();
    static void set_StoredNote(std::string_view value);
    static int get_StoredNumber();
    static void set_StoredNumber(int value);

    // The catalogue link for the store country that the store-country bridge holds.
    static std::string GetCatalogLink();

    // True unless the engine reports the internet as not reachable.
    static bool get_IsOnline();

    // The process-wide low-memory flag: false at start, set by the memory warning.
    static bool get_Busy();
    static void set_Busy(bool value);

    // The texts of the seven data tables, JSON text assets at these resource paths. A missing
    // asset throws NullReferenceError.
    static constexpr const char* ProgressTablePath = "data/progress";
    static constexpr const char* GoalTablePath = "data/goals";
    static constexpr const char* StoreTablePath = "data/store";
    static constexpr const char* RewardTablePath = "data/rewards";
    static constexpr const char* StageSkinTablePath = "data/stage_skins";
    static constexpr const char* ScriptedGoalTablePath = "data/scripted_goals";
    static constexpr const char* KeyedTextTablePath = "data/keyed_texts";
    static std::string get_ProgressTableText();
    static std::string get_GoalTableText();
    static std::string get_StoreTableText();
    static std::string get_RewardTableText();
    static std::string get_StageSkinTableText();
    static std::string get_ScriptedGoalTableText();
    static std::string get_KeyedTextTableText();

    // A 64-bit value (Unix seconds) under `key`, kept as invariant decimal text so that no
    // stored time overflows. A value stored as an int reads back too.
    static std::int64_t GetStoredInt64(std::string_view key, std::int64_t defaultValue);
    static void SetStoredInt64(std::string_view key, std::int64_t value);
};
