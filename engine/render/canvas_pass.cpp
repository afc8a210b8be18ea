/*
 * Turns canvas trees into quads on a DrawList. The overlay entry point collects and sorts its
 * canvases itself, while the other functions let a caller place the rest camera by camera. Both
 * ways end in CanvasDrawer, whose Node walks the tree depth first and hands the clip rect and mask
 * depth down to the children. Mask depth starts at 0 for each canvas, so the stencil is cleared
 * after each one.
 */
#include "engine/render/canvas_pass.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/matrix4x4.h"
#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::render {

namespace {

// The transform's local-to-world matrix, built once per graphic rather than per vertex.
Matrix4x4 LocalToWorld(const Transform* t) {
    Matrix4x4 m = Matrix4x4::identity();
    // Each parent goes on the left, so a point is moved by the child first and the root last.
    for (; t; t = t->rawParent()) m = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
    return m;
}

PixelRect ToPixels(const Rect& r) {
    // Edges are rounded, not the size, so rects that share an edge still meet: 10.4 to 20.6
    // becomes 10 to 21.
    return {int(std::lround(r.xMin())), int(std::lround(r.yMin())), int(std::lround(r.xMax())),
            int(std::lround(r.yMax()))};
}

struct Batch {
    Canvas* canvas;
    int order;
    int index;
};

// Whether cameras draw this root canvas rather than the overlay pass.
bool DrawnByCameras(const Canvas& root) {
    switch (root.renderMode()) {
        case RenderMode::WorldSpace: return true;
        case RenderMode::ScreenSpaceCamera: return bool(root.worldCamera());
        default: return false;
    }
}

class CanvasDrawer {
public:
    // Without a camera the canvas's world space is the screen.
    CanvasDrawer(DrawList& list, const Camera* camera, PixelRect area) : list_(list), camera_(camera), area_(area) {}

    // Draws the canvas's tree. On the overlay, nested canvases that sort themselves draw on
    // their own; through a camera they draw in place.
    void Draw(const Canvas& canvas) {
        // Node compares against this, so the canvas being drawn is not skipped as a nested one
        // that sorts itself.
        root_ = canvas.owner();
        Node(canvas.owner()->rawTransform(), area_, 0);
    }

    int drawn = 0;

private:
    bool Project(Vector3 world, Vector2& out) const {
        if (!camera_) {
            out = {world.x, world.y};
            return true;
        }
        Vector3 s = camera_->WorldToScreenPoint(world);
        // In perspective, a point in front of the near plane has no usable screen position.
        if (!camera_->orthographic() && s.z < camera_->nearClipPlane()) return false;
        out = {s.x, s.y};
        return std::isfinite(s.x) && std::isfinite(s.y);
    }

    // A rect mask's rect on the screen (the box around its corners).
    PixelRect ScreenRect(const RectMask2D& mask) const {
        auto* rt = dynamic_cast<RectTransform*>(mask.owner()->rawTransform());
        if (!rt) return PixelRect::Everything();
        // The box starts inside out so that the first corner sets all four sides. If a corner
        // cannot be projected, the mask does not clip at all, rather than clip to a partial box.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const Vector3& corner : rt->GetWorldCorners()) {
            Vector2 p;
            if (!Project(corner, p)) return PixelRect::Everything();
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        return ToPixels(Rect::MinMaxRect(x0, y0, x1, y1));
    }

    // Screen points of the graphic's vertices, with their colours.
    bool Geometry(Graphic& g, std::vector<RasterVertex>& out, const Texture2D*& texture) {
        // A false return drops the whole graphic: no renderer, under four vertices, fully
        // transparent, or one vertex that cannot be projected.
        CanvasRenderer* cr = g.owner()->GetComponent<CanvasRenderer>().get();
        if (!cr) return false;
        const std::vector<UIVertex>& verts = g.vertices();
        if (verts.size() < 4) return false;
        Color tint = cr->GetColor();
        // Alphas multiply: a renderer at 0.5 under an inherited 0.5 draws opaque vertices at 0.25.
        tint.a *= cr->GetInheritedAlpha();
        if (tint.a <= 0.0f) return false;
        const Matrix4x4 m = LocalToWorld(g.owner()->rawTransform());
        out.resize(verts.size());
        for (std::size_t i = 0; i < verts.size(); ++i) {
            if (!Project(m.MultiplyPoint3x4(verts[i].position), out[i].position)) return false;
            out[i].uv = verts[i].uv0;
            const Color c(verts[i].color);
            out[i].color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        }
        std::shared_ptr<Texture2D> tex = cr->texture() ? cr->texture() : g.mainTexture();
        // The draw state holds a bare pointer, so the list retains the texture until its Reset.
        // The pointer has to be taken before the move empties tex.
        texture = tex.get();
        list_.Retain(std::move(tex));
        return true;
    }

    void Node(Transform* t, PixelRect clip, int maskDepth) {
        GameObject* go = t->owner();
        if (!go->activeInHierarchy()) return;
        // On the overlay, DrawOverlayCanvases gives such a canvas its own turn, so drawing it here
        // would show it twice.
        if (go != root_ && !camera_) {
            if (Canvas* nested = go->GetComponent<Canvas>().get();
                nested && nested->isActiveAndEnabled() && nested->overrideSorting())
                return;
        }
        Graphic* graphic = go->GetComponent<Graphic>().get();
        if (graphic && !graphic->IsActive()) graphic = nullptr;
        auto* maskable = dynamic_cast<MaskableGraphic*>(graphic);
        const bool clipped = !maskable || maskable->maskable();

        Mask* mask = go->GetComponent<Mask>().get();
        if (mask && !mask->MaskEnabled()) mask = nullptr;
        RectMask2D* rectMask = go->GetComponent<RectMask2D>().get();
        if (rectMask && !rectMask->IsActive()) rectMask = nullptr;

        std::vector<RasterVertex> verts;
        const Texture2D* texture = nullptr;
        const bool hasGeometry = graphic && Geometry(*graphic, verts, texture);
        DrawState state;
        state.texture = texture;
        state.clip = clipped ? clip : PixelRect::Everything();
        if (clipped && maskDepth > 0) {
            state.stencilTest = true;
            state.stencilRef = std::uint8_t(maskDepth);
        }
        // Stencil values are bytes: past depth 255 the next level would wrap to 0, so a mask there
        // adds no level.
        const bool pushes = mask && hasGeometry && maskDepth < 255;
        if (pushes) {
            // The mask's graphic marks its shape one level deeper (drawn itself if shown).
            state.stencilTest = true;
            // Testing the current depth while writing the next keeps a nested mask inside its
            // outer one: the first mask tests 0 and writes 1, one below it tests 1 and writes 2.
            state.stencilRef = std::uint8_t(maskDepth);
            state.stencilWrite = true;
            state.stencilValue = std::uint8_t(maskDepth + 1);
            state.writeColor = mask->showMaskGraphic();
        }
        if (hasGeometry) {
            list_.DrawQuads(verts, state);
            ++drawn;
        }

        // A mask whose graphic marks nothing (fully transparent, or of no size) lets nothing
        // below it through.
        if (mask && !hasGeometry && clipped) return;

        PixelRect childClip = clip;
        // The rect limits only what is below: this node's own graphic used the clip it was given.
        if (rectMask) childClip = childClip.Intersect(ScreenRect(*rectMask));
        const int childDepth = pushes ? maskDepth + 1 : maskDepth;
        for (int i = 0; i < t->childCount(); ++i)
            if (Transform* child = t->GetChild(i).get()) Node(child, childClip, childDepth);

        if (pushes) {
            // Back out of the mask: its shape returns to the outer level.
            DrawState pop = state;
            // Drawn after the children, with the same vertices and clip, this takes the shape from
            // maskDepth + 1 back to maskDepth. Without it, a later sibling that tests maskDepth
            // would miss these pixels.
            pop.stencilRef = std::uint8_t(maskDepth + 1);
            pop.stencilValue = std::uint8_t(maskDepth);
            pop.writeColor = false;
            list_.DrawQuads(verts, pop);
        }
    }

    DrawList& list_;
    const Camera* camera_;
    PixelRect area_;
    GameObject* root_ = nullptr;
};

}  // namespace

int DrawOverlayCanvases(DrawList& list) {
    // Root canvases, and nested ones that sort themselves, by sorting order (then scene order).
    std::vector<Batch> batches;
    for (const Ref<Canvas>& c : Object::FindObjectsOfType<Canvas>()) {
        Canvas* canvas = c.get();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        if (!canvas->isRootCanvas() && !canvas->overrideSorting()) continue;
        // A nested canvas follows its root's render mode: when cameras draw the root, they draw
        // this one in place with it.
        Ref<Canvas> root = canvas->rootCanvas();
        if (DrawnByCameras(root ? *root : *canvas)) continue;
        batches.push_back({canvas, canvas->sortingOrder(), int(batches.size())});
    }
    // Equal orders keep the order in which the canvases were found.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) { return a.order < b.order; });
    CanvasDrawer drawer(list, nullptr, PixelRect::Everything());
    for (const Batch& b : batches) {
        drawer.Draw(*b.canvas);
        list.ClearStencil();
    }
    return drawer.drawn;
}

std::vector<Canvas*> CameraCanvases() {
    std::vector<Canvas*> found;
    for (const Ref<Canvas>& c : Object::FindObjectsOfType<Canvas>())
        if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas() &&
                                      DrawnByCameras(*canvas))
            found.push_back(canvas);
    return found;
}

bool CameraDraws(const Camera& camera, const Canvas& canvas) {
    // The & 31 keeps the shift within a 32-bit mask; layer 5 tests the bit worth 32.
    if ((camera.cullingMask() & (1 << (canvas.owner()->layer() & 31))) == 0) return false;
    if (canvas.renderMode() == RenderMode::ScreenSpaceCamera) return canvas.worldCamera().get() == &camera;
    return canvas.renderMode() == RenderMode::WorldSpace;
}

int DrawCanvasThrough(const Canvas& canvas, const Camera& camera, const PixelRect& area, DrawList& list) {
    // The area is the clip the tree starts with, and rect masks below can only narrow it.
    CanvasDrawer drawer(list, &camera, area);
    drawer.Draw(canvas);
    list.ClearStencil();
    return drawer.drawn;
}

}  // namespace engine::render
