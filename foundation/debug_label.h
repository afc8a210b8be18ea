// A developer aid: one immediate-mode text field near the top of the screen. What is typed
// into it is not kept.
#pragma once

#include "engine/gui/gui_style.h"
#include "engine/script/mono_behaviour.h"

#include <memory>

class DebugLabel : public engine::MonoBehaviour {
    BW_OBJECT(DebugLabel, engine::MonoBehaviour)
public:
    static constexpr const char* Text = "debug";

    // Set in the scene; its text-field style draws the field.
    std::shared_ptr<engine::GUISkin> skin;

    // Throws NullReferenceError without a skin.
    void OnGUI() override;
};
