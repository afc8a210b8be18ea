/*
 * Drives the developer console through injected touches, mouse clicks and typed commands, and
 * checks the log, the visible flag and the components that commands add. The console's log and
 * visibility are reached through static calls, so the tests read them without holding a console;
 * the fixture supplies the console object, its command handler and the helpers that send a line or
 * look up what was drawn. A command's text is logged behind the prompt, followed by a reply line
 * if it has one. State carries over from one command to the next inside a test, so the order of
 * the calls matters.
 */
#include "devtools_fixture.h"

#include "devtools/dev_diagnostics_window.h"
#include "devtools/dev_file_browser.h"
#include "engine/core/scene.h"
#include "foundation/file_store.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace {

using engine::GUIControlKind;
using engine::GUIDrawList;
using engine::InputFeed;
using engine::Vector2;
using Words = std::vector<std::string>;

class DevConsoleTest : public bwtest::DevtoolsTest {};

TEST_F(DevConsoleTest, TheStrokeOpensOnlyAfterRisingPast200AndComingBackBelowTheStartOnItsRight) {
    const Vector2 start(100, 300);
    struct Path {
        const char* name;
        std::vector<Vector2> moves;
        bool opens;
    };
    // The touch starts at x 100, y 300. A rise to 500 is exactly 200 and does not arm the stroke,
    // while 501 does, provided x is then above 100: 100 and 99 both fail. Once armed, it opens at
    // a y below 300 with x above 100. Coming back to exactly 300 does not open it but keeps it
    // armed, so the fourth path still opens at 299.
    const Path paths[] = {
        {"up 200, then below the start", {{110, 500}, {120, 299}}, false},
        {"up 201, then below the start on its right", {{110, 501}, {120, 299}}, true},
        {"up 201, then back to the start's height", {{110, 501}, {120, 300}}, false},
        {"up 201, then to the start's height, then one below", {{110, 501}, {120, 300}, {120, 299}}, true},
        {"up 201 straight above the start", {{100, 501}, {120, 299}}, false},
        {"up 201 on the left of the start", {{99, 501}, {120, 299}}, false},
        {"armed, then below the start on its left", {{110, 501}, {99, 299}}, false},
        {"armed, drifting left on the way down", {{110, 501}, {90, 400}, {99, 299}, {80, 100}}, false},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        // An earlier path may have left the console open, which would make the next result
        // meaningless.
        DevConsole::set_Visible(false);
        InputFeed::TouchDown(0, start);
        world.Step();
        for (Vector2 p : path.moves) {
            InputFeed::TouchMove(0, p);
            world.Step();
        }
        // Read while the finger is still down: the move itself opens the console, not the lift.
        EXPECT_EQ(DevConsole::get_Visible(), path.opens);
        InputFeed::TouchUp(0);
        world.Step();
    }
}

TEST_F(DevConsoleTest, ANewTouchDisarmsTheStroke) {
    InputFeed::TouchDown(0, Vector2(100, 300));
    world.Step();
    InputFeed::TouchMove(0, Vector2(110, 600));
    world.Step();
    InputFeed::TouchUp(0);
    world.Step();
    // The first touch rose by 300 on the right, enough to arm. The second only goes down to y 200
    // at x 120, a point that would open the console if the arming outlived the lift.
    InputFeed::TouchDown(0, Vector2(100, 300));
    world.Step();
    InputFeed::TouchMove(0, Vector2(120, 200));
    world.Step();
    EXPECT_FALSE(DevConsole::get_Visible());
}

TEST_F(DevConsoleTest, AFullLogDropsItsFirstLineAndEveryAppendScrollsToTheEnd) {
    for (int i = 1; i <= DevConsole::DefaultLineMaximum + 1; ++i) DevConsole::AppendLine("line " + std::to_string(i));
    const std::vector<std::string>& lines = *DevConsole::get_Lines();
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), "line 2");
    EXPECT_EQ(lines.back(), "line 1001");
    EXPECT_EQ(DevConsole::get_ScrollPosition(), Vector2(0.0f, 2147483648.0f));
}

TEST_F(DevConsoleTest, TypedAppendsCarryTheirLabelAndOpenTheConsoleOnlyWhenAsked) {
    const std::string first = DevConsole::LogTypeLabel(1), fifth = DevConsole::LogTypeLabel(5);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(fifth.empty());
    EXPECT_NE(first, fifth);
    // Labels exist for types 1 to 5; a number on either side of that range gives an empty label
    // instead of failing.
    for (int outside : {-1, 0, 6}) EXPECT_EQ(DevConsole::LogTypeLabel(outside), "") << outside;

    DevConsole::ShowTyped("disk full", 4);
    EXPECT_EQ(LastLogLine(), DevConsole::LogTypeLabel(4) + "disk full");
    // Type 0 has no label, so the message is logged bare.
    DevConsole::OnLogMessage("no type", 0);
    EXPECT_EQ(LastLogLine(), "no type");
    DevConsole::Show("plain");
    EXPECT_EQ(LastLogLine(), "plain");
    // None of the three calls above opened the console, since showing on append was not asked for.
    EXPECT_FALSE(DevConsole::get_Visible());
}

TEST_F(DevConsoleTest, AConsoleSetToShowOnAppendOpensOnTheNextShow) {
    engine::Scenes::Register("DevConsoleTest.ShowOnAppend", [] {
        engine::GameObject::Create<DevConsole>("Console")->GetComponent<DevConsole>()->showOnAppend = true;
    });
    world.LoadScene("DevConsoleTest.ShowOnAppend");
    // AppendLine stays silent even with the flag set; only the typed show that follows opens the
    // console.
    DevConsole::AppendLine("quiet");
    EXPECT_FALSE(DevConsole::get_Visible());
    DevConsole::ShowTyped("hello", 2);
    EXPECT_TRUE(DevConsole::get_Visible());
}

TEST_F(DevConsoleTest, TheConsoleDropsTheLogWhenDestroyedButALaterConsoleLeavesItAlone) {
    DevConsole::AppendLine("kept");
    engine::Ref<DevConsole> second = engine::GameObject::Create<DevConsole>("Second")->GetComponent<DevConsole>();
    // The step gives the surplus console time to remove itself; its reference then tests false,
    // and the first console and its log are untouched.
    world.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(DevConsole::get_Instance(), console);
    ASSERT_NE(DevConsole::get_Lines(), nullptr);
    EXPECT_EQ(LastLogLine(), "kept");

    engine::Object::Destroy(consoleObject);
    world.Step();
    EXPECT_EQ(DevConsole::get_Lines(), nullptr);
    DevConsole::AppendLine("dropped");  // no log: nothing to add to
    // The new console has a log as soon as it is created, without a step. The log is empty, so the
    // line appended in between was not held back for it.
    engine::GameObject::Create<DevConsole>("Again");
    ASSERT_NE(DevConsole::get_Lines(), nullptr);
    EXPECT_TRUE(DevConsole::get_Lines()->empty());
}

TEST_F(DevConsoleTest, CommandsTypedInOrderReplyAndKeepThePreviousCommand) {
    // The folder must exist before the browser checks below, because std::filesystem::canonical
    // fails on a missing path.
    std::filesystem::create_directories(FileStore::GetFolderPath());
    const std::string prompt = DevConsole::Prompt;
    struct Line {
        const char* typed;
        // Without a value, the last line logged is the typed text itself behind the prompt.
        std::optional<std::string> reply;
        Words previous;
    };
    // Each row depends on the one before. After "keep x", "again" runs it once more and leaves
    // {"keep", "x"} as the previous command. Three spaces split into four empty words. The first
    // "diag" adds the window and leaves "Help me" as the previous command; the second finds the
    // window there, gives no reply and is remembered.
    const Line lines[] = {
        {"REPEAT", std::nullopt, {"REPEAT"}},
        {"again", std::nullopt, {"again"}},  // the previous command is a repeat word
        {"keep x", DevConsoleCommands::KeptReply, {"keep", "x"}},
        {"again", DevConsoleCommands::KeptReply, {"keep", "x"}},
        {"AGAIN", DevConsoleCommands::KeptReply, {"keep", "x"}},
        {"   ", std::nullopt, {"", "", "", ""}},
        {"Help me", std::nullopt, {"Help", "me"}},
        {"diag", DevConsoleCommands::DiagnosticsAddedReply, {"Help", "me"}},
        {"diag", std::nullopt, {"diag"}},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.typed);
        Send(line.typed);
        EXPECT_EQ(LastLogLine(), prompt + line.reply.value_or(line.typed));
        EXPECT_EQ(commands->get_PreviousCommand(), line.previous);
        EXPECT_EQ(DevConsole::get_CommandText(), "");
    }
    engine::Ref<DevDiagnosticsWindow> window = DevDiagnosticsWindow::get_Instance();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->gameObject(), consoleObject);
    EXPECT_TRUE(window->shown);

    // The window closed and disabled comes back shown; the console hides for it.
    window->Close();
    EXPECT_FALSE(window->enabled());
    // Shown again first, so that the hidden state checked below can only come from the command.
    DevConsole::set_Visible(true);
    Send("sys");
    EXPECT_TRUE(window->enabled());
    EXPECT_TRUE(window->shown);
    EXPECT_FALSE(DevConsole::get_Visible());

    DevConsole::set_Visible(true);
    Send("files");
    EXPECT_FALSE(DevConsole::get_Visible());
    // This notice is logged without the prompt, unlike the replies in the table above. The command
    // is also remembered on the very call that adds the browser, which the first "diag" was not.
    EXPECT_EQ(LastLogLine(), DevConsoleCommands::BrowserAddedNotice);
    EXPECT_EQ(commands->get_PreviousCommand(), Words{"files"});
    engine::Ref<DevFileBrowser> browser = DevFileBrowser::get_Instance();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->gameObject(), consoleObject);
    EXPECT_TRUE(browser->enabled());
    EXPECT_EQ(std::filesystem::path(browser->get_CurrentPath()), std::filesystem::canonical(FileStore::GetFolderPath()));

    // Clearing leaves nothing behind, not even the line that echoes the command itself.
    Send("cls");
    EXPECT_TRUE(DevConsole::get_Lines()->empty());
    EXPECT_EQ(commands->get_PreviousCommand(), Words{"cls"});
}

TEST_F(DevConsoleTest, TheFilesCommandOpensItsSecondWordAndEnablesAnExistingBrowser) {
    std::filesystem::create_directories(FileStore::GetFolderPath());
    std::filesystem::create_directories(data_ / "logs");
    Send("ls logs");
    engine::Ref<DevFileBrowser> browser = DevFileBrowser::get_Instance();
    ASSERT_TRUE(browser);
    EXPECT_EQ(std::filesystem::path(browser->get_CurrentPath()), std::filesystem::canonical(data_ / "logs"));

    browser->set_enabled(false);
    // With no second word the browser returns to the store's folder instead of staying in "logs",
    // and the existing component is enabled again rather than a second one added.
    Send("files");
    EXPECT_TRUE(browser->enabled());
    EXPECT_EQ(std::filesystem::path(browser->get_CurrentPath()), std::filesystem::canonical(FileStore::GetFolderPath()));
    EXPECT_EQ(consoleObject->GetComponents<DevFileBrowser>().size(), 1u);
}

TEST_F(DevConsoleTest, TheWindowShowsTheLogAndSendsWhatIsTypedWithTheSendButton) {
    DevConsole::AppendLine("hello");
    DevConsole::set_Visible(true);
    world.Step();
    const engine::GUIDrawCommand* line = Drawn("hello");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->textColor, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(line->fontSize, DevConsole::DefaultFontSize);
    const engine::GUIDrawCommand* field = GUIDrawList::FindField();
    const engine::GUIDrawCommand* send = Drawn("Send");
    const engine::GUIDrawCommand* close = Drawn("Close");
    ASSERT_TRUE(field && send && close);
    EXPECT_FLOAT_EQ(field->rect.width, kWidth * 0.8f);
    EXPECT_FLOAT_EQ(field->rect.height, kHeight * 0.05f);
    EXPECT_FLOAT_EQ(send->rect.width, kWidth * 0.17f);
    EXPECT_FLOAT_EQ(close->rect.width, kWidth * 0.1f);
    EXPECT_FLOAT_EQ(close->rect.height, kHeight * 0.05f);
    // The log view sits between the header and the command line, 0.4 of the screen high.
    EXPECT_GE(field->rect.y - close->rect.yMax(), kHeight * 0.4f);

    // The field is clicked first so that it has the focus when the text arrives.
    Vector2 p = GUIDrawList::InputPoint(*field);
    InputFeed::MouseDown(0, p);
    InputFeed::MouseUp(0, p);
    world.Steps(2);
    InputFeed::TypeText("keep a  b");
    world.Step();
    Click("Send");
    const std::vector<std::string>& log = *DevConsole::get_Lines();
    // The three lines are "hello", the echoed command and its reply.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "> keep a  b");
    // Words are split at every single space, so the double space between a and b yields an empty
    // word, while the echoed line keeps the text as typed.
    EXPECT_EQ(commands->get_PreviousCommand(), (Words{"keep", "a", "", "b"}));
    EXPECT_EQ(DevConsole::get_CommandText(), "");

    Click("Send");  // nothing typed: nothing sent
    EXPECT_EQ(DevConsole::get_Lines()->size(), 3u);
    Click("Close");
    EXPECT_FALSE(DevConsole::get_Visible());
    EXPECT_EQ(Drawn("hello"), nullptr);
    EXPECT_FALSE(world.Logged(engine::LogType::Warning));
}

}  // namespace
