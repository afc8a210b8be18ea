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
    virtual void FinishTutorial(const engine::Ref<TutorialEntry>& entry);

    int get_CurrentStepIndex() const { return currentIndex_; }
    int get_StepCount() const { return static_cast<int>(steps_.size()); }
    const engine::Ref<engine::GameObject>& get_CurrentEntryObject() const { return currentEntryObject_; }

    void add_TutorialFinished(TutorialEntryHandler handler) { tutorialFinished_.Add(std::move(handler)); }
    void remove_TutorialFinished(const TutorialEntryHandler& handler) { tutorialFinished_.Remove(handler); }
    int get_TutorialFinishedHandlerCount() const { return tutorialFinished_.count(); }

private:
    std::vector<JsonNodePtr> steps_;
    int currentIndex_ = 0;
    engine::Ref<engine::GameObject> currentEntryObject_;
    engine::Ref<engine::GameObject> currentStepObject_;
    engine::Event<void(const engine::Ref<TutorialEntry>&)> tutorialFinished_;
};
