/*
 * Loads step descriptors from JSON and moves through them by index. StartTutorial and NextStep
 * both go through ShowCurrentStep, which either shows the step or finishes the tutorial. ShowStep
 * picks or creates the step object, hands it its descriptor and begins it; the step then calls
 * back through the Raise methods, and RaiseStepCompleted closes the loop by moving on to the next
 * step.
 */
#include "gameplay/tutorial/tutorial_manager.h"

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "foundation/game_config.h"
#include "foundation/json_parser.h"
#include "foundation/scene_util.h"

#include <exception>
#include <string>

using engine::Ref;

void TutorialManager::Awake() {
    steps_.clear();
    currentIndex_ = 0;
}

Ref<engine::Transform> TutorialManager::GetStepRoot() {
    Ref<engine::GameObject> root = engine::GameObject::Find(StepRootName);
    return root ? root->transform() : Ref<engine::Transform>();
}

bool TutorialManager::LoadSteps(std::string_view json) {
    // The old steps go before parsing, so a failed load leaves the list empty rather than keeping
    // the previous tutorial's steps.
    steps_.clear();
    JsonNodePtr root;
    try {
        root = JsonParser::Parse(json);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("The tutorial's text does not parse: ") + error.what());
        return false;
    }
    JsonNodePtr steps = root.IsNull() ? JsonNodePtr() : root->get_ItemByKey(StepsKey);
    if (steps.IsNull() || steps->kind() != JsonNode::Kind::Array) {
        engine::Debug::LogError(std::string("The tutorial's text has no \"") + StepsKey + "\" array");
        return false;
    }
    for (JsonNodePtr step : steps->get_Children()) steps_.push_back(step);
    return true;
}

void TutorialManager::StartTutorial(std::string_view resourceName, int startIndex) {
    std::shared_ptr<engine::TextAsset> asset = engine::Resources::LoadTextAsset(resourceName);
    if (!asset) {
        engine::Debug::LogError("The tutorial " + std::string(resourceName) + " is missing; it does not start");
        return;
    }
    if (!LoadSteps(asset->text())) return;
    // Set only after a successful load. A start index equal to or above the step count finishes
    // the tutorial at once.
    currentIndex_ = startIndex;
    ShowCurrentStep();
}

void TutorialManager::NextStep() {
    ++currentIndex_;
    ShowCurrentStep();
}

void TutorialManager::ShowCurrentStep() {
    if (currentIndex_ < get_StepCount()) {
        engine::Debug::Log("Tutorial: step " + std::to_string(currentIndex_));
        ShowStep(currentIndex_);
    } else {
        FinishTutorial(nullptr);
    }
}

void TutorialManager::ShowStep(int index) {
    JsonNodePtr descriptor = steps_[static_cast<size_t>(index)];
    const std::string prefabName = PrefabName(descriptor);
    Ref<TutorialEntry> entry;
    // An empty prefab name keeps the current step object and begins its entry again with the new
    // descriptor, so an entry's Begin must cope with state left by the step before. A named prefab
    // always replaces the object, even when the name is the same as before.
    if (prefabName.empty()) {
        if (currentStepObject_) entry = currentStepObject_->GetComponent<TutorialEntry>();
    } else {
        if (currentStepObject_) engine::Object::Destroy(currentStepObject_);
        // Cleared before the lookup, so a missing prefab does not leave a reference to the
        // destroyed object.
        currentStepObject_ = nullptr;
        std::shared_ptr<engine::Prefab> prefab = engine::Prefabs::Find(prefabName);
        if (!prefab) {
            engine::Debug::LogError("Tutorial step " + std::to_string(index) + ": no prefab " + prefabName +
                                    "; the tutorial stops here");
            return;
        }
        currentStepObject_ = engine::Object::Instantiate(prefab);
        currentStepObject_->transform()->SetParent(GetStepRoot(), false);
        entry = currentStepObject_->GetComponent<TutorialEntry>();
    }
    if (!entry) {
        engine::Debug::LogError("Tutorial step " + std::to_string(index) + " has no step to show; the tutorial stops here");
        return;
    }
    currentEntryObject_ = entry->gameObject();
    // The descriptor must be in place before Begin, which already reads entries such as the start
    // delay from it.
    entry->set_Descriptor(descriptor);
    entry->Begin();
}

void TutorialManager::RaiseStepStarted(const Ref<TutorialEntry>& entry) { stepStarted_.Raise(entry); }
void TutorialManager::RaiseStepTriggered(const Ref<TutorialEntry>& entry) { stepTriggered_.Raise(entry); }
void TutorialManager::RaiseStepAdvanced(const Ref<TutorialEntry>& entry) { stepAdvanced_.Raise(entry); }

void TutorialManager::RaiseStepCompleted(const Ref<TutorialEntry>& entry) {
    // Handlers run while the index still points at the completed step; NextStep raises it
    // afterwards.
    stepCompleted_.Raise(entry);
    NextStep();
}

void TutorialManager::RaiseStepConfirmed(const Ref<TutorialEntry>& entry) {
    stepConfirmed_.Raise(entry);
    if (entry) entry->Advance();
}

bool TutorialManager::StepUsesPrefab(int index) const {
    if (index < 0 || index >= get_StepCount()) return false;
    return !PrefabName(steps_[static_cast<size_t>(index)]).empty();
}

std::string TutorialManager::PrefabName(const JsonNodePtr& descriptor) {
    // A member without a value becomes an empty name, which ShowStep takes as reusing the current
    // object.
    return descriptor->get_ItemByKey(TutorialEntry::PrefabKey)->get_Value().value_or("");
}

void TutorialManager::FinishTutorial(const Ref<TutorialEntry>& entry) {
    engine::Debug::Log("Tutorial: finished");
    // Cleared before the event, so handlers already see the tutorial as inactive. The entry object
    // is destroyed only after they have run.
    GameConfig::set_TutorialActive(false);
    tutorialFinished_.Raise(entry);
    if (currentEntryObject_) engine::Object::Destroy(currentEntryObject_);
}
