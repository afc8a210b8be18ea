// Selectable: the base of the controls (Button, Toggle, Slider, InputField). It tracks whether
// the pointer is over it, pressed on it, and whether it is selected, and shows its state on its
// target graphic: a colour tint, a sprite swap, or nothing. It is interactable while its own
// flag and every CanvasGroup above it allow.
//
// The pointer handlers are virtual: a subclass may override them and call the base.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/math/color.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_behaviour.h"

#include <memory>
#include <string>

namespace engine {

class Image;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

struct AnimationTriggers {
    std::string normalTrigger = "Normal";
    std::string highlightedTrigger = "Highlighted";
    std::string pressedTrigger = "Pressed";
    std::string disabledTrigger = "Disabled";
};

struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
    static Navigation defaultNavigation() { return {}; }
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    BW_OBJECT(Selectable, UIBehaviour)
    BW_REQUIRE_COMPONENT(RectTransform)
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

    Selectable() = default;
    Selectable(const Selectable& other);
    ~Selectable() override;

    bool interactable() const { return interactable_; }
    void set_interactable(bool value);
    Transition transition() const { return transition_; }
    void set_transition(Transition value);
    const ColorBlock& colors() const { return colors_; }
    void set_colors(const ColorBlock& value);
    const SpriteState& spriteState() const { return spriteState_; }
    void set_spriteState(const SpriteState& value);
    const AnimationTriggers& animationTriggers() const { return animationTriggers_; }
    void set_animationTriggers(const AnimationTriggers& value) { animationTriggers_ = value; }
    Navigation navigation() const { return navigation_; }
    void set_navigation(Navigation value) { navigation_ = value; }
    // The graphic that shows the state (by default the graphic on the same object).
    Ref<Graphic> targetGraphic() const { return targetGraphic_; }
    void set_targetGraphic(const Ref<Graphic>& value);
    // The target graphic as an Image, or null.
    Ref<Image> image() const;

    // Its flag and the CanvasGroups above it allow interaction.
    virtual bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // Makes it the event system's selection.
    virtual void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;
    void OnDidApplyAnimationProperties() override;

    // Every enabled selectable.
    static std::vector<Ref<Selectable>> allSelectables();

protected:
    virtual void DoStateTransition(SelectionState state, bool instant);
    virtual bool IsPressed() const;
    virtual bool IsHighlighted() const;
    void EvaluateAndTransitionToSelectionState(bool instant = false);
    void InstantClearState();

    bool isPointerInside() const { return *pointerInside_; }
    bool isPointerDown() const { return *pointerDown_; }
    bool hasSelection() const { return *hasSelection_; }

private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    SpriteState spriteState_;
    AnimationTriggers animationTriggers_;
    Navigation navigation_;
    Ref<Graphic> targetGraphic_;
    detail::Uncopied<bool> pointerInside_;
    detail::Uncopied<bool> pointerDown_;
    detail::Uncopied<bool> hasSelection_;
};

}  // namespace engine
