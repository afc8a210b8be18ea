/*
 * Input events are turned here into engine calls, into lines of text, and back from text into
 * events. One table of statement names and argument counts drives both writing and reading, so the
 * two directions agree on the format. A recorder is opened, told of each frame with BeginFrame
 * before that frame's events are recorded, and closed; nothing is written while it has no file. A
 * replay parses a whole text into frames first, then NextFrame passes one frame's events at a time
 * to ApplyInputEvent and hands its duration to the caller.
 */
#include "engine/render/input_recording.h"

#include "engine/core/application.h"
#include "engine/core/player_loop.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/runtime/regular_file.h"
#include "engine/time/time.h"

#include <charconv>
#include <cmath>

namespace engine::render {

namespace {

constexpr std::string_view kHeader = "beatwheel-input";
constexpr int kVersion = 1;
// The messages for a bad screen or resize statement spell this number out, so they have to change
// with it.
constexpr int kMaxScreenSide = 16384;
// A statement is a few dozen bytes (typed text comes from the window a few characters at a
// time); a line past this is no recording's.
constexpr std::size_t kMaxLineBytes = 4096;
// Quit is looked for this often while a recording is parsed.
constexpr int kLinesBetweenQuitChecks = 1 << 16;

// The sum of ints and floats is the exact argument count the parser asks for. Text has 0 and 0
// because its one argument is a word, and Resume's single float is read into seconds, not into
// position.
struct KindName {
    InputEventKind kind;
    std::string_view name;
    int ints;     // leading integer arguments (id, or a size)
    int floats;   // then float arguments
};

// Searched from the front by kind or by name, so the order of rows is free. A new event kind needs
// a row here and a case in ApplyInputEvent.
constexpr KindName kKinds[] = {
    {InputEventKind::TouchDown, "touch-down", 1, 2},  {InputEventKind::TouchMove, "touch-move", 1, 2},
    {InputEventKind::TouchUp, "touch-up", 1, 2},      {InputEventKind::TouchCancel, "touch-cancel", 1, 0},
    {InputEventKind::MouseMove, "mouse-move", 0, 2},  {InputEventKind::MouseDown, "mouse-down", 1, 2},
    {InputEventKind::MouseUp, "mouse-up", 1, 2},      {InputEventKind::Scroll, "scroll", 0, 2},
    {InputEventKind::KeyDown, "key-down", 1, 0},      {InputEventKind::KeyUp, "key-up", 1, 0},
    {InputEventKind::Text, "text", 0, 0},             {InputEventKind::Pause, "pause", 0, 0},
    {InputEventKind::Resume, "resume", 0, 1},         {InputEventKind::Resize, "resize", 2, 0},
    {InputEventKind::Quit, "quit", 0, 0},
};

const KindName* FindKind(InputEventKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

const KindName* FindKind(std::string_view name) {
    for (const KindName& k : kKinds)
        if (k.name == name) return &k;
    return nullptr;
}

// Without a precision, to_chars gives the shortest digits that read back as the same value, so a
// replay gets exactly the recorded number. The space in front separates it from the word before.
void AppendNumber(std::string& out, double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.push_back(' ');
    out.append(buf, ec == std::errc() ? end : buf);
}

// Positions need their own overload: 0.1f widened to double would be written as
// 0.10000000149011612, while here it stays 0.1.
void AppendNumber(std::string& out, float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.push_back(' ');
    out.append(buf, ec == std::errc() ? end : buf);
}

void AppendNumber(std::string& out, int v) {
    out.push_back(' ');
    out += std::to_string(v);
}

// The words are views into the line and live only as long as its characters do. Runs of spaces and
// tabs count as one gap, so a blank line gives no words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be the number: "12x" fails, as do a leading plus sign and a value too large
// for the type. For floating types from_chars also takes "inf" and "nan", which is why callers
// check for finite values themselves.
template <class T>
bool ReadNumber(std::string_view word, T& out) {
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && p == word.data() + word.size();
}

// Spaces, line ends and the percent sign are escaped too, so the text stays one word on one line:
// "a b%" becomes "a%20b%25". Bytes are taken as unsigned, otherwise those from 0x80 up could be
// negative and index outside the hex digits.
std::string EscapeText(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c > ' ' && c < 0x7F && c != '%') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Lower-case hex digits are taken as well, and bytes that are not escaped pass through as they
// are. On failure `out` holds the part decoded so far.
bool UnescapeText(std::string_view text, std::string& out) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two digits must follow the percent sign: "%41" has size 3 and passes at i = 0, "%4" has
        // size 2 and is refused before anything past its end is read.
        if (i + 2 >= text.size()) return false;
        int hi = digit(text[i + 1]), lo = digit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // "%C3" gives 12 * 16 + 3 = 195, the byte 0xC3.
        out.push_back(char(hi * 16 + lo));
        i += 2;
    }
    return true;
}

bool FitsScreen(int w, int h) { return w >= 1 && h >= 1 && w <= kMaxScreenSide && h <= kMaxScreenSide; }

}  // namespace

void ApplyInputEvent(const InputEvent& e) {
    switch (e.kind) {
        case InputEventKind::TouchDown: InputFeed::TouchDown(e.id, e.position); break;
        case InputEventKind::TouchMove: InputFeed::TouchMove(e.id, e.position); break;
        case InputEventKind::TouchUp: InputFeed::TouchUp(e.id, e.position); break;
        case InputEventKind::TouchCancel: InputFeed::TouchCancel(e.id); break;
        case InputEventKind::MouseMove: InputFeed::MouseMove(e.position); break;
        case InputEventKind::MouseDown: InputFeed::MouseDown(e.id, e.position); break;
        case InputEventKind::MouseUp: InputFeed::MouseUp(e.id, e.position); break;
        case InputEventKind::Scroll: InputFeed::MouseScroll(e.position); break;
        case InputEventKind::KeyDown: InputFeed::KeyDown(static_cast<KeyCode>(e.id)); break;
        case InputEventKind::KeyUp: InputFeed::KeyUp(static_cast<KeyCode>(e.id)); break;
        case InputEventKind::Text: InputFeed::TypeText(e.text); break;
        case InputEventKind::Pause:
            // Whatever was held is let go: the key-up and finger-up events never come.
            InputFeed::ReleaseAll();
            PlayerLoop::SetPaused(true);
            break;
        case InputEventKind::Resume:
            // The time spent away is added while the loop is still paused, and only then is the
            // pause lifted.
            detail::TimeControl::AdvanceRealtime(e.seconds);
            PlayerLoop::SetPaused(false);
            break;
        case InputEventKind::Resize: {
            // The size travels in the float position; whole numbers up to 16384 are exact there,
            // so the conversion loses nothing. A size outside 1 to 16384 leaves the screen as it
            // was.
            int w = int(e.position.x), h = int(e.position.y);
            if (FitsScreen(w, h)) Screen::SetResolution(w, h);
            break;
        }
        case InputEventKind::Quit: PlayerLoop::RequestQuit(); break;
    }
}

// Text, Resume and Resize keep their values outside the usual id and position, so they are written
// case by case; for the rest the table says which parts to write. A touch-up of finger 0 at
// (321.5, 570) becomes "touch-up 0 321.5 570".
std::string FormatInputEvent(const InputEvent& e) {
    const KindName* k = FindKind(e.kind);
    if (!k) return {};
    std::string out(k->name);
    switch (e.kind) {
        case InputEventKind::Text: out += ' ' + EscapeText(e.text); return out;
        case InputEventKind::Resume: AppendNumber(out, e.seconds); return out;
        case InputEventKind::Resize:
            // Written as whole numbers because the parser reads a resize's arguments as int and
            // would refuse a fraction or an exponent.
            AppendNumber(out, int(e.position.x));
            AppendNumber(out, int(e.position.y));
            return out;
        default: break;
    }
    if (k->ints > 0) AppendNumber(out, e.id);
    if (k->floats > 0) {
        AppendNumber(out, e.position.x);
        AppendNumber(out, e.position.y);
    }
    return out;
}

// An unknown or empty statement leaves `e` untouched; any later failure leaves it reset and
// perhaps partly filled, so it is to be used only after true.
bool ParseInputEvent(std::string_view line, InputEvent& e, std::string& error) {
    auto words = Words(line);
    if (words.empty()) {
        error = "empty statement";
        return false;
    }
    const KindName* k = FindKind(words[0]);
    if (!k) {
        error = "unknown statement '" + std::string(words[0]) + "'";
        return false;
    }
    e = InputEvent{};
    e.kind = k->kind;
    std::size_t args = words.size() - 1;
    if (e.kind == InputEventKind::Text) {
        if (args != 1 || !UnescapeText(words[1], e.text) || e.text.empty()) {
            error = "text wants one escaped word";
            return false;
        }
        return true;
    }
    // Checked before any argument is read, so the indexing of `words` below stays in range. A
    // touch-down, for example, needs 1 + 2 = 3 arguments.
    if (args != std::size_t(k->ints + k->floats)) {
        error = std::string(k->name) + " wants " + std::to_string(k->ints + k->floats) + " numbers";
        return false;
    }
    if (e.kind == InputEventKind::Resume) {
        // The negated comparison refuses a NaN along with negative values, as a NaN compares false
        // with everything.
        if (!ReadNumber(words[1], e.seconds) || !(e.seconds >= 0) || !std::isfinite(e.seconds)) {
            error = "resume wants a number of seconds";
            return false;
        }
        return true;
    }
    if (e.kind == InputEventKind::Resize) {
        int w = 0, h = 0;
        if (!ReadNumber(words[1], w) || !ReadNumber(words[2], h) || !FitsScreen(w, h)) {
            error = "resize wants a width and a height of 1 to 16384";
            return false;
        }
        e.position = {float(w), float(h)};
        return true;
    }
    // Index of the next unread argument: the position starts at words[2] after an id and at
    // words[1] without one.
    std::size_t w = 1;
    if (k->ints > 0) {
        if (!ReadNumber(words[w++], e.id)) {
            error = std::string(k->name) + " wants a whole number first";
            return false;
        }
        // Mouse buttons run from 0 to kMouseButtons - 1 and key codes from 1 to 511; a finger's id
        // may be any int.
        bool ok = true;
        if (e.kind == InputEventKind::MouseDown || e.kind == InputEventKind::MouseUp)
            ok = e.id >= 0 && e.id < Input::kMouseButtons;
        else if (e.kind == InputEventKind::KeyDown || e.kind == InputEventKind::KeyUp)
            ok = e.id > 0 && e.id < 512;
        if (!ok) {
            error = std::string(k->name) + ": " + std::to_string(e.id) + " is out of range";
            return false;
        }
    }
    if (k->floats > 0) {
        if (!ReadNumber(words[w], e.position.x) || !ReadNumber(words[w + 1], e.position.y) ||
            !std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
            error = std::string(k->name) + " wants two numbers for the position";
            return false;
        }
    }
    return true;
}

// Recording ----------------------------------------------------------------------------------

InputRecorder::~InputRecorder() { Close(); }

// A recording still open is finished first, so one recorder can be used for several files in turn.
// When opening fails, no file is held and later calls do nothing.
bool InputRecorder::Open(const std::string& path, int screenWidth, int screenHeight, std::string& error) {
    Close();
    file_ = OpenRegularFileForWriting(path, error);
    if (!file_) {
        error = "cannot write the input recording: " + error;
        return false;
    }
    path_ = path;
    frames_ = 0;
    failed_ = false;
    WriteLine(std::string(kHeader) + ' ' + std::to_string(kVersion));
    WriteLine("screen " + std::to_string(screenWidth) + ' ' + std::to_string(screenHeight));
    // Puts the header and the screen size out at once, without waiting for the first frame.
    std::fflush(file_);
    return true;
}

// The first failed write sets failed_, which drops every later line, so a full disk logs one error
// instead of one per event. The file itself stays open until Close.
void InputRecorder::WriteLine(const std::string& line) {
    if (!file_ || failed_) return;
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) {
        failed_ = true;
        Debug::LogError("input recording: cannot write " + path_ + "; recording stops");
    }
}

void InputRecorder::BeginFrame(double realSeconds) {
    if (!file_) return;
    // The previous frame's events are on disk before the next one runs, so a crash keeps them.
    std::fflush(file_);
    std::string line = "frame";
    AppendNumber(line, realSeconds);
    WriteLine(line);
    ++frames_;
}

// Needs a BeginFrame before it: the parser refuses a file with an event ahead of its first frame.
void InputRecorder::Record(const InputEvent& event) { WriteLine(FormatInputEvent(event)); }

// Harmless when called again or with no file open. Closing writes out what is still buffered, so
// it can fail too; that is logged unless a write error was already reported. The pointer is
// dropped either way, since a stream may not be used after fclose.
void InputRecorder::Close() {
    if (!file_) return;
    if (std::fclose(file_) != 0 && !failed_) Debug::LogError("input recording: cannot finish " + path_);
    file_ = nullptr;
}

// Replay -------------------------------------------------------------------------------------

bool InputReplay::Load(const std::string& path, std::string& error) {
    std::string text;
    // Lets a request to quit stop the reading of a large file; Parse makes its own check for the
    // time after that.
    auto keepGoing = [] { return !PlayerLoop::quitRequested(); };
    if (!ReadRegularFile(path, kMaxFileBytes, text, error, keepGoing)) {
        error = "cannot read the input recording: " + error;
        return false;
    }
    if (!Parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Everything is gathered in locals and moved into the members only at the end, so a failure leaves
// an earlier recording and its place in it as they were.
bool InputReplay::Parse(std::string_view text, std::string& error) {
    int width = 0, height = 0;
    std::vector<Frame> frames;
    bool header = false;
    int lineNo = 0;
    std::size_t pos = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a line end runs to the end of the text; pos then lands past the end
        // and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Tested before the line is split, so an overlong one is not broken into words first.
        if (line.size() > kMaxLineBytes) return fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
        if (lineNo > kMaxLines) return fail("more lines than the limit of " + std::to_string(kMaxLines));
        if (lineNo % kLinesBetweenQuitChecks == 0 && PlayerLoop::quitRequested()) return fail("reading was stopped");
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto words = Words(line);
        // Blank lines and lines starting with # are skipped, even ahead of the header, but they
        // count in the line number that errors give.
        if (words.empty() || words[0][0] == '#') continue;
        if (!header) {
            int version = 0;
            if (words.size() != 2 || words[0] != kHeader || !ReadNumber(words[1], version))
                return fail("not an input recording (no header)");
            if (version != kVersion) return fail("recording format " + std::to_string(version) + " is not known");
            header = true;
            continue;
        }
        // May stand anywhere after the header, and the last one wins. Without one, the width and
        // height stay 0.
        if (words[0] == "screen") {
            if (words.size() != 3 || !ReadNumber(words[1], width) || !ReadNumber(words[2], height) ||
                !FitsScreen(width, height))
                return fail("screen wants a width and a height of 1 to 16384");
            continue;
        }
        if (words[0] == "frame") {
            Frame f;
            // A frame may last from 0 to 3600 seconds; the finite check is what refuses a NaN,
            // which would pass both comparisons.
            if (words.size() != 2 || !ReadNumber(words[1], f.seconds) || !std::isfinite(f.seconds) ||
                f.seconds < 0 || f.seconds > 3600)
                return fail("frame wants its real seconds");
            frames.push_back(std::move(f));
            continue;
        }
        InputEvent e;
        std::string why;
        if (!ParseInputEvent(line, e, why)) return fail(why);
        if (frames.empty()) return fail("an event before the first frame");
        frames.back().events.push_back(std::move(e));
    }
    if (!header) {
        lineNo = std::max(lineNo, 1);
        return fail("not an input recording (no header)");
    }
    screenWidth_ = width;
    screenHeight_ = height;
    frames_ = std::move(frames);
    next_ = 0;
    return true;
}

// The frame's events are fed before its duration is returned, so the caller runs the frame after
// this call. The frame already counts as played while its events are applied. At the end
// `realSeconds` is left as it was.
bool InputReplay::NextFrame(double& realSeconds) {
    if (next_ >= frameCount()) return false;
    const Frame& f = frames_[std::size_t(next_++)];
    for (const InputEvent& e : f.events) ApplyInputEvent(e);
    realSeconds = f.seconds;
    return true;
}

}  // namespace engine::render
