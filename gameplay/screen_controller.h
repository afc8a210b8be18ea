// ScreenController: slides the two main panels (the HUD and the boost panel) in and out: away
// when idle mode begins or a level reload starts, back when idle mode ends. The main fade's
// object is hidden while the panels are away, and its fade plays each time they come back.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "ui/tweens/graphic_color_fade.h"
#include "ui/tweens/local_slide_tween.h"

class ScreenController : public engine::MonoBehaviour {
    BW_OBJECT(ScreenController, engine::MonoBehaviour)
public:
    // The scene's instance, published in Awake.
    static engine::Ref<ScreenController> Instance;

    // Wired by the scene: the slides of the HUD and the boost panel, and the main fade.
    engine::Ref<LocalSlideTween> hudSlide;
    engine::Ref<LocalSlideTween> boostSlide;
    engine::Ref<GraphicColorFade> mainFade;

    ScreenController() = default;
    ScreenController(const ScreenController& other)
        : MonoBehaviour(other), hudSlide(other.hudSlide), boostSlide(other.boostSlide), mainFade(other.mainFade) {}

    void Awake() override;

    // Both panels slide home; the main fade's object comes back and its fade plays (with no
    // completion callback).
    void ShowMainPanels();
    // Both panels slide to their offsets; the main fade's object goes.
    void HideMainPanels();
};
