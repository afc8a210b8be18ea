// MissionManager: keeps the one current mission, a goal with a target count, in the
// preference store, so a mission survives restarts of the app. It is a start-up item of the
// presentation queue (right after the data tables): Initialize loads the saved mission, or
// draws one, and reports done at once. The mission panel and dialog read it and claim it.
//
//   MissionManager::Instance->GetMissionType();   // -1 none, 0 claimable, 1 to 7 running
//   MissionManager::GetProgress();                // never above the target
//   MissionManager::Instance->ClaimMission();     // only when claimable: reward, next mission
//   MissionManager::SetMissionType(-1);           // the next start draws a new mission
//
// What callers rely on:
// - The first missions follow the scripted goal list in its order (PlayerProgress's scripted
//   position); once it is done, missions are drawn uniformly among the goals, never type 1
//   while the highest item is LastItemId, type 2 while the stage level is LastStageLevel,
//   nor type 6 while the capacity limit minus its offset is below MinCapacityRoom. A
//   mission's type is its goal's id; its target and, for type 1, its item (the highest item
//   + 1) are drawn when it is drawn, its reward among the mission rewards (category 9).
// - Progress counts only while a mission runs, from the economy's events (gains only, an
//   amount of 0 or less is ignored): type 1 levels bought of its item, 2 stage upgrades, 3
//   stage taps, 4 coins earned, 5 bonus rewards (coins or premium currency), 6 premium
//   currency from bonus rewards, 7 stage taps during a combo. Reaching the target makes the
//   mission claimable (type 0) and counts a completed mission in the leaderboard statistics.
// - Target and progress are held exactly in memory and stored as whole numbers rounded half
//   to even (2.5 as "2", 3.5 as "4"), so after a restart a mission goes on from the rounded
//   values. A stored number that does not parse reads as 0.
// - Bad saved state never stops the start: a running or claimable mission whose goal index
//   lies outside the goal list counts as none and a new one is drawn; a scripted goal whose id
//   is not in the goal list is logged and passed over; Initialize always reports done.
#pragma once

#include "foundation/callbacks.h"
#include "foundation/data_records.h"
#include "ui/presentation_item.h"

#include <map>
#include <string>

class MissionManager : public PresentationItem {
    BW_OBJECT(MissionManager, PresentationItem)
public:
    static constexpr int NoMission = -1;
    static constexpr int Claimable = 0;
    // The reward rows of missions.
    static constexpr int RewardCategory = 9;
    // What the stored target and progress read as before anything is stored.
    static constexpr const char* DefaultNumberText = "0";

    // The skip rules of random missions (goal list positions 0, 1 and 5: types 1, 2 and 6).
    static constexpr int LastItemId = 15;
    static constexpr int LastStageLevel = 75;
    static constexpr int MinCapacityRoom = 5;
    static constexpr int BuyItemPosition = 0;
    static constexpr int UpgradeStagePosition = 1;
    static constexpr int PremiumPosition = 5;

    // Targets by type. Random ranges include both ends.
    static constexpr int BuyItemMin = 1, BuyItemMax = 3;
    static constexpr int UpgradeStageMin = 1, UpgradeStageMax = 2;
    static constexpr int TapsPerStageLevel = 25;
    static constexpr double EarnIncomeSeconds = 2400.0;
    static constexpr int BonusMin = 2, BonusMax = 5;
    static constexpr int PremiumMin = 3, PremiumMax = 6;
    // Combo taps by the highest item id: up to 2, up to 7, up to 11, above.
    static constexpr int ComboTapsSmall = 10, ComboTapsMedium = 20, ComboTapsLarge = 50, ComboTapsHuge = 100;

    static engine::Ref<MissionManager> Instance;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The queue's turn: state 1, the goals indexed, the mission loaded or drawn, then done.
    void Show() override { Initialize(); }
    void OnClosed() override { FinishInitialize(); }
    void Initialize();
    void FinishInitialize() { state = StateDone; }

    void NextMission();
    void CompleteMission();
    // Only when claimable: grants the reward (not doubled) and draws the next mission.
    void ClaimMission();
    // No mission, progress -1, reward 0.
    void ClearMission();

    // The economy's events.
    void OnCoinsChanged(double amount, CurrencyReason reason);
    void OnPremiumCurrencyChanged(int amount, CurrencyReason reason);
    void OnItemBought(int itemId);
    void OnLevelUpgraded(int level);

    // The current goal record; null while there is none.
    const GoalRecord* get_CurrentGoal() const { return hasGoal_ ? &currentGoal_ : nullptr; }

    // ---- stored state -------------------------------------------------------------------
    static int GetMissionType();
    static void SetMissionType(int type);
    // min(progress, target).
    static double GetProgress();
    static double GetTarget();
    // Holds x, stores x rounded half to even.
    static void SetProgress(double x);
    static void SetTarget(double x);
    static int GetParam();
    static void SetParam(int itemId);
    static int GetRewardId();
    static void SetRewardId(int rewardId);
    static int GetGoalIndex();
    static void SetGoalIndex(int index);
    static std::string GetTargetText();
    static void SetTargetText(const std::string& text);
    static std::string GetProgressText();
    static void SetProgressText(const std::string& text);

private:
    void IndexGoals();
    void LoadState();
    // The position of the next scripted goal that is in the goal list, advancing the scripted
    // position past it; -1 once the list is done (the position is then -1).
    int NextScriptedGoal();
    int DrawRandomGoal() const;
    void SetUpMission(int goalIndex);
    void AddProgress(double increment);

    GoalRecord currentGoal_;
    bool hasGoal_ = false;
    std::map<int, int> goalIndexMap_;

    static inline double target_ = 0.0;
    static inline double progress_ = 0.0;
};
