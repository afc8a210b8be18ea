/*
 * Draws missions, counts economy events towards the current one and pays its reward on a claim.
 * The handlers attached in OnEnable read the stored type and pass what counts to AddProgress,
 * which calls CompleteMission at the target; ClaimMission then grants the reward and goes on to
 * NextMission. The stored type alone decides which of these steps can act. Type, item, reward id
 * and goal index are read from the preference store each time, while target and progress are held
 * in static members with a rounded copy in the store.
 */
#include "gameplay/missions/mission_manager.h"

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/random/random.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/rounding.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"
#include "gameplay/rewards/reward_manager.h"
#include "gameplay/rhythm/rhythm_judge.h"
#include "services/economy_manager.h"
#include "services/game_center_stats.h"

#include <algorithm>
#include <vector>

using engine::PlayerPrefs;

namespace {

// Goal ids, which are the mission types.
enum MissionType : int {
    // These values are the goal ids of the data tables and also what the store holds as the
    // mission type, so renumbering them would turn a saved mission into another kind. 0 and -1 are
    // taken by Claimable and NoMission.
    BuyItem = 1,
    UpgradeStage = 2,
    TapStage = 3,
    EarnCoins = 4,
    CollectBonus = 5,
    GainPremium = 6,
    ComboTaps = 7,
};

// A whole number in [min, max], both ends included.
int RandomInclusive(int min, int max) { return engine::Random::Range(min, max + 1); }

double ParseStored(const std::string& text, bool& parsed) {
    double value = 0.0;
    parsed = engine::TryParseDouble(text, value);
    return value;
}

std::string WholeNumberText(double x) { return engine::FormatInt64(engine::ClampToInt64(engine::RoundHalfEven(x))); }

}  // namespace

engine::Ref<MissionManager> MissionManager::Instance;

void MissionManager::Awake() { Instance = this; }

// The economy must exist by now, as it is used untested here. OnDisable removes the same pairs of
// object and method, so an event added to one list belongs in the other too.
void MissionManager::OnEnable() {
    auto economy = EconomyManager::Instance;
    economy->add_CoinsChanged({this, &MissionManager::OnCoinsChanged});
    economy->add_PremiumCurrencyChanged({this, &MissionManager::OnPremiumCurrencyChanged});
    economy->add_ItemBought({this, &MissionManager::OnItemBought});
    economy->add_StageUpgraded({this, &MissionManager::OnLevelUpgraded});
}

void MissionManager::OnDisable() {
    // The economy may already be gone when the scene closes.
    auto economy = EconomyManager::Instance;
    if (!economy) return;
    economy->remove_CoinsChanged({this, &MissionManager::OnCoinsChanged});
    economy->remove_PremiumCurrencyChanged({this, &MissionManager::OnPremiumCurrencyChanged});
    economy->remove_ItemBought({this, &MissionManager::OnItemBought});
    economy->remove_StageUpgraded({this, &MissionManager::OnLevelUpgraded});
}

// ---- start-up --------------------------------------------------------------------------------

void MissionManager::Initialize() {
    state = StateShown;
    // Whatever happens with the saved state, the start goes on: the queue waits for this item.
    RunGuarded("MissionManager: the mission could not be set up", [this] {
        // The index comes first because LoadState may draw a scripted goal, which is found through
        // goalIndexMap_.
        IndexGoals();
        LoadState();
    });
    FinishInitialize();
}

// Maps each goal's id to its position in the goal list. If two goals share an id, the later
// position wins.
void MissionManager::IndexGoals() {
    goalIndexMap_.clear();
    const auto& goals = GameDataTables::Instance->goals();
    for (int i = 0; i < goals.Count(); ++i) goalIndexMap_[goals[i].get_Id()] = i;
}

void MissionManager::LoadState() {
    const int type = GetMissionType();
    if (type == NoMission) {
        NextMission();
        return;
    }
    // Claimable is 0 and passes, so a mission waiting for its claim gets its goal, progress and
    // target back just as a running one does.
    if (type < 0) return;
    const auto& goals = GameDataTables::Instance->goals();
    const int index = GetGoalIndex();
    if (index < 0 || index >= goals.Count()) {
        engine::Debug::LogError("MissionManager: the saved mission's goal index " + std::to_string(index) +
                                " is not in the goal list; a new mission is drawn");
        NextMission();
        return;
    }
    currentGoal_ = goals[index];
    hasGoal_ = true;
    bool parsed = false;
    progress_ = ParseStored(GetProgressText(), parsed);
    if (!parsed) SetProgress(0.0);
    target_ = ParseStored(GetTargetText(), parsed);
    if (!parsed) SetTarget(0.0);
}

// ---- drawing missions ------------------------------------------------------------------------

void MissionManager::NextMission() {
    const auto* scripted = GameDataTables::Instance->scriptedGoals();
    if (PlayerProgress::get_ScriptedGoalIndex() != -1 && scripted) {
        const int goalIndex = NextScriptedGoal();
        if (goalIndex >= 0) {
            SetUpMission(goalIndex);
            return;
        }
        // The scripted list is done: a random mission, whose set-up runs twice (the second
        // draws its target and reward afresh).
        const int random = DrawRandomGoal();
        if (random < 0) return;
        SetUpMission(random);
        SetUpMission(random);
        return;
    }
    const int random = DrawRandomGoal();
    if (random >= 0) SetUpMission(random);
}

// The position is stored before the id is looked up, so an id missing from the goal list is not
// tried again on the next call. With three entries and position 2, the third entry is used and 3
// is stored; the following call finds nothing left, stores -1 and returns -1, which sends
// NextMission to the random draw.
int MissionManager::NextScriptedGoal() {
    const auto& scripted = *GameDataTables::Instance->scriptedGoals();
    int position = PlayerProgress::get_ScriptedGoalIndex();
    while (position >= 0 && position < scripted.Count()) {
        const int goalId = scripted[position].get_GoalId();
        ++position;
        PlayerProgress::set_ScriptedGoalIndex(position);
        auto found = goalIndexMap_.find(goalId);
        if (found != goalIndexMap_.end()) return found->second;
        engine::Debug::LogError("MissionManager: the scripted goal " + std::to_string(goalId) +
                                " is not in the goal list and is passed over");
    }
    PlayerProgress::set_ScriptedGoalIndex(-1);
    return -1;
}

// Collects the positions still allowed and picks one with equal chance; Range leaves out its upper
// end, so the index stays inside the list. The skip rules test list positions, not ids, so
// reordering the goal list means changing the position constants too.
int MissionManager::DrawRandomGoal() const {
    const int count = GameDataTables::Instance->goals().Count();
    std::vector<int> candidates;
    for (int i = 0; i < count; ++i) {
        if (i == BuyItemPosition && PlayerProgress::get_HighestItemId() == LastItemId) continue;
        if (i == UpgradeStagePosition && PlayerProgress::get_StageLevel() == LastStageLevel) continue;
        if (i == PremiumPosition && GameConfig::get_CapacityLimit() - PlayerProgress::get_CapacityOffset() < MinCapacityRoom)
            continue;
        candidates.push_back(i);
    }
    if (candidates.empty()) {
        engine::Debug::LogError("MissionManager: the goal list offers no mission");
        return -1;
    }
    return candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

void MissionManager::SetUpMission(int goalIndex) {
    currentGoal_ = GameDataTables::Instance->goals()[goalIndex];
    hasGoal_ = true;
    SetGoalIndex(goalIndex);
    const int type = currentGoal_.get_Id();
    SetMissionType(type);
    SetProgress(0.0);
    const int highestItem = PlayerProgress::get_HighestItemId();
    switch (type) {
        case BuyItem:
            SetTarget(RandomInclusive(BuyItemMin, BuyItemMax));
            SetParam(highestItem + 1);
            break;
        case UpgradeStage: SetTarget(RandomInclusive(UpgradeStageMin, UpgradeStageMax)); break;
        // At stage level 4 this asks for 4 * 25 = 100 taps.
        case TapStage: SetTarget(PlayerProgress::get_StageLevel() * TapsPerStageLevel); break;
        case EarnCoins: SetTarget(GameDataTables::Instance->get_StageIncome() * EarnIncomeSeconds); break;
        case CollectBonus: SetTarget(RandomInclusive(BonusMin, BonusMax)); break;
        case GainPremium: {
            // Never an empty range: with little room the target is the minimum.
            const int room = GameConfig::get_CapacityLimit() - PlayerProgress::get_CapacityOffset();
            // Scripted goals arrive here without the room test of DrawRandomGoal, so the room can
            // be below the minimum. Room 20 draws from 3 to 6 and room 4 from 3 to 4; room 1 gives
            // max(3, 1) = 3, so the target is 3.
            SetTarget(RandomInclusive(PremiumMin, std::max(PremiumMin, std::min(room, PremiumMax))));
            break;
        }
        case ComboTaps:
            SetTarget(highestItem <= 2    ? ComboTapsSmall
                      : highestItem <= 7  ? ComboTapsMedium
                      : highestItem <= 11 ? ComboTapsLarge
                                          : ComboTapsHuge);
            break;
        default: break;  // an unknown goal keeps the target it had
    }
    SetRewardId(GameDataTables::Instance->PickReward(RewardCategory, false));
}

// ---- counting, completing, claiming ----------------------------------------------------------

void MissionManager::OnCoinsChanged(double amount, CurrencyReason reason) {
    if (amount <= 0.0) return;
    // Taps and bonuses count one each however many coins they bring; only EarnCoins adds the
    // amount. A claimable or absent mission matches no case, so later events leave it unchanged.
    switch (GetMissionType()) {
        case TapStage:
            if (reason == CurrencyReason::StageTap) AddProgress(1.0);
            break;
        case EarnCoins: AddProgress(amount); break;
        case CollectBonus:
            if (reason == CurrencyReason::BonusReward) AddProgress(1.0);
            break;
        case ComboTaps:
            if (reason == CurrencyReason::StageTap && RhythmJudge::Instance->get_Combo() != 0) AddProgress(1.0);
            break;
        default: break;
    }
}

void MissionManager::OnPremiumCurrencyChanged(int amount, CurrencyReason reason) {
    if (amount <= 0 || reason != CurrencyReason::BonusReward) return;
    const int type = GetMissionType();
    if (type == CollectBonus) AddProgress(1.0);
    if (type == GainPremium) AddProgress(static_cast<double>(amount));
}

void MissionManager::OnItemBought(int itemId) {
    // The item was fixed when the mission was drawn: with highest item 4 the parameter became 5,
    // and it stays 5 whatever is bought since.
    if (GetMissionType() == BuyItem && itemId == GetParam()) AddProgress(1.0);
}

void MissionManager::OnLevelUpgraded(int) {
    if (GetMissionType() == UpgradeStage) AddProgress(1.0);
}

// GetProgress is capped at the target, so the test holds once the held progress reaches or passes
// it. With 90 of 100 and 50 more coins, 140 is held and stored, GetProgress gives 100 and the
// mission completes.
void MissionManager::AddProgress(double increment) {
    SetProgress(GetProgress() + increment);
    if (GetProgress() >= GetTarget()) CompleteMission();
}

// Changing the type is what stops the counting, since the handlers act only on running types.
// Goal, target, progress and reward id stay in place for the claim.
void MissionManager::CompleteMission() {
    SetMissionType(Claimable);
    GameCenterStats::Instance->set_MissionsCompleted(GameCenterStats::Instance->get_MissionsCompleted() + 1);
}

void MissionManager::ClaimMission() {
    if (GetMissionType() != Claimable) return;
    // Granted while the type is still Claimable, so an event raised by the grant counts towards no
    // mission. It also has to come before NextMission, which overwrites the stored reward id.
    RewardManager::GrantReward(GetRewardId(), false);
    NextMission();
}

void MissionManager::ClearMission() {
    SetMissionType(NoMission);
    SetProgress(-1.0);
    SetRewardId(0);
}

// ---- stored state ----------------------------------------------------------------------------

int MissionManager::GetMissionType() { return PlayerPrefs::GetInt(PrefKeys::MissionType, NoMission); }
void MissionManager::SetMissionType(int type) { PlayerPrefs::SetInt(PrefKeys::MissionType, type); }

double MissionManager::GetProgress() { return std::min(progress_, target_); }
double MissionManager::GetTarget() { return target_; }

// The exact value stays in memory so that fractions add up: three gains of 0.4 make 1.2 here and
// "1" in the store. Adding to the stored text instead would round each step back to 0.
void MissionManager::SetProgress(double x) {
    progress_ = x;
    SetProgressText(WholeNumberText(x));
}

void MissionManager::SetTarget(double x) {
    target_ = x;
    SetTargetText(WholeNumberText(x));
}

int MissionManager::GetParam() { return PlayerPrefs::GetInt(PrefKeys::MissionParam, 0); }
void MissionManager::SetParam(int itemId) { PlayerPrefs::SetInt(PrefKeys::MissionParam, itemId); }
int MissionManager::GetRewardId() { return PlayerPrefs::GetInt(PrefKeys::MissionRewardId, 0); }
void MissionManager::SetRewardId(int rewardId) { PlayerPrefs::SetInt(PrefKeys::MissionRewardId, rewardId); }
// The default -1 fails the range test in LoadState, so a saved type without a goal index leads to
// a new draw.
int MissionManager::GetGoalIndex() { return PlayerPrefs::GetInt(PrefKeys::MissionGoalIndex, -1); }
void MissionManager::SetGoalIndex(int index) { PlayerPrefs::SetInt(PrefKeys::MissionGoalIndex, index); }

std::string MissionManager::GetTargetText() { return PlayerPrefs::GetString(PrefKeys::MissionTarget, DefaultNumberText); }
void MissionManager::SetTargetText(const std::string& text) { PlayerPrefs::SetString(PrefKeys::MissionTarget, text); }
std::string MissionManager::GetProgressText() {
    return PlayerPrefs::GetString(PrefKeys::MissionProgress, DefaultNumberText);
}
void MissionManager::SetProgressText(const std::string& text) { PlayerPrefs::SetString(PrefKeys::MissionProgress, text); }
