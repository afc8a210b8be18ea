// TutorialManager: runs a tutorial, a list of steps read from a JSON text asset, one step at a
// time. It lives across level loads, created on first use.
//
//   auto tutorial = TutorialManager::get_Instance();
//   tutorial->add_TutorialFinished({this, &ScreenController::OnTutorialFinished});
//   tutorial->StartTutorial(TutorialManager::FirstRunTutorial, 0);
//
// The asset is a JSON object whose StepsKey member is the array of step descriptors. Starting
// shows the step at the start index; once the index has passed the last step the tutorial
// finishes: the tutorial flag is cleared, TutorialFinished is raised (with the last entry, or
// null when the list ran out) and the last step object goes.
//
// The steps report their progress through the Raise operations, each raising its event with
// the reporting entry: StepCompleted is followed by the next step, StepConfirmed by the
// reporting entry's Advance (whatever step is current). Steps raise StepAdvanced at the start
// of their Advance.
//
// A missing asset, text that does not parse, or a text without the steps array: the error is
// logged and the tutorial does not start. A step prefab that cannot be found, or without a
// TutorialEntry on its root, is logged and the tutorial stops there.
#pragma once

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "foundation/json_node.h"
#include "foundation/persistent_singleton.h"
#include "gameplay/tutorial/tutorial_entry.h"

#include <string>
#include <string_view>
#include <vector>

class TutorialManager : public PersistentSingleton<TutorialManager> {
    BW_OBJECT(TutorialManager, engine::MonoBehaviour)
public:
    // The two tutorial assets (resource paths), the member holding the steps, and the scene
    // object under which step prefabs are placed.
    static constexpr const char* FirstRunTutorial = "tutorial/first_run";
    static constexpr const char* AfterRestartTutorial = "tutorial/after_restart";
    static constexpr const char* StepsKey = "steps";
    static constexpr const char* StepRootName = "TutorialRoot";

    void Awake() override;

    virtual engine::Ref<engine::Transform> GetStepRoot();
    // Replaces the steps with the descriptors of the text (false, logged, when it holds none).
    virtual bool LoadSteps(std::string_view json);
    virtual void StartTutorial(std::string_view resourceName, int startIndex);
    virtual void NextStep();
    virtual void ShowCurrentStep();
    virtual void ShowStep(int index);
    virtual void RaiseStepStarted(const engine::Ref<TutorialEntry>& entry);
    virtual void RaiseStepTriggered(const engine::Ref<TutorialEntry>& entry);
    virtual void RaiseStepAdvanced(const engine::Ref<TutorialEntry>& entry);
    virtual void RaiseStepCompleted(const engine::Ref<TutorialEntry>& entry);
    virtual void RaiseStepConfirmed(const engine::Ref<TutorialEntry>& entry);
    virtual void FinishTutorial(const engine::Ref<TutorialEntry>& entry);

    // Whether the descriptor at index names a prefab of its own (false out of range).
    bool StepUsesPrefab(int index) const;

    int get_CurrentStepIndex() const { return currentIndex_; }
    int get_StepCount() const { return static_cast<int>(steps_.size()); }
    const engine::Ref<engine::GameObject>& get_CurrentEntryObject() const { return currentEntryObject_; }

#define BW_TUTORIAL_EVENT(Name, field)                                                            \
    void add_##Name(TutorialEntryHandler handler) { field.Add(std::move(handler)); }               \
    void remove_##Name(const TutorialEntryHandler& handler) { field.Remove(handler); }
    BW_TUTORIAL_EVENT(StepStarted, stepStarted_)
    BW_TUTORIAL_EVENT(StepTriggered, stepTriggered_)
    BW_TUTORIAL_EVENT(StepAdvanced, stepAdvanced_)
    BW_TUTORIAL_EVENT(StepCompleted, stepCompleted_)
    BW_TUTORIAL_EVENT(StepConfirmed, stepConfirmed_)
    BW_TUTORIAL_EVENT(TutorialFinished, tutorialFinished_)
#undef BW_TUTORIAL_EVENT
    int get_TutorialFinishedHandlerCount() const { return tutorialFinished_.count(); }

private:
    static std::string PrefabName(const JsonNodePtr& descriptor);

    std::vector<JsonNodePtr> steps_;
    int currentIndex_ = 0;
    engine::Ref<engine::GameObject> currentEntryObject_;
    engine::Ref<engine::GameObject> currentStepObject_;
    using EntryEvent = engine::Event<void(const engine::Ref<TutorialEntry>&)>;
    EntryEvent stepStarted_;
    EntryEvent stepTriggered_;
    EntryEvent stepAdvanced_;
    EntryEvent stepCompleted_;
    EntryEvent stepConfirmed_;
    EntryEvent tutorialFinished_;
};
