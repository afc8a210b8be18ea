/*
 * Checks that input can be recorded as text and played back to the game unchanged. Single events
 * go through formatting and parsing, broken recordings must be refused with the line at fault, and
 * a windowed session fed with SDL events is recorded and then replayed headless. InputLog turns
 * what the game reads into strings in the shared list seen, and the two sessions are compared
 * through that list, so it has to be cleared before each of them.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/player_loop.h"
#include "engine/input/input.h"
#include "engine/render/app_display.h"
#include "engine/render/input_recording.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include "support/scratch_dir.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace engine;
using engine::render::InputEvent;
using engine::render::InputEventKind;

// Filled by InputLog and read by the test after the session; it outlives each World, so one
// session's lines would run into the next without a clear.
std::vector<std::string> seen;

// Writes down, every frame, what the game can read of the input.
class InputLog : public MonoBehaviour {
    BW_OBJECT(InputLog, MonoBehaviour)
public:
    void Update() override {
        // The frame number and the real frame time are part of the line, so comparing lines also
        // compares timing, to the six decimals that to_string prints.
        std::string s = "frame " + std::to_string(Time::frameCount()) + " dt " + std::to_string(Time::unscaledDeltaTime());
        for (const Touch& t : Input::touches())
            s += " touch " + std::to_string(t.fingerId) + ":" + std::to_string(int(t.phase)) + "@" +
                 std::to_string(int(t.position.x)) + "," + std::to_string(int(t.position.y));
        for (int b = 0; b < 3; ++b)
            if (Input::GetMouseButton(b)) s += " button" + std::to_string(b);
        s += " pointer " + std::to_string(int(Input::mousePosition().x)) + "," +
             std::to_string(int(Input::mousePosition().y));
        if (Input::GetKeyDown(KeyCode::Escape)) s += " back-down";
        if (Input::GetKeyUp(KeyCode::Escape)) s += " back-up";
        if (Input::GetKey(KeyCode::A)) s += " A";
        if (!Input::inputString().empty()) s += " typed[" + Input::inputString() + "]";
        if (Input::mouseScrollDelta().y != 0) s += " scroll " + std::to_string(Input::mouseScrollDelta().y);
        seen.push_back(s);
    }
    // Pause and resume add entries of their own, which shifts the index of later frames in the
    // list.
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "paused" : "resumed"); }
};

TEST(RenderInputRecordingTest, EventsWriteAndReadBack) {
    std::vector<InputEvent> events;
    auto add = [&](InputEventKind k, int id, float x, float y) {
        InputEvent e;
        e.kind = k;
        e.id = id;
        e.position = {x, y};
        events.push_back(e);
    };
    add(InputEventKind::TouchDown, 0, 320.25f, 568.0f);
    // Small and inexact floats show whether the text carries enough digits to give back the same
    // value.
    add(InputEventKind::TouchMove, 2, 0.1f, 1e-7f);
    add(InputEventKind::TouchUp, 0, -3.5f, 4.0f);
    add(InputEventKind::TouchCancel, 3, 0, 0);
    add(InputEventKind::MouseMove, 0, 10, 20);
    add(InputEventKind::MouseDown, 1, 10, 20);
    add(InputEventKind::MouseUp, 2, 11, 21);
    add(InputEventKind::Scroll, 0, 0, -1);
    add(InputEventKind::KeyDown, 27, 0, 0);
    add(InputEventKind::KeyUp, 97, 0, 0);
    add(InputEventKind::Pause, 0, 0, 0);
    // A resize carries its width and height in the position.
    add(InputEventKind::Resize, 0, 720, 1280);
    add(InputEventKind::Quit, 0, 0, 0);
    InputEvent text;
    text.kind = InputEventKind::Text;
    // A two-byte UTF-8 character, a space, a percent sign and a line break: text that must be
    // escaped to stay on one line and still come back byte for byte.
    text.text = "h\xC3\xA9 %\n";
    events.push_back(text);
    InputEvent resume;
    resume.kind = InputEventKind::Resume;
    resume.seconds = 12.345678901234;
    events.push_back(resume);

    for (const InputEvent& e : events) {
        std::string line = engine::render::FormatInputEvent(e), error;
        // A recording holds one statement per line, so a raw line break inside an event would
        // split it in two.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        InputEvent back;
        ASSERT_TRUE(engine::render::ParseInputEvent(line, back, error)) << line << ": " << error;
        EXPECT_EQ(back, e) << line;
    }
}

TEST(RenderInputRecordingTest, BrokenRecordingsAreRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 1: not an input recording"},
        {"hello 1\n", "line 1: not an input recording"},
        {"beatwheel-input 9\n", "line 1: recording format 9"},
        {"beatwheel-input 1\ntouch-down 0 1 2\n", "line 2: an event before the first frame"},
        {"beatwheel-input 1\nframe 0.016\ntouch-down 0 1\n", "line 3: touch-down wants 3 numbers"},
        {"beatwheel-input 1\nframe 0.016\ntouch-down 0 1 nan\n", "line 3: touch-down wants two numbers"},
        {"beatwheel-input 1\nframe 0.016\nmouse-down 9 1 1\n", "line 3: mouse-down: 9 is out of range"},
        {"beatwheel-input 1\nframe 0.016\nkey-down 0\n", "line 3: key-down: 0 is out of range"},
        {"beatwheel-input 1\nframe -1\n", "line 2: frame wants its real seconds"},
        {"beatwheel-input 1\nscreen 0 100\n", "line 2: screen wants"},
        {"beatwheel-input 1\nframe 0.1\nresize 10 99999\n", "line 3: resize wants"},
        {"beatwheel-input 1\nframe 0.1\ntext %4\n", "line 3: text wants"},
        {"beatwheel-input 1\nframe 0.1\njump 1\n", "line 3: unknown statement 'jump'"},
    };
    for (const Case& c : cases) {
        engine::render::InputReplay replay;
        std::string error;
        EXPECT_FALSE(replay.Parse(c.text, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
        // Several cases hold a valid frame line before the bad one; a failed parse must not keep
        // that frame.
        EXPECT_EQ(replay.frameCount(), 0);
    }
    // Comments, blank lines and CR LF line ends are fine.
    engine::render::InputReplay ok;
    std::string error;
    // The comment comes before the header, so the header need not be the first line of the text,
    // only the first statement.
    ASSERT_TRUE(ok.Parse("# made by hand\r\nbeatwheel-input 1\r\n\r\nscreen 10 20\r\nframe 0.5\r\nkey-down 27\r\n", error))
        << error;
    EXPECT_EQ(ok.screenWidth(), 10);
    EXPECT_EQ(ok.frameCount(), 1);
    EXPECT_EQ(ok.frames()[0].events.size(), 1u);
}

TEST(RenderInputRecordingTest, AMissingReplayFileIsAClearError) {
    engine::render::AppDisplay display;
    engine::render::DisplayOptions o;
    o.replayFile = "/nonexistent/session.txt";
    std::string error;
    EXPECT_FALSE(display.Open(o, error));
    EXPECT_NE(error.find("/nonexistent/session.txt"), std::string::npos);
    EXPECT_FALSE(display.isOpen());
}

// SDL copies the event into its queue, so callers may change and reuse their own. A failed ASSERT
// returns from this helper only, not from the calling test.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// Coordinates are SDL's, with y counted down from the top of the window; fields not set here stay
// zero.
SDL_Event MouseButton(bool down, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Key(bool down, SDL_Keycode k) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The window (on SDL's display-less driver) takes SDL's events to the game and records them;
// played back headless, the game reads the same input in the same frames with the same times.
TEST(RenderInputRecordingTest, AWindowSessionReplaysHeadlessTheSame) {
    bwtest::ScratchDir dir;
    const std::string file = dir / "session.txt";
    // SDL's display-less driver, asked for as a user would, through the environment.
    struct DummyVideo {
        // Has to be set before Open starts SDL's video, which picks its driver from this variable.
        // The destructor also runs when an ASSERT leaves the test early.
        DummyVideo() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
        ~DummyVideo() { unsetenv("SDL_VIDEODRIVER"); }
    } video;
    std::vector<std::string> live;
    {
        engine::testing::World world;
        Application::set_targetFrameRate(240);
        seen.clear();
        GameObject::Create("Log")->AddComponent<InputLog>();
        engine::render::AppDisplay display;
        engine::render::DisplayOptions o;
        o.width = 200;
        o.height = 300;
        o.recordFile = file;
        std::string error;
        ASSERT_TRUE(display.Open(o, error)) << error;
        ASSERT_TRUE(display.windowed());
        EXPECT_EQ(Screen::width(), 200);
        EXPECT_EQ(Screen::height(), 300);

        // Events pushed beforehand are taken in by BeginFrame, read by the game in RunFrame, and
        // the frame is closed by EndFrame. Keeping this order puts each group of pushes into the
        // very next line of the log.
        auto frame = [&] {
            double dt = 0;
            ASSERT_TRUE(display.BeginFrame(dt));
            PlayerLoop::RunFrame(float(dt));
            display.EndFrame();
        };
        // A frame without input takes entry 0, so the first press lands in live[1].
        frame();
        Push(MouseButton(true, SDL_BUTTON_LEFT, 50, 100));  // touch 0 at (50, 199)
        frame();
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = 60;
        // In a window 300 high, 110 from the top becomes 299 - 110 = 189 from the bottom, the y
        // looked for in live[2].
        move.motion.y = 110;
        Push(move);
        frame();
        Push(MouseButton(false, SDL_BUTTON_LEFT, 60, 110));
        Push(Key(true, SDLK_ESCAPE));
        frame();
        Push(Key(false, SDLK_ESCAPE));
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        // The event holds a fixed character array; two bytes and the terminator fit easily.
        std::strcpy(text.text.text, "\xC3\xA9");
        Push(text);
        Push(Key(true, SDLK_a));
        frame();
        Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // A is let go with the focus
        // Both focus changes are queued before one frame, and the game must still get both
        // callbacks, ahead of that frame's Update.
        Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        frame();
        Push(MouseButton(true, SDL_BUTTON_RIGHT, 10, 10));
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = 2;
        Push(wheel);
        frame();
        Push(MouseButton(false, SDL_BUTTON_RIGHT, 10, 10));
        SDL_Event finger{};
        finger.type = SDL_FINGERDOWN;
        // SDL's finger id is arbitrary; the game sees this finger as touch 1, not 777.
        finger.tfinger.fingerId = 777;
        // Finger positions are fractions of the window: 0.5 * 200 = 100, and 0.25 from the top
        // gives (1 - 0.25) * 300 = 225 from the bottom.
        finger.tfinger.x = 0.5f;
        finger.tfinger.y = 0.25f;
        Push(finger);
        frame();
        // The same struct is pushed again, so the finger lifts with the same id at the same place.
        finger.type = SDL_FINGERUP;
        Push(finger);
        frame();
        Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
        double dt = 0;
        EXPECT_FALSE(display.BeginFrame(dt));  // closing asks to quit: no more frames
        display.Close();
        // This is a static switch, so it is turned back before the replay and any later test.
        detail::TimeControl::UseWallClock(false);
        live = seen;
    }

    // What the game saw live, spot-checked.
    ASSERT_EQ(live.size(), 11u);  // nine frames, a pause and a resume
    // Touches are logged as id:phase@x,y. Over the press, the move and the release the phase goes
    // 0, 1, 3.
    EXPECT_NE(live[1].find("touch 0:0@50,199"), std::string::npos) << live[1];
    EXPECT_NE(live[1].find("button0"), std::string::npos) << live[1];
    EXPECT_NE(live[2].find("touch 0:1@60,189"), std::string::npos) << live[2];
    EXPECT_NE(live[3].find("touch 0:3@60,189"), std::string::npos) << live[3];
    EXPECT_NE(live[3].find("back-down"), std::string::npos) << live[3];
    EXPECT_NE(live[4].find("back-up"), std::string::npos) << live[4];
    EXPECT_NE(live[4].find("typed[\xC3\xA9]"), std::string::npos) << live[4];
    EXPECT_NE(live[4].find(" A"), std::string::npos) << live[4];
    EXPECT_EQ(live[5], "paused");
    EXPECT_EQ(live[6], "resumed");
    EXPECT_EQ(live[7].find(" A "), std::string::npos) << live[7];
    EXPECT_NE(live[8].find("button1"), std::string::npos) << live[8];
    EXPECT_NE(live[8].find("scroll 2"), std::string::npos) << live[8];
    // This is the eighth frame: index 7 plus the two pause and resume entries gives 9.
    EXPECT_NE(live[9].find("touch 1:0@100,225"), std::string::npos) << live[9];

    // Played back without a window.
    {
        engine::testing::World world;
        seen.clear();
        // The same logger in a new world; the lines can only match if the frame count starts over
        // as well.
        GameObject::Create("Log")->AddComponent<InputLog>();
        engine::render::AppDisplay display;
        engine::render::DisplayOptions o;
        o.width = 640;  // the recording's size wins
        o.height = 1136;
        o.replayFile = file;
        std::string error;
        ASSERT_TRUE(display.Open(o, error)) << error;
        EXPECT_FALSE(display.windowed());
        EXPECT_EQ(Screen::width(), 200);
        // Run gets no limit here and ends by itself after the nine recorded frames.
        EXPECT_EQ(display.Run(), 9);
        display.Close();
    }
    // Compares every line in full, including entries not spot-checked above, such as the finger's
    // release in the last frame.
    EXPECT_EQ(seen, live);
}

}  // namespace
