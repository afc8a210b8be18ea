#include "engine/render/canvas_pass.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/matrix4x4.h"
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
    for (; t; t = t->rawParent()) m = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
    return m;
}

PixelRect ToPixels(const Rect& r) {
    return {int(std::lround(r.xMin())), int(std::lround(r.yMin())), int(std::lround(r.xMax())),
            int(std::lround(r.yMax()))};
}

struct Batch {
    Canvas* canvas;
    int order;
    int index;
};

class CanvasDrawer {
public:
    explicit CanvasDrawer(DrawList& list) : list_(list) {}

    // Draws the canvas's tree; nested canvases that sort themselves draw on their own.
    void Draw(Canvas& canvas) {
        root_ = canvas.owner();
        Node(canvas.owner()->rawTransform(), PixelRect::Everything(), 0);
    }

    int drawn = 0;

private:
    // Screen points of the graphic's vertices, with their colours.
    bool Geometry(Graphic& g, std::vector<RasterVertex>& out, const Texture2D*& texture) {
        CanvasRenderer* cr = g.owner()->GetComponent<CanvasRenderer>().get();
        if (!cr) return false;
        const std::vector<UIVertex>& verts = g.vertices();
        if (verts.size() < 4) return false;
        Color tint = cr->GetColor();
        tint.a *= cr->GetInheritedAlpha();
        if (tint.a <= 0.0f) return false;
        const Matrix4x4 m = LocalToWorld(g.owner()->rawTransform());
        out.resize(verts.size());
        for (std::size_t i = 0; i < verts.size(); ++i) {
            const Vector3 p = m.MultiplyPoint3x4(verts[i].position);
            out[i].position = {p.x, p.y};
            out[i].uv = verts[i].uv0;
            const Color c(verts[i].color);
            out[i].color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        }
        std::shared_ptr<Texture2D> tex = cr->texture() ? cr->texture() : g.mainTexture();
        texture = tex.get();
        list_.Retain(std::move(tex));
        return true;
    }

    void Node(Transform* t, PixelRect clip, int maskDepth) {
        GameObject* go = t->owner();
        if (!go->activeInHierarchy()) return;
        if (go != root_) {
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
        const bool pushes = mask && hasGeometry && maskDepth < 255;
        if (pushes) {
            // The mask's graphic marks its shape one level deeper (drawn itself if shown).
            state.stencilTest = true;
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
        if (rectMask) childClip = childClip.Intersect(ToPixels(rectMask->worldRect()));
        const int childDepth = pushes ? maskDepth + 1 : maskDepth;
        for (int i = 0; i < t->childCount(); ++i)
            if (Transform* child = t->GetChild(i).get()) Node(child, childClip, childDepth);

        if (pushes) {
            // Back out of the mask: its shape returns to the outer level.
            DrawState pop = state;
            pop.stencilRef = std::uint8_t(maskDepth + 1);
            pop.stencilValue = std::uint8_t(maskDepth);
            pop.writeColor = false;
            list_.DrawQuads(verts, pop);
        }
    }

    DrawList& list_;
    GameObject* root_ = nullptr;
};

}  // namespace

int DrawCanvases(DrawList& list) {
    // Root canvases, and nested ones that sort themselves, by sorting order (then scene order).
    std::vector<Batch> batches;
    for (const Ref<Canvas>& c : Object::FindObjectsOfType<Canvas>()) {
        Canvas* canvas = c.get();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        if (canvas->isRootCanvas() || canvas->overrideSorting())
            batches.push_back({canvas, canvas->sortingOrder(), int(batches.size())});
    }
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) { return a.order < b.order; });
    CanvasDrawer drawer(list);
    for (const Batch& b : batches) {
        drawer.Draw(*b.canvas);
        list.ClearStencil();
    }
    return drawer.drawn;
}

}  // namespace engine::render
