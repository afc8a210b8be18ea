// A script whose OnGUI is whatever the test sets, for tests of the immediate-mode GUI.
#pragma once

#include "engine/script/mono_behaviour.h"

#include <functional>

namespace bwtest {

class GuiOverlay : public engine::MonoBehaviour {
    BW_OBJECT(GuiOverlay, engine::MonoBehaviour)
public:
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

}  // namespace bwtest
