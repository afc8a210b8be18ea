// AppState: which part of the interface the player is in, as a current and a previous state
// id. The bar, the menu, the store, the pages and the pager read it to decide whether a press
// is allowed and which tab is lit.
//
//   AppState::instance->SetState(AppState::Store);
//   if (AppState::instance->IsState(2)) ...   // tab 2 open, or just left for the main screen
//
// Ids: 0 to 4 the navigator's pages (a tab's state is its screen id, 3 the store), 10 the
// main screen with no page open, 12 the pager being dragged (only from 10), 14 the state that
// ScreenNavigator::ReturnHomeFromState14 acts on; panels of the screens use ids of their own.
// Both ids start at 10. Start takes the stage panel from the StageLocator and, half a second
// later, has it apply the saved stage skins.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "engine/ui/canvas.h"

class LevelUpgradePanel;

class AppState : public engine::MonoBehaviour {
    BW_OBJECT(AppState, engine::MonoBehaviour)
public:
    static constexpr int MainScreen = 10;
    static constexpr int Store = 3;
    static constexpr int PagerDrag = 12;
    static constexpr int State14 = 14;
    // Seconds from Start to the stage skins.
    static constexpr float StageSkinDelay = 0.5f;

    static inline engine::Ref<AppState> instance;

    static void Methods(engine::MethodTable<AppState>& t) { t.Add("ApplyStageSkins", &AppState::ApplyStageSkins); }

    engine::Ref<LevelUpgradePanel> stagePanel;
    // The interface canvas on the same object, looked up in Awake.
    engine::Ref<engine::Canvas> ownComponent;
    int current = MainScreen;
    int previous = MainScreen;

    AppState() = default;
    AppState(const AppState& other)
        : MonoBehaviour(other), stagePanel(other.stagePanel), current(other.current), previous(other.previous) {}

    void Awake() override;
    void Start() override;
    void ApplyStageSkins();

    int get_Current() const { return current; }
    int get_Previous() const { return previous; }
    void SetState(int id);
    bool IsMainScreen() const { return current == MainScreen; }
    // current == id, or current is the main screen and previous == id (the state just left
    // for the main screen still counts).
    bool IsState(int id) const { return current == id || (current == MainScreen && previous == id); }
    void LogState() const;
};
