// TutorialEntry: the base of a tutorial step's component. The tutorial manager places the
// step's prefab, hands the entry its descriptor and begins it; the step reports its progress
// back to the manager.
#pragma once

#include "engine/core/event.h"
#include "engine/script/mono_behaviour.h"
#include "foundation/json_node.h"

class TutorialEntry : public engine::MonoBehaviour {
    BW_OBJECT(TutorialEntry, engine::MonoBehaviour)
public:
    // The descriptor member that names the step's prefab (a resource path; empty or absent:
    // the step reuses the current step object).
    static constexpr const char* PrefabKey = "prefab";

    virtual void set_Descriptor(JsonNodePtr descriptor) = 0;
    virtual void Begin() = 0;
    virtual void Advance() = 0;
    virtual void PlayIntro() = 0;
    virtual void Finish() = 0;
    virtual void OnTargetClicked() = 0;

protected:
    TutorialEntry() = default;
    TutorialEntry(const TutorialEntry& other) = default;
};

// The handler type of the tutorial's events: the entry that reports, or null.
using TutorialEntryHandler = engine::Delegate<void(const engine::Ref<TutorialEntry>&)>;
