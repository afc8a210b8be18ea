// RewardManager: where rewards take effect, and the two timed boosts (the tap boost multiplies
// the coins of every tap, the idle boost the once-per-second income). A boost's seconds left
// and its multiplier live in the preference store, so a boost survives a restart of the app;
// it takes effect again when the main screen is entered (ResumeBoosts). This build holds the
// stored values, starting a boost and granting one reward by id; the grouped rewards, the
// countdown and the boost panels join it later.
//
//   RewardManager::ResumeBoosts();            // each time the main screen opens
//   if (RewardManager::IsTapBoostActive()) ...
//   RewardManager::GrantReward(36, false);    // a reward row of the game data, by id
//
// A reward row's kind says what it does, with amount x factor (doubled: factor 2): 1 coins for
// that many seconds of income, 2 premium currency, 3 a tap boost and 4 an idle boost of the
// row's seconds with that multiplier, 5 the loss of the amount's share of the coins, 6 the loss
// of the highest item's last level, 7 a new reward maximum, 8 the lasting income doubling, 9 a
// new capacity limit. Amounts turned into ints are truncated; other kinds do nothing.
//
// A boost started while one of its kind runs replaces it (seconds and multiplier).
#pragma once

#include "engine/script/mono_behaviour.h"

class RewardRecord;

class RewardManager : public engine::MonoBehaviour {
    BW_OBJECT(RewardManager, engine::MonoBehaviour)
public:
    static engine::Ref<RewardManager> Instance;

    void Awake() override;

    // The stored values, 0 until set; each write is stored at once.
    static int GetTapBoostSeconds();
    static void SetTapBoostSeconds(int seconds);
    static int GetTapBoostMultiplier();
    static void SetTapBoostMultiplier(int multiplier);
    static int GetIdleBoostSeconds();
    static void SetIdleBoostSeconds(int seconds);
    static int GetIdleBoostMultiplier();
    static void SetIdleBoostMultiplier(int multiplier);

    // The instance's tap boost runs (false without an instance).
    static bool IsTapBoostActive();
    // Starts the stored idle boost, then the stored tap boost, each when it has seconds left.
    static void ResumeBoosts();

    // The reward of that id at factor 2 when doubled, else 1; -1 grants nothing.
    static void GrantReward(int rewardId, bool doubled);
    static void ApplyReward(const RewardRecord& record, float factor);

    // Stores the boost and puts its multiplier into the data tables.
    void StartTapBoost(int seconds, int multiplier);
    void StartIdleBoost(int seconds, int multiplier);

    bool get_TapBoostActive() const { return tapBoostActive_; }
    bool get_IdleBoostActive() const { return idleBoostActive_; }

private:
    bool tapBoostActive_ = false;
    bool idleBoostActive_ = false;
};
