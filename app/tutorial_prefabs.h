// TutorialPrefabs: the tutorial's step prefabs, registered by resource path, and the main
// scene's tutorial object (the step root canvas).
//
//   TutorialPrefabs::RegisterPrefabs();      // with the other prefabs, before scenes load
//   TutorialPrefabs::BuildSceneObjects();    // in the main scene, before the stage
//
// Every step is a full-screen panel on the step root canvas: the backdrop (the root's image),
// the message text, the highlight frame, the bouncing hand and a full-screen "Continue"
// button that the descriptors name as their target child. The rhythm step's "Continue" is a
// button at the bottom instead, just above the navigation bar, so the wheel, the song list
// and its close button take their own presses; its texts stand above the button and its lamps
// under the top bar, and it carries the target rect over the wheel with the overlay that
// fades in on it (so the overlay ends with the step); the coin step has none, since the
// stage's taps end it. The step root sorts above the popups, so a pointer over a popup's
// control takes the press. Each prefab's animator controller
// is written beside it: its "In" state's events call SetText and then Trigger, its "Out"
// state's event calls Complete; the mascot's and rhythm step's further states call their
// entry points as listed there.
#pragma once

namespace TutorialPrefabs {

inline constexpr const char* StandardStep = "tutorial/steps/standard";
inline constexpr const char* MascotStep = "tutorial/steps/mascot";
inline constexpr const char* CoinStep = "tutorial/steps/coin";
inline constexpr const char* RhythmStep = "tutorial/steps/rhythm";
inline constexpr const char* FarewellStep = "tutorial/steps/farewell";
inline constexpr const char* ContinueButton = "Continue";
inline constexpr int RhythmLamps = 4;
inline constexpr int StepRootSortingOrder = 50;  // the popups' canvas sorts at 40
// The steps' design screen: the step root scales it to the screen's width, as the interface's
// canvases scale theirs, so a step's part keeps its place against the interface at any size.
inline constexpr float StepDesignWidth = 640.0f;
inline constexpr float StepDesignHeight = 1136.0f;

void RegisterPrefabs();
void BuildSceneObjects();

}  // namespace TutorialPrefabs
