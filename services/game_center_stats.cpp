/*
 * Keeps four counters and sends them to the leaderboards on a timer. Economy events raise the tap
 * and bonus counters through setters that write to the preference store at once, while the
 * character count is worked out from the player's progress. Start loads the stored values before
 * it starts the timer, as the fields are 0 until then. Update moves the event handlers over when
 * another economy becomes the instance.
 */
#include "services/game_center_stats.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"
#include "services/economy_manager.h"
#include "services/game_center_manager.h"

using engine::PlayerPrefs;

namespace {

// Returns what the store holds after the write, so the caller's field takes the stored value and
// not the one passed in.
int StoreAndRead(const char* key, int value) {
    PlayerPrefs::SetInt(key, value);
    return PlayerPrefs::GetInt(key, 0);
}

}  // namespace

engine::Ref<GameCenterStats> GameCenterStats::Instance;

void GameCenterStats::Awake() {
    if (Instance && Instance != this) {
        engine::Object::Destroy(engine::Ref<engine::Object>(gameObject()));
        return;
    }
    Instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void GameCenterStats::Start() {
    if (Instance != this) return;
    // Each counter goes through its setter, so a key not stored yet is written as 0 here.
    set_BonusCount(PlayerPrefs::GetInt(PrefKeys::BonusCount, 0));
    set_CharacterCount(PlayerPrefs::GetInt(PrefKeys::CharacterCount, 0));
    set_TapCount(PlayerPrefs::GetInt(PrefKeys::TapCount, 0));
    set_MissionsCompleted(PlayerPrefs::GetInt(PrefKeys::MissionsCompleted, 0));
    InvokeRepeating("ReportScores", FirstReportSeconds, ReportPeriodSeconds);
}

void GameCenterStats::OnEnable() {
    if (Instance == this) Follow(EconomyManager::Instance);
}

// Following an empty reference only removes the handlers, so a disabled component counts nothing;
// OnEnable attaches them again.
void GameCenterStats::OnDisable() { Follow({}); }

void GameCenterStats::Update() {
    if (Instance == this && economy_ != EconomyManager::Instance) Follow(EconomyManager::Instance);
}

void GameCenterStats::Follow(const engine::Ref<EconomyManager>& economy) {
    // The old handlers go before the reference is replaced, since afterwards the old economy could
    // no longer be reached. Following the same economy again also leaves one pair of handlers, not
    // two that would count each tap twice.
    if (economy_) {
        economy_->remove_CoinsChanged({this, &GameCenterStats::OnCoinsChanged});
        economy_->remove_PremiumCurrencyChanged({this, &GameCenterStats::OnPremiumCurrencyChanged});
    }
    economy_ = economy;
    if (economy_) {
        economy_->add_CoinsChanged({this, &GameCenterStats::OnCoinsChanged});
        economy_->add_PremiumCurrencyChanged({this, &GameCenterStats::OnPremiumCurrencyChanged});
    }
}

void GameCenterStats::set_BonusCount(int value) { bonusCount_ = StoreAndRead(PrefKeys::BonusCount, value); }
void GameCenterStats::set_CharacterCount(int value) { characterCount_ = StoreAndRead(PrefKeys::CharacterCount, value); }
void GameCenterStats::set_TapCount(int value) { tapCount_ = StoreAndRead(PrefKeys::TapCount, value); }
void GameCenterStats::set_MissionsCompleted(int value) {
    missionsCompleted_ = StoreAndRead(PrefKeys::MissionsCompleted, value);
}

void GameCenterStats::UpdateCharacterCount() {
    // Sets the field directly, past the setter: 3 run characters and 4 kept ones give 7 in memory,
    // and the store gets it when StoreAll runs.
    characterCount_ = PlayerProgress::get_RunCharacters() + PlayerProgress::get_KeptCharacters();
}

void GameCenterStats::StoreAll() const {
    PlayerPrefs::SetInt(PrefKeys::BonusCount, bonusCount_);
    PlayerPrefs::SetInt(PrefKeys::CharacterCount, characterCount_);
    PlayerPrefs::SetInt(PrefKeys::TapCount, tapCount_);
    PlayerPrefs::SetInt(PrefKeys::MissionsCompleted, missionsCompleted_);
}

void GameCenterStats::ReportScores() {
    UpdateCharacterCount();
    const engine::Ref<GameCenterManager> manager = GameCenterManager::Instance;
    if (!manager) return;
    // Values and boards are paired by position, so this order must match LeaderboardIds: index 2
    // sends the taps to the taps board. Signed out, each of these reports ends in StoreAll
    // instead.
    const int values[] = {bonusCount_, characterCount_, tapCount_, missionsCompleted_};
    for (std::size_t i = 0; i < LeaderboardIds.size(); ++i) manager->ReportScore(LeaderboardIds[i], values[i]);
}

void GameCenterStats::OnCoinsChanged(double, CurrencyReason reason) {
    if (reason == CurrencyReason::StageTap) set_TapCount(tapCount_ + 1);
    if (reason == CurrencyReason::BonusReward) set_BonusCount(bonusCount_ + 1);
}

void GameCenterStats::OnPremiumCurrencyChanged(int, CurrencyReason reason) {
    if (reason == CurrencyReason::BonusReward) set_BonusCount(bonusCount_ + 1);
}
