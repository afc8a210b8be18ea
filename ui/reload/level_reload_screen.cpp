/*
 * Plays the level reload as one item of the presentation queue. Request stores the mode and
 * enqueues the screen; when its turn comes, Show starts a coroutine that returns home, clears the
 * panels, poses the characters and spawns the view. The view's return brings up the panel, whose
 * button finishes the item and loads the main scene. The mode is shared state, read by both the
 * coroutine and the panel, so it is set before enqueueing.
 */
#include "ui/reload/level_reload_screen.h"

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"
#include "foundation/game_config.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "gameplay/bonus/bonus_event_spawner.h"
#include "gameplay/character_crowd.h"
#include "gameplay/game_flow.h"
#include "gameplay/item_wheel.h"
#include "gameplay/presentation_queue.h"
#include "gameplay/screen_controller.h"
#include "ui/locators/prefab_spawner.h"
#include "ui/navigation/screen_navigator.h"

void LevelReloadScreen::Request(bool reloadMode) {
    GameConfig::set_ReloadPending(true);
    mode = reloadMode;
    BonusEventSpawner::Instance->OnFlyingBonusTapped();
    PresentationQueue::EnqueueItem(instance);
}

void LevelReloadScreen::Show() {
    // The state stays at shown through the whole sequence, so the queue holds back its other items
    // until ReloadLevel calls OnClosed.
    state = StateShown;
    behaviourToEnable->set_enabled(true);
    StartCoroutine(LoadingSequence());
}

engine::Ref<engine::GameObject> LevelReloadScreen::Spawn(const engine::Ref<engine::GameObject>& prefab,
                                                         const char* what) {
    if (!prefab) {
        engine::Debug::LogError(std::string("LevelReloadScreen: no ") + what + " prefab; the reload stops here");
        return nullptr;
    }
    auto clone = Instantiate(prefab);
    clone->transform()->SetParent(transform(), false);
    return clone;
}

engine::Coroutine LevelReloadScreen::LoadingSequence() {
    // The extra wait is spent only when the player is on another screen; from the home screen the
    // panels are hidden at once.
    if (ScreenNavigator::currentScreen != ScreenNavigator::HomeScreen) {
        ScreenNavigator::Instance->ReturnHome();
        co_yield engine::WaitForSeconds(HomeWait);
    }
    ScreenController::Instance->HideMainPanels();
    ItemWheel::Instance->SpinToFirstItem();
    co_yield engine::WaitForSeconds(PanelsWait);

    CharacterCrowd::Instance->PlayWheelPose();
    if (mode) {
        CharacterCrowd::Instance->SetComboLevel(BonusComboLevel);
        PrefabSpawner::instance->Spawn();
        characterStage->SetActive(true);
        if (auto tween = characterStage->GetComponent<ScaleTween>()) tween->Play();
    }
    co_yield engine::WaitForSeconds(PoseWait);

    auto view = Spawn(viewPrefab, "view");
    if (!view) co_return;
    if (auto rect = view->GetComponent<engine::RectTransform>()) rect->set_anchoredPosition({0.0f, 0.0f});
    view->transform()->set_localScale({1.0f, 1.0f, 1.0f});
    view->transform()->set_localEulerAngles({0.0f, 0.0f, 0.0f});
    viewMover = view->GetComponent<CurveMover>();
    viewMover->Begin();
    // Arrival triggers nothing; the panel waits for the mover's return.
    viewMover->onArrived = {};
    viewMover->onReturned = Callback(this, &LevelReloadScreen::ShowReloadPanel);
    viewMover->PrepareStart();
}

void LevelReloadScreen::ShowReloadPanel() {
    auto clone = Spawn(panelPrefab, "panel");
    if (!clone) return;
    clone->transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    float scale = NumberUtil::LerpByAspect(PanelScaleWide, PanelScaleTall);
    clone->transform()->set_localScale({scale, scale, scale});
    auto panel = clone->GetComponent<ReloadPanel>();
    // The panel is a fresh clone, so this listener isn't added twice to the same button.
    panel->get_Button()->onClick.AddListener(Callback(this, &LevelReloadScreen::ReloadLevel));
    panel->Setup();
    panelAnimation->Play();
}

void LevelReloadScreen::ReloadLevel() {
    // Finishes the queue item before the scene load is started.
    OnClosed();
    GameFlow::set_IsGameStarted(false);
    StopAllCoroutines();
    engine::Scenes::LoadLevelAsync(GameFlow::MainSceneName);
}

void ReloadPanel::Setup() {
    nameLabel->set_text(PlayerProgress::get_PlayerName());
    // Nothing here switches the object off again, which works because each panel is a new clone.
    if (!LevelReloadScreen::mode) extraObject->SetActive(true);
    // The list needs two entries: index 0 when mode is set, 1 otherwise.
    badge->set_sprite(badgeSprites.at(LevelReloadScreen::mode ? 0 : 1));
    tween->Play();
}
