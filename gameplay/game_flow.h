// GameFlow: the start sequence of the main scene.
//
//   GameFlow::get_IsGameStarted()      // wheel input and idle mode act only while true
//
// Two process-wide flags, never stored: the game has started (the main screen has been opened
// in this run; false again while a level reload is under way), and the loader scene has run.
//
// Awake: a main scene opened without the loader scene first asks for the loader scene and does
// nothing else, here or in StartGame (the scene is about to be replaced). After a restart
// (the reload flag is set) the saved coin balance is deleted, so the data tables load 0.
//
// StartGame (the component's Start, after every Awake of the scene): the data tables, the
// missions, the achievements, the crowd and the bonus-event spawner go to the presentation
// queue in that order and the queue starts; then the tutorial or the main screen comes first
// (ChooseStartScreen).
#pragma once

#include "engine/script/mono_behaviour.h"

class GameFlow : public engine::MonoBehaviour {
    BW_OBJECT(GameFlow, engine::MonoBehaviour)
public:
    // The scenes, by the names they are registered under.
    static constexpr const char* LoaderSceneName = "Loader";
    static constexpr const char* MainSceneName = "Main";

    void Awake() override;
    void Start() override { StartGame(); }
    void StartGame();

    // By the tutorial, checkpoint and reload flags:
    //   tutorial, checkpoint reached  -> tutorial flag cleared, main screen
    //   tutorial, no checkpoint       -> looping tutorial sound, first-run tutorial
    //   no tutorial, reload pending   -> post-restart tutorial
    //   no tutorial, no reload        -> main screen
    static void ChooseStartScreen();

    static bool get_IsGameStarted();
    static void set_IsGameStarted(bool value);
    static bool get_SceneLoaded();
    static void set_SceneLoaded(bool value);

private:
    // Awake sent the player to the loader scene.
    bool leaving_ = false;
};
