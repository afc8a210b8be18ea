// SharedHighlight: two objects shown while a flag shared by every instance is set (the stage's
// highlight while a song's sections play).
//
//   SharedHighlight::highlightOn;       // read (and set directly) by the stage
//   highlight->ShowAll();               // flag on; the targets show now, or once enabled
//   highlight->HideAll();               // flag off; the targets go
//
// ShowAll on an enabled instance shows its targets at once; on a disabled one it starts a
// check every 0.2 seconds that shows them once the instance is enabled (one check at a time).
// An instance that is enabled while the flag is set shows its targets; disabling hides them.
// The label is a text mesh the stage writes the section's name into; targetB is the part it
// scales to flip the label.
#pragma once

#include "engine/core/game_object.h"
#include "engine/scene/text_mesh.h"
#include "engine/script/mono_behaviour.h"

class SharedHighlight : public engine::MonoBehaviour {
    BW_OBJECT(SharedHighlight, engine::MonoBehaviour)
public:
    static constexpr float CheckIntervalSeconds = 0.2f;

    // Shared by every instance; false at start.
    static inline bool highlightOn = false;

    engine::Ref<engine::GameObject> targetA;
    engine::Ref<engine::GameObject> targetB;
    engine::Ref<engine::TextMesh> label;
    float checkInterval = CheckIntervalSeconds;

    SharedHighlight() = default;
    SharedHighlight(const SharedHighlight& other)
        : MonoBehaviour(other), targetA(other.targetA), targetB(other.targetB), label(other.label),
          checkInterval(other.checkInterval) {}

    void OnEnable() override;
    void OnDisable() override;

    void ShowAll();
    void HideAll();
    // The flag is set and this instance is enabled.
    bool IsShowing() const { return highlightOn && isEnabled_; }
    // On: targetA then targetB active; off: targetB then targetA inactive.
    void SetTargetsVisible(bool on);
    bool get_IsChecking() const { return checking_; }

private:
    engine::Coroutine CheckRoutine();

    bool isEnabled_ = false;
    bool checking_ = false;
    engine::CoroutineHandle checkRoutine_;
};
