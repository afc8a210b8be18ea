// MissionPanel and MissionDialog: the two views of the current mission of MissionManager.
// The panel sits on the main screen and refreshes every second: the goal's description with
// progress and target, a fill, a completed indicator, and a sound and animator state when
// completion changes. Its button queues the dialog, which shows the description, the fill,
// the pending reward and, once the mission is complete, the claim object.
//
//   panel->Refresh();          // also on every second tick while enabled
//   panel->OpenDialog();       // queued: the presentation queue shows it in turn
//   dialog->Claim();           // complete: closes and sends the coins; incomplete: closes
//
// What callers rely on:
// - The description is built from the goal (not the saved type, so a claimable mission keeps
//   its text): goal 1 names the target and the mission's wheel item, goal 2 the target and
//   the first stage, later goals the target alone; other ids show the text as it stands.
// - The fill is progress over target; a target of 0 or less reads as 0, never complete.
// - The panel draws nothing (and takes no presses) until its first refresh finds a mission;
//   from then on, with no mission (type -1) it keeps what it showed. The completion sound and the
//   animator state play once per change; a first refresh of an incomplete mission plays none.
// - The dialog's claim grants nothing itself: the reward, and the next mission, come when the
//   coin effect reaches the counter (MissionManager::ClaimMission). A reward id the reward
//   map lacks is the data tables' key error, thrown from UpdateReward.
#pragma once

#include "engine/scene/animator.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/popup_base.h"
#include "ui/popup_options.h"

#include <memory>
#include <string>

namespace MissionText {

inline constexpr int Digits = 3;
inline constexpr const char* ProgressOpen = " (";
inline constexpr const char* ProgressSeparator = "/";
inline constexpr const char* ProgressClose = ")";

// The current goal's localised description, formatted as the goal asks; empty without a goal.
std::string Describe();
// progress / target; 0 when the target is 0 or less.
float FillFraction();
// A number abbreviated to three digits with its suffix.
std::string Short(double value);

}  // namespace MissionText

class MissionPanel : public engine::MonoBehaviour {
    BW_OBJECT(MissionPanel, engine::MonoBehaviour)
public:
    static constexpr const char* CompleteState = "MissionComplete";
    static constexpr const char* IncompleteState = "MissionIncomplete";

    // Wired by the scene.
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Component> completedIndicator;
    engine::Ref<engine::GameObject> dialogPrefab;
    std::shared_ptr<PopupOptions> dialogOptions;
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Animator> animator;

    MissionPanel() = default;
    MissionPanel(const MissionPanel& other)
        : MonoBehaviour(other), label(other.label), completedIndicator(other.completedIndicator),
          dialogPrefab(other.dialogPrefab), fill(other.fill), animator(other.animator) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void Refresh();
    virtual void OnFiveSecondTick() {}
    void OpenDialog();
    void PlayCompleteAnimation();
    void PlayIncompleteAnimation();
    static float GetFillFraction() { return MissionText::FillFraction(); }

    bool get_ShownComplete() const { return shownComplete_; }

    static void Methods(engine::MethodTable<MissionPanel>& t) { t.Add("OpenDialog", &MissionPanel::OpenDialog); }

private:
    // Turns every graphic of the panel (its frame, texts, fill and indicator) on or off.
    void SetShown(bool shown);

    bool shownComplete_ = false;
    bool complete_ = false;
    bool shown_ = true;
};

class MissionDialog : public PopupBase {
    BW_OBJECT(MissionDialog, PopupBase)
public:
    // Wired by the prefab.
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Text> rewardLabel;
    engine::Ref<engine::GameObject> claimObject;
    engine::Ref<engine::GameObject> completedObject;
    engine::Ref<engine::GameObject> incompleteObject;
    engine::Ref<engine::GameObject> completedObjectB;

    MissionDialog() = default;
    MissionDialog(const MissionDialog& other)
        : PopupBase(other), description(other.description), fill(other.fill), rewardLabel(other.rewardLabel),
          claimObject(other.claimObject), completedObject(other.completedObject),
          incompleteObject(other.incompleteObject), completedObjectB(other.completedObjectB) {}

    void OnEnable() override;
    void OnDisable() override;
    // RefreshAll, then the base show.
    void ShowWithOptions(const PopupOptions& o) override;
    virtual void Refresh();
    virtual void OnFiveSecondTick() {}

    void RefreshAll();
    void UpdateTexts();
    void UpdateReward();
    void UpdateFill();
    void Claim();
    void CloseDialog() { Close(); }
    static float GetFillFraction() { return MissionText::FillFraction(); }

    static void Methods(engine::MethodTable<MissionDialog>& t) {
        t.Add("Claim", &MissionDialog::Claim);
        t.Add("CloseDialog", &MissionDialog::CloseDialog);
    }
};
