#include "tools/sprites/art.h"

#include <algorithm>
#include <cmath>

namespace sprites {

using InterfaceSprites::Base;
using InterfaceSprites::Entry;
using InterfaceSprites::Glyph;

namespace {

// Glyphs are drawn in a unit square: u to the right and v up, both -1 to 1.

// The lock's shackle: the upper half of a ring over two legs, raised by `lift`; an open lock
// keeps only its left leg.
float Shackle(Vec p, float lift, bool open) {
    Vec c{0.0f, 0.15f + lift};
    float arc = Intersect(Ring(p, c, 0.36f, 0.09f), c.y - p.y);
    float left = Segment(p, {-0.36f, c.y}, {-0.36f, -0.1f}, 0.09f);
    float right = open ? 1e9f : Segment(p, {0.36f, c.y}, {0.36f, -0.1f}, 0.09f);
    return Union(arc, Union(left, right));
}

float LockBody(Vec p) { return Subtract(Box(p, {0.0f, -0.35f}, {0.6f, 0.45f}, 0.1f), Circle(p, {0.0f, -0.3f}, 0.12f)); }

float GlyphDistance(Glyph glyph, Vec p) {
    switch (glyph) {
        case Glyph::None:
        case Glyph::Saucer:
            return 1e9f;
        case Glyph::Note:
            return Union(Union(Circle(p, {-0.22f, -0.55f}, 0.3f), Box(p, {0.02f, 0.1f}, {0.07f, 0.66f})),
                         Segment(p, {0.05f, 0.72f}, {0.48f, 0.32f}, 0.09f));
        case Glyph::Arrow:
            return Union(Polygon(p, {{-0.65f, 0.05f}, {0.65f, 0.05f}, {0.0f, 0.85f}}),
                         Box(p, {0.0f, -0.4f}, {0.22f, 0.47f}));
        case Glyph::Gift: {
            float body = Box(p, {0.0f, -0.3f}, {0.66f, 0.5f}, 0.05f);
            float lid = Box(p, {0.0f, 0.34f}, {0.8f, 0.15f}, 0.05f);
            float boxes = Subtract(Union(body, lid), Box(p, {0.0f, 0.0f}, {0.08f, 1.0f}));
            float bow = Union(Ring(p, {-0.2f, 0.66f}, 0.17f, 0.07f), Ring(p, {0.2f, 0.66f}, 0.17f, 0.07f));
            return Union(boxes, bow);
        }
        case Glyph::Bag: {
            float body = Box(p, {0.0f, -0.25f}, {0.66f, 0.58f}, 0.14f);
            float handle = Intersect(Ring(p, {0.0f, 0.33f}, 0.34f, 0.09f), 0.33f - p.y);
            return Subtract(Union(body, handle), Circle(p, {0.0f, -0.1f}, 0.12f));
        }
        case Glyph::Trophy: {
            float cup = Intersect(Circle(p, {0.0f, 0.45f}, 0.55f), p.y - 0.45f);
            float rim = Box(p, {0.0f, 0.5f}, {0.55f, 0.08f});
            float handles = Union(Ring(p, {-0.55f, 0.3f}, 0.2f, 0.06f), Ring(p, {0.55f, 0.3f}, 0.2f, 0.06f));
            float stem = Box(p, {0.0f, -0.35f}, {0.1f, 0.3f});
            float foot = Box(p, {0.0f, -0.72f}, {0.42f, 0.1f}, 0.04f);
            return Union(Union(cup, rim), Union(handles, Union(stem, foot)));
        }
        case Glyph::LockClosed:
            return Union(LockBody(p), Shackle(p, 0.0f, false));
        case Glyph::LockOpen:
            return Union(LockBody(p), Shackle(p, 0.28f, true));
        case Glyph::Star:
            return Polygon(p, {{0.0f, 0.92f},  {0.22f, 0.3f},   {0.88f, 0.28f}, {0.36f, -0.12f}, {0.54f, -0.76f},
                               {0.0f, -0.38f}, {-0.54f, -0.76f}, {-0.36f, -0.12f}, {-0.88f, 0.28f}, {-0.22f, 0.3f}});
        case Glyph::Coin:
            return Union(Ring(p, {0.0f, 0.0f}, 0.8f, 0.1f),
                         Subtract(Circle(p, {0.0f, 0.0f}, 0.56f), Box(p, {0.0f, 0.0f}, {0.08f, 0.34f})));
        case Glyph::Gem:
            return Polygon(p, {{-0.85f, 0.3f}, {-0.45f, 0.72f}, {0.45f, 0.72f}, {0.85f, 0.3f}, {0.0f, -0.82f}});
        case Glyph::Bolt:
            return Polygon(p, {{0.18f, 0.92f}, {-0.55f, -0.08f}, {-0.05f, -0.08f}, {-0.2f, -0.92f}, {0.56f, 0.14f},
                               {0.06f, 0.14f}});
        case Glyph::Heart:
            return Union(Union(Circle(p, {-0.36f, 0.28f}, 0.4f), Circle(p, {0.36f, 0.28f}, 0.4f)),
                         Polygon(p, {{-0.73f, 0.14f}, {0.73f, 0.14f}, {0.0f, -0.8f}}));
        case Glyph::Check:
            return Union(Segment(p, {-0.62f, 0.02f}, {-0.16f, -0.46f}, 0.14f),
                         Segment(p, {-0.16f, -0.46f}, {0.66f, 0.52f}, 0.14f));
        case Glyph::Clock:
            return Union(Ring(p, {0.0f, 0.0f}, 0.76f, 0.1f),
                         Union(Segment(p, {0.0f, 0.0f}, {0.0f, 0.5f}, 0.08f),
                               Segment(p, {0.0f, 0.0f}, {0.36f, -0.16f}, 0.08f)));
        case Glyph::Crown:
            return Polygon(p, {{-0.8f, -0.55f}, {0.8f, -0.55f}, {0.88f, 0.55f}, {0.42f, 0.08f}, {0.0f, 0.72f},
                               {-0.42f, 0.08f}, {-0.88f, 0.55f}});
        case Glyph::Disc:
            return Union(Ring(p, {0.0f, 0.0f}, 0.76f, 0.11f), Circle(p, {0.0f, 0.0f}, 0.3f));
        case Glyph::Menu:
            return Union(Box(p, {0.0f, 0.45f}, {0.66f, 0.11f}, 0.11f),
                         Union(Box(p, {0.0f, 0.0f}, {0.66f, 0.11f}, 0.11f), Box(p, {0.0f, -0.45f}, {0.66f, 0.11f}, 0.11f)));
        case Glyph::Plus:
            return Union(Box(p, {0.0f, 0.0f}, {0.2f, 0.76f}, 0.06f), Box(p, {0.0f, 0.0f}, {0.76f, 0.2f}, 0.06f));
        case Glyph::Drum:
            return Union(Union(Box(p, {0.0f, -0.25f}, {0.7f, 0.42f}, 0.12f), Box(p, {0.0f, 0.27f}, {0.7f, 0.12f}, 0.12f)),
                         Union(Segment(p, {-0.62f, 0.9f}, {-0.05f, 0.45f}, 0.06f),
                               Segment(p, {0.62f, 0.9f}, {0.05f, 0.45f}, 0.06f)));
        case Glyph::Bars:
            return Union(Box(p, {-0.5f, -0.4f}, {0.15f, 0.32f}, 0.04f),
                         Union(Box(p, {0.0f, -0.2f}, {0.15f, 0.52f}, 0.04f), Box(p, {0.5f, 0.0f}, {0.15f, 0.72f}, 0.04f)));
        case Glyph::Sparkle:
            return Polygon(p, {{0.0f, 0.95f}, {0.16f, 0.16f}, {0.95f, 0.0f}, {0.16f, -0.16f}, {0.0f, -0.95f},
                               {-0.16f, -0.16f}, {-0.95f, 0.0f}, {-0.16f, 0.16f}});
        case Glyph::Ring:
            return Ring(p, {0.0f, 0.0f}, 0.85f, 0.1f);
        case Glyph::Shard:
            return Polygon(p, {{0.0f, 0.9f}, {0.55f, 0.1f}, {0.2f, -0.9f}, {-0.45f, -0.3f}});
        case Glyph::Flag:
            return Union(Segment(p, {-0.55f, -0.85f}, {-0.55f, 0.85f}, 0.08f),
                         Polygon(p, {{-0.5f, 0.85f}, {0.72f, 0.55f}, {-0.5f, 0.2f}}));
    }
    return 1e9f;
}

// Paints a glyph centred in the picture, `scale` of its smaller side high.
void PaintGlyph(Picture& pic, Glyph glyph, float scale, Rgba colour) {
    float s = 0.5f * scale * float(std::min(pic.width(), pic.height()));
    float cx = 0.5f * float(pic.width()), cy = 0.5f * float(pic.height());
    pic.Paint([&](Vec p) { return GlyphDistance(glyph, {(p.x - cx) / s, (cy - p.y) / s}) * s; }, colour);
}

// The reload view: a flying disc under a glass dome, with four lights of which the one at
// `frame` is lit.
void PaintSaucer(Picture& pic, Rgba body, int frame) {
    float s = 0.5f * float(pic.height());
    float cx = 0.5f * float(pic.width()), cy = 0.5f * float(pic.height());
    auto unit = [=](auto f) { return [=](Vec p) { return f(Vec{(p.x - cx) / s, (cy - p.y) / s}) * s; }; };
    auto dome = [](Vec p) { return Intersect(Circle(p, {0.0f, 0.12f}, 0.52f), 0.1f - p.y); };
    auto hull = [](Vec p) { return Segment(p, {-1.02f, 0.0f}, {1.02f, 0.0f}, 0.24f); };
    auto keel = [](Vec p) { return Box(p, {0.0f, -0.3f}, {0.42f, 0.12f}, 0.1f); };
    pic.Paint(unit(dome), FromHex(0xDCAAFFC0));
    pic.Paint(unit(keel), FromHex(0x6C4BD8FF));
    pic.Paint(unit(hull), body);
    for (int i = 0; i < 4; ++i) {
        float x = -0.66f + 0.44f * float(i);
        auto light = [x](Vec p) { return Circle(p, {x, 0.0f}, 0.1f); };
        pic.Paint(unit(light), FromHex(i == frame % 4 ? 0xFFFFFFFF : 0x1B1433FF));
    }
}

void PaintBase(Picture& pic, const Entry& e) {
    float w = float(pic.width()), h = float(pic.height());
    Vec c{0.5f * w, 0.5f * h};
    Rgba fill = FromHex(e.fill), edge = FromHex(e.edge);
    auto shape = [&](Vec p) -> float {
        switch (e.base) {
            case Base::RoundedRect:
                return Box(p, c, {0.5f * w - 1.0f, 0.5f * h - 1.0f}, e.radius);
            case Base::Circle:
                return Circle(p, c, 0.5f * std::min(w, h) - 1.0f);
            case Base::Capsule:
                return Box(p, c, {0.5f * w - 1.0f, 0.5f * h - 1.0f}, 0.5f * h - 1.0f);
            case Base::None:
                break;
        }
        return 1e9f;
    };
    if (e.base == Base::None) return;
    if (fill.a > 0.0f) pic.Paint(shape, fill);
    if (e.edgeWidth > 0.0f && edge.a > 0.0f) {
        float half = 0.5f * e.edgeWidth;
        pic.Paint([&](Vec p) { return std::fabs(shape(p) + half) - half; }, edge);
    }
}

}  // namespace

Picture Draw(const Entry& e) {
    Picture pic(e.width, e.height);
    PaintBase(pic, e);
    if (e.glyph == Glyph::Saucer)
        PaintSaucer(pic, FromHex(e.glyphColour), e.frame);
    else if (e.glyph != Glyph::None)
        PaintGlyph(pic, e.glyph, e.glyphScale, FromHex(e.glyphColour));
    return pic;
}

Picture DrawIcon(std::string_view name) {
    Entry e{"", InterfaceSprites::IconSize, InterfaceSprites::IconSize, Base::Circle, InterfaceSprites::IconColour(name),
            0xFFFFFFFF, 4.0f, 0.0f, InterfaceSprites::IconGlyph(name), 0xFFFFFFFF, 0.58f, 0, 0};
    return Draw(e);
}

}  // namespace sprites
