/*
 * Turns the words of a console command into an action and remembers the command so that it can be
 * run again. Execute looks up the first word through ActionOf, carries out the action and returns
 * a reply or nothing; DevConsole appends that reply to its log. The previous command is stored by
 * each branch and not in one place, because repeating and adding a diagnostics window treat it
 * differently. The two windows are looked up first and added to this object only when none exists.
 */
#include "devtools/dev_console_commands.h"

#include "devtools/dev_console.h"
#include "devtools/dev_diagnostics_window.h"
#include "devtools/dev_file_browser.h"
#include "devtools/dev_overlay.h"
#include "engine/runtime/text.h"

#include <unordered_map>

namespace {

// Words must be written in lower case here, because ActionOf lowers its input before the lookup.
struct CommandWord {
    const char* word;
    DevConsoleCommands::Action action;
};

// The command words, in table order.
constexpr CommandWord kCommandWords[] = {
    {"save", DevConsoleCommands::Action::Keep},
    {"keep", DevConsoleCommands::Action::Keep},
    {"repeat", DevConsoleCommands::Action::Repeat},
    {"again", DevConsoleCommands::Action::Repeat},
    {"!!", DevConsoleCommands::Action::Repeat},
    {"clear", DevConsoleCommands::Action::Clear},
    {"cls", DevConsoleCommands::Action::Clear},
    {"files", DevConsoleCommands::Action::Files},
    {"ls", DevConsoleCommands::Action::Files},
    {"diag", DevConsoleCommands::Action::Diagnostics},
    {"sys", DevConsoleCommands::Action::Diagnostics},
    {"help", DevConsoleCommands::Action::Nothing},
};

const std::unordered_map<std::string, DevConsoleCommands::Action>& CommandTable() {
    static const auto table = [] {
        std::unordered_map<std::string, DevConsoleCommands::Action> made;
        made.reserve(std::size(kCommandWords));
        // If a word were listed twice, emplace would keep the first entry.
        for (const CommandWord& entry : kCommandWords) made.emplace(entry.word, entry.action);
        return made;
    }();
    return table;
}

engine::Ref<DevConsoleCommands>& TheInterpreter() {
    static engine::Ref<DevConsoleCommands> interpreter;
    return interpreter;
}

}  // namespace

void DevConsoleCommands::Awake() { ClaimSingleInstance(TheInterpreter(), this); }

engine::Ref<DevConsoleCommands> DevConsoleCommands::get_Instance() { return TheInterpreter(); }

// "CLS" is lowered to "cls" and gives Clear. An unknown word gives no value, whereas "help" gives
// Nothing; Execute treats the two alike.
std::optional<DevConsoleCommands::Action> DevConsoleCommands::ActionOf(const std::string& word) {
    const auto& table = CommandTable();
    auto it = table.find(engine::ToLower(word));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> DevConsoleCommands::Execute(const std::vector<std::string>& words) {
    // The empty test comes first because front() on an empty vector is undefined.
    const std::optional<Action> action = words.empty() ? std::nullopt : ActionOf(words.front());
    switch (action.value_or(Action::Nothing)) {
        case Action::Keep:
            previousCommand_ = words;
            return KeptReply;
        case Action::Repeat: {
            // A copy is needed: the nested Execute takes its words by reference and assigns
            // previousCommand_ while it runs.
            const std::vector<std::string> previous = previousCommand_;
            // Refusing a stored repeat word stops Execute from calling itself without end. After
            // {"keep", "x"}, "again" runs that command one level down and returns its reply.
            if (!previous.empty() && ActionOf(previous.front()) != Action::Repeat) {
                std::optional<std::string> reply = Execute(previous);
                previousCommand_ = previous;
                return reply;
            }
            previousCommand_ = words;
            return std::nullopt;
        }
        case Action::Clear:
            DevConsole::Clear();
            previousCommand_ = words;
            return std::nullopt;
        case Action::Files:
            OpenFileBrowser(words);
            previousCommand_ = words;
            return std::nullopt;
        case Action::Diagnostics:
            // OpenDiagnostics stores the command itself, and only when a window already exists.
            return OpenDiagnostics(words);
        case Action::Nothing:
            break;
    }
    previousCommand_ = words;
    return std::nullopt;
}

void DevConsoleCommands::OpenFileBrowser(const std::vector<std::string>& words) {
    // Hidden first: a browser that cannot list its folder on opening brings the console back.
    DevConsole::set_Visible(false);
    engine::Ref<DevFileBrowser> browser = DevFileBrowser::get_Instance();
    if (browser) {
        browser->set_enabled(true);
    } else {
        browser = gameObject()->AddComponent<DevFileBrowser>();
        // AppendLine does not open the console, so the notice waits in the log until the console
        // is next shown.
        DevConsole::AppendLine(BrowserAddedNotice);
    }
    // Only the second word counts: {"files", "a", "b"} opens a, so a folder name containing a
    // blank cannot be typed whole.
    if (words.size() >= 2 && browser) browser->OpenDirectory(words[1]);
}

std::optional<std::string> DevConsoleCommands::OpenDiagnostics(const std::vector<std::string>& words) {
    if (engine::Ref<DevDiagnosticsWindow> window = DevDiagnosticsWindow::get_Instance()) {
        // The window's Close may have both hidden and disabled it, so both are undone here.
        window->set_enabled(true);
        window->shown = true;
        DevConsole::set_Visible(false);
        previousCommand_ = words;
        return std::nullopt;
    }
    gameObject()->AddComponent<DevDiagnosticsWindow>();
    DevConsole::set_Visible(false);
    return DiagnosticsAddedReply;
}
