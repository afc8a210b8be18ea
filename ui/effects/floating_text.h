// FloatingText: one reusable item of the floating currency texts: an icon (with an amount text
// beside it) that flies from where currency was earned to a counter of the HUD.
//
//   text->Init();                                    // once, when the spawner makes the item
//   text->Show(start, dx, dy, "+12", onArrive);       // ignored while a flight runs
//   text->ShowIcon(start, dx, dy, onArrive);          // the plain white icon alone
//
// A flight takes StepCount steps of StepSeconds (20 of 0.02 s): at each the time fraction t
// grows by StepSeconds / Duration; the icon stands at start + (c x dx + arc(c) x ArcScale,
// c x dy) with c = progress(t), its opacity is alpha(t); the text follows the icon until t
// reaches 0.75, then rises by 0.1 a step while the icon spins by 20 degrees a step. At the end
// the item hides, the icon goes back to the start and onArrive runs (when set). The text
// flight's icon is one of iconSprites at random, tinted textColor; the icon flight shows
// plainIcon in opaque white and no text.
//
// The icon is drawn by a SpriteRenderer or, on a canvas, an Image; the text by a TextMesh or a
// Text: Init finds whichever the objects carry.
#pragma once

#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"

#include <memory>
#include <string>
#include <vector>

class FloatingText : public engine::MonoBehaviour {
    BW_OBJECT(FloatingText, engine::MonoBehaviour)
public:
    static constexpr float StepSeconds = 0.02f;
    static constexpr float Duration = 0.4f;
    static constexpr float ArcScale = 2.0f;
    // From this time fraction on the icon spins and the text rises.
    static constexpr float SpinFrom = 0.75f;
    static constexpr float SpinDegrees = 20.0f;
    static constexpr float RiseStep = 0.1f;

    // Wired by the prefab.
    engine::Ref<engine::GameObject> iconObject;
    engine::Ref<engine::GameObject> textObject;
    std::vector<std::shared_ptr<engine::Sprite>> iconSprites;
    std::shared_ptr<engine::Sprite> plainIcon;
    engine::AnimationCurve arcCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 0.0f)});
    engine::AnimationCurve progressCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve alphaCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f)});
    engine::Vector3 textOffset{0.25f, 0.0f, 0.0f};
    engine::Color32 textColor{0, 217, 150, 255};

    FloatingText() = default;
    FloatingText(const FloatingText& other)
        : MonoBehaviour(other), iconObject(other.iconObject), textObject(other.textObject),
          iconSprites(other.iconSprites), plainIcon(other.plainIcon), arcCurve(other.arcCurve),
          progressCurve(other.progressCurve), alphaCurve(other.alphaCurve), textOffset(other.textOffset),
          textColor(other.textColor) {}

    void Init();
    // A text flight from `start` by (flightX, flightY).
    void Show(engine::Vector3 start, float flightX, float flightY, const std::string& text, Callback onArrive);
    void ShowIcon(engine::Vector3 start, float flightX, float flightY, Callback onArrive);
    bool get_IsBusy() const { return busy_; }
    int get_StepCount() const { return stepCount_; }
    bool get_ShowsText() const { return showsText_; }

private:
    void Begin(engine::Vector3 start, float flightX, float flightY, const std::shared_ptr<engine::Sprite>& sprite,
               bool withText, Callback onArrive);
    engine::Coroutine FlyRoutine(Callback onArrive);
    void SetIconColor(engine::Color color);
    void SetTextColor(engine::Color color);

    float flightX_ = 0.0f;
    float flightY_ = 0.0f;
    bool busy_ = false;
    bool showsText_ = false;
    engine::Vector3 startPosition_{};
    engine::Color iconColor_{1.0f, 1.0f, 1.0f, 1.0f};
    int stepCount_ = 20;
    float timeStep_ = 0.05f;
};
