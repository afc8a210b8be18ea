// Canvases and what belongs to them.
//
// Canvas: the root of a UI tree. A root canvas in screen-space overlay mode covers the screen:
// its RectTransform is driven to the screen's size divided by the scale factor, centred, and
// scaled by the factor, so the canvas's world space is screen pixels (origin lower left). In
// screen-space camera mode it covers its camera's view at planeDistance in front of the camera
// (without a camera it behaves as an overlay); in world space it is left where it is.
// CanvasScaler sets that factor: constant, or from a reference resolution.
// CanvasGroup: alpha, interactable and raycast blocking for an object and everything below.
// CanvasRenderer: what a graphic hands to the renderer (vertices, colour, texture).
//
// Once a frame, after LateUpdate, the canvases are updated: root rects and scale factors, then
// the layouts marked for rebuild, then the graphics whose geometry is dirty.
// Canvas::ForceUpdateCanvases does the same at once.
#pragma once

#include "engine/core/event.h"
#include "engine/graphics/texture2d.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_vertex.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Graphic;
class Camera;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class CanvasRenderer : public Component {
    BW_OBJECT(CanvasRenderer, Component)
public:
    CanvasRenderer() = default;
    CanvasRenderer(const CanvasRenderer& other) : Component(other), color_(other.color_) {}

    // A tint the renderer multiplies the vertex colours by (cross fades animate it).
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    // The product of the alphas of the CanvasGroups above (up to one that ignores its parents).
    float GetInheritedAlpha() const;

    void SetVertices(const std::vector<UIVertex>& vertices) { vertices_ = vertices; }
    void SetVertices(std::vector<UIVertex>&& vertices) { vertices_ = std::move(vertices); }
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    void Clear() { vertices_.clear(); }
    void SetTexture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    bool cull() const { return cull_; }
    void set_cull(bool value) { cull_ = value; }

private:
    Color color_ = Color::white();
    std::vector<UIVertex> vertices_;
    std::shared_ptr<Texture2D> texture_;
    bool cull_ = false;
};

class Canvas : public UIBehaviour {
    BW_OBJECT(Canvas, UIBehaviour)
    BW_REQUIRE_COMPONENT(RectTransform)
public:
    Canvas() = default;
    Canvas(const Canvas&) = default;

    RenderMode renderMode() const { return renderMode_; }
    void set_renderMode(RenderMode mode);
    // No enabled canvas above it.
    bool isRootCanvas() const;
    Ref<Canvas> rootCanvas() const;
    // A root canvas's own factor (set by its CanvasScaler); a nested canvas reports its root's.
    float scaleFactor() const;
    void set_scaleFactor(float value);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void set_referencePixelsPerUnit(float value) { referencePixelsPerUnit_ = value; }
    bool pixelPerfect() const { return pixelPerfect_; }
    void set_pixelPerfect(bool value) { pixelPerfect_ = value; }
    float planeDistance() const { return planeDistance_; }
    void set_planeDistance(float value) { planeDistance_ = value; DriveRootRect(); }
    // The camera of screen-space camera and world-space canvases.
    Ref<Camera> worldCamera() const;
    void set_worldCamera(const Ref<Camera>& value);
    // The camera that raycasts and screen conversions go through: none for an overlay (or a
    // camera canvas without a camera); a world-space canvas without one uses the main camera.
    Camera* eventCamera() const;
    // Draw order: root canvases by sortingOrder (then creation); a nested canvas with
    // overrideSorting is sorted like a root.
    bool overrideSorting() const { return overrideSorting_; }
    void set_overrideSorting(bool value) { overrideSorting_ = value; }
    int sortingOrder() const;
    void set_sortingOrder(int value) { sortingOrder_ = value; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void set_sortingLayerName(std::string value) { sortingLayerName_ = std::move(value); }
    int sortingLayerID() const { return 0; }
    // Index of this canvas's root among the root canvases in draw order.
    int renderOrder() const;
    // The screen area the canvas covers, in pixels.
    Rect pixelRect() const;

    // A screen point in the canvas rect's local space (centre origin for a centred pivot).
    Vector2 ScreenToCanvasPoint(Vector2 screenPoint) const;
    Vector2 CanvasToScreenPoint(Vector2 canvasPoint) const;

    // Runs the canvas update now (rects, layouts, graphics).
    static void ForceUpdateCanvases();
    // Raised at the start of every canvas update.
    static Event<void()>& willRenderCanvases();
    // The enabled root canvases in draw order.
    static std::vector<Ref<Canvas>> RootCanvases();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    // Sets a root overlay canvas's rect to cover the screen (the canvas update calls it).
    void DriveRootRect();

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
    float planeDistance_ = 100.0f;
    bool pixelPerfect_ = false;
    bool overrideSorting_ = false;
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
    Ref<Component> worldCamera_;
};

class CanvasScaler : public UIBehaviour {
    BW_OBJECT(CanvasScaler, UIBehaviour)
    BW_REQUIRE_COMPONENT(Canvas)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler&) = default;

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void set_uiScaleMode(ScaleMode mode) { uiScaleMode_ = mode; Handle(); }
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float value) { scaleFactor_ = value; Handle(); }
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void set_referencePixelsPerUnit(float value) { referencePixelsPerUnit_ = value; Handle(); }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void set_referenceResolution(Vector2 value) { referenceResolution_ = value; Handle(); }
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void set_screenMatchMode(ScreenMatchMode mode) { screenMatchMode_ = mode; Handle(); }
    // 0 matches the width, 1 the height, in between a blend of the two (in log scale).
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void set_matchWidthOrHeight(float value) { matchWidthOrHeight_ = value; Handle(); }
    // Dots per inch assumed for physical sizes (no screen reports its own here).
    float fallbackScreenDPI() const { return fallbackScreenDPI_; }
    void set_fallbackScreenDPI(float value) { fallbackScreenDPI_ = value; Handle(); }
    float defaultSpriteDPI() const { return defaultSpriteDPI_; }
    void set_defaultSpriteDPI(float value) { defaultSpriteDPI_ = value; Handle(); }

    // The factor for a screen of that size.
    float ComputeScaleFactor(Vector2 screenSize) const;
    // Applies the factor to the canvas (the canvas update calls it every frame).
    void Handle();

    void OnEnable() override { Handle(); }
    void OnDisable() override;

private:
    ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
    Vector2 referenceResolution_{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0.0f;
    float fallbackScreenDPI_ = 96.0f;
    float defaultSpriteDPI_ = 96.0f;
};

class CanvasGroup : public UIBehaviour {
    BW_OBJECT(CanvasGroup, UIBehaviour)
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;

    // Clamped to 0..1.
    float alpha() const { return alpha_; }
    void set_alpha(float value);
    // Selectables below are interactable only while every group above them is.
    bool interactable() const { return interactable_; }
    void set_interactable(bool value);
    // While false, nothing below receives raycasts.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void set_blocksRaycasts(bool value) { blocksRaycasts_ = value; }
    // Groups above this one do not count for this object and below.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void set_ignoreParentGroups(bool value);

    void OnEnable() override { Notify(); }
    void OnDisable() override { Notify(); }

private:
    void Notify();

    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// The canvas update's queues (engine internals; graphics and layout use them).
class CanvasUpdateRegistry {
public:
    static void QueueGraphicRebuild(Graphic* graphic);
    static void QueueLayoutRebuild(RectTransform* layoutRoot);
    static void PerformUpdate();
    // Rebuilds the marked layouts now (nothing when none is marked or one is being rebuilt).
    static void PerformLayoutUpdate();
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();
};

// Whether every enabled CanvasGroup above (and on) this object lets its Selectables interact.
bool CanvasGroupsAllowInteraction(const GameObject* go);
// The nearest enabled canvas on this object or above it.
Canvas* FindCanvasAbove(const Transform* t);

}  // namespace engine
