// DevConsoleCommands: the developer console's interpreter. The first word of a command,
// lower-cased in the invariant culture, picks one of six actions from a table of twelve words;
// any other word (the empty one too) does nothing.
//
//   auto commands = go->AddComponent<DevConsoleCommands>();
//   commands->Execute({"keep", "x"});   // a reply; {"keep", "x"} is now the previous command
//   commands->Execute({"again"});       // runs {"keep", "x"} again
//   commands->Execute({"files", "store"});  // the file browser at <data folder>/store
//
// Actions and the previous command they leave:
//   keep      save, keep         the command itself, with the keep reply
//   repeat    repeat, again, !!  the previous command's result, the previous command kept;
//                                with no previous command, or one that is itself a repeat
//                                word (in any case), nothing, and the command itself
//   clear     clear, cls         the log and command text emptied; the command itself
//   files     files, ls          the console hidden and the file browser enabled (added to
//                                this object, with a notice line, the first time), then opened
//                                at the second word if there is one; the command itself. A
//                                listing that fails brings the console back with its reason.
//   diag      diag, sys          the console hidden; an existing diagnostics window enabled
//                                and shown (the command itself), else one added to this object
//                                with the added reply (the previous command unchanged)
//   nothing   help               the command itself
//
// The first interpreter is the scene's; a later one destroys its own component.
#pragma once

#include "engine/script/mono_behaviour.h"

#include <optional>
#include <string>
#include <vector>

class DevConsoleCommands : public engine::MonoBehaviour {
    BW_OBJECT(DevConsoleCommands, engine::MonoBehaviour)
public:
    enum class Action : int { Keep = 0, Repeat = 1, Clear = 2, Files = 3, Diagnostics = 4, Nothing = 5 };

    static constexpr const char* KeptReply = "Kept; 'again' runs it once more.";
    static constexpr const char* DiagnosticsAddedReply = "Diagnostics window added.";
    static constexpr const char* BrowserAddedNotice = "File browser added.";

    void Awake() override;

    // The reply to show, if any.
    std::optional<std::string> Execute(const std::vector<std::string>& words);

    const std::vector<std::string>& get_PreviousCommand() const { return previousCommand_; }
    static engine::Ref<DevConsoleCommands> get_Instance();
    // The action of a word (lower-cased first), if the table has it.
    static std::optional<Action> ActionOf(const std::string& word);

private:
    void OpenFileBrowser(const std::vector<std::string>& words);
    std::optional<std::string> OpenDiagnostics(const std::vector<std::string>& words);

    std::vector<std::string> previousCommand_;
};
