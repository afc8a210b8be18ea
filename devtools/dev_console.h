// DevConsole: the on-screen developer console, a scrolling log with a command line, drawn with
// the immediate-mode GUI and hidden until a touch stroke opens it.
//
//   auto go = engine::GameObject::Create<DevConsole, DevConsoleCommands>("DevConsole");
//   DevConsole::AppendLine("loaded 8 songs");
//   DevConsole::ShowTyped("no network", 3);   // "[warning] no network"
//   // a finger goes up more than 200 px and right, then back below where it landed: open
//
// The log, its scroll position, the command text and the visible flag are shared by the whole
// program; the first console's Awake makes the log and its OnDestroy drops it. Appends while
// there is no log are dropped. The log keeps the last LineMaximum lines: a full log moves
// every line up one place for the new one. Each append scrolls the view to its end.
//
// The opening stroke follows the first touch while the console is hidden: Began starts it,
// and a Moved position more than GestureRise pixels above the start and right of it arms
// it; an armed stroke opens the console once a Moved position is below the start's height
// and still right of it. Other phases change nothing; only a new touch disarms.
//
// Send with a command text appends the prompt and the text, splits the text at every single
// blank (so blanks make empty words), hands the words to the scene's DevConsoleCommands and
// appends the prompt and its reply, if any; then the command text is emptied.
//
// Only the first console of the program counts: a later one destroys its own component and
// leaves the shared state alone.
#pragma once

#include "engine/gui/gui_style.h"
#include "engine/math/vector2.h"
#include "engine/script/mono_behaviour.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DevConsole : public engine::MonoBehaviour {
    BW_OBJECT(DevConsole, engine::MonoBehaviour)
public:
    // The style every developer window draws its rows and groups in, added to the built-in
    // skin by the first console.
    static constexpr const char* StyleName = "DevWindow";
    static constexpr int DefaultFontSize = 24;
    static constexpr int DefaultLineMaximum = 1000;
    // How far above its start the stroke must rise (strictly) before it arms.
    static constexpr float GestureRise = 200.0f;
    // Where each append scrolls the log: far beyond any content, so the view shows its end.
    static constexpr float ScrollToEnd = 2147483648.0f;
    static constexpr const char* Prompt = "> ";

    // Screen fractions of the layout.
    static constexpr float RowHeight = 0.05f;        // header, field and buttons
    static constexpr float CloseWidth = 0.1f;        // also the scrollbar's width
    static constexpr float LogHeight = 0.4f;
    static constexpr float FieldWidth = 0.8f;
    static constexpr float SendWidth = 0.17f;
    static constexpr float GroupInset = 8.0f;        // the log group is this much narrower

    int fontSize = DefaultFontSize;
    int lineMaximum = DefaultLineMaximum;
    // When set, Show and ShowTyped open the console.
    bool showOnAppend = false;

    // Takes the screen size.
    DevConsole();

    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;
    // The text field and the send button.
    void DrawCommandLine();

    // ---- Shared --------------------------------------------------------------------------
    static void AppendLine(const std::string& line);
    static void OnLogMessage(const std::string& text, int type);
    // A fixed label for the types 1 to 5, "" for any other.
    static std::string LogTypeLabel(int type);
    static void Show(const std::string& text);
    static void ShowTyped(const std::string& text, int type);
    // Empties the log and the command text.
    static void Clear();
    // What the send button does with the command text.
    static void SubmitCommandLine();

    static engine::Ref<DevConsole> get_Instance();
    static bool get_Visible();
    static void set_Visible(bool value);
    // Null while there is no log.
    static const std::vector<std::string>* get_Lines();
    static engine::Vector2 get_ScrollPosition();
    static const std::string& get_CommandText();
    static void set_CommandText(const std::string& text);
    // The console's text style (white, the console's font size).
    static const engine::GUIStyle& get_TextStyle();

private:
    bool IsTheConsole() const;

    engine::Vector2 screenSize_;
    engine::Vector2 gestureStart_;
    engine::Vector2 gesturePosition_;
    bool gestureArmed_ = false;
};
