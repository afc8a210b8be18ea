// LevelReloadScreen: the presentation item that runs the level reload after a restart or a
// bonus. Its sequence: the interface goes home; the main panels slide away and the wheel turns
// to its first item; the characters take the wheel pose (after a bonus they also celebrate);
// the flying view comes in, hovers while the characters hop to it and flies back; only then
// the reload panel appears, and its button reloads the main scene. ReloadPanel is that panel.
//
//   LevelReloadScreen::Request(false);   // after a restart; true after a bonus
//
// Rules:
// - Request marks the reload as asked for (so the next start knows), keeps the mode, lets the
//   flying bonus hand back what it carries and queues the screen. The game counts as not
//   started, and the scene reloads, only when the panel's button is pressed.
// - The waits are 0.25 s (only when a page was open), 1 s and 0.5 s of game time.
// - A view or panel prefab that is missing is logged as an error naming it, and the sequence
//   stops there; the queue then moves on once the screen's object is deactivated or goes.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/presentation_item.h"
#include "ui/tweens/curve_mover.h"
#include "ui/tweens/scale_tween.h"

#include <memory>
#include <vector>

class LevelReloadScreen : public PresentationItem {
    BW_OBJECT(LevelReloadScreen, PresentationItem)
public:
    static constexpr float HomeWait = 0.25f;
    static constexpr float PanelsWait = 1.0f;
    static constexpr float PoseWait = 0.5f;
    // The reload panel's scale on a 4:3 screen and on 16:9.
    static constexpr float PanelScaleWide = 0.75f;
    static constexpr float PanelScaleTall = 1.0f;
    // The combo level the characters celebrate with after a bonus.
    static constexpr int BonusComboLevel = 2;

    // True when the reload follows a bonus (the characters read it too).
    static inline bool mode = false;
    static inline engine::Ref<LevelReloadScreen> instance;

    engine::Ref<engine::GameObject> panelPrefab;
    engine::Ref<engine::GameObject> characterStage;
    engine::Ref<engine::GameObject> viewPrefab;
    engine::Ref<engine::Animation> panelAnimation;
    engine::Ref<engine::Behaviour> behaviourToEnable;
    engine::Ref<CurveMover> viewMover;

    LevelReloadScreen() = default;
    LevelReloadScreen(const LevelReloadScreen& other)
        : PresentationItem(other), panelPrefab(other.panelPrefab), characterStage(other.characterStage),
          viewPrefab(other.viewPrefab), panelAnimation(other.panelAnimation),
          behaviourToEnable(other.behaviourToEnable) {}

    void Awake() override { instance = this; }

    static void Request(bool reloadMode);
    void Show() override;
    void OnClosed() override { state = StateDone; }
    // The view is back: the panel in, its button wired to ReloadLevel.
    void ShowReloadPanel();
    void ReloadLevel();

private:
    engine::Coroutine LoadingSequence();
    // The prefab's clone under this screen, or null (logged) when the prefab is missing.
    engine::Ref<engine::GameObject> Spawn(const engine::Ref<engine::GameObject>& prefab, const char* what);
};

class ReloadPanel : public engine::MonoBehaviour {
    BW_OBJECT(ReloadPanel, engine::MonoBehaviour)
public:
    engine::Ref<ScaleTween> tween;
    engine::Ref<engine::Text> nameLabel;
    engine::Ref<engine::Image> badge;
    engine::Ref<engine::GameObject> extraObject;
    // Index 0 after a bonus, index 1 after a restart.
    std::vector<std::shared_ptr<engine::Sprite>> badgeSprites;
    engine::Ref<engine::Button> button;

    ReloadPanel() = default;
    ReloadPanel(const ReloadPanel&) = default;

    engine::Ref<engine::Button> get_Button() const { return button; }
    // The player's name; after a restart the extra object and badge 1, after a bonus badge 0;
    // the tween plays.
    void Setup();
};
