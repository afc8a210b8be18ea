// ScreenController: opens the main screen and slides the two main panels (the HUD and the
// boost panel) in and out: away when idle mode begins or a level reload starts, back when idle
// mode ends. The panels' fade object is hidden while they are away.
#pragma once

#include "engine/core/game_object.h"
#include "engine/script/mono_behaviour.h"
#include "ui/tweens/local_slide_tween.h"

class ScreenController : public engine::MonoBehaviour {
    BW_OBJECT(ScreenController, engine::MonoBehaviour)
public:
    // The scene's instance, published in Awake.
    static engine::Ref<ScreenController> Instance;

    // Wired by the scene: the slides of the HUD and the boost panel, and the fade object
    // shown over the panels while they are home.
    engine::Ref<LocalSlideTween> hudSlide;
    engine::Ref<LocalSlideTween> boostSlide;
    engine::Ref<engine::GameObject> fadeObject;

    ScreenController() = default;
    ScreenController(const ScreenController& other)
        : MonoBehaviour(other), hudSlide(other.hudSlide), boostSlide(other.boostSlide), fadeObject(other.fadeObject) {}

    void Awake() override;

    // Both panels slide home; the fade object comes back.
    void ShowMainPanels();
    // Both panels slide to their offsets; the fade object goes.
    void HideMainPanels();
};
