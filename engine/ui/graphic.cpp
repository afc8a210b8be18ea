/*
 * Keeps a graphic's vertices, texture and tint on its CanvasRenderer in step with its state.
 * Setters and engine callbacks mark what changed and, while the graphic is active, queue it with
 * CanvasUpdateRegistry; layout changes go to LayoutRebuilder instead. Rebuild then builds dirty
 * geometry through UpdateGeometry, which fills a vertex list, lets the object's active effects
 * edit it in turn and moves it into the renderer. Cross-fades bypass this path: a coroutine writes
 * the renderer's tint and leaves the vertices alone. The vertex effects at the end just mark the
 * graphic on their object dirty.
 */
#include "engine/ui/graphic.h"

#include "engine/core/internal.h"
#include "engine/time/time.h"
#include "engine/ui/layout.h"

namespace engine {

namespace {

// Compares without a tolerance, so even the smallest change of a channel counts as a new colour.
bool SameExactly(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The arguments are taken by value because the coroutine outlives the call that starts it. The
// renderer is looked up again at each step, since it may be destroyed between frames. Time is
// added before the colour is set: with a duration of 0.5 and frames of 0.2 seconds, t runs 0.4,
// 0.8, then 1 after clamping.
Coroutine FadeRoutine(Ref<CanvasRenderer> renderer, Color from, Color to, float duration, bool unscaled) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
        float t = Mathf::Clamp01(elapsed / duration);
        if (CanvasRenderer* cr = renderer.get()) cr->SetColor(Color::LerpUnclamped(from, to, t));
        co_yield nullptr;
    }
    // Sets the target itself, so the end colour does not depend on rounding in the interpolation.
    if (CanvasRenderer* cr = renderer.get()) cr->SetColor(to);
}

}  // namespace

// The dirty flag, queue mark and fade handle are left at their defaults, so a copy builds its own
// geometry and does not share a running fade.
Graphic::Graphic(const Graphic& other)
    : UIBehaviour(other), color_(other.color_), raycastTarget_(other.raycastTarget_) {}

Graphic::~Graphic() = default;

void Graphic::set_color(Color value) {
    if (SameExactly(color_, value)) return;
    color_ = value;
    SetVerticesDirty();
}

// Null when the object has a plain Transform, which is why callers here test the result before
// reading the rect.
RectTransform* Graphic::rawRectTransform() const { return dynamic_cast<RectTransform*>(owner()->rawTransform()); }

Ref<RectTransform> Graphic::rectTransform() const { return Ref<RectTransform>(rawRectTransform()); }

Ref<Canvas> Graphic::canvas() const { return Ref<Canvas>(FindCanvasAbove(owner()->rawTransform())); }

Ref<CanvasRenderer> Graphic::canvasRenderer() const { return GetComponent<CanvasRenderer>(); }

std::shared_ptr<Texture2D> Graphic::mainTexture() const { return Texture2D::whiteTexture(); }

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

// The flag is set even on an inactive graphic, so a later Rebuild or vertices() call still sees
// the change; only the queueing needs an active one.
void Graphic::SetVerticesDirty() {
    *verticesDirty_ = true;
    if (IsActive()) CanvasUpdateRegistry::QueueGraphicRebuild(this);
}

void Graphic::SetLayoutDirty() {
    if (IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rawRectTransform());
}

// Leaves the vertex flag alone, so the queued Rebuild can hand over the texture without building
// geometry again.
void Graphic::SetMaterialDirty() {
    if (IsActive()) CanvasUpdateRegistry::QueueGraphicRebuild(this);
}

void Graphic::Rebuild() {
    if (*verticesDirty_) UpdateGeometry();
    if (auto cr = canvasRenderer()) cr->SetTexture(mainTexture());
}

// The reference points into the renderer's own list, or to a shared empty list when there is no
// renderer. Don't hold it across a later rebuild, which replaces the contents.
const std::vector<UIVertex>& Graphic::vertices() {
    static const std::vector<UIVertex> none;
    if (*verticesDirty_) Rebuild();
    CanvasRenderer* cr = canvasRenderer().get();
    return cr ? cr->vertices() : none;
}

// The flag is cleared before the work starts, so a change made by OnFillVBO or an effect marks the
// graphic dirty again instead of being lost. Effects edit the same list one after another, and
// each sees the edits of those before it.
void Graphic::UpdateGeometry() {
    *verticesDirty_ = false;
    std::vector<UIVertex> vbo;
    OnFillVBO(vbo);
    if (RectTransform* rt = rawRectTransform()) {
        std::vector<Ref<Component>> behaviours = rt->uiComponents().behaviours;  // an effect may add components
        for (const Ref<Component>& b : behaviours) {
            Component* c = b.get();
            if (!c || !detail::MatchesClass<BaseVertexEffect>(c)) continue;
            auto* effect = static_cast<BaseVertexEffect*>(c);
            if (!effect->IsActive()) continue;
            detail::CallSafely(effect, "ModifyVertices", [&] { effect->ModifyVertices(vbo); });
        }
    }
    if (auto cr = canvasRenderer()) cr->SetVertices(std::move(vbo));
}

// Appends four vertices, going round from the minimum corner by way of (min x, max y). Other code
// that fills the list has to keep to groups of four as well.
void Graphic::AddQuad(std::vector<UIVertex>& vbo, Vector2 posMin, Vector2 posMax, Vector2 uvMin, Vector2 uvMax) const {
    UIVertex v;
    v.color = Color32(color_);
    v.position = {posMin.x, posMin.y, 0.0f};
    v.uv0 = {uvMin.x, uvMin.y};
    vbo.push_back(v);
    v.position = {posMin.x, posMax.y, 0.0f};
    v.uv0 = {uvMin.x, uvMax.y};
    vbo.push_back(v);
    v.position = {posMax.x, posMax.y, 0.0f};
    v.uv0 = {uvMax.x, uvMax.y};
    vbo.push_back(v);
    v.position = {posMax.x, posMin.y, 0.0f};
    v.uv0 = {uvMax.x, uvMin.y};
    vbo.push_back(v);
}

void Graphic::OnFillVBO(std::vector<UIVertex>& vbo) {
    Rect r = GetPixelAdjustedRect();
    AddQuad(vbo, r.min(), r.max(), Vector2(0, 0), Vector2(1, 1));
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = rawRectTransform();
    return rt ? rt->rect() : Rect();
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    (void)screenPoint;
    return true;
}

// A running fade is stopped before the colours are compared, so asking for the current tint
// freezes a fade where it stands. Channels that are switched off keep their current value: fading
// alpha to 0.5 from (1, 0, 0, 1) ends at (1, 0, 0, 0.5).
void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    auto cr = canvasRenderer();
    if (!cr || (!useRGB && !useAlpha)) return;
    Color current = cr->GetColor();
    if (fade_->isRunning()) StopCoroutine(*fade_);
    *fade_ = CoroutineHandle();
    if (SameExactly(current, target)) return;
    Color to = target;
    if (!useRGB) to = Color(current.r, current.g, current.b, target.a);
    if (!useAlpha) to.a = current.a;
    // Written as a negated test so that a NaN duration also takes the immediate path, along with
    // zero and negative ones.
    if (!(duration > 0.0f) || !owner()->activeInHierarchy()) {
        cr->SetColor(to);
        return;
    }
    *fade_ = StartCoroutine(FadeRoutine(cr, current, to, duration, ignoreTimeScale));
}

// The white here has no effect on the tint, since useRGB is false and CrossFadeColor puts the
// current red, green and blue back.
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color(1.0f, 1.0f, 1.0f, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::OnEnable() { SetAllDirty(); }

// Clearing the renderer drops the built vertices, so the flag must be set for them to be built
// again. The layout is marked directly because SetLayoutDirty does nothing for an inactive
// graphic, yet the layout still has to close the gap.
void Graphic::OnDisable() {
    if (auto cr = canvasRenderer()) cr->Clear();
    *verticesDirty_ = true;
    LayoutRebuilder::MarkLayoutForRebuild(rawRectTransform());
}

// While the layout is being rebuilt the size change comes from that pass itself; marking the
// layout again would queue a further pass for its own result.
void Graphic::OnRectTransformDimensionsChange() {
    SetVerticesDirty();
    if (!CanvasUpdateRegistry::IsRebuildingLayout()) SetLayoutDirty();
}

void Graphic::OnTransformParentChanged() { SetAllDirty(); }

Ref<Graphic> BaseVertexEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseVertexEffect::OnEnable() {
    if (auto g = graphic()) g->SetVerticesDirty();
}

void BaseVertexEffect::OnDisable() {
    if (auto g = graphic()) g->SetVerticesDirty();
}

void BaseVertexEffect::OnDidApplyAnimationProperties() {
    if (auto g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine
