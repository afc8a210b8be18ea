// RewardManager: where rewards take effect, and the two timed boosts (the tap boost multiplies
// the coins of every tap, the idle boost the once-per-second income). A boost's seconds left
// and its multiplier live in the preference store, so a boost survives a restart of the app;
// it takes effect again when the main screen is entered (ResumeBoosts). This build holds the
// stored values and starting a boost; the rewards, the countdown and the boost panels join it
// later.
//
//   RewardManager::ResumeBoosts();            // each time the main screen opens
//   if (RewardManager::IsTapBoostActive()) ...
//
// A boost started while one of its kind runs replaces it (seconds and multiplier).
#pragma once

#include "engine/script/mono_behaviour.h"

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

    // Stores the boost and puts its multiplier into the data tables.
    void StartTapBoost(int seconds, int multiplier);
    void StartIdleBoost(int seconds, int multiplier);

    bool get_TapBoostActive() const { return tapBoostActive_; }
    bool get_IdleBoostActive() const { return idleBoostActive_; }

private:
    bool tapBoostActive_ = false;
    bool idleBoostActive_ = false;
};
