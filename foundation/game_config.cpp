/*
 * Gives typed access to the preference store, and also holds the busy flag, builds the catalogue
 * link, tests for a network and loads the data table texts. Defaults sit in the getters and no
 * getter writes them back, so changing a default here changes what a player without that key gets.
 * Some setters do more than store: set_MusicOn also drives the music player, and RaiseRewardMax
 * never lowers its value. 64-bit values travel as text, with a fallback for keys that hold an int.
 */
#include "foundation/game_config.h"

#include "engine/core/application.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/number_text.h"
#include "foundation/pref_keys.h"
#include "music/music_player.h"
#include "services/native/get_country_code_bridge.h"

#include <algorithm>

using engine::PlayerPrefs;

namespace {

// The default goes through the same 1 or 0 form as a stored flag, so a missing key and a stored
// value are judged by one comparison.
bool GetFlag(const char* key, bool defaultValue) { return PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1; }
void SetFlag(const char* key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

// Kept in memory only, unlike the other flags, so it does not carry over to the next launch. It is
// a plain bool without locking: read and set it from one thread.
bool g_busy = false;

std::string TableText(const char* path) {
    // Each call asks for the asset again and returns its own string, so the text stays valid after
    // this pointer is released. Callers that need a table often should keep what they parsed.
    std::shared_ptr<engine::TextAsset> asset = engine::Resources::Load<engine::TextAsset>(path);
    // Fails here with the path in the message, rather than passing on an empty text that would
    // only fail later in a parser.
    if (!asset) throw engine::NullReferenceError(std::string("The data table '") + path + "' is missing");
    return asset->text();
}

}  // namespace

// While this is true, GameClock neither enters idle mode nor credits time away.
bool GameConfig::get_TutorialActive() { return GetFlag(PrefKeys::TutorialActive, true); }
void GameConfig::set_TutorialActive(bool value) { SetFlag(PrefKeys::TutorialActive, value); }
bool GameConfig::get_TutorialCheckpoint() { return GetFlag(PrefKeys::TutorialCheckpoint, false); }
void GameConfig::set_TutorialCheckpoint(bool value) { SetFlag(PrefKeys::TutorialCheckpoint, value); }
bool GameConfig::get_ReloadPending() { return GetFlag(PrefKeys::ReloadPending, false); }
void GameConfig::set_ReloadPending(bool value) { SetFlag(PrefKeys::ReloadPending, value); }
bool GameConfig::get_LinkPromptShown() { return GetFlag(PrefKeys::LinkPromptShown, false); }
void GameConfig::set_LinkPromptShown(bool value) { SetFlag(PrefKeys::LinkPromptShown, value); }
bool GameConfig::get_IncomeDoubled() { return GetFlag(PrefKeys::IncomeDoubled, false); }
// Stores the flag only. The running multipliers change through
// GameDataTables::ApplyIncomeDoubling, which ComputeMultipliers calls at start-up when this flag
// is set.
void GameConfig::set_IncomeDoubled(bool value) { SetFlag(PrefKeys::IncomeDoubled, value); }

// GameDataTables::PickReward compares the capacity offset with this limit and leaves out reward 14
// once it is reached.
int GameConfig::get_CapacityLimit() { return PlayerPrefs::GetInt(PrefKeys::CapacityLimit, 25); }
void GameConfig::set_CapacityLimit(int value) { PlayerPrefs::SetInt(PrefKeys::CapacityLimit, value); }
int GameConfig::get_RewardMax() { return PlayerPrefs::GetInt(PrefKeys::RewardMax, 0); }
void GameConfig::RaiseRewardMax(int amount) {
    // With 40 stored, an amount of 25 leaves 40 and an amount of 60 stores 60. Without a stored
    // value the comparison is with 0, so a negative amount stores 0.
    PlayerPrefs::SetInt(PrefKeys::RewardMax, std::max(amount, get_RewardMax()));
}
int GameConfig::get_WheelStage() { return PlayerPrefs::GetInt(PrefKeys::WheelStage, 0); }
void GameConfig::set_WheelStage(int value) { PlayerPrefs::SetInt(PrefKeys::WheelStage, value); }
int GameConfig::get_LayoutIndex() { return PlayerPrefs::GetInt(PrefKeys::LayoutIndex, 0); }
void GameConfig::set_LayoutIndex(int value) { PlayerPrefs::SetInt(PrefKeys::LayoutIndex, value); }

float GameConfig::GetNamedFloat(std::string_view name) {
    // The key is the prefix plus the name, built the same way in SetNamedFloat; both must change
    // together or stored values are no longer found. A stored -300 cannot be told from a name that
    // was never set.
    return PlayerPrefs::GetFloat(std::string(PrefKeys::NamedFloatPrefix) + std::string(name), -300.0f);
}
void GameConfig::SetNamedFloat(std::string_view name, float value) {
    PlayerPrefs::SetFloat(std::string(PrefKeys::NamedFloatPrefix) + std::string(name), value);
}

int GameConfig::get_MusicOn() { return PlayerPrefs::GetInt(PrefKeys::MusicOn, 1); }
// The music switch acts on the player at once: on, it plays nothing by itself (PlaySong(-1));
// off, it stops the music.
void GameConfig::set_MusicOn(int value) {
    // Stored before the player is looked up, so the choice is kept even when no player exists yet.
    PlayerPrefs::SetInt(PrefKeys::MusicOn, value);
    auto& player = MusicPlayer::instance;
    if (!player) return;
    // Any value but 0 counts as on. A player that is already playing is left alone, so switching
    // on twice does not disturb the song.
    if (value != 0 && !player->IsPlaying())
        player->PlaySong(-1);
    else if (value == 0)
        player->Stop();
}
int GameConfig::get_SoundOn() { return PlayerPrefs::GetInt(PrefKeys::SoundOn, 1); }
// Unlike the music switch, this only stores the number; a change takes effect where the setting is
// next read.
void GameConfig::set_SoundOn(int value) { PlayerPrefs::SetInt(PrefKeys::SoundOn, value); }
int GameConfig::get_NotificationsOn() { return PlayerPrefs::GetInt(PrefKeys::NotificationsOn, 1); }
void GameConfig::set_NotificationsOn(int value) { PlayerPrefs::SetInt(PrefKeys::NotificationsOn, value); }

int GameConfig::get_StageSkinChoiceA() { return PlayerPrefs::GetInt(PrefKeys::StageSkinChoiceA, 4); }
void GameConfig::set_StageSkinChoiceA(int value) { PlayerPrefs::SetInt(PrefKeys::StageSkinChoiceA, value); }
int GameConfig::get_StageSkinChoiceB() { return PlayerPrefs::GetInt(PrefKeys::StageSkinChoiceB, -1); }
void GameConfig::set_StageSkinChoiceB(int value) { PlayerPrefs::SetInt(PrefKeys::StageSkinChoiceB, value); }
int GameConfig::get_StageSkinChoiceC() { return PlayerPrefs::GetInt(PrefKeys::StageSkinChoiceC, 3); }
void GameConfig::set_StageSkinChoiceC(int value) { PlayerPrefs::SetInt(PrefKeys::StageSkinChoiceC, value); }
// These three store fixed ids, which differ from what a missing key reads: 0 against 4 for A, 1
// against -1 for B, 2 against 3 for C.
void GameConfig::SetStageSkinChoiceAToZero() { set_StageSkinChoiceA(0); }
void GameConfig::SetStageSkinChoiceBToOne() { set_StageSkinChoiceB(1); }
void GameConfig::SetStageSkinChoiceCToTwo() { set_StageSkinChoiceC(2); }

int GameConfig::get_ItemListCount() { return PlayerPrefs::GetInt(PrefKeys::ItemListCount, 15); }

std::string GameConfig::get_StoredNote() { return PlayerPrefs::GetString(PrefKeys::StoredNote, ""); }
void GameConfig::set_StoredNote(std::string_view value) { PlayerPrefs::SetString(PrefKeys::StoredNote, value); }
int GameConfig::get_StoredNumber() { return PlayerPrefs::GetInt(PrefKeys::StoredNumber, 0); }
void GameConfig::set_StoredNumber(int value) { PlayerPrefs::SetInt(PrefKeys::StoredNumber, value); }

std::string GameConfig::GetCatalogLink() {
    // The country code comes from outside (the store's answer, the device's region) and
    // becomes a path segment: anything but a short run of letters falls back to the default.
    std::string country = GetCountryCodeBridge::get_Instance()->countryCode;
    // "US" and "usa" pass; an empty code, "ABCD" and "u/" do not. The empty test is needed because
    // all_of is true for an empty range.
    bool letters = !country.empty() && country.size() <= 3 &&
                   std::all_of(country.begin(), country.end(), [](unsigned char c) {
                       // Plain ASCII ranges, since isalpha depends on the locale and could let
                       // through letters that do not belong in the path.
                       return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                   });
    if (!letters) country = GetCountryCodeBridge::DefaultCountryCode;
    // The case of the letters is kept, so "us" and "US" give different links.
    return std::string(CatalogLinkPrefix) + country + CatalogLinkSuffix;
}

bool GameConfig::get_IsOnline() {
    // Every answer but NotReachable counts as online. That speaks of the network only, not of
    // whether a certain server replies.
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool GameConfig::get_Busy() { return g_busy; }
void GameConfig::set_Busy(bool value) { g_busy = value; }

std::string GameConfig::get_ProgressTableText() { return TableText(ProgressTablePath); }
std::string GameConfig::get_GoalTableText() { return TableText(GoalTablePath); }
std::string GameConfig::get_StoreTableText() { return TableText(StoreTablePath); }
std::string GameConfig::get_RewardTableText() { return TableText(RewardTablePath); }
std::string GameConfig::get_StageSkinTableText() { return TableText(StageSkinTablePath); }
std::string GameConfig::get_ScriptedGoalTableText() { return TableText(ScriptedGoalTablePath); }
std::string GameConfig::get_KeyedTextTableText() { return TableText(KeyedTextTablePath); }

std::int64_t GameConfig::GetStoredInt64(std::string_view key, std::int64_t defaultValue) {
    if (!PlayerPrefs::HasKey(key)) return defaultValue;
    std::int64_t value = 0;
    // Tried first because it is the form SetStoredInt64 writes.
    if (engine::TryParseInt64(PlayerPrefs::GetString(key, ""), value)) return value;
    // Not a number text: an int stored under the key reads back as it is (the two defaults
    // differ, so equal reads mean a stored int); anything else gives the default.
    int stored = PlayerPrefs::GetInt(key, 0);
    // A stored int 42 reads as 42 both times and is returned. A text such as "abc" reads as 0 and
    // then 1, so the caller's default is returned.
    if (stored == PlayerPrefs::GetInt(key, 1)) return stored;
    return defaultValue;
}

void GameConfig::SetStoredInt64(std::string_view key, std::int64_t value) {
    // Writing replaces an int stored under the key with text, so the fallback in GetStoredInt64 is
    // needed only until the first write.
    PlayerPrefs::SetString(key, engine::FormatInt64(value));
}
