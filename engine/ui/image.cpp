/*
 * Builds the vertices of an image from its sprite in one of four ways: a single quad, nine slices,
 * repeated tiles or a partial fill. OnFillVBO picks the way, and the fill methods share helpers
 * that give the drawn rect, the border in canvas units and the texture coordinates. Setters mark
 * the graphic dirty when a value really changes, and the base class calls OnFillVBO on the next
 * rebuild. Rects are in the graphic's local space; borders and texture ranges are Vector4 values
 * holding the minimum x and y sides in x and y, and the maximum sides in z and w.
 */
#include "engine/ui/image.h"

#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// At four vertices a tile, this caps the tiled centre at 40000 vertices.
constexpr int kMaxTiles = 10000;

// The texture coordinate of `uv` at point `p` of rect `from`.
Vector2 Remap(Vector2 p, const Rect& from, const Vector4& uv) {
    // A rect without width or height maps to the low end of the range instead of dividing by zero.
    float u = from.width != 0.0f ? (p.x - from.x) / from.width : 0.0f;
    float v = from.height != 0.0f ? (p.y - from.y) / from.height : 0.0f;
    return {uv.x + (uv.z - uv.x) * u, uv.y + (uv.w - uv.y) * v};
}

// Where a ray from `c` at `angle` (degrees) leaves the rect.
Vector2 RayExit(Vector2 c, float angle, const Rect& r) {
    // Takes the nearest of the edges that the ray heads for. From (50, 50) in a 100 by 100 rect at
    // 45 degrees, both t values are about 70.7 and the exit is the corner (100, 100).
    double a = double(angle) * 3.14159265358979323846 / 180.0;
    double dx = std::cos(a), dy = std::sin(a);
    // The cosine of 90 degrees does not come out as exactly zero; snapping tiny parts keeps an
    // axis-aligned ray from being tested against edges it runs along.
    if (std::fabs(dx) < 1e-9) dx = 0.0;
    if (std::fabs(dy) < 1e-9) dy = 0.0;
    double t = 1e30;
    if (dx > 0) t = std::min(t, (double(r.xMax()) - c.x) / dx);
    if (dx < 0) t = std::min(t, (double(r.xMin()) - c.x) / dx);
    if (dy > 0) t = std::min(t, (double(r.yMax()) - c.y) / dy);
    if (dy < 0) t = std::min(t, (double(r.yMin()) - c.y) / dy);
    // With no usable edge, or a start outside the rect, the ray collapses to its own start point.
    if (t > 1e29 || t < 0) t = 0;
    return {float(c.x + dx * t), float(c.y + dy * t)};
}

}  // namespace

// A sprite affects the texture, the vertices and the preferred size, so all three are marked.
// Sprites are compared by pointer, so editing the same sprite in place is not noticed here.
void Image::set_sprite(std::shared_ptr<Sprite> value) {
    if (sprite_ == value) return;
    sprite_ = std::move(value);
    SetAllDirty();
}

void Image::set_overrideSprite(std::shared_ptr<Sprite> value) {
    if (overrideSprite_ == value) return;
    overrideSprite_ = std::move(value);
    SetAllDirty();
}

// Origin numbers stand for different sides or corners under different methods, so an old one is
// not carried over. Set the method first and the origin afterwards.
void Image::set_fillMethod(FillMethod value) {
    if (fillMethod_ == value) return;
    fillMethod_ = value;
    fillOrigin_ = 0;
    SetVerticesDirty();
}

// Clamped before the comparison, so setting 1.5 on a full image changes nothing and causes no
// rebuild.
void Image::set_fillAmount(float value) {
    value = Mathf::Clamp01(value);
    if (fillAmount_ == value) return;
    fillAmount_ = value;
    SetVerticesDirty();
}

bool Image::hasBorder() const {
    const auto& s = overrideSprite();
    if (!s) return false;
    Vector4 b = s->border();
    return b.x > 0.0f || b.y > 0.0f || b.z > 0.0f || b.w > 0.0f;
}

// Sprite pixels per canvas unit, used to divide pixel sizes. A sprite at 200 on a canvas with
// reference 100 gives 2, so 64 pixels take 32 units. A reference of zero or less gives 1.
float Image::pixelsPerUnit() const {
    float spritePpu = overrideSprite() ? overrideSprite()->pixelsPerUnit() : 100.0f;
    float reference = 100.0f;
    if (auto c = canvas()) reference = c->referencePixelsPerUnit();
    return reference > 0.0f ? spritePpu / reference : 1.0f;
}

std::shared_ptr<Texture2D> Image::mainTexture() const {
    const auto& s = overrideSprite();
    return s && s->texture() ? s->texture() : Texture2D::whiteTexture();
}

void Image::SetNativeSize() {
    const auto& s = overrideSprite();
    RectTransform* rt = rawRectTransform();
    if (!s || !rt) return;
    float ppu = pixelsPerUnit();
    Vector2 size(s->rect().width / ppu, s->rect().height / ppu);
    // Bringing the anchors together first makes sizeDelta the full size; with stretched anchors it
    // would be added to the size of the anchor area.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta(size);
    SetAllDirty();
}

// Sliced and tiled images can stretch or repeat their centre, so they ask just for room for their
// borders. Borders of 8 and 8 pixels at 2 pixels per unit ask for 8 units.
float Image::preferredWidth() const {
    const auto& s = overrideSprite();
    if (!s) return 0.0f;
    if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border().x + s->border().z) / pixelsPerUnit();
    return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    const auto& s = overrideSprite();
    if (!s) return 0.0f;
    if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border().y + s->border().w) / pixelsPerUnit();
    return s->rect().height / pixelsPerUnit();
}

Vector4 Image::OuterUV() const {
    const auto& s = overrideSprite();
    return s ? s->outerUV() : Vector4(0, 0, 1, 1);
}

Vector4 Image::InnerUV() const {
    const auto& s = overrideSprite();
    return s ? s->innerUV() : Vector4(0, 0, 1, 1);
}

// Shrinks one side to the sprite's ratio and shares out the spare room by the pivot. A square
// sprite in a 200 by 100 rect gets a width of 100, and a pivot of 0.5 moves it right by 50. An
// empty sprite or rect returns the rect unchanged, which avoids dividing by zero.
Rect Image::DrawingRect(bool keepAspect) const {
    Rect r = GetPixelAdjustedRect();
    const auto& s = overrideSprite();
    if (!keepAspect || !s || s->rect().width <= 0.0f || s->rect().height <= 0.0f || r.width == 0.0f ||
        r.height == 0.0f)
        return r;
    RectTransform* rt = rawRectTransform();
    Vector2 pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
    float spriteRatio = s->rect().width / s->rect().height;
    float rectRatio = r.width / r.height;
    if (spriteRatio > rectRatio) {
        float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

Vector4 Image::AdjustedBorder(Rect r) const {
    const auto& s = overrideSprite();
    Vector4 b = s ? s->border() / pixelsPerUnit() : Vector4::zero();
    // Borders wider than the rect shrink in proportion so the slices meet.
    float w = b.x + b.z, h = b.y + b.w;
    // Borders of 30 and 10 in a rect 20 wide are scaled by 0.5 to 15 and 5, so the cut lines meet
    // and do not cross. Width and height are scaled separately.
    if (w > std::fabs(r.width) && w > 0.0f) {
        float k = std::fabs(r.width) / w;
        b.x *= k;
        b.z *= k;
    }
    if (h > std::fabs(r.height) && h > 0.0f) {
        float k = std::fabs(r.height) / h;
        b.y *= k;
        b.w *= k;
    }
    return b;
}

// Without a sprite the type is ignored and a plain quad is drawn. FillTiled relies on this, since
// it reads the sprite without a null test.
void Image::OnFillVBO(std::vector<UIVertex>& vbo) {
    if (!overrideSprite()) {
        FillSimple(vbo);
        return;
    }
    switch (type_) {
        case Type::Simple: FillSimple(vbo); break;
        case Type::Sliced: FillSliced(vbo); break;
        case Type::Tiled: FillTiled(vbo); break;
        case Type::Filled: FillFilled(vbo); break;
    }
}

void Image::FillSimple(std::vector<UIVertex>& vbo) const {
    Rect r = DrawingRect(preserveAspect_);
    Vector4 uv = OuterUV();
    AddQuad(vbo, r.min(), r.max(), Vector2(uv.x, uv.y), Vector2(uv.z, uv.w));
}

void Image::FillSliced(std::vector<UIVertex>& vbo) const {
    if (!hasBorder()) {
        FillSimple(vbo);
        return;
    }
    Rect r = GetPixelAdjustedRect();
    Vector4 b = AdjustedBorder(r);
    Vector4 o = OuterUV(), in = InnerUV();
    // Four cut lines per axis bound three columns and three rows. A rect from 0 to 100 with
    // borders of 10 is cut at 0, 10, 90 and 100; the texture cuts below match them index by index,
    // so corners keep their size while the middle stretches.
    float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    float us[4] = {o.x, in.x, in.z, o.z};
    float vs[4] = {o.y, in.y, in.w, o.w};
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter_ && x == 1 && y == 1) continue;
            AddQuad(vbo, Vector2(xs[x], ys[y]), Vector2(xs[x + 1], ys[y + 1]), Vector2(us[x], vs[y]),
                    Vector2(us[x + 1], vs[y + 1]));
        }
    }
}

void Image::FillTiled(std::vector<UIVertex>& vbo) const {
    const auto& s = overrideSprite();
    Rect r = GetPixelAdjustedRect();
    Vector4 b = hasBorder() ? AdjustedBorder(r) : Vector4::zero();
    Vector4 o = OuterUV(), in = InnerUV();
    float ppu = pixelsPerUnit();
    // A tile is the sprite's centre without its borders, in canvas units. The sprite's own border
    // is used, not the adjusted one, so a small rect does not change the tile size.
    float tileW = (s->rect().width - s->border().x - s->border().z) / ppu;
    float tileH = (s->rect().height - s->border().y - s->border().w) / ppu;
    // The loops below step by the tile size and would not advance with zero. The negated test
    // catches NaN too.
    if (!(tileW > 0.0f) || !(tileH > 0.0f)) {
        FillSliced(vbo);
        return;
    }
    Rect inner = Rect::MinMaxRect(r.xMin() + b.x, r.yMin() + b.y, r.xMax() - b.z, r.yMax() - b.w);
    if (fillCenter_ && inner.width > 0.0f && inner.height > 0.0f) {
        // Counted in double before drawing, with partly shown tiles counted whole: 100 units with
        // tiles of 30 need 4 columns.
        double tiles = std::ceil(double(inner.width) / tileW) * std::ceil(double(inner.height) / tileH);
        if (tiles > kMaxTiles) {
            // Too many repeats to draw one by one: stretch instead.
            AddQuad(vbo, inner.min(), inner.max(), Vector2(in.x, in.y), Vector2(in.z, in.w));
        } else {
            for (float y = inner.yMin(); y < inner.yMax(); y += tileH) {
                // The last row and column are cut at the edge, and their texture range is cut by
                // the same share. With tiles of 30 in 100 units, the fourth starts at 90 and shows
                // a third of its texture, so it is cropped and not squeezed.
                float y1 = std::min(y + tileH, inner.yMax());
                float vv = in.y + (in.w - in.y) * ((y1 - y) / tileH);
                for (float x = inner.xMin(); x < inner.xMax(); x += tileW) {
                    float x1 = std::min(x + tileW, inner.xMax());
                    float uu = in.x + (in.z - in.x) * ((x1 - x) / tileW);
                    AddQuad(vbo, Vector2(x, y), Vector2(x1, y1), Vector2(in.x, in.y), Vector2(uu, vv));
                }
            }
        }
    }
    // The border cells are stretched like slices. The centre is skipped because the tiles above
    // have dealt with it, or fillCenter_ is off.
    if (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0) {
        float xs[4] = {r.xMin(), inner.xMin(), inner.xMax(), r.xMax()};
        float ys[4] = {r.yMin(), inner.yMin(), inner.yMax(), r.yMax()};
        float us[4] = {o.x, in.x, in.z, o.z};
        float vs[4] = {o.y, in.y, in.w, o.w};
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                if (x == 1 && y == 1) continue;
                // A side without a border gives a cell of no width or height, which would just add
                // invisible quads.
                if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
                AddQuad(vbo, Vector2(xs[x], ys[y]), Vector2(xs[x + 1], ys[y + 1]), Vector2(us[x], vs[y]),
                        Vector2(us[x + 1], vs[y + 1]));
            }
    }
}

void Image::FillFilled(std::vector<UIVertex>& vbo) const {
    if (fillAmount_ < 0.001f) return;
    Rect r = DrawingRect(preserveAspect_);
    Vector4 uv = OuterUV();
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        Rect part = r;
        Vector4 puv = uv;
        if (fillMethod_ == FillMethod::Horizontal) {
            // Rect and texture range are cut by the same share, so the picture is uncovered and
            // not squashed. At 0.25, a 200 wide rect filled from the right starts at 150, and with
            // a texture range of 0 to 1 it starts at 0.75.
            float w = r.width * fillAmount_, du = (uv.z - uv.x) * fillAmount_;
            if (fillOrigin_ == int(OriginHorizontal::Right)) {
                part.x = r.xMax() - w;
                puv.x = uv.z - du;
            } else {
                puv.z = uv.x + du;
            }
            part.width = w;
        } else {
            float h = r.height * fillAmount_, dv = (uv.w - uv.y) * fillAmount_;
            if (fillOrigin_ == int(OriginVertical::Top)) {
                part.y = r.yMax() - h;
                puv.y = uv.w - dv;
            } else {
                puv.w = uv.y + dv;
            }
            part.height = h;
        }
        AddQuad(vbo, part.min(), part.max(), Vector2(puv.x, puv.y), Vector2(puv.z, puv.w));
        return;
    }
    // A full image is one quad; the radial code below then deals just with part sweeps.
    if (fillAmount_ >= 1.0f) {
        AddQuad(vbo, r.min(), r.max(), Vector2(uv.x, uv.y), Vector2(uv.z, uv.w));
        return;
    }
    // Radial fills: the part of the rect swept from a start direction around a centre.
    Vector2 centre;
    float start = 0.0f, span = 0.0f;
    // Angles grow anticlockwise, so a clockwise fill runs through them backwards.
    float dir = fillClockwise_ ? -1.0f : 1.0f;
    switch (fillMethod_) {
        case FillMethod::Radial90: {
            static const float inward[4] = {45.0f, -45.0f, -135.0f, 135.0f};
            static const Vector2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            int o = std::clamp(fillOrigin_, 0, 3);
            centre = Rect::NormalizedToPoint(r, corner[o]);
            // The table holds the direction from the corner into the rect, and half the span is
            // taken back to find the starting edge. Origin 0 clockwise starts at 45 + 45 = 90
            // degrees, straight up, and sweeps down to 0; anticlockwise it starts at 0.
            start = inward[o] - dir * 45.0f;
            span = 90.0f;
            break;
        }
        case FillMethod::Radial180: {
            static const float inward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
            static const Vector2 edge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            int o = std::clamp(fillOrigin_, 0, 3);
            centre = Rect::NormalizedToPoint(r, edge[o]);
            // The same idea from the middle of an edge: origin 0 clockwise starts at 90 + 90 = 180
            // degrees and sweeps over the top to 0.
            start = inward[o] - dir * 90.0f;
            span = 180.0f;
            break;
        }
        default: {
            static const float origin[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            centre = r.center();
            start = origin[std::clamp(fillOrigin_, 0, 3)];
            span = 360.0f;
            break;
        }
    }
    float sweep = span * fillAmount_;
    std::vector<std::pair<float, Vector2>> boundary;  // progress along the sweep, point
    boundary.emplace_back(0.0f, RayExit(centre, start, r));
    Vector2 corners[4] = {r.min(), Vector2(r.xMin(), r.yMax()), r.max(), Vector2(r.xMax(), r.yMin())};
    // Corners passed by the sweep must join the boundary, or the outline would cut straight across
    // them. For a square, Radial90 from origin 0 clockwise at 0.75 sweeps 67.5 degrees from 90;
    // the far corner lies at 45 degrees, so its progress is 45 and it is kept.
    for (Vector2 c : corners) {
        Vector2 d = c - centre;
        // In a 90 degree fill one corner is the centre itself and has no direction.
        if (d.sqrMagnitude() < 1e-12f) continue;
        float angle = float(std::atan2(double(d.y), double(d.x)) * 180.0 / 3.14159265358979323846);
        // fmod keeps the sign of its input, so a negative result is moved up by a full turn to
        // count from the start in the fill direction.
        float progress = std::fmod((angle - start) * dir, 360.0f);
        if (progress < 0.0f) progress += 360.0f;
        // The small margin drops corners that coincide with the first or last point, which would
        // make slivers with no area.
        if (progress > 1e-4f && progress < sweep - 1e-4f) boundary.emplace_back(progress, c);
    }
    boundary.emplace_back(sweep, RayExit(centre, start + dir * sweep, r));
    // Corners were tested in a fixed order, so they have to be put in sweep order before
    // neighbours are joined.
    std::sort(boundary.begin(), boundary.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    UIVertex v;
    v.color = Color32(color_);
    auto push = [&](Vector2 p) {
        v.position = {p.x, p.y, 0.0f};
        v.uv0 = Remap(p, r, uv);
        vbo.push_back(v);
    };
    // Each pair of neighbouring points forms a triangle with the centre. Its last point is pushed
    // twice to keep the groups of four that AddQuad produces.
    for (std::size_t i = 0; i + 1 < boundary.size(); ++i) {
        push(centre);
        push(boundary[i].second);
        push(boundary[i + 1].second);
        push(boundary[i + 1].second);
    }
}

}  // namespace engine
