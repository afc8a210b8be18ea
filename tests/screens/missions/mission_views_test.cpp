// The mission panel and dialog: what the panel keeps without a mission, the completion sound
// once per change, a target of 0, and the claim that grants only when the coins arrive.
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "gameplay/missions/mission_manager.h"
#include "screens/dialogs/dialog_fixture.h"
#include "screens/interface_parts.h"
#include "screens/missions/mission_views.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the panel and dialog tests. A test runs StartMissions, puts a type, target and
// progress into MissionManager with SetMission, then refreshes the panel or opens the dialog and
// reads what its labels and objects show. The mission state is held by MissionManager and not by
// the panel, so the panel tests call Refresh themselves after each SetMission.
class Missions : public bwtest::DialogTest {
protected:
    void StartMissions() {
        StartBonus();
        // The goal has to exist before the panel is built, which is why StartBonus comes first.
        ASSERT_TRUE(MissionManager::Instance->get_CurrentGoal());
        auto holder = MainInterface::Canvas("MissionHolder", 5);
        panel = DialogPrefabs::BuildMissionPanel(holder);
        world.Step();
    }
    // Type and numbers are set independently: reaching the target here does not make the mission
    // claimable, so a test that wants a finished mission passes Claimable itself.
    void SetMission(int type, double progress, double target) {
        MissionManager::SetMissionType(type);
        MissionManager::SetTarget(target);
        MissionManager::SetProgress(progress);
    }
    bool Complete() const { return panel->completedIndicator->gameObject()->activeSelf(); }

    engine::Ref<MissionPanel> panel;
};

TEST_F(Missions, WithoutAMissionThePanelKeepsWhatItShowed) {
    StartMissions();
    SetMission(3, 4.0, 10.0);
    panel->Refresh();
    const std::string shown = panel->label->text();
    EXPECT_NE(shown.find("4/10"), std::string::npos) << shown;
    EXPECT_FLOAT_EQ(panel->fill->fillAmount(), 0.4f);
    // The progress moves to 9 along with the type, so a panel that ignored NoMission would show
    // 9/10 and a fill of 0.9 instead of the old 4/10 and 0.4.
    SetMission(MissionManager::NoMission, 9.0, 10.0);
    panel->Refresh();
    EXPECT_EQ(panel->label->text(), shown);
    EXPECT_FLOAT_EQ(panel->fill->fillAmount(), 0.4f);
}

// Before the first mission the panel draws nothing and takes no press; the first refresh
// with a mission shows it, and it stays shown when the mission goes.
TEST_F(Missions, ThePanelShowsNothingUntilItsFirstMission) {
    StartBonus();
    SetMission(MissionManager::NoMission, 0.0, 0.0);
    panel = DialogPrefabs::BuildMissionPanel(MainInterface::Canvas("MissionHolder", 5));
    world.Step();
    // Gives 1 when every graphic is enabled, 0 when none is and -1 for a mixture, so a half-shown
    // panel matches neither expected value. The minimum of 3 keeps an empty list, where on equals
    // all, from counting as drawn.
    const auto drawn = [&] {
        int on = 0, all = 0;
        for (const auto& graphic : panel->GetComponentsInChildren<engine::Graphic>(true))
            ++all, on += graphic->enabled() ? 1 : 0;
        EXPECT_GE(all, 3);
        return on == all ? 1 : on == 0 ? 0 : -1;
    };
    const auto pressable = [&] {
        // Corners 0 and 2 lie diagonally opposite, so their average is the panel's centre. The
        // panel must be the front hit there; another object in front of it counts as not
        // pressable.
        auto corners = panel->GetComponent<engine::RectTransform>()->GetWorldCorners();
        engine::PointerEventData data(engine::EventSystem::current().get());
        data.set_position({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
        std::vector<engine::RaycastResult> hits;
        engine::EventSystem::current()->RaycastAll(data, hits);
        return !hits.empty() && hits.front().gameObject == panel->gameObject();
    };
    struct Step {
        int type;
        int drawn;
        bool pressable;
    } steps[] = {
        {MissionManager::NoMission, 0, false},  // still none after a second
        {3, 1, true},                           // the first mission
        {MissionManager::NoMission, 1, true},   // gone again: the panel keeps what it showed
    };
    // Checked before any Refresh, so the panel has to be hidden from the moment it is built.
    EXPECT_EQ(drawn(), 0);
    EXPECT_FALSE(pressable());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.type);
        // Each step sets the same 4 of 10 and only the type differs, so the type alone decides
        // whether the panel appears.
        SetMission(s.type, 4.0, 10.0);
        panel->Refresh();
        world.Step();
        EXPECT_EQ(drawn(), s.drawn);
        EXPECT_EQ(pressable(), s.pressable);
    }
    EXPECT_NE(panel->label->text().find("4/10"), std::string::npos) << panel->label->text();
}

// The steps share one panel and depend on their order: the second 10 of 10 expects no sound only
// because the step before it already left the panel complete.
TEST_F(Missions, TheCompletionSoundPlaysOncePerChangeAndATargetOfZeroIsNeverComplete) {
    StartMissions();
    struct Step {
        double progress, target;
        bool complete;
        std::size_t sounds;  // completion sounds of this refresh
    } steps[] = {
        {2.0, 10.0, false, 0},   // a first refresh of an incomplete mission plays nothing
        {10.0, 10.0, true, 1},   // becoming complete
        {10.0, 10.0, true, 0},   // still complete
        {3.0, 0.0, false, 0},    // no target: fill 0, and the change back plays no sound
        {0.0, -1.0, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.progress) + " of " + std::to_string(s.target));
        // The target is tested first, because 3 of 0 and 0 of -1 would both pass progress >=
        // target. They stay at type 3, while 10 of 10 becomes Claimable.
        SetMission(s.target > 0.0 && s.progress >= s.target ? MissionManager::Claimable : 3, s.progress, s.target);
        // No world step runs between the two counts, so sounds still playing from earlier steps
        // cancel out and the difference belongs to this Refresh.
        const std::size_t before = SoundsPlaying();
        panel->Refresh();
        EXPECT_EQ(Complete(), s.complete);
        EXPECT_EQ(panel->get_ShownComplete(), s.complete);
        EXPECT_EQ(SoundsPlaying() - before, s.sounds);
        if (s.target <= 0.0) EXPECT_FLOAT_EQ(panel->fill->fillAmount(), 0.0f);
        const char* state = s.complete ? MissionPanel::CompleteState : MissionPanel::IncompleteState;
        EXPECT_TRUE(panel->animator->GetCurrentAnimatorStateInfo(0).IsName(state));
    }
}

TEST_F(Missions, ClaimingAnIncompleteMissionOnlyCloses) {
    StartMissions();
    SetMission(3, 4.0, 10.0);
    auto dialog = Open<MissionDialog>(DialogPrefabs::MissionPrefab);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->claimObject->activeSelf());
    EXPECT_TRUE(dialog->incompleteObject->activeSelf());
    dialog->Claim();
    // The same three seconds in which the claimable mission below gets its reward, so a wrongly
    // started claim would have changed the type by the check that follows.
    world.RunFor(3.0f);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(MissionManager::GetMissionType(), 3);
}

TEST_F(Missions, TheRewardComesOnlyWhenTheCoinEffectArrives) {
    StartMissions();
    SetMission(MissionManager::Claimable, 10.0, 10.0);
    auto dialog = Open<MissionDialog>(DialogPrefabs::MissionPrefab);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->claimObject->activeSelf());
    EXPECT_TRUE(dialog->completedObject->activeSelf());
    EXPECT_FALSE(dialog->incompleteObject->activeSelf());
    // Looked up before Claim, while the reward id still belongs to this mission.
    const RewardRecord& reward = tables->GetReward(MissionManager::GetRewardId());
    EXPECT_EQ(dialog->rewardLabel->text(), Localization::Get(reward.get_Description().value_or("")));
    dialog->Claim();
    world.Step();
    // After one step the dialog may still be closing or may already be inactive; either shows that
    // Claim closes it without waiting for the coins.
    EXPECT_TRUE(dialog->get_IsClosing() || !dialog->gameObject()->activeSelf());
    EXPECT_EQ(MissionManager::GetMissionType(), MissionManager::Claimable);  // not yet
    world.RunFor(3.0f);
    EXPECT_NE(MissionManager::GetMissionType(), MissionManager::Claimable);  // claimed, the next drawn
}

}  // namespace
