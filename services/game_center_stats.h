// GameCenterStats: the four counters the leaderboards show, kept in the preference store, and
// the identifiers of the leaderboards and of the six achievements the leaderboard centre
// knows. It counts from the economy's events and reports the counters once a minute.
//
//   GameCenterStats::Instance->set_MissionsCompleted(GameCenterStats::Instance->get_MissionsCompleted() + 1);
//   GameCenterStats::AchievementIds[0];   // the stage finished (achievement 26)
//
// Counting: a coin change of reason 2 adds a tap, of reason 5 a bonus, and a premium change of
// reason 5 a bonus; the amounts are not looked at, so a tap that earned nothing (no event) is
// not counted. The character count is the run's characters plus the kept ones, worked out
// afresh before each report (and not stored then).
//
// Start loads the stored counters through their setters, then reports them after 1 s and every
// 60 s through the GameCenterManager instance (nothing without it), in the order bonus,
// characters, taps, missions. Each setter stores the value at once and then reads the field
// back from the store, so the field is always what the store holds.
//
// The component survives scene loads; a second one (from the next load of the main scene)
// removes itself and the first stays the instance. The economy is the scene's: the counters
// follow the economy of each newly loaded main scene, not only the first one's.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"

#include <array>

class EconomyManager;

class GameCenterStats : public engine::MonoBehaviour {
    BW_OBJECT(GameCenterStats, engine::MonoBehaviour)
public:
    // The centre's identifiers of achievements 26, 27, 28, 32, 33 and 34, in that order: the
    // stage finished, the tap counter, taps per second, every item at the higher level, the
    // bonus counter, the restarts.
    static constexpr std::array<const char*, 6> AchievementIds = {
        "beatwheel.achievement.stage_finished", "beatwheel.achievement.taps",
        "beatwheel.achievement.tap_speed",      "beatwheel.achievement.all_items_high",
        "beatwheel.achievement.bonus_hunter",   "beatwheel.achievement.restarts",
    };
    // The four leaderboards, in the order of the reports: bonuses, characters, taps, missions.
    static constexpr std::array<const char*, 4> LeaderboardIds = {
        "beatwheel.leaderboard.bonuses", "beatwheel.leaderboard.characters",
        "beatwheel.leaderboard.taps",    "beatwheel.leaderboard.missions",
    };
    static constexpr float FirstReportSeconds = 1.0f;
    static constexpr float ReportPeriodSeconds = 60.0f;

    static engine::Ref<GameCenterStats> Instance;

    static void Methods(engine::MethodTable<GameCenterStats>& t) {
        t.Add("ReportScores", &GameCenterStats::ReportScores);
    }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Follows the economy of a newly loaded scene.
    void Update() override;

    int get_BonusCount() const { return bonusCount_; }
    void set_BonusCount(int value);
    int get_CharacterCount() const { return characterCount_; }
    void set_CharacterCount(int value);
    int get_TapCount() const { return tapCount_; }
    void set_TapCount(int value);
    int get_MissionsCompleted() const { return missionsCompleted_; }
    void set_MissionsCompleted(int value);
    void AddCompletedMission() { set_MissionsCompleted(missionsCompleted_ + 1); }

    void ReportScores();
    void UpdateCharacterCount();
    // Stores the four counters again (a report made while signed out).
    void StoreAll() const;

    void OnCoinsChanged(double amount, CurrencyReason reason);
    void OnPremiumCurrencyChanged(int amount, CurrencyReason reason);

private:
    void Follow(const engine::Ref<EconomyManager>& economy);

    int bonusCount_ = 0;
    int characterCount_ = 0;
    int tapCount_ = 0;
    int missionsCompleted_ = 0;
    engine::Ref<EconomyManager> economy_;
};
