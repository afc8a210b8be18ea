// RewardManager: the one place where a reward of the game data takes effect, and the two
// timed boosts (the tap boost multiplies the coins of every tap, the idle boost the
// once-per-second income). Bonus events, the reward pick dialog, the gift box, missions and
// store items hand it reward ids.
//
//   RewardManager::GrantReward(36, false);       // one reward row by id; -1 grants nothing
//   RewardManager::GrantRewards({10, 30, 30});   // rows grouped by kind (the gift box)
//   RewardManager::ResumeBoosts();               // each time the main screen opens
//   if (RewardManager::IsTapBoostActive()) ...
//
// A reward row's kind says what it does, with amount x factor (doubled: factor 2): 1 coins for
// that many seconds of income, 2 premium currency, 3 a tap boost and 4 an idle boost of the
// row's seconds with that multiplier (a doubled boost doubles the multiplier, not the time),
// 5 the loss of the amount's share of the coins, 6 the loss of the highest item's last level,
// 7 a new reward maximum, 8 the lasting income doubling, 9 a new capacity limit. Amounts
// turned into ints are truncated; the factor is not used by kinds 5 to 9; other kinds do
// nothing. An id that is not in the reward table is logged and grants nothing.
//
// GrantRewards applies one row per kind, the kinds in the order they first occur: the first
// of the largest amount, at factor n x 1.5^(n-1) (single precision) for n rows of that kind,
// so two rows give 3, three 6.75, four 13.5.
//
// Boosts:
// - A boost's seconds left and its multiplier live in the preference store (written at once),
//   so a boost survives a restart of the app; it takes effect again only when ResumeBoosts
//   runs at the entry to the main screen, with the seconds that were left.
// - Starting a boost of a kind that runs replaces it: seconds and multiplier are overwritten,
//   the multiplier in the data tables too, also by a smaller one.
// - One countdown routine serves both: 0.5 s after it starts, then every second, the idle
//   boost and then the tap boost lose one stored second; a boost whose stored seconds reach 0
//   ends (its panel closes; the idle multiplier goes back to 1 at once). The tap boost's end
//   plays the banner's end clip; 2 s later the banner hides, the celebration plays, the main
//   panels come back and the tap multiplier goes back to 1. A tap boost started within those
//   2 s stops the pending end, so the new boost keeps its banner, panels and multiplier.
// - The panels and the banner are the scene's; a scene without them runs the boosts unseen.
#pragma once

#include "engine/script/mono_behaviour.h"

#include <utility>
#include <vector>

class RewardRecord;
class SlidingMenuPanels;

class RewardManager : public engine::MonoBehaviour {
    BW_OBJECT(RewardManager, engine::MonoBehaviour)
public:
    // Seconds before the countdown's first step, between its steps, and of the tap boost's end.
    static constexpr float FirstStepSeconds = 0.5f;
    static constexpr float StepSeconds = 1.0f;
    static constexpr float TapBoostEndSeconds = 2.0f;
    // GrantRewards' factor for n rows of a kind: n x GroupBase^(n-1).
    static constexpr float GroupBase = 1.5f;

    static engine::Ref<RewardManager> Instance;

    RewardManager() = default;
    RewardManager(const RewardManager& other) : MonoBehaviour(other) {}

    void Awake() override;
    // Takes the scene's sliding menu panels.
    void Start() override;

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
    // An empty list does nothing; ids not in the table are logged and left out.
    static void GrantRewards(const std::vector<int>& rewardIds);
    static void ApplyReward(const RewardRecord& record, float factor);
    // The reward table's row of an id, or none (logged as an error).
    static const RewardRecord* FindReward(int rewardId);

    // Store, show (banner, panels; the main panels go away) and apply the tap boost.
    void StartTapBoost(int seconds, int multiplier);
    // Store and apply the idle boost, and show its panel.
    void StartIdleBoost(int seconds, int multiplier);

    bool get_TapBoostActive() const { return tapBoostActive_; }
    bool get_IdleBoostActive() const { return idleBoostActive_; }
    bool get_CountdownRunning() const { return countdownRoutine_.isRunning(); }
    bool get_TapBoostEnding() const { return tapBoostEndRoutine_.isRunning(); }

    engine::Coroutine BoostCountdownRoutine();
    engine::Coroutine TapBoostEndRoutine();

private:
    // Sets the flag; starts the one countdown when neither boost was running.
    void EnsureBoostCountdown(bool& activeFlag);
    // One boost's step of the countdown: a stored second less, shown; at 0 the boost ends.
    void CountDown(bool& active, int (*seconds)(), void (*store)(int), int (*multiplier)(),
                   void (SlidingMenuPanels::*showTimer)(int, int), void (SlidingMenuPanels::*closePanel)(),
                   void (RewardManager::*end)());
    void EndIdleBoost();
    void EndTapBoost();
    // The scene's panels (taken in Start, or on first need); none in a scene without them.
    SlidingMenuPanels* Panels();

    bool tapBoostActive_ = false;
    bool idleBoostActive_ = false;
    engine::CoroutineHandle countdownRoutine_;
    engine::CoroutineHandle tapBoostEndRoutine_;
    engine::Ref<SlidingMenuPanels> panels_;
    // The rows of the last GrantRewards by kind, the kinds in the order they first occurred.
    std::vector<std::pair<int, std::vector<const RewardRecord*>>> rowsByKind_;
};
