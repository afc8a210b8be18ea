/*
 * Looks up reward rows by id and applies them, and runs the two timed boosts on one shared
 * countdown. GrantReward and GrantRewards both end in ApplyReward, which starts a boost for kinds
 * 3 and 4. A start stores seconds and multiplier, puts the multiplier into the data tables and
 * raises a flag; BoostCountdownRoutine takes the stored seconds down until the flag drops and the
 * matching end method brings the tables back to 1. Boosts and grouped rewards go through Instance,
 * so Awake must have run first.
 */
#include "gameplay/rewards/reward_manager.h"

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/rounding.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/pref_keys.h"
#include "gameplay/screen_controller.h"
#include "services/economy_manager.h"
#include "ui/effects/sprite_burst_effect.h"
#include "ui/panels/boost_countdown_banner.h"
#include "ui/panels/sliding_menu_panels.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::PlayerPrefs;

engine::Ref<RewardManager> RewardManager::Instance;

namespace {

BoostCountdownBanner* Banner() { return BoostCountdownBanner::instance.get(); }

}  // namespace

// The pointer does not own the row, so it may be used only while the table keeps that row. An
// unknown id is logged and gives null, which both callers skip.
const RewardRecord* RewardManager::FindReward(int rewardId) {
    std::shared_ptr<const RewardRecord> row;
    if (GameDataTables::Instance->rewardsById().TryGetValue(rewardId, row) && row) return row.get();
    engine::Debug::LogError("Rewards: there is no reward " + std::to_string(rewardId) + "; nothing is granted");
    return nullptr;
}

void RewardManager::Awake() { Instance = this; }

void RewardManager::Start() { panels_ = SlidingMenuPanels::instance; }

// Asks for the instance again while the cached reference is empty, so panels that appear after
// Start are still found. The result can be null, and callers test it.
SlidingMenuPanels* RewardManager::Panels() {
    if (!panels_) panels_ = SlidingMenuPanels::instance;
    return panels_.get();
}

int RewardManager::GetTapBoostSeconds() { return PlayerPrefs::GetInt(PrefKeys::TapBoostSeconds, 0); }
void RewardManager::SetTapBoostSeconds(int seconds) { PlayerPrefs::SetInt(PrefKeys::TapBoostSeconds, seconds); }
int RewardManager::GetTapBoostMultiplier() { return PlayerPrefs::GetInt(PrefKeys::TapBoostMultiplier, 0); }
void RewardManager::SetTapBoostMultiplier(int m) { PlayerPrefs::SetInt(PrefKeys::TapBoostMultiplier, m); }
int RewardManager::GetIdleBoostSeconds() { return PlayerPrefs::GetInt(PrefKeys::IdleBoostSeconds, 0); }
void RewardManager::SetIdleBoostSeconds(int seconds) { PlayerPrefs::SetInt(PrefKeys::IdleBoostSeconds, seconds); }
int RewardManager::GetIdleBoostMultiplier() { return PlayerPrefs::GetInt(PrefKeys::IdleBoostMultiplier, 0); }
void RewardManager::SetIdleBoostMultiplier(int m) { PlayerPrefs::SetInt(PrefKeys::IdleBoostMultiplier, m); }

bool RewardManager::IsTapBoostActive() { return Instance && Instance->tapBoostActive_; }

// A boost that ran out has 0 seconds stored and is not started again. A resumed one goes through
// the same start as a new one, panels included.
void RewardManager::ResumeBoosts() {
    if (GetIdleBoostSeconds() > 0) Instance->StartIdleBoost(GetIdleBoostSeconds(), GetIdleBoostMultiplier());
    if (GetTapBoostSeconds() > 0) Instance->StartTapBoost(GetTapBoostSeconds(), GetTapBoostMultiplier());
}

// ---- Rewards --------------------------------------------------------------------------------

void RewardManager::GrantReward(int rewardId, bool doubled) {
    // -1 leaves before FindReward, which would log it as an unknown reward.
    if (rewardId == -1) return;
    if (const RewardRecord* row = FindReward(rewardId)) ApplyReward(*row, doubled ? 2.0f : 1.0f);
}

void RewardManager::GrantRewards(const std::vector<int>& rewardIds) {
    if (rewardIds.empty()) return;
    auto& groups = Instance->rowsByKind_;
    groups.clear();
    for (int id : rewardIds) {
        const RewardRecord* row = FindReward(id);
        if (!row) continue;
        auto group = std::find_if(groups.begin(), groups.end(), [row](const auto& g) { return g.first == row->get_Kind(); });
        if (group == groups.end()) group = groups.insert(groups.end(), {row->get_Kind(), {}});
        group->second.push_back(row);
    }
    // Each kind is granted once, from its row with the largest amount; on equal amounts the
    // earlier row stays. The number of rows n sets the factor: one row gets 1 * GroupBase^0 = 1,
    // its plain amount, and three rows get 3 * GroupBase^2.
    for (const auto& [kind, rows] : groups) {
        const RewardRecord* best = rows.front();
        for (const RewardRecord* row : rows)
            if (row->get_Amount() > best->get_Amount()) best = row;
        const int n = static_cast<int>(rows.size());
        const float factor = static_cast<float>(n) * std::pow(GroupBase, static_cast<float>(n - 1));
        ApplyReward(*best, factor);
    }
}

void RewardManager::ApplyReward(const RewardRecord& record, float factor) {
    const float amount = record.get_Amount();
    const CurrencyReason reason = ToCurrencyReason(record.get_TargetParam());
    // Kinds 5 to 9 ignore the factor. For a boost it scales the multiplier, not the time: amount 3
    // with factor 2 gives multiplier 6 for the same seconds.
    switch (record.get_Kind()) {
        case 1: EconomyManager::Instance->AddIncomeReward(reason, amount * factor); break;
        case 2: EconomyManager::Instance->AddPremiumCurrency(engine::ClampToInt32(amount * factor), reason); break;
        case 3: Instance->StartTapBoost(record.get_BoostParam(), engine::ClampToInt32(amount * factor)); break;
        case 4: Instance->StartIdleBoost(record.get_BoostParam(), engine::ClampToInt32(amount * factor)); break;
        case 5: EconomyManager::Instance->RemoveCoinsShare(reason, static_cast<double>(amount)); break;
        case 6: EconomyManager::RemoveLastItem(); break;
        case 7: GameConfig::RaiseRewardMax(engine::ClampToInt32(amount)); break;
        case 8:
            GameConfig::set_IncomeDoubled(true);
            GameDataTables::Instance->ApplyIncomeDoubling();
            break;
        case 9: GameConfig::set_CapacityLimit(engine::ClampToInt32(amount)); break;
        default: break;
    }
}

// ---- Boosts ---------------------------------------------------------------------------------

void RewardManager::StartTapBoost(int seconds, int multiplier) {
    // A pending end of the previous tap boost would hide this one's banner and take its
    // multiplier away.
    StopCoroutine(tapBoostEndRoutine_);
    // The time is replaced, not added to: a 30 second boost started with 20 seconds left runs for
    // 30.
    SetTapBoostSeconds(seconds);
    SetTapBoostMultiplier(multiplier);
    if (Banner()) Banner()->SetVisible(true);
    ScreenController::Instance->HideMainPanels();
    if (SlidingMenuPanels* panels = Panels()) {
        panels->SetTapBoostTimer(seconds, multiplier);
        panels->OpenTapBoostPanel();
    }
    GameDataTables::Instance->tapBoost = static_cast<double>(multiplier);
    EnsureBoostCountdown(tapBoostActive_);
}

void RewardManager::StartIdleBoost(int seconds, int multiplier) {
    SetIdleBoostSeconds(seconds);
    SetIdleBoostMultiplier(multiplier);
    GameDataTables::Instance->idleBoost = static_cast<double>(multiplier);
    if (SlidingMenuPanels* panels = Panels()) {
        panels->SetIdleBoostTimer(seconds, multiplier);
        panels->Open();
    }
    EnsureBoostCountdown(idleBoostActive_);
}

// activeFlag is one of the two members tested here, so the test has to come before it is set;
// otherwise a countdown would seem to be running and none would start. A second boost joins the
// running routine, because two routines would each take a second off per step.
void RewardManager::EnsureBoostCountdown(bool& activeFlag) {
    if (tapBoostActive_ || idleBoostActive_) {
        activeFlag = true;
        return;
    }
    activeFlag = true;
    countdownRoutine_ = StartCoroutine(BoostCountdownRoutine());
}

engine::Coroutine RewardManager::BoostCountdownRoutine() {
    co_yield engine::WaitForSeconds(FirstStepSeconds);
    for (;;) {
        CountDown(idleBoostActive_, &GetIdleBoostSeconds, &SetIdleBoostSeconds, &GetIdleBoostMultiplier,
                  &SlidingMenuPanels::SetIdleBoostTimer, &SlidingMenuPanels::Close, &RewardManager::EndIdleBoost);
        CountDown(tapBoostActive_, &GetTapBoostSeconds, &SetTapBoostSeconds, &GetTapBoostMultiplier,
                  &SlidingMenuPanels::SetTapBoostTimer, &SlidingMenuPanels::CloseTapBoostPanel, &RewardManager::EndTapBoost);
        if (!idleBoostActive_ && !tapBoostActive_) co_return;
        co_yield engine::WaitForSeconds(StepSeconds);
    }
}

// One step for either boost, whose store, panel and end calls are passed in. With 2 seconds left
// it stores and shows 1 and returns; with 1 left it stores and shows 0, drops the flag, closes the
// panel and calls the end method.
void RewardManager::CountDown(bool& active, int (*seconds)(), void (*store)(int), int (*multiplier)(),
                              void (SlidingMenuPanels::*showTimer)(int, int), void (SlidingMenuPanels::*closePanel)(),
                              void (RewardManager::*end)()) {
    if (!active) return;
    store(seconds() - 1);
    if (SlidingMenuPanels* panels = Panels()) (panels->*showTimer)(seconds(), multiplier());
    if (seconds() > 0) return;
    active = false;
    if (SlidingMenuPanels* panels = Panels()) (panels->*closePanel)();
    (this->*end)();
}

// The stored multiplier may stay, since ResumeBoosts goes by the seconds, which have run out by
// now.
void RewardManager::EndIdleBoost() { GameDataTables::Instance->idleBoost = 1.0; }

void RewardManager::EndTapBoost() { tapBoostEndRoutine_ = StartCoroutine(TapBoostEndRoutine()); }

// IsTapBoostActive is already false here, but the tables keep the multiplier until the wait is
// over. A new tap boost started meanwhile stops this routine, and with it the hiding and the
// reset.
engine::Coroutine RewardManager::TapBoostEndRoutine() {
    if (Banner()) Banner()->PlayEndClip();
    co_yield engine::WaitForSeconds(TapBoostEndSeconds);
    if (Banner()) Banner()->SetVisible(false);
    RewardSpriteBurst::Celebrate();
    ScreenController::Instance->ShowMainPanels();
    GameDataTables::Instance->tapBoost = 1.0;
}
