/*
 * Keeps one log and one command text for the whole program, draws them as a window over the
 * screen, and opens that window on a touch stroke or a call. The state sits in a single static
 * struct, so the static functions can be called without a component, but lines are accepted only
 * after a console's Awake has made the log. While hidden, Update follows the stroke; while
 * visible, OnGUI draws the log and the command line. The send button leads to SubmitCommandLine,
 * which passes the words to DevConsoleCommands and logs the reply.
 */
#include "devtools/dev_console.h"

#include "devtools/dev_console_commands.h"
#include "devtools/dev_overlay.h"
#include "engine/core/application.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_layout.h"
#include "engine/input/input.h"
#include "engine/runtime/text.h"

#include <algorithm>
#include <optional>

using engine::GUI;
using engine::GUILayout;

namespace {

constexpr const char* kTitle = "Developer console";
constexpr const char* kCloseText = "Close";
constexpr const char* kSendText = "Send";

// The labels of the message types 1 to 5, in order.
constexpr const char* kTypeLabels[] = {"[debug] ", "[info] ", "[warning] ", "[error] ", "[fatal] "};

struct ConsoleState {
    engine::Ref<DevConsole> console;
    bool visible = false;
    bool showOnAppend = false;
    engine::GUIStyle textStyle;
    // No value means there is no log and appends are dropped; an empty vector is a log that takes
    // lines.
    std::optional<std::vector<std::string>> lines;
    // A copy made in Awake, as are the text style's size and showOnAppend: changing the
    // component's fields afterwards has no effect here.
    int lineMaximum = DevConsole::DefaultLineMaximum;
    engine::Vector2 scrollPosition;
    std::string commandText;
};

// Built on the first call, so static functions can run before any console exists, whatever the
// order of static initialization.
ConsoleState& Shared() {
    static ConsoleState state;
    return state;
}

// OnLogMessage goes straight to AppendLine instead, so a log message does not open the console
// even with showOnAppend set.
void AppendAndMaybeShow(const std::string& line) {
    DevConsole::AppendLine(line);
    if (Shared().showOnAppend) Shared().visible = true;
}

}  // namespace

DevConsole::DevConsole() : screenSize_(DevScreenSize()) {}

bool DevConsole::IsTheConsole() const { return Shared().console.get() == this; }

void DevConsole::Awake() {
    ConsoleState& s = Shared();
    // A later console must leave before the lines below, or it would replace the style, line limit
    // and flag of the first one.
    if (!ClaimSingleInstance(s.console, this)) return;
    if (!s.lines) s.lines.emplace();
    s.textStyle = engine::GUIStyle();
    s.textStyle.normal.textColor = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    s.textStyle.fontSize = fontSize;
    s.textStyle.wordWrap = true;  // long lines (paths, messages) stay in view
    s.lineMaximum = lineMaximum;
    s.showOnAppend = showOnAppend;

    engine::GUISkin& skin = GUI::skin();
    // The skin may already hold the style from an earlier console; looking it up first avoids a
    // second entry of the same name.
    if (!skin.FindStyle(StyleName)) {
        engine::GUIStyle style = skin.box;
        style.name = StyleName;
        skin.customStyles.push_back(std::move(style));
    }
}

void DevConsole::Update() {
    ConsoleState& s = Shared();
    if (!IsTheConsole() || s.visible || engine::Input::touchCount() == 0) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began) {
        gestureArmed_ = false;
        gesturePosition_ = engine::Vector2::zero();
        gestureStart_ = touch.position;
        return;
    }
    if (touch.phase != engine::TouchPhase::Moved) return;
    gesturePosition_ = touch.position;
    const bool rightOfStart = gesturePosition_.x > gestureStart_.x;
    if (!gestureArmed_) {
        // With a start at (100, 300), a move to (120, 501) rises 201 and arms the stroke, while
        // (120, 500) rises exactly 200 and does not. The return below means the arming move cannot
        // also open the console.
        gestureArmed_ = gesturePosition_.y - gestureStart_.y > GestureRise && rightOfStart;
        return;
    }
    // Continuing that stroke, (130, 299) opens the console. At (90, 299) the finger is left of the
    // start, so the stroke stays armed and may still open it on a later move.
    if (gesturePosition_.y < gestureStart_.y && rightOfStart) {
        gestureArmed_ = false;
        s.visible = true;
    }
}

void DevConsole::OnGUI() {
    ConsoleState& s = Shared();
    if (!IsTheConsole() || !s.visible) return;
    const float w = screenSize_.x, h = screenSize_.y;
    engine::GUISkin& skin = GUI::skin();
    const engine::GUIStyle& devStyle = skin.GetStyle(StyleName);

    GUILayout::BeginArea(engine::Rect(0.0f, 0.0f, w, h));
    GUILayout::BeginHorizontal(devStyle, GUILayout::Width(w), GUILayout::Height(h * RowHeight));
    GUILayout::Label(kTitle);
    // Closing only clears the flag. The rest of the window is still drawn in this pass, which
    // keeps every Begin call paired with its End.
    if (GUILayout::Button(kCloseText, GUILayout::Width(w * CloseWidth), GUILayout::Height(h * RowHeight))) {
        s.visible = false;
    }
    GUILayout::EndHorizontal();

    GUILayout::BeginVertical(devStyle, GUILayout::Width(w - GroupInset));
    SetScrollbarWidth(w * CloseWidth);
    s.scrollPosition = GUILayout::BeginScrollView(s.scrollPosition, GUILayout::Height(h * LogHeight));
    if (s.lines) {
        for (const std::string& line : *s.lines) GUILayout::Label(line, s.textStyle);
    }
    GUILayout::EndScrollView();
    GUILayout::EndVertical();

    DrawCommandLine();
    GUILayout::EndArea();
}

void DevConsole::DrawCommandLine() {
    ConsoleState& s = Shared();
    const float w = screenSize_.x, h = screenSize_.y;
    GUILayout::BeginHorizontal();
    // The field's text is stored in the shared state on each pass, so set_CommandText and Clear
    // act on what the field shows next.
    s.commandText = GUILayout::TextField(s.commandText, GUILayout::Width(w * FieldWidth), GUILayout::Height(h * RowHeight));
    if (GUILayout::Button(kSendText, GUILayout::Width(w * SendWidth), GUILayout::Height(h * RowHeight))) {
        SubmitCommandLine();
    }
    GUILayout::EndHorizontal();
}

void DevConsole::OnDestroy() {
    // A later console that removed itself leaves the first one's log alone.
    if (!IsTheConsole()) return;
    ConsoleState& s = Shared();
    // Only the log and the claim are given up; the visible flag, command text and scroll position
    // carry over to a later console.
    s.lines.reset();
    s.console = engine::Ref<DevConsole>();
}

// ---- Shared ------------------------------------------------------------------------------

void DevConsole::AppendLine(const std::string& line) {
    ConsoleState& s = Shared();
    if (!s.lines) return;
    std::vector<std::string>& lines = *s.lines;
    // With a limit of 3 and a log of a, b, c, appending d leaves b, c, d; each append to a full
    // log moves all its lines. If the limit is zero or less, an empty log stays empty and the line
    // is dropped.
    if (static_cast<int>(lines.size()) < s.lineMaximum) {
        lines.push_back(line);
    } else if (!lines.empty()) {
        std::move(lines.begin() + 1, lines.end(), lines.begin());
        lines.back() = line;
    }
    s.scrollPosition = engine::Vector2(0.0f, ScrollToEnd);
}

void DevConsole::OnLogMessage(const std::string& text, int type) { AppendLine(LogTypeLabel(type) + text); }

std::string DevConsole::LogTypeLabel(int type) {
    constexpr int kCount = static_cast<int>(std::size(kTypeLabels));
    // The range test protects the index below: type 3 reads entry 2, "[warning] ", while 0 and 6
    // give no label and the message is logged bare.
    if (type < 1 || type > kCount) return "";
    return kTypeLabels[type - 1];
}

void DevConsole::Show(const std::string& text) { AppendAndMaybeShow(text); }

void DevConsole::ShowTyped(const std::string& text, int type) { AppendAndMaybeShow(LogTypeLabel(type) + text); }

// The log is emptied but still exists, so later appends are accepted, unlike after OnDestroy.
void DevConsole::Clear() {
    ConsoleState& s = Shared();
    if (s.lines) s.lines->clear();
    s.commandText.clear();
}

void DevConsole::SubmitCommandLine() {
    ConsoleState& s = Shared();
    if (s.commandText.empty()) return;
    const std::string text = s.commandText;
    // The echo is logged before the command runs, so notices and the reply land below it, and a
    // clear command wipes its own echo too.
    AppendLine(Prompt + text);
    std::optional<std::string> reply;
    if (engine::Ref<DevConsoleCommands> commands = DevConsoleCommands::get_Instance()) {
        reply = commands->Execute(engine::Split(text, ' '));
    }
    if (reply) AppendLine(Prompt + *reply);
    s.commandText.clear();
}

engine::Ref<DevConsole> DevConsole::get_Instance() { return Shared().console; }
bool DevConsole::get_Visible() { return Shared().visible; }
void DevConsole::set_Visible(bool value) { Shared().visible = value; }
// Points at the live log: later appends show through it, and it must not be kept past the
// console's OnDestroy.
const std::vector<std::string>* DevConsole::get_Lines() { return Shared().lines ? &*Shared().lines : nullptr; }
engine::Vector2 DevConsole::get_ScrollPosition() { return Shared().scrollPosition; }
const std::string& DevConsole::get_CommandText() { return Shared().commandText; }
void DevConsole::set_CommandText(const std::string& text) { Shared().commandText = text; }
const engine::GUIStyle& DevConsole::get_TextStyle() { return Shared().textStyle; }
