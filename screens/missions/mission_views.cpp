/*
 * Shows the current mission in a small panel and in a popup dialog, both reading everything from
 * MissionManager and keeping no copy of its progress. The MissionText helpers build the wording
 * and the fraction, so the two views cannot disagree on what counts as complete. While enabled,
 * each view refreshes on the game clock's second tick. Claiming from the dialog starts an effect
 * that carries the callback to MissionManager.
 */
#include "screens/missions/mission_views.h"

#include "engine/runtime/format.h"
#include "engine/ui/graphic.h"
#include "foundation/game_clock.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/number_util.h"
#include "gameplay/missions/mission_manager.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/effects/reward_particle_burst.h"
#include "ui/popup_manager.h"

#include <vector>

namespace MissionText {

std::string Short(double value) {
    std::string suffix;
    // The digits come back as the result, and the suffix is written through the first argument.
    const std::string number = NumberUtil::SplitShort(suffix, Digits, value);
    return number + suffix;
}

// Looks up the goal's text and fills in what its id calls for. The data tables are used unchecked
// once a goal exists, so they must be loaded by then. An id of 0 or less falls through to the
// plain text.
std::string Describe() {
    const GoalRecord* goal = MissionManager::Instance ? MissionManager::Instance->get_CurrentGoal() : nullptr;
    if (!goal) return {};
    const std::string text = Localization::Get(goal->get_Description().value_or(""));
    const std::string target = Short(MissionManager::GetTarget());
    const GameDataTables& tables = *GameDataTables::Instance;
    const int id = goal->get_Id();
    if (id == 1)
        return engine::FormatTexts(
            text, {target, Localization::Get(tables.GetItem(MissionManager::GetParam()).get_NameKey().value_or(""))});
    if (id == 2) return engine::FormatTexts(text, {target, Localization::Get(tables.stages()[0].get_NameKey().value_or(""))});
    if (id > 2) return engine::FormatTexts(text, {target});
    return text;
}

// The target check avoids a division by zero. The result has no upper limit: 30 of 120 gives 0.25,
// but 150 of 120 gives 1.25, so completion must be tested with at least 1, not with equality.
float FillFraction() {
    const double target = MissionManager::GetTarget();
    if (target <= 0.0) return 0.0f;
    return static_cast<float>(MissionManager::GetProgress() / target);
}

}  // namespace MissionText

namespace {

// Adds or removes both tick handlers. The callers build fresh callbacks for removal, so it depends
// on two callbacks with the same object and method comparing equal. Without a clock nothing is
// subscribed, and the view gets no ticks until it is enabled again.
void FollowTicks(Callback second, Callback five, bool follow) {
    if (!GameClock::Instance) return;
    if (follow) {
        GameClock::Instance->add_SecondTick(std::move(second));
        GameClock::Instance->add_FiveSecondTick(std::move(five));
    } else {
        GameClock::Instance->remove_SecondTick(second);
        GameClock::Instance->remove_FiveSecondTick(five);
    }
}

void PlaySound(const char* name) {
    if (SoundEffectManager::instance) SoundEffectManager::instance->Play(name);
}

}  // namespace

// The options are made once and reused for each opening. The copy constructor leaves them out, so
// a cloned panel gets its own here.
void MissionPanel::Awake() {
    dialogOptions = std::make_shared<PopupOptions>();
    dialogOptions->prefab = dialogPrefab;
    // Before the first mission there is nothing to show: an empty banner would read as a
    // broken control.
    SetShown(false);
}

// Switches the graphics and not the game object: an inactive object would lose its ticks, and the
// Refresh that is meant to reveal the panel would not run. Passing true takes in inactive children
// too, such as a hidden completed indicator.
void MissionPanel::SetShown(bool shown) {
    shown_ = shown;
    for (const auto& graphic : GetComponentsInChildren<engine::Graphic>(true)) graphic->set_enabled(shown);
}

void MissionPanel::OnEnable() {
    FollowTicks(Callback(this, &MissionPanel::Refresh), Callback(this, &MissionPanel::OnFiveSecondTick), true);
}

void MissionPanel::OnDisable() {
    FollowTicks(Callback(this, &MissionPanel::Refresh), Callback(this, &MissionPanel::OnFiveSecondTick), false);
}

void MissionPanel::Refresh() {
    if (MissionManager::GetMissionType() < 0) return;
    if (!shown_) SetShown(true);
    if (label)
        label->set_text(MissionText::Describe() + MissionText::ProgressOpen + MissionText::Short(MissionManager::GetProgress()) +
                        MissionText::ProgressSeparator + MissionText::Short(MissionManager::GetTarget()) +
                        MissionText::ProgressClose);
    const float fraction = MissionText::FillFraction();
    if (fill) fill->set_fillAmount(fraction);
    complete_ = fraction >= 1.0f;
    if (completedIndicator) completedIndicator->gameObject()->SetActive(complete_);
    // Sound and animation follow a change, not a state. Fractions of 0.5, 1.0, 1.2 and 0.1 in turn
    // play nothing, the complete pair, nothing, and the incomplete animation.
    if (complete_ == shownComplete_) return;
    shownComplete_ = complete_;
    if (complete_) {
        PlaySound(SoundEffects::MissionComplete);
        PlayCompleteAnimation();
    } else {
        PlayIncompleteAnimation();
    }
}

// Needs the options made in Awake and a live PopupManager.
void MissionPanel::OpenDialog() {
    PlaySound(SoundEffects::Button);
    PopupManager::instance->EnqueuePopup(dialogOptions);
}

void MissionPanel::PlayCompleteAnimation() {
    if (animator) animator->Play(CompleteState);
}

void MissionPanel::PlayIncompleteAnimation() {
    if (animator) animator->Play(IncompleteState);
}

void MissionDialog::OnEnable() {
    FollowTicks(Callback(this, &MissionDialog::Refresh), Callback(this, &MissionDialog::OnFiveSecondTick), true);
}

void MissionDialog::OnDisable() {
    FollowTicks(Callback(this, &MissionDialog::Refresh), Callback(this, &MissionDialog::OnFiveSecondTick), false);
}

void MissionDialog::ShowWithOptions(const PopupOptions& o) {
    // Filled in before the base shows the popup, so it does not appear with the previous mission's
    // content.
    RefreshAll();
    PopupBase::ShowWithOptions(o);
}

void MissionDialog::Refresh() {
    UpdateTexts();
    UpdateReward();
    UpdateFill();
}

// Adds the claim object to the normal refresh. Its visibility is settled here, when the dialog is
// shown; the refresh on each tick leaves it alone.
void MissionDialog::RefreshAll() {
    Refresh();
    if (claimObject) claimObject->SetActive(MissionText::FillFraction() >= 1.0f);
}

void MissionDialog::UpdateTexts() {
    if (description) description->set_text(MissionText::Describe());
    const bool complete = MissionText::FillFraction() >= 1.0f;
    if (completedObject) completedObject->SetActive(complete);
    if (completedObjectB) completedObjectB->SetActive(complete);
    if (incompleteObject) incompleteObject->SetActive(!complete);
}

void MissionDialog::UpdateReward() {
    const RewardRecord& reward = GameDataTables::Instance->GetReward(MissionManager::GetRewardId());
    if (rewardLabel) rewardLabel->set_text(Localization::Get(reward.get_Description().value_or("")));
}

void MissionDialog::UpdateFill() {
    if (fill) fill->set_fillAmount(MissionText::FillFraction());
}

// On an incomplete mission the button merely closes the dialog. Otherwise the dialog closes first,
// and the position for the effects is read from the claim object, or from the dialog if there is
// none.
void MissionDialog::Claim() {
    if (MissionText::FillFraction() < 1.0f) {
        Close();
        return;
    }
    Close();
    Refresh();
    PlaySound(SoundEffects::MissionClaim);
    const engine::Vector3 at = claimObject ? claimObject->transform()->position() : transform()->position();
    // The spawner is required because it carries the claim callback; the particle burst below is
    // decoration and may be absent.
    FloatingTextSpawner::Instance->Show("", Callback(&*MissionManager::Instance, &MissionManager::ClaimMission), 0, at);
    if (RewardParticleBurst::Instance) RewardParticleBurst::Instance->PlayAt(at);
}
