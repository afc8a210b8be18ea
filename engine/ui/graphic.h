// Graphic: the base of everything a canvas draws (Image, Text). A graphic builds its vertices
// in its rect's local space when they are dirty (OnFillVBO), lets the vertex effects on its
// object edit them, and hands them to its CanvasRenderer. The canvas update rebuilds dirty
// graphics once a frame; vertices() rebuilds at once when asked.
#pragma once

#include "engine/graphics/texture2d.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_vertex.h"

#include <memory>
#include <vector>

namespace engine {

class Graphic : public UIBehaviour {
    BW_OBJECT(Graphic, UIBehaviour)
    BW_REQUIRE_COMPONENT(RectTransform, CanvasRenderer)
public:
    ~Graphic() override;

    Color color() const { return color_; }
    // Changes the vertices' colour (dirty), not the renderer's cross-fade tint.
    void set_color(Color value);
    // Whether raycasts (pointer events) can hit it.
    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool value) { raycastTarget_ = value; }

    Ref<RectTransform> rectTransform() const;
    RectTransform* rawRectTransform() const;
    Ref<Canvas> canvas() const;
    Ref<CanvasRenderer> canvasRenderer() const;
    // The texture the renderer draws with (white when the graphic has none).
    virtual std::shared_ptr<Texture2D> mainTexture() const;

    void SetAllDirty();
    void SetVerticesDirty();
    void SetLayoutDirty();
    void SetMaterialDirty();
    bool verticesDirty() const { return *verticesDirty_; }
    // Rebuilds the geometry now if it is dirty.
    void Rebuild();
    // The vertices as the renderer gets them, rebuilt first when dirty.
    const std::vector<UIVertex>& vertices();

    // Animates the renderer's tint (not color()) to `target` over `duration` seconds of scaled
    // or real time; a duration of 0, or an inactive object, sets it at once. A new fade stops
    // the one running.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Whether a screen point may hit this graphic as far as its own object's raycast filters
    // say (the rect test is the raycaster's).
    virtual bool Raycast(Vector2 screenPoint) const;
    Rect GetPixelAdjustedRect() const;
    virtual void SetNativeSize() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override { SetAllDirty(); }

protected:
    Graphic() = default;
    Graphic(const Graphic& other);

    // Fills `vbo` with the graphic's vertices (the default: one quad over the rect).
    virtual void OnFillVBO(std::vector<UIVertex>& vbo);
    virtual void UpdateGeometry();
    void AddQuad(std::vector<UIVertex>& vbo, Vector2 posMin, Vector2 posMax, Vector2 uvMin, Vector2 uvMax) const;

    Color color_ = Color::white();
    bool raycastTarget_ = true;

private:
    friend class CanvasUpdateRegistry;
    // True until the geometry is built; a copy starts dirty.
    struct DirtyFlag {
        bool v = true;
        DirtyFlag() = default;
        DirtyFlag(const DirtyFlag&) {}
        DirtyFlag& operator=(const DirtyFlag&) { return *this; }
        bool& operator*() { return v; }
        const bool& operator*() const { return v; }
    } verticesDirty_;
    detail::Uncopied<bool> queued_;
    detail::Uncopied<CoroutineHandle> fade_;
};

// A graphic that masks can clip.
class MaskableGraphic : public Graphic {
    BW_OBJECT(MaskableGraphic, Graphic)
public:
    bool maskable() const { return maskable_; }
    void set_maskable(bool value) { maskable_ = value; }

protected:
    MaskableGraphic() = default;
    MaskableGraphic(const MaskableGraphic&) = default;

private:
    bool maskable_ = true;
};

// An effect on the same object as a graphic that edits the graphic's vertices after they are
// built. Effects run in component order; only active ones (IsActive) run.
class BaseVertexEffect : public UIBehaviour {
    BW_OBJECT(BaseVertexEffect, UIBehaviour)
public:
    virtual void ModifyVertices(std::vector<UIVertex>& verts) = 0;
    // The graphic of its object, or null.
    Ref<Graphic> graphic() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;

protected:
    BaseVertexEffect() = default;
    BaseVertexEffect(const BaseVertexEffect&) = default;
};

}  // namespace engine
