/*
 * Turns the live scene into draw commands, camera by camera. DrawCameras gathers the drawable
 * items once through CollectItems; for each camera it then drops what that camera does not see,
 * measures depth, sorts, and hands each item to the drawing function for its kind. Those functions
 * project corners to screen pixels and record quads in the DrawList. Text layouts live in a
 * per-thread cache that outlasts the frame; it ages by one step when a pass ends, after the last
 * camera.
 */
#include "engine/render/world_pass.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/font.h"
#include "engine/graphics/sprite.h"
#include "engine/render/canvas_pass.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_generator.h"
#include "engine/scene/camera.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/renderer.h"
#include "engine/scene/text_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::render {

namespace {

// One drawable thing, with one of the five kind pointers set to say how to draw it. The pointers
// do not own anything, so an item is good only for the pass that collected it.
struct WorldItem {
    GameObject* owner = nullptr;
    SpriteRenderer* sprite = nullptr;
    TextMesh* text = nullptr;
    Canvas* canvas = nullptr;
    ParticleSystem* particles = nullptr;
    ParticleEmitter* emitter = nullptr;
    int layerValue = 0;
    int order = 0;
    int index = 0;      // scene order
    // Overwritten for each camera, since the items are shared between cameras.
    float depth = 0.0f;  // distance in front of the camera being drawn
};

// Builds the list without looking at cameras. Kinds are appended one after another, so on a full
// tie in sorting, sprites come before texts, then particle systems, emitters and canvases.
std::vector<WorldItem> CollectItems() {
    std::vector<WorldItem> items;
    for (const Ref<SpriteRenderer>& ref : Object::FindObjectsOfType<SpriteRenderer>()) {
        SpriteRenderer* r = ref.get();
        // DrawSprite dereferences the sprite unchecked and relies on this test.
        if (!r || !r->enabled() || !r->sprite()) continue;
        WorldItem it;
        it.owner = r->owner();
        it.sprite = r;
        it.layerValue = SortingLayer::GetLayerValueFromID(r->sortingLayerID());
        it.order = r->sortingOrder();
        items.push_back(it);
    }
    for (const Ref<TextMesh>& ref : Object::FindObjectsOfType<TextMesh>()) {
        TextMesh* t = ref.get();
        if (!t || t->text().empty()) continue;
        WorldItem it;
        it.owner = t->owner();
        it.text = t;
        // A text mesh draws through its object's renderer (sorting and on/off) when it has one.
        if (Ref<Renderer> r = it.owner->GetComponent<Renderer>()) {
            // A disabled renderer hides the whole text; without a renderer the text keeps layer 0,
            // order 0.
            if (!r->enabled()) continue;
            it.layerValue = SortingLayer::GetLayerValueFromID(r->sortingLayerID());
            it.order = r->sortingOrder();
        }
        items.push_back(it);
    }
    // Particles sort by their object's renderer when it has one (layer 0, order 0 otherwise).
    auto sortByRenderer = [](WorldItem& it) {
        // False means the renderer is switched off and the item must not be added.
        if (Ref<Renderer> r = it.owner->GetComponent<Renderer>()) {
            if (!r->enabled()) return false;
            it.layerValue = SortingLayer::GetLayerValueFromID(r->sortingLayerID());
            it.order = r->sortingOrder();
        }
        return true;
    };
    for (const Ref<ParticleSystem>& ref : Object::FindObjectsOfType<ParticleSystem>()) {
        ParticleSystem* p = ref.get();
        if (!p || p->particleCount() == 0) continue;
        WorldItem it;
        it.owner = p->owner();
        it.particles = p;
        if (sortByRenderer(it)) items.push_back(it);
    }
    for (const Ref<ParticleEmitter>& ref : Object::FindObjectsOfType<ParticleEmitter>()) {
        ParticleEmitter* e = ref.get();
        if (!e || !e->enabled() || e->particleCount() == 0) continue;
        WorldItem it;
        it.owner = e->owner();
        it.emitter = e;
        if (sortByRenderer(it)) items.push_back(it);
    }
    for (Canvas* c : CameraCanvases()) {
        WorldItem it;
        it.owner = c->owner();
        it.canvas = c;
        it.layerValue = SortingLayer::GetLayerValueFromID(SortingLayer::NameToID(c->sortingLayerName()));
        it.order = c->sortingOrder();
        items.push_back(it);
    }
    // Numbered only after all kinds are in, so the index is unique across them.
    for (std::size_t i = 0; i < items.size(); ++i) items[i].index = int(i);
    return items;
}

// Projects local points of an object to the screen; false when one lies behind the camera.
struct Projector {
    // Both references must outlive the projector, which is built afresh for each item while the
    // camera's projection is in scope.
    const Camera::Projection& camera;
    const Transform& transform;
    bool perspective;
    float nearPlane;

    bool operator()(Vector3 local, Vector2& out) const {
        Vector3 s = camera.WorldToScreenPoint(transform.TransformPoint(local));
        // With perspective, a point in front of the near plane or behind the eye would divide by a
        // tiny or negative distance and land in a wrong place. An orthographic view has no such
        // division, so it skips the test.
        if (perspective && s.z < nearPlane) return false;
        out = {s.x, s.y};
        return std::isfinite(s.x) && std::isfinite(s.y);
    }
};

// White leaves the other factor of the tint unchanged, so a missing material or property has no
// effect.
Color MaterialTint(const Renderer& r) {
    const auto& m = r.sharedMaterial();
    return m && m->HasProperty("_Color") ? m->color() : Color::white();
}

// Builds the quad in local units with the pivot at the origin. A 100 x 50 rect with pivot (50, 25)
// at 100 pixels per unit spans x -0.5 to 0.5 and y -0.25 to 0.25.
void DrawSprite(const SpriteRenderer& r, const Projector& project, DrawList& list, const DrawState& base) {
    const Sprite& s = *r.sprite();
    const Rect rect = s.rect();
    const Vector2 pivot = s.pivot();
    const float ppu = s.pixelsPerUnit();
    float x0 = -pivot.x / ppu, x1 = (rect.width - pivot.x) / ppu;
    float y0 = -pivot.y / ppu, y1 = (rect.height - pivot.y) / ppu;
    // Negating both edges mirrors about the pivot, not the middle: -0.2 to 0.8 becomes 0.2 to
    // -0.8. The texture coordinates stay with their corners, which is what turns the picture
    // round.
    if (r.flipX()) {
        x0 = -x0;
        x1 = -x1;
    }
    if (r.flipY()) {
        y0 = -y0;
        y1 = -y1;
    }
    const Vector4 uv = s.outerUV();
    const Color tint = r.color() * MaterialTint(r);
    // Corners run lower left, upper left, upper right, lower right; uv holds the low corner in x,
    // y and the high one in z, w.
    const float corners[4][4] = {{x0, y0, uv.x, uv.y}, {x0, y1, uv.x, uv.w}, {x1, y1, uv.z, uv.w}, {x1, y0, uv.z, uv.y}};
    RasterVertex q[4];
    for (int i = 0; i < 4; ++i) {
        // Nothing is clipped against the near plane: one corner that fails drops the whole sprite.
        if (!project({corners[i][0], corners[i][1], 0.0f}, q[i].position)) return;
        q[i].uv = {corners[i][2], corners[i][3]};
        q[i].color = tint;
    }
    DrawState state = base;
    state.texture = s.texture().get();
    // The state carries a bare pointer, so the list is handed the shared one as well.
    list.Retain(s.texture());
    list.DrawQuad(q[0], q[1], q[2], q[3], state);
}

// The share of the width lying left of the alignment point; doubled, it is also the column number
// 0, 1 or 2 used in LayOutText.
float AlignmentFraction(TextAlignment a) {
    return a == TextAlignment::Center ? 0.5f : a == TextAlignment::Right ? 1.0f : 0.0f;
}

// A text mesh's glyph quads in font pixels, kept from frame to frame while its text, its
// settings and the font's atlas stay: laying a text out is most of what drawing it costs.
struct TextLayout {
    // What a layout depends on besides the text and the atlas; the colour is compared exactly,
    // component by component.
    struct Settings {
        const Font* font = nullptr;
        std::array<float, 4> color{};
        int fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        float lineSpacing = 0.0f;
        bool richText = false;
        TextAnchor anchor = TextAnchor::UpperLeft;
        TextAlignment alignment = TextAlignment::Left;
        // Compares every member, so a new setting that affects layout must be added both here and
        // in SettingsOf, or stale quads would be reused.
        bool operator==(const Settings&) const = default;
    };
    static Settings SettingsOf(const TextMesh& t, const Font* font) {
        const Color c = t.color();
        // The values are matched to the members by position, so the order must follow the
        // declaration.
        return {font, {c.r, c.g, c.b, c.a}, t.fontSize(), t.fontStyle(), t.lineSpacing(), t.richText(), t.anchor(), t.alignment()};
    }

    std::string text;
    std::shared_ptr<const Font> font;  // held, so no other font can come at its address
    std::uint64_t atlas = 0;           // the font's texture generation
    Settings settings;
    std::vector<UIVertex> quads;  // four vertices per glyph with a picture, aligned
    std::uint64_t drawn = 0;      // the last pass that drew it
};

// Per thread, by text mesh (the settings, not the address, decide whether a layout holds).
struct TextLayouts {
    // The key is only looked up, never dereferenced, so an entry may outlive its text for a few
    // passes.
    std::unordered_map<const TextMesh*, TextLayout> byText;
    std::uint64_t pass = 0;
    // Layouts no pass has drawn for a while go, so destroyed texts do not pile up.
    void EndPass() {
        constexpr std::uint64_t kKeptPasses = 2;
        ++pass;
        // A layout drawn in pass 5 survives the ends of passes 5 and 6 and goes at the end of pass
        // 7, when the counter reaches 8 and 5 + 2 < 8. Adding on the left avoids an unsigned
        // underflow in the first passes.
        std::erase_if(byText, [&](const auto& entry) { return entry.second.drawn + kKeptPasses < pass; });
    }
};
// One cache per thread needs no lock, but each thread has to end its own passes.
TextLayouts& TextLayoutsOfThread() {
    thread_local TextLayouts layouts;
    return layouts;
}

// Returns the cached quads, laying the text out again only when something they depend on has
// changed. The font must not be null. The reference points into the map and holds until EndPass
// erases the entry; adding other texts does not move it.
const TextLayout& LayOutText(const TextMesh& t, const std::shared_ptr<Font>& font) {
    TextLayouts& layouts = TextLayoutsOfThread();
    // A text seen for the first time gets an empty entry whose font is null, so the comparison
    // below fails and it is laid out.
    TextLayout& l = layouts.byText[&t];
    l.drawn = layouts.pass;
    const TextLayout::Settings now = TextLayout::SettingsOf(t, font.get());
    if (l.settings == now && l.atlas == font->textureGeneration() && l.text == t.text()) return l;
    l.text = t.text();
    l.font = font;
    l.settings = now;
    l.quads.clear();
    // Laid out around the object's point: lines line up by the alignment, the block sits by
    // the anchor. The generator aligns lines by its anchor's column, so it is given the
    // alignment's and the block is moved by the difference.
    TextGenerationSettings settings;
    settings.font = font;
    settings.color = t.color();
    // A size of zero or less stands for the font's own size.
    settings.fontSize = t.fontSize() > 0 ? t.fontSize() : font->fontSize();
    settings.fontStyle = t.fontStyle();
    settings.lineSpacing = t.lineSpacing();
    settings.richText = t.richText();
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const float alignColumn = AlignmentFraction(t.alignment());
    // Dividing and multiplying by 3 keeps the anchor's row and clears its column, then the
    // alignment's column is added. Anchor value 5 with centre alignment gives 3 + 1 = 4.
    settings.textAnchor = static_cast<TextAnchor>(int(t.anchor()) / 3 * 3 + int(alignColumn * 2.0f));
    TextGenerator generator;
    if (generator.Populate(t.text(), settings) && !generator.verts().empty()) {
        // For a block 200 wide, left aligned (0) with an anchor fraction of 0.5, the shift is 200
        // * (0 - 0.5) = -100, which centres the block on the point while its lines still start at
        // the same edge.
        const float shift =
            generator.GetPreferredWidth(t.text(), settings) * (alignColumn - AnchorColumnFraction(t.anchor()));
        const std::vector<UIVertex>& verts = generator.verts();
        for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
            if (verts[i].position.x == verts[i + 1].position.x) continue;  // no picture (a space, a tag)
            for (std::size_t k = 0; k < 4; ++k) {
                UIVertex v = verts[i + k];
                v.position.x += shift;
                l.quads.push_back(v);
            }
        }
    }
    // Laying out may have put characters into the atlas (and moved its generation on).
    l.atlas = font->textureGeneration();
    return l;
}

void DrawTextMesh(const TextMesh& t, const Projector& project, DrawList& list, const DrawState& base) {
    // A text without a font of its own falls back to the default one, and draws nothing if there
    // is none.
    const std::shared_ptr<Font>& font = t.font() ? t.font() : Font::Default();
    if (!font) return;
    const TextLayout& layout = LayOutText(t, font);
    if (layout.quads.empty()) return;
    // One font pixel is a tenth of characterSize in world units.
    const float unit = t.characterSize() * 0.1f;
    DrawState state = base;
    // Read after LayOutText, because laying out can change the atlas.
    state.texture = font->texture().get();
    list.Retain(font->texture());
    const std::vector<UIVertex>& verts = layout.quads;
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        RasterVertex q[4];
        bool visible = true;
        for (int k = 0; k < 4 && visible; ++k) {
            const UIVertex& v = verts[i + std::size_t(k)];
            // Scaling happens here and not in the layout, so changing characterSize or offsetZ
            // does not force a new layout. With characterSize 1, a vertex at 20 font pixels lies 2
            // local units out.
            visible = project({v.position.x * unit, v.position.y * unit, t.offsetZ()}, q[k].position);
            q[k].uv = v.uv0;
            q[k].color = Color(v.color);
        }
        // Glyphs are dropped one by one, so a text that reaches behind the camera keeps its
        // visible part.
        if (visible) list.DrawQuad(q[0], q[1], q[2], q[3], state);
    }
}

// One camera-facing quad per live particle: `size` world units wide at its position, in its
// colour, showing the system's sprite (a plain square without one). Returns the quads drawn.
template <class P>
int DrawParticleQuads(const std::vector<P>& live, bool worldSpace, const Transform& t, const Sprite* sprite,
                      const std::shared_ptr<Texture2D>& texture, const Camera& cam, const Camera::Projection& projection,
                      DrawList& list, const DrawState& base, Color (*colourOf)(const P&)) {
    // The camera's own right and up axes span the quads, so they lie parallel to its view plane
    // however the particle object is turned.
    const Transform& ct = *cam.owner()->rawTransform();
    const Vector3 right = ct.rotation() * Vector3{1.0f, 0.0f, 0.0f};
    const Vector3 up = ct.rotation() * Vector3{0.0f, 1.0f, 0.0f};
    Vector4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    DrawState state = base;
    if (sprite && texture) {
        uv = sprite->outerUV();
        state.texture = texture.get();
        list.Retain(texture);
    }
    int drawn = 0;
    for (const P& p : live) {
        // The object's transform moves only the centre. The size is applied afterwards in world
        // units, so scaling the object does not enlarge its particles.
        const Vector3 centre = worldSpace ? p.position : t.TransformPoint(p.position);
        const float half = 0.5f * p.size;
        // Same corner order as uvs below; the two must stay in step.
        const Vector3 corners[4] = {centre - right * half - up * half, centre - right * half + up * half,
                                    centre + right * half + up * half, centre + right * half - up * half};
        const float uvs[4][2] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
        RasterVertex q[4];
        bool visible = true;
        for (int k = 0; k < 4 && visible; ++k) {
            const Vector3 s = projection.WorldToScreenPoint(corners[k]);
            // The same test as Projector, repeated because these corners are already in world
            // space.
            visible = std::isfinite(s.x) && std::isfinite(s.y) && (cam.orthographic() || s.z >= cam.nearClipPlane());
            q[k].position = {s.x, s.y};
            q[k].uv = {uvs[k][0], uvs[k][1]};
            q[k].color = colourOf(p);
        }
        if (!visible) continue;
        list.DrawQuad(q[0], q[1], q[2], q[3], state);
        ++drawn;
    }
    return drawn;
}

// Expects an item with either a system or an emitter set; without a system the emitter is
// dereferenced unchecked.
int DrawParticles(const WorldItem& it, const Camera& cam, const Camera::Projection& projection, DrawList& list,
                  const DrawState& base) {
    const Transform& t = *it.owner->rawTransform();
    if (it.particles) {
        std::vector<ParticleSystem::Particle> live;
        it.particles->GetParticles(live);
        const Sprite* sprite = it.particles->sprite().get();
        // The particle type is spelled out because a lambda converts to the function pointer
        // parameter only when the template argument is not deduced from it.
        return DrawParticleQuads<ParticleSystem::Particle>(
            live, it.particles->simulationSpace() == ParticleSystemSimulationSpace::World, t, sprite,
            sprite ? sprite->texture() : nullptr, cam, projection, list, base,
            [](const ParticleSystem::Particle& p) { return Color(p.color); });
    }
    const Sprite* sprite = it.emitter->sprite().get();
    return DrawParticleQuads<Particle>(it.emitter->particles(), it.emitter->useWorldSpace(), t, sprite,
                                       sprite ? sprite->texture() : nullptr, cam, projection, list, base,
                                       [](const Particle& p) { return p.color; });
}

}  // namespace

// Rounds the edges rather than the size, so neighbouring cameras meet without gap or overlap: with
// a shared edge at 50.5, one ends at 51 and the other starts at 51.
PixelRect CameraPixels(const Camera& camera) {
    Rect r = camera.pixelRect();
    return {int(std::lround(r.xMin())), int(std::lround(r.yMin())), int(std::lround(r.xMax())),
            int(std::lround(r.yMax()))};
}

// Cameras are drawn in the order allCameras returns them, each over the result of the ones before.
int DrawCameras(DrawList& list, RenderStats& stats, const std::function<void(Camera&, const PixelRect&)>& afterCamera) {
    std::vector<Ref<Camera>> cameras = Camera::allCameras();
    if (cameras.empty()) return 0;
    std::vector<WorldItem> items = CollectItems();
    int drawn = 0;
    for (const Ref<Camera>& ref : cameras) {
        Camera* cam = ref.get();
        if (!cam) continue;
        // A camera with no pixels on the target is neither counted nor given its afterCamera call.
        PixelRect area = CameraPixels(*cam).Intersect(list.bounds());
        if (area.empty()) continue;
        ++drawn;
        // Skybox is filled with the flat background colour too. Other flags keep what earlier
        // cameras drew in the area.
        if (cam->clearFlags() == CameraClearFlags::Skybox || cam->clearFlags() == CameraClearFlags::SolidColor)
            list.Clear(cam->backgroundColor(), area);

        const Transform* ct = cam->owner()->rawTransform();
        const Quaternion inverse = Quaternion::Inverse(ct->rotation());
        const Vector3 origin = ct->position();
        std::vector<WorldItem*> visible;
        for (WorldItem& it : items) {
            // Canvases are matched to their camera by CameraDraws instead of the culling mask. For
            // the rest, layer 5 tests bit 32 of the mask; the & 31 keeps the shift within the
            // width of an int.
            if (it.canvas ? !CameraDraws(*cam, *it.canvas) : (cam->cullingMask() & (1 << (it.owner->layer() & 31))) == 0)
                continue;
            // Undoing the camera's rotation turns the offset into camera axes, where z is the
            // distance along the view. An unrotated camera at z -10 sees an object at z 0 at depth
            // 10.
            it.depth = (inverse * (it.owner->rawTransform()->position() - origin)).z;
            // Judged by the object's position alone, so a large item goes as a whole once its
            // origin leaves the range.
            if (it.depth > cam->farClipPlane() || it.depth < cam->nearClipPlane()) continue;
            // Points into items, which must not grow while these lists are in use.
            visible.push_back(&it);
        }
        // Later items cover earlier ones, so the order runs from back to front. Layer outranks
        // order and order outranks depth: an item of order 1 covers one of order 0 even when it is
        // farther away.
        std::stable_sort(visible.begin(), visible.end(), [](const WorldItem* a, const WorldItem* b) {
            if (a->layerValue != b->layerValue) return a->layerValue < b->layerValue;
            if (a->order != b->order) return a->order < b->order;
            if (a->depth != b->depth) return a->depth > b->depth;  // farther first
            return a->index < b->index;
        });

        DrawState base;
        base.clip = area;
        const Camera::Projection projection = cam->projection();
        for (WorldItem* it : visible) {
            Projector project{projection, *it->owner->rawTransform(), !cam->orthographic(), cam->nearClipPlane()};
            if (it->sprite) {
                DrawSprite(*it->sprite, project, list, base);
                // Sprites and texts count once per item, even if no quad came out; particles count
                // the quads recorded.
                ++stats.sprites;
            } else if (it->text) {
                DrawTextMesh(*it->text, project, list, base);
                ++stats.sprites;
            } else if (it->canvas) {
                stats.graphics += DrawCanvasThrough(*it->canvas, *cam, area, list);
            } else if (it->particles || it->emitter) {
                stats.sprites += DrawParticles(*it, *cam, projection, list, base);
            }
        }
        // Runs before the next camera clears or draws. The test is needed because calling an empty
        // std::function throws.
        if (afterCamera) afterCamera(*cam, area);
    }
    // Once per pass and not per camera, so a text seen by two cameras ages only one step.
    TextLayoutsOfThread().EndPass();
    return drawn;
}

}  // namespace engine::render
