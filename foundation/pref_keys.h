// Every key the game uses in the preference store, in one place, so that no two values can
// share a key by accident. The texts are stored on players' devices: never change one.
// Families of values append a suffix to a prefix (an item id, a character tier, a slot name, a
// screen name).
#pragma once

namespace PrefKeys {

// ---- Settings and flags (GameConfig) ----
inline constexpr const char* TutorialActive = "cfg.tutorial_active";
inline constexpr const char* TutorialCheckpoint = "cfg.tutorial_checkpoint";
inline constexpr const char* ReloadPending = "cfg.reload_pending";
inline constexpr const char* LinkPromptShown = "cfg.link_prompt_shown";
inline constexpr const char* IncomeDoubled = "cfg.income_doubled";
inline constexpr const char* CapacityLimit = "cfg.capacity_limit";
inline constexpr const char* RewardMax = "cfg.reward_max";
inline constexpr const char* WheelStage = "cfg.wheel_stage";
inline constexpr const char* LayoutIndex = "cfg.layout_index";
inline constexpr const char* NamedFloatPrefix = "cfg.offset.";  // + a caller-given name
inline constexpr const char* MusicOn = "cfg.music_on";
inline constexpr const char* SoundOn = "cfg.sound_on";
inline constexpr const char* NotificationsOn = "cfg.notifications_on";
inline constexpr const char* StageSkinChoiceA = "cfg.stage_skin_a";
inline constexpr const char* StageSkinChoiceB = "cfg.stage_skin_b";
inline constexpr const char* StageSkinChoiceC = "cfg.stage_skin_c";
inline constexpr const char* ItemListCount = "cfg.item_list_count";
inline constexpr const char* StoredNote = "cfg.note";
inline constexpr const char* StoredNumber = "cfg.number";

// ---- Progress (PlayerProgress) ----
inline constexpr const char* Coins = "progress.coins";
inline constexpr const char* PremiumCurrency = "progress.premium";
inline constexpr const char* PlayerName = "progress.player_name";
inline constexpr const char* StageLevel = "progress.stage_level";
inline constexpr const char* RankLevel = "progress.rank_level";
inline constexpr const char* HighestItemId = "progress.highest_item";
inline constexpr const char* ItemLevelPrefix = "progress.item_level.";  // + item id
inline constexpr const char* HasOfflineEarnings = "progress.offline_waiting";
inline constexpr const char* OfflineEarnings = "progress.offline_amount";
inline constexpr const char* RestartCount = "progress.restarts";
inline constexpr const char* CapacityOffset = "progress.capacity_offset";
inline constexpr const char* DailyGiftAmount = "progress.daily_gift";
inline constexpr const char* ScriptedGoalIndex = "progress.scripted_goal";
inline constexpr const char* HighestTier = "progress.highest_tier";
inline constexpr const char* KeptHighestTier = "progress.kept_highest_tier";
inline constexpr const char* RunCharacters = "progress.run_characters";
inline constexpr const char* KeptCharacters = "progress.kept_characters";
inline constexpr const char* RunTierCountPrefix = "progress.run_tier.";    // + tier
inline constexpr const char* KeptTierCountPrefix = "progress.kept_tier.";  // + tier
inline constexpr const char* StageSlotPrefix = "progress.stage_slot.";     // + slot name

// ---- Game clock ----
// Unix seconds, stored as 64-bit decimal text (GameConfig::GetStoredInt64).
inline constexpr const char* LastSeenTime = "clock.last_seen";
inline constexpr const char* GiftCountdown = "clock.gift_countdown";
inline constexpr const char* SavedDay = "clock.saved_day";
inline constexpr const char* SavedYear = "clock.saved_year";

// ---- Localisation ----
inline constexpr const char* Language = "lang.name";
inline constexpr const char* LanguageIndex = "lang.index";
inline constexpr const char* LanguageDetected = "lang.detected";  // 1 once the device language was looked at

// ---- Interface ----
inline constexpr const char* PlayMinutes = "ui.play_minutes";

// ---- Gameplay ----
inline constexpr const char* TapBoostSeconds = "boost.tap_seconds";
inline constexpr const char* TapBoostMultiplier = "boost.tap_multiplier";
inline constexpr const char* IdleBoostSeconds = "boost.idle_seconds";
inline constexpr const char* IdleBoostMultiplier = "boost.idle_multiplier";
// The item wheel's window index (the position at the window's centre, -7..8).
inline constexpr const char* WheelFirstIndex = "wheel.first_index";
// The current mission's type: -1 none, 0 claimable, 1 to 7 running.
inline constexpr const char* MissionType = "mission.type";
// Its target and progress as whole-number texts, its item (type 1), its reward id and the
// position of its goal in the goal list.
inline constexpr const char* MissionTarget = "mission.target";
inline constexpr const char* MissionProgress = "mission.progress";
inline constexpr const char* MissionParam = "mission.param";
inline constexpr const char* MissionRewardId = "mission.reward";
inline constexpr const char* MissionGoalIndex = "mission.goal_index";

// ---- Leaderboard statistics ----
inline constexpr const char* MissionsCompleted = "stats.missions_completed";
inline constexpr const char* BonusCount = "stats.bonus_count";
inline constexpr const char* CharacterCount = "stats.character_count";
inline constexpr const char* TapCount = "stats.tap_count";
// The achievement reports waiting for a sign-in: their count under the key, report number i
// (from 1) under the key, i in decimal and the suffix.
inline constexpr const char* PendingAchievements = "leaderboards.pending";
inline constexpr const char* PendingAchievementSuffix = ".id";

// ---- Purchases ----
// Gift boxes paid while no gift-box dialog waited for the store.
inline constexpr const char* OwedGiftBoxes = "store.owed_gift_boxes";

// ---- Achievements ----
inline constexpr const char* AchievementUnlockedPrefix = "achievement.unlocked.";  // + id
inline constexpr const char* AchievementUnlockedCount = "achievement.unlocked_count";
inline constexpr const char* AchievementTapCounter = "achievement.taps";
inline constexpr const char* AchievementBonusCounter = "achievement.bonuses";

}  // namespace PrefKeys
