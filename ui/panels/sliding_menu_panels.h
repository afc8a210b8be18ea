// SlidingMenuPanels: the panels that show the two timed boosts and their countdowns. Panel 0
// is the idle boost's, panels 1 to 4 the tap boost's; each boost slides its panels in from the
// left edge (open) and out past the right edge (close) in timed steps along its curves. The
// reward manager decides when, and writes the countdowns.
//
//   SlidingMenuPanels::instance->Open();                    // the idle boost's panel
//   SlidingMenuPanels::instance->SetTapBoostTimer(125, 3);  // "02:05" in the time label
//
// Rules:
// - Each boost has an open and a closed flag, never both true; both are false at start, so
//   the first Open and the first Close both run; Open while open (Close while closed) does
//   nothing. A new slide of a boost stops its running one, so a close during an open goes on
//   from wherever the panels are.
// - A slide has openDuration / step (closeDuration / step) steps, truncated (50 with the
//   defaults), each after a wait of `step` seconds of game time; the last places the panels
//   exactly at the curves' value at 1.
// - Open plays the panel sound; Close plays nothing.
#pragma once

#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <functional>
#include <vector>

class SlidingMenuPanels : public engine::MonoBehaviour {
    BW_OBJECT(SlidingMenuPanels, engine::MonoBehaviour)
public:
    // The hidden place lies this far past a panel's own width.
    static constexpr float HiddenMargin = 720.0f;
    static constexpr int IdlePanel = 0;
    static constexpr int FirstTapPanel = 1;
    static constexpr int LastTapPanel = 4;
    // The label texts around the numbers.
    static constexpr const char* MultiplierPrefix = " x";
    static constexpr const char* TimeGap = "  ";
    static constexpr const char* TimeSeparator = ":";
    static constexpr const char* TapSuffix = "!";

    static inline engine::Ref<SlidingMenuPanels> instance;

    float openDuration = 1.0f;
    float closeDuration = 1.0f;
    float step = 0.02f;
    std::vector<engine::AnimationCurve> openCurves;
    std::vector<engine::AnimationCurve> closeCurves;
    std::vector<engine::Ref<engine::RectTransform>> panels;
    engine::Ref<engine::Text> idleBoostLabel;
    engine::Ref<engine::Text> tapBoostTitleLabel;
    engine::Ref<engine::Text> tapBoostTimeLabel;
    std::vector<engine::Vector3> startPositions, hiddenPositions, homePositions, closeFrom, openOffsets;
    bool tapBoostOpen = false;
    engine::CoroutineHandle tapBoostRoutine;
    bool tapBoostClosed = false;
    bool idleBoostOpen = false;
    engine::CoroutineHandle idleBoostRoutine;
    bool idleBoostClosed = false;

    SlidingMenuPanels() = default;
    SlidingMenuPanels(const SlidingMenuPanels& other)
        : MonoBehaviour(other), openDuration(other.openDuration), closeDuration(other.closeDuration),
          step(other.step), openCurves(other.openCurves), closeCurves(other.closeCurves), panels(other.panels),
          idleBoostLabel(other.idleBoostLabel), tapBoostTitleLabel(other.tapBoostTitleLabel),
          tapBoostTimeLabel(other.tapBoostTimeLabel) {}

    void Awake() override { instance = this; }
    // Home is where each panel stands; start is home moved to x 0; hidden is past the right.
    void Start() override;

    void Open();
    void Close();
    void OpenTapBoostPanel();
    void CloseTapBoostPanel();
    void SetIdleBoostTimer(int seconds, int multiplier);
    void SetTapBoostTimer(int seconds, int multiplier);
    // "mm:ss", each part at least two digits.
    static std::string FormatCountdown(int seconds);

private:
    // One boost's open or close: nothing when already there; the running slide stops first.
    void Slide(bool open, bool& openFlag, bool& closedFlag, engine::CoroutineHandle& routine, int first, int last);
    engine::Coroutine OpenSlide(int steps, int first, int last);
    engine::Coroutine CloseSlide(int steps, int first, int last);
    // `steps` waits of `step` seconds, each placing the panels at the progress so far; then
    // the placing at 1.
    engine::Coroutine Steps(int steps, std::function<void(float)> place);
};
