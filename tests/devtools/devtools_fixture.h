// A fresh world with the developer console and its interpreter on one object, a 640 x 1136
// screen, a scratch data folder and clicks on GUI controls by their text.
#pragma once

#include "devtools/dev_console.h"
#include "devtools/dev_console_commands.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/profiler.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/testing/world.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace bwtest {

// Base of the devtools tests. Each test gets its own world and scratch folder, but the console
// text, visibility, application settings and profiler figures are static, so SetUp and TearDown
// put them back. A derived SetUp must call this one before it uses consoleObject.
class DevtoolsTest : public ::testing::Test {
protected:
    static constexpr float kWidth = 640.0f;
    static constexpr float kHeight = 1136.0f;

    void SetUp() override {
        engine::Screen::SetResolution(int(kWidth), int(kHeight));
        engine::Application::set_logToFile(false);
        engine::Application::set_persistentDataPath(data_.path().string());
        DevConsole::set_Visible(false);
        DevConsole::set_CommandText("");
        consoleObject = engine::GameObject::Create<DevConsole, DevConsoleCommands>("DevConsole");
        console = consoleObject->GetComponent<DevConsole>();
        commands = consoleObject->GetComponent<DevConsoleCommands>();
    }
    void TearDown() override {
        engine::Profiler::ResetForTesting();
        engine::Application::ResetForTesting();
    }

    // Types a line into the console's command text and sends it.
    void Send(const std::string& line) {
        DevConsole::set_CommandText(line);
        DevConsole::SubmitCommandLine();
    }
    std::string LastLogLine() const {
        // The list may be null as well as empty; both give an empty string.
        const std::vector<std::string>* lines = DevConsole::get_Lines();
        return lines && !lines->empty() ? lines->back() : std::string();
    }
    const engine::GUIDrawCommand* Drawn(const std::string& text) const { return engine::GUIDrawList::Find(text); }
    void Click(const std::string& text, engine::GUIControlKind kind = engine::GUIControlKind::Button) {
        // The control must have been drawn by an earlier step. If it is missing, the assertion
        // leaves only this helper, and the calling test runs on.
        const engine::GUIDrawCommand* c = engine::GUIDrawList::Find(text, kind);
        ASSERT_NE(c, nullptr) << text;
        engine::Vector2 p = engine::GUIDrawList::InputPoint(*c);
        engine::InputFeed::MouseDown(0, p);
        engine::InputFeed::MouseUp(0, p);
        // The queued press and release take effect only as the world steps.
        world.Steps(2);
    }

    // Declared before the world, so it is destroyed after it, and the folder outlives the objects
    // that use it.
    ScratchDir data_;
    engine::testing::World world;
    engine::Ref<engine::GameObject> consoleObject;
    engine::Ref<DevConsole> console;
    engine::Ref<DevConsoleCommands> commands;
};

}  // namespace bwtest
