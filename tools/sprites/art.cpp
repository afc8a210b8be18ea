/*
 * Paints the interface sprites, icons and figures as pictures built from signed distances: a shape
 * is a function that is negative inside and positive outside, and shapes are joined, cut and
 * clipped by combining those numbers. Draw lays a base down first, then either the saucer or a
 * glyph over it; DrawIcon only fills in an Entry and hands it to Draw. DrawFigure is a separate
 * path with its own coordinate frame. Shapes are written in small units with y up, so each painter
 * converts a pixel into those units, evaluates the shape and multiplies the result back into
 * pixels. Later paint covers earlier paint, so the order of the Paint calls is part of each
 * drawing.
 */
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
    // Lifting moves only the arc's centre: both legs still end at -0.1, which is 0.2 below the top
    // of LockBody at 0.1. With a lift of 0.28 the centre goes from 0.15 to 0.43, so the left leg
    // grows longer and stays in the body while the right end of the arc hangs free.
    Vec c{0.0f, 0.15f + lift};
    float arc = Intersect(Ring(p, c, 0.36f, 0.09f), c.y - p.y);
    float left = Segment(p, {-0.36f, c.y}, {-0.36f, -0.1f}, 0.09f);
    // A distance of 1e9 stands for an empty shape: Union takes the nearer of two shapes, so the
    // missing leg drops out of the result.
    float right = open ? 1e9f : Segment(p, {0.36f, c.y}, {0.36f, -0.1f}, 0.09f);
    return Union(arc, Union(left, right));
}

// Keys of a keyboard `keys` white keys wide across the box of half size `half` at `centre`:
// the white keys parted by thin gaps and the black keys cut from their upper part, in the
// pattern of two and three.
float Keyboard(Vec p, Vec centre, Vec half, int keys) {
    // The parts are cut from one board, so the gaps and black keys show whatever lies behind the
    // glyph. Seven keys over a half width of 0.86 give white keys 1.72 / 7, about 0.246, wide.
    float board = Box(p, centre, half, 0.04f);
    float width = 2.0f * half.x / float(keys);
    float left = centre.x - half.x;
    // Starts at 1 because k counts the borders between white keys; the outer edges of the board
    // need no gap.
    for (int k = 1; k < keys; ++k) {
        float x = left + width * float(k);
        board = Subtract(board, Box(p, {x, centre.y}, {0.022f, half.y + 0.1f}));
        // Borders 3 and 7 of each octave carry no black key, which leaves black keys at 1, 2 and
        // at 4, 5, 6. A board of 10 keys goes on with black keys at 8 and 9.
        int inOctave = k % 7;
        if (inOctave != 3 && inOctave != 0)
            board = Subtract(board, Box(p, {x, centre.y + 0.45f * half.y}, {0.28f * width, 0.55f * half.y + 0.05f}));
    }
    return board;
}

// A shape with `cut` carved around `inner` so the inner part reads apart from the shape under
// it in a one-colour glyph.
float Engrave(float shape, float inner, float gap) { return Union(Subtract(shape, inner - gap), inner); }

// The shackle relies on the body's top edge, -0.35 + 0.45 = 0.1, lying above the ends of its legs
// at -0.1. Moving the body down or shortening it can detach them.
float LockBody(Vec p) { return Subtract(Box(p, {0.0f, -0.35f}, {0.6f, 0.45f}, 0.1f), Circle(p, {0.0f, -0.3f}, 0.12f)); }

// Returns the signed distance from p to the glyph in unit-square units, not pixels, so a caller
// that scales p must scale the result by the same factor. PaintGlyph does so, and so does the
// Stars case, which calls this function again. p is a copy, which lets a case turn or flip it
// freely.
float GlyphDistance(Glyph glyph, Vec p) {
    switch (glyph) {
        // Both paint nothing here: the saucer has several colours, which a single distance cannot
        // carry, so Draw sends it to PaintSaucer instead.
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
            // The ribbon's slot is cut through body and lid before the bow is added; cutting it
            // afterwards would also take away the inner parts of the two loops.
            float boxes = Subtract(Union(body, lid), Box(p, {0.0f, 0.0f}, {0.08f, 1.0f}));
            float bow = Union(Ring(p, {-0.2f, 0.66f}, 0.17f, 0.07f), Ring(p, {0.2f, 0.66f}, 0.17f, 0.07f));
            return Union(boxes, bow);
        }
        case Glyph::Bag: {
            // A shopping bag: a body widening to its foot, its top fold cut apart, and two thin
            // loops for handles (one thick loop over a box with a hole would read as a lock).
            float body = Polygon(p, {{-0.56f, 0.28f}, {0.56f, 0.28f}, {0.7f, -0.82f}, {-0.7f, -0.82f}});
            body = Subtract(body, Box(p, {0.0f, 0.1f}, {0.8f, 0.035f}));
            float handles = Union(Ring(p, {-0.24f, 0.28f}, 0.18f, 0.055f), Ring(p, {0.24f, 0.28f}, 0.18f, 0.055f));
            return Union(body, Intersect(handles, 0.28f - p.y));
        }
        case Glyph::Trophy: {
            // The clip keeps the half of the circle below 0.45, and the rim, from 0.42 to 0.58,
            // covers the flat cut. The bowl's lowest point is -0.1, so the stem's top at -0.05
            // overlaps it and leaves no seam.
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
            // The triangle's upper corners at x = 0.73 lie close to the circles' outer edges at
            // 0.76, so the lobes run into the sloping sides with hardly a step.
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
            // The corner radius equals the half height of 0.11, which rounds the ends of each bar
            // fully.
            return Union(Box(p, {0.0f, 0.45f}, {0.66f, 0.11f}, 0.11f),
                         Union(Box(p, {0.0f, 0.0f}, {0.66f, 0.11f}, 0.11f), Box(p, {0.0f, -0.45f}, {0.66f, 0.11f}, 0.11f)));
        case Glyph::Plus:
            return Union(Box(p, {0.0f, 0.0f}, {0.2f, 0.76f}, 0.06f), Box(p, {0.0f, 0.0f}, {0.76f, 0.2f}, 0.06f));
        case Glyph::Drum:
            return Union(Union(Box(p, {0.0f, -0.25f}, {0.7f, 0.42f}, 0.12f), Box(p, {0.0f, 0.27f}, {0.7f, 0.12f}, 0.12f)),
                         Union(Segment(p, {-0.62f, 0.9f}, {-0.05f, 0.45f}, 0.06f),
                               Segment(p, {0.62f, 0.9f}, {0.05f, 0.45f}, 0.06f)));
        case Glyph::Bars:
            // Centre and half height change together so that the three bars share one foot line:
            // -0.4 - 0.32, -0.2 - 0.52 and 0 - 0.72 are all -0.72.
            return Union(Box(p, {-0.5f, -0.4f}, {0.15f, 0.32f}, 0.04f),
                         Union(Box(p, {0.0f, -0.2f}, {0.15f, 0.52f}, 0.04f), Box(p, {0.5f, 0.0f}, {0.15f, 0.72f}, 0.04f)));
        case Glyph::Sparkle:
            return Polygon(p, {{0.0f, 0.95f}, {0.16f, 0.16f}, {0.95f, 0.0f}, {0.16f, -0.16f}, {0.0f, -0.95f},
                               {-0.16f, -0.16f}, {-0.95f, 0.0f}, {-0.16f, 0.16f}});
        case Glyph::Ring:
            return Ring(p, {0.0f, 0.0f}, 0.85f, 0.1f);
        case Glyph::Shard:
            return Polygon(p, {{0.0f, 0.9f}, {0.55f, 0.1f}, {0.2f, -0.9f}, {-0.45f, -0.3f}});
        case Glyph::Metronome: {
            float body = Polygon(p, {{-0.6f, -0.82f}, {0.6f, -0.82f}, {0.24f, 0.8f}, {-0.24f, 0.8f}});
            body = Subtract(body, Box(p, {0.0f, -0.5f}, {0.42f, 0.1f}));
            // The weight sits on the arm's own line: at y = 0.3 the arm has reached x of about
            // 0.225. If the arm's slant changes, the weight has to move with it.
            float arm = Union(Segment(p, {0.0f, -0.3f}, {0.42f, 0.82f}, 0.06f), Box(p, {0.22f, 0.3f}, {0.13f, 0.08f}, 0.03f));
            return Engrave(body, arm, 0.08f);
        }
        case Glyph::Tambourine: {
            // A thick frame with five pairs of jingles sitting in slots cut through it.
            float frame = Ring(p, {0.0f, 0.0f}, 0.6f, 0.17f);
            float jingles = 1e9f;
            for (int i = 0; i < 5; ++i) {
                // Each jingle centre is the top point of the frame's circle turned by a further 72
                // degrees, so five of them go round evenly.
                Vec c = Rotate({0.0f, 0.6f}, {0.0f, 0.0f}, 72.0f * float(i));
                jingles = Union(jingles, Subtract(Circle(p, c, 0.13f), Circle(p, c, 0.045f)));
            }
            // The gap of 0.06 is larger than the jingles' holes of radius 0.045, so the frame is
            // cut away behind the holes too and they stay clear.
            return Engrave(frame, jingles, 0.06f);
        }
        case Glyph::Guitar: {
            // The point is turned rather than the shape, so the guitar can be laid out upright in
            // q. Parts measured with p instead of q would not tilt with it.
            Vec q = Rotate(p, {0.0f, 0.0f}, -35.0f);
            float body = Union(Circle(q, {0.0f, -0.48f}, 0.42f), Circle(q, {0.0f, -0.02f}, 0.31f));
            body = Subtract(body, Circle(q, {0.0f, -0.2f}, 0.12f));
            float neck = Union(Box(q, {0.0f, 0.55f}, {0.07f, 0.4f}), Box(q, {0.0f, 0.93f}, {0.13f, 0.1f}, 0.04f));
            return Union(body, neck);
        }
        case Glyph::Bass: {
            Vec q = Rotate(p, {0.0f, 0.0f}, 35.0f);
            float body = Union(Ellipse(q, {0.0f, -0.55f}, {0.34f, 0.3f}),
                               Polygon(q, {{-0.34f, -0.5f}, {-0.36f, 0.02f}, {-0.12f, -0.22f}, {0.12f, -0.22f},
                                           {0.28f, -0.05f}, {0.34f, -0.5f}}));
            float neck = Box(q, {0.0f, 0.4f}, {0.05f, 0.55f});
            float head = Box(q, {0.0f, 0.92f}, {0.09f, 0.1f}, 0.03f);
            // Two rows of tuning pegs, one on each side of the head, at heights 0.86 and 0.96.
            for (int i = 0; i < 2; ++i)
                head = Union(head, Union(Circle(q, {-0.16f, 0.86f + 0.1f * float(i)}, 0.05f),
                                         Circle(q, {0.16f, 0.86f + 0.1f * float(i)}, 0.05f)));
            return Subtract(Union(body, Union(neck, head)), Box(q, {0.0f, -0.55f}, {0.14f, 0.035f}));
        }
        case Glyph::Piano:
            // The lid ends at 0.40 and the keys begin at 0.32, which leaves a clear strip of 0.08
            // between them.
            return Union(Box(p, {0.0f, 0.52f}, {0.86f, 0.12f}, 0.05f), Keyboard(p, {0.0f, -0.14f}, {0.86f, 0.46f}, 7));
        case Glyph::Synth: {
            float panel = Box(p, {0.0f, 0.34f}, {0.92f, 0.22f}, 0.06f);
            // Four knobs are punched out at x = -0.6, -0.2, 0.2 and 0.6, all on the panel's middle
            // line.
            for (int i = 0; i < 4; ++i) panel = Subtract(panel, Circle(p, {-0.6f + 0.4f * float(i), 0.34f}, 0.09f));
            return Union(panel, Keyboard(p, {0.0f, -0.26f}, {0.92f, 0.3f}, 10));
        }
        case Glyph::Turntable: {
            float deck = Box(p, {0.0f, 0.0f}, {0.88f, 0.72f}, 0.12f);
            float record = Subtract(Circle(p, {-0.16f, 0.0f}, 0.52f), Ring(p, {-0.16f, 0.0f}, 0.3f, 0.035f));
            record = Subtract(record, Circle(p, {-0.16f, 0.0f}, 0.07f));
            float arm = Union(Segment(p, {0.66f, 0.5f}, {0.58f, -0.28f}, 0.05f), Segment(p, {0.58f, -0.28f}, {0.3f, -0.42f}, 0.05f));
            arm = Union(arm, Circle(p, {0.66f, 0.5f}, 0.1f));
            // The inner Engrave sets the record into the deck; the arm comes last so that its
            // clear band is taken from the two together.
            return Engrave(Engrave(deck, record, 0.06f), arm, 0.07f);
        }
        case Glyph::Saxophone: {
            float tube = Segment(p, {0.22f, 0.62f}, {0.22f, -0.35f}, 0.13f);
            // The lower half of a ring joins tube and bell: its centre at -0.06 and radius of 0.28
            // put one end at x = 0.22, under the tube, and the other at -0.34, under the middle of
            // the bell's foot. Moving any of the three breaks the joint.
            float bend = Intersect(Ring(p, {-0.06f, -0.35f}, 0.28f, 0.13f), p.y + 0.35f);
            float bell = Polygon(p, {{-0.47f, -0.35f}, {-0.2f, -0.35f}, {-0.12f, 0.3f}, {-0.66f, 0.34f}});
            float neck = Segment(p, {0.22f, 0.62f}, {0.5f, 0.86f}, 0.07f);
            float d = Union(Union(tube, bend), Union(bell, neck));
            // The holes are cut after the parts are joined, at heights 0.36, 0.10 and -0.16 down
            // the tube.
            for (int i = 0; i < 3; ++i) d = Subtract(d, Circle(p, {0.22f, 0.36f - 0.26f * float(i)}, 0.055f));
            return d;
        }
        case Glyph::Violin: {
            Vec q = Rotate(p, {0.0f, 0.0f}, -25.0f);
            float body = Union(Ellipse(q, {0.0f, -0.42f}, {0.36f, 0.3f}), Ellipse(q, {0.0f, 0.05f}, {0.28f, 0.24f}));
            // Two circles bitten out of the sides form the waist between the lower and upper
            // ellipses.
            body = Subtract(body, Union(Circle(q, {-0.4f, -0.16f}, 0.13f), Circle(q, {0.4f, -0.16f}, 0.13f)));
            body = Subtract(body, Union(Segment(q, {-0.12f, -0.05f}, {-0.12f, -0.4f}, 0.03f),
                                        Segment(q, {0.12f, -0.05f}, {0.12f, -0.4f}, 0.03f)));
            float neck = Union(Box(q, {0.0f, 0.5f}, {0.05f, 0.28f}), Circle(q, {0.0f, 0.84f}, 0.09f));
            // Measured with p, not q, so the bow keeps its own slant whatever angle the violin is
            // turned to.
            float bow = Segment(p, {-0.82f, 0.6f}, {0.78f, -0.55f}, 0.04f);
            return Engrave(Union(body, neck), bow, 0.06f);
        }
        case Glyph::Harp: {
            // The height of the sloping neck above x, shared by the frame and the strings so that
            // each string ends on the neck. It falls from 0.78 at x = -0.5 to about 0.38 at x =
            // 0.62.
            auto top = [](float x) { return 0.78f - (x + 0.5f) * 0.36f; };
            float frame = Union(Segment(p, {-0.5f, -0.82f}, {-0.5f, 0.78f}, 0.1f),
                                Segment(p, {-0.5f, 0.78f}, {0.62f, top(0.62f)}, 0.09f));
            frame = Union(frame, Segment(p, {-0.5f, -0.82f}, {0.62f, -0.82f}, 0.08f));
            frame = Union(frame, Segment(p, {0.62f, -0.82f}, {0.62f, top(0.62f)}, 0.06f));
            for (int i = 0; i < 5; ++i) {
                float x = -0.3f + 0.18f * float(i);
                frame = Union(frame, Segment(p, {x, -0.82f}, {x, top(x)}, 0.025f));
            }
            return frame;
        }
        case Glyph::Organ: {
            float d = Box(p, {0.0f, -0.72f}, {0.9f, 0.16f}, 0.04f);
            const float heights[] = {0.5f, 0.75f, 1.0f, 1.2f, 1.0f, 0.75f, 0.5f};
            for (int i = 0; i < 7; ++i) {
                float x = -0.72f + 0.24f * float(i);
                float h = heights[i];
                // Half the height is added to both centre and extent, so every pipe stands at
                // -0.56, the top of the chest, and ends at -0.56 + h. The tallest, h = 1.2,
                // reaches 0.64.
                d = Union(d, Box(p, {x, -0.56f + 0.5f * h}, {0.085f, 0.5f * h}, 0.085f));
                // The mouth is cut inside the loop but touches only its own pipe: it reaches 0.05
                // to each side, while the pipes stand 0.24 apart.
                d = Subtract(d, Box(p, {x, -0.42f}, {0.05f, 0.03f}));
            }
            return d;
        }
        case Glyph::Choir: {
            // One head-and-shoulders figure around c at size s. The ellipse is cut flat at 0.45 *
            // s below c, a little above its natural foot at 0.52 * s.
            auto singer = [&](Vec c, float s) {
                float head = Circle(p, {c.x, c.y + 0.3f * s}, 0.2f * s);
                float body = Intersect(Ellipse(p, {c.x, c.y - 0.22f * s}, {0.36f * s, 0.3f * s}), c.y - 0.45f * s - p.y);
                return Union(head, body);
            };
            float back = Union(singer({-0.5f, 0.05f}, 1.0f), singer({0.5f, 0.05f}, 1.0f));
            // The front singer is larger and lower, and is engraved last so that a clear outline
            // parts it from the two behind.
            return Engrave(back, singer({0.0f, -0.2f}, 1.15f), 0.08f);
        }
        case Glyph::Orchestra: {
            float heads = Union(Ellipse(p, {-0.42f, -0.52f}, {0.22f, 0.16f}), Ellipse(p, {0.42f, -0.38f}, {0.22f, 0.16f}));
            float stems = Union(Box(p, {-0.24f, 0.02f}, {0.05f, 0.54f}), Box(p, {0.6f, 0.16f}, {0.05f, 0.54f}));
            // The beam's ends match the outer edges of the stems, -0.24 - 0.05 = -0.29 and 0.6 +
            // 0.05 = 0.65, and it is high enough at both ends to hide the stems' tops at 0.56 and
            // 0.70.
            float beam = Polygon(p, {{-0.29f, 0.44f}, {0.65f, 0.58f}, {0.65f, 0.76f}, {-0.29f, 0.62f}});
            float notes = Union(heads, Union(stems, beam));
            float baton = Segment(p, {-0.85f, 0.78f}, {-0.05f, -0.05f}, 0.035f);
            return Engrave(notes, Union(baton, Circle(p, {-0.05f, -0.05f}, 0.06f)), 0.06f);
        }
        case Glyph::Stadium: {
            float bowl = Subtract(Ellipse(p, {0.0f, -0.35f}, {0.86f, 0.42f}), Ellipse(p, {0.0f, -0.3f}, {0.56f, 0.22f}));
            // The field is smaller than the opening cut in the bowl, so a clear ring stays between
            // field and stands.
            float field = Ellipse(p, {0.0f, -0.3f}, {0.4f, 0.13f});
            float d = Union(bowl, field);
            for (float x : {-0.7f, 0.7f}) {
                d = Union(d, Segment(p, {x, -0.2f}, {x, 0.62f}, 0.05f));
                d = Union(d, Box(p, {x, 0.72f}, {0.18f, 0.1f}, 0.03f));
            }
            return d;
        }
        case Glyph::Hand: {
            // Drawn pointing up, shown pointing down: it stands above what it points at.
            p.y = -p.y;
            float finger = Segment(p, {-0.05f, 0.1f}, {-0.05f, 0.82f}, 0.15f);
            float palm = Box(p, {0.12f, -0.25f}, {0.42f, 0.42f}, 0.2f);
            float knuckles = Union(Circle(p, {0.26f, 0.12f}, 0.14f), Circle(p, {0.48f, 0.06f}, 0.13f));
            float thumb = Segment(p, {-0.3f, -0.1f}, {-0.52f, 0.16f}, 0.13f);
            float cuff = Box(p, {0.12f, -0.8f}, {0.36f, 0.12f}, 0.04f);
            return Union(Union(finger, palm), Union(Union(knuckles, thumb), cuff));
        }
        case Glyph::Cross:
            return Union(Segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.15f), Segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.15f));
        case Glyph::Spokes: {
            // An inner ring where the items ride, eight spokes and a hub with its hole.
            float d = Union(Ring(p, {0.0f, 0.0f}, 0.62f, 0.025f), Subtract(Circle(p, {0.0f, 0.0f}, 0.2f), Circle(p, {0.0f, 0.0f}, 0.07f)));
            for (int i = 0; i < 8; ++i) {
                Vec end = Rotate({0.0f, 0.62f}, {0.0f, 0.0f}, 45.0f * float(i));
                d = Union(d, Segment(p, {0.0f, 0.0f}, end, 0.03f));
            }
            return d;
        }
        case Glyph::Rays: {
            // Twelve wedges from the middle; they show the backdrop's turn.
            float a = std::atan2(p.y, p.x);
            // The remainder folds the full turn into 12 sectors of 30 degrees and gives the signed
            // angle to the nearest wedge's middle. A wedge covers 0.12 radians to each side: an
            // angle of 0.3 folds to about -0.224, and 0.224 - 0.12 is positive, so it lies between
            // two wedges.
            float wedge = std::fabs(std::remainder(a, 3.14159265f / 6.0f)) - 0.12f;
            float r = std::sqrt(p.x * p.x + p.y * p.y);
            // Multiplying by r turns the angle into a length, so it can be compared with the other
            // distances. The last term cuts out everything within 0.22 of the middle, where the
            // wedges would crowd together.
            return Intersect(Intersect(wedge * r, r - 0.98f), 0.22f - r);
        }
        case Glyph::Beam:  // drawn in a picture 7/3 as high as wide
            return Polygon(p, {{-0.3f, 2.34f}, {0.3f, 2.34f}, {0.98f, -2.34f}, {-0.98f, -2.34f}});
        case Glyph::Grooves: {
            float label = Subtract(Circle(p, {0.0f, 0.0f}, 0.3f), Circle(p, {0.0f, 0.0f}, 0.05f));
            float grooves = 1e9f;
            for (int i = 0; i < 5; ++i) grooves = Union(grooves, Ring(p, {0.0f, 0.0f}, 0.45f + 0.11f * float(i), 0.012f));
            return Union(label, grooves);
        }
        case Glyph::Checker: {
            // Squares of a fifth of the side, every other one, inside the disc.
            float cell = 0.2f;
            // floor, unlike a cast to int, keeps cells the same size across zero: x = -0.3 gives
            // cell -2, whose middle is (-2 + 0.5) * 0.2 = -0.3.
            float cx = std::floor(p.x / cell), cy = std::floor(p.y / cell);
            // Comparing with 0 works for negative sums as well, where an odd sum leaves -1 rather
            // than 1.
            bool on = int(cx + cy) % 2 == 0;
            float local = Box(p, {(cx + 0.5f) * cell, (cy + 0.5f) * cell}, {0.5f * cell, 0.5f * cell});
            // In an empty square the distance changes sign, so it becomes the positive distance to
            // the filled neighbours' edges.
            return Intersect(on ? local : -local, Circle(p, {0.0f, 0.0f}, 0.98f));
        }
        case Glyph::Target:
            return Union(Union(Ring(p, {0.0f, 0.0f}, 0.8f, 0.09f), Ring(p, {0.0f, 0.0f}, 0.5f, 0.09f)),
                         Circle(p, {0.0f, 0.0f}, 0.2f));
        case Glyph::Stars: {
            float d = 1e9f;
            const Vec places[] = {{0.0f, 0.55f},  {0.52f, 0.17f},  {0.32f, -0.45f}, {-0.32f, -0.45f},
                                  {-0.52f, 0.17f}, {0.0f, 0.0f}};
            for (std::size_t i = 0; i < std::size(places); ++i) {
                // The last place is the middle, and its star is drawn at 0.3 against 0.2 for the
                // five around it. A place added at the end of the list would take over the larger
                // size.
                float k = i + 1 == std::size(places) ? 0.3f : 0.2f;
                Vec q{(p.x - places[i].x) / k, (p.y - places[i].y) / k};
                // Dividing the point by k shrinks the star, and multiplying the distance by k
                // brings it back to this glyph's units; without that the stars' distances would
                // not be comparable.
                d = Union(d, GlyphDistance(Glyph::Star, q) * k);
            }
            return d;
        }
        case Glyph::Flag:
            return Union(Segment(p, {-0.55f, -0.85f}, {-0.55f, 0.85f}, 0.08f),
                         Polygon(p, {{-0.5f, 0.85f}, {0.72f, 0.55f}, {-0.5f, 0.2f}}));
    }
    // Reached only by a value outside the listed glyphs, which then paints nothing.
    return 1e9f;
}

// Paints a glyph centred in the picture, `scale` of its smaller side high.
// `grow` pixels wider on every side (for an outline painted under it).
void PaintGlyph(Picture& pic, Glyph glyph, float scale, Rgba colour, float grow = 0.0f) {
    // Pixels per glyph unit. In a picture of 100 by 60 with a scale of 0.5, s is 15, so the unit
    // square spans 30 pixels, half of the smaller side.
    float s = 0.5f * scale * float(std::min(pic.width(), pic.height()));
    float cx = 0.5f * float(pic.width()), cy = 0.5f * float(pic.height());
    // The subtraction cy - p.y turns the picture's downward y into the glyph's upward one. The
    // distance is back in pixels before grow is taken off, so an outline has the same width at any
    // glyph size.
    pic.Paint([&](Vec p) { return GlyphDistance(glyph, {(p.x - cx) / s, (cy - p.y) / s}) * s - grow; }, colour);
}

// The reload view: a flying disc under a glass dome, with four lights of which the one at
// `frame` is lit.
void PaintSaucer(Picture& pic, Rgba body, int frame) {
    // Sized by height alone: the hull reaches 1.02 + 0.24 = 1.26 units to each side, so the
    // picture has to be at least 1.26 times as wide as high to hold it.
    float s = 0.5f * float(pic.height());
    float cx = 0.5f * float(pic.width()), cy = 0.5f * float(pic.height());
    // Wraps a shape written in saucer units as one that takes and returns pixels. The inner lambda
    // copies the shape, so it can be handed a temporary.
    auto unit = [=](auto f) { return [=](Vec p) { return f(Vec{(p.x - cx) / s, (cy - p.y) / s}) * s; }; };
    auto dome = [](Vec p) { return Intersect(Circle(p, {0.0f, 0.12f}, 0.52f), 0.1f - p.y); };
    auto hull = [](Vec p) { return Segment(p, {-1.02f, 0.0f}, {1.02f, 0.0f}, 0.24f); };
    auto keel = [](Vec p) { return Box(p, {0.0f, -0.3f}, {0.42f, 0.12f}, 0.1f); };
    // Dome and keel go first because the hull, painted over them, hides the dome's flat cut at 0.1
    // and the keel's upper edge.
    pic.Paint(unit(dome), FromHex(0xDCAAFFC0));
    pic.Paint(unit(keel), FromHex(0x6C4BD8FF));
    pic.Paint(unit(hull), body);
    for (int i = 0; i < 4; ++i) {
        float x = -0.66f + 0.44f * float(i);
        auto light = [x](Vec p) { return Circle(p, {x, 0.0f}, 0.1f); };
        // The frame wraps after four, so frame 5 lights the second lamp; the others are painted
        // dark rather than left out.
        pic.Paint(unit(light), FromHex(i == frame % 4 ? 0xFFFFFFFF : 0x1B1433FF));
    }
}

// Paints the backing shape, then its rim, in pixel coordinates. Shapes are inset by one pixel from
// the picture's border. With Base::None nothing is painted, and Draw then uses the edge for the
// glyph instead.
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
                // A corner radius equal to the half height turns the short sides into half
                // circles.
                return Box(p, c, {0.5f * w - 1.0f, 0.5f * h - 1.0f}, 0.5f * h - 1.0f);
            case Base::SoftDisc:
            case Base::None:
                break;
        }
        return 1e9f;
    };
    if (e.base == Base::SoftDisc) {
        // Full in the middle third, fading to clear at the edge.
        float radius = 0.5f * std::min(w, h);
        pic.PaintEach([&](Vec p) {
            // A circle of radius 0 gives the plain distance from the centre. At 0.665 of the
            // radius t is 0.5, and the squared falloff leaves a quarter of the fill's alpha.
            float t = std::clamp((Circle(p, c, 0.0f) / radius - 0.33f) / 0.67f, 0.0f, 1.0f);
            Rgba faded = fill;
            faded.a *= (1.0f - t) * (1.0f - t);
            return faded;
        });
        return;
    }
    if (e.base == Base::None) return;
    // Fill and rim are tested separately, so a base with a clear fill can still show its rim.
    if (fill.a > 0.0f) pic.Paint(shape, fill);
    if (e.edgeWidth > 0.0f && edge.a > 0.0f) {
        float half = 0.5f * e.edgeWidth;
        // Makes a band lying wholly inside the shape: with a width of 4, distances from -4 to 0
        // come out as zero or less. The rim therefore never grows past the base's outline.
        pic.Paint([&](Vec p) { return std::fabs(shape(p) + half) - half; }, edge);
    }
}

// The colour scaled towards black (k < 1) or white (k > 1), its alpha kept.
Rgba Shade(Rgba c, float k) {
    // Up to 1 the channel is multiplied; above 1 it moves towards white by k - 1, so 0.2 at k =
    // 1.45 becomes 0.2 + 0.8 * 0.45 = 0.56. Channels stay in range while k is between 0 and 2.
    auto f = [k](float v) { return k <= 1.0f ? v * k : v + (1.0f - v) * (k - 1.0f); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

// The colour across the colour wheel from c, for a figure's hat against its body.
Rgba Opposite(Rgba c) {
    // Mirroring each channel between the largest and the smallest turns the hue half way round and
    // keeps both extremes: (1, 0.5, 0) becomes (0, 0.5, 1).
    float hi = std::max(c.r, std::max(c.g, c.b)), lo = std::min(c.r, std::min(c.g, c.b));
    Rgba o{hi + lo - c.r, hi + lo - c.g, hi + lo - c.b, 1.0f};
    // Pale colours have pale opposites: darken those so the hat still stands out.
    return hi + lo > 1.4f ? Shade(o, 0.55f) : o;
}

}  // namespace

// Paints a figure from back to front, with most parts laid down twice: first grown by a few units
// in a darker shade, then at true size, which leaves an even outline. A mascot has its own head
// size, torso, colours and headphones, so the look's shape and hat count only for other figures.
Picture DrawFigure(const FigureLook& look) {
    Picture pic(FigureWidth, FigureHeight);
    // Drawn in a frame of 100 units a side width, y up from the feet, x from the middle.
    const float s = float(FigureWidth) / 100.0f;
    // Turns a shape in figure units into one in pixels, with y measured up from the picture's
    // bottom edge. The result is scaled by s, so widths such as the 3-unit outline grow with
    // FigureWidth.
    auto at = [&](auto f) {
        return [=](Vec p) { return f(Vec{(p.x - 0.5f * float(FigureWidth)) / s, (float(FigureHeight) - p.y) / s}) * s; };
    };
    const Rgba body = FromHex(look.colour);
    const Rgba rim = Shade(body, 0.5f);
    const Rgba skin = FromHex(0xFFE3C8FF);
    const Rgba ink = FromHex(0x1B1433FF);
    const Rgba hat = look.mascot ? FromHex(0xFFCC40FF) : Opposite(body);
    const float headY = look.mascot ? 86.0f : 90.0f;
    const float headR = look.mascot ? 34.0f : 25.0f;

    // Legs, then the body by its shape, then the head with its face, then what it wears.
    auto legs = [](Vec p) { return Union(Segment(p, {-14.0f, 6.0f}, {-14.0f, 22.0f}, 7.0f), Segment(p, {14.0f, 6.0f}, {14.0f, 22.0f}, 7.0f)); };
    auto torso = [shape = look.shape, mascot = look.mascot](Vec p) {
        if (mascot) return Ellipse(p, {0.0f, 44.0f}, {36.0f, 32.0f});
        // The shape number wraps after four. The trapezium of case 2 is widened by 4 units, which
        // also softens its corners.
        switch (shape % 4) {
            case 0: return Ellipse(p, {0.0f, 46.0f}, {30.0f, 30.0f});
            case 1: return Box(p, {0.0f, 50.0f}, {24.0f, 32.0f}, 12.0f);
            case 2: return Polygon(p, {{-36.0f, 18.0f}, {36.0f, 18.0f}, {16.0f, 76.0f}, {-16.0f, 76.0f}}) - 4.0f;
            default: return Union(Ellipse(p, {0.0f, 36.0f}, {34.0f, 22.0f}), Ellipse(p, {0.0f, 62.0f}, {20.0f, 18.0f}));
        }
    };
    // The legs go first so that the torso covers their upper ends.
    pic.Paint(at(legs), rim);
    pic.Paint(at([&](Vec p) { return torso(p) - 3.0f; }), rim);
    pic.Paint(at(torso), body);
    // A belly patch in a lighter shade, so the shape reads against the stage.
    pic.Paint(at([&](Vec p) { return Intersect(torso(p) + 9.0f, Ellipse(p, {0.0f, 40.0f}, {18.0f, 20.0f})); }),
              Shade(body, 1.45f));
    auto head = [=](Vec p) { return Circle(p, {0.0f, headY}, headR); };
    pic.Paint(at([&](Vec p) { return head(p) - 3.0f; }), rim);
    pic.Paint(at(head), look.mascot ? body : skin);
    // Facial features are fractions of the head's radius, so they follow its size: the eyes have a
    // radius of 6.8 units on a mascot's head of 34 and 3.25 on a head of 25.
    const float eyeX = headR * 0.36f, eyeY = headY + headR * 0.08f, eyeR = headR * (look.mascot ? 0.2f : 0.13f);
    pic.Paint(at([=](Vec p) { return Union(Circle(p, {-eyeX, eyeY}, eyeR), Circle(p, {eyeX, eyeY}, eyeR)); }), ink);
    if (look.mascot)
        pic.Paint(at([=](Vec p) { return Union(Circle(p, {-eyeX + 2.0f, eyeY + 3.0f}, 2.5f), Circle(p, {eyeX + 2.0f, eyeY + 3.0f}, 2.5f)); }),
                  FromHex(0xFFFFFFFF));
    pic.Paint(at([=](Vec p) {
                  // The mouth is the bottom of a ring, kept only below headY - 0.3 * headR. For a
                  // head of radius 25 at height 90 that is below 82.5, with the lowest point of
                  // the ring's line at 78.25.
                  return Intersect(Ring(p, {0.0f, headY - headR * 0.05f}, headR * 0.42f, 1.8f), p.y - (headY - headR * 0.3f));
              }),
              ink);

    // Hats are placed from the top of the head, 115 units up for a plain figure. The antenna is
    // the tallest, reaching top + 22 plus 2.5 of outline, so FigureHeight must be about 1.4 times
    // FigureWidth to hold it.
    const float top = headY + headR;
    // The hat number wraps after seven, and 6 falls to the default. The mascot test comes first,
    // so a mascot wears headphones whatever its number.
    auto wear = [=, kind = look.hat % 7](Vec p) -> float {
        if (look.mascot)  // headphones: a band over the head and two cups
            return Union(Intersect(Ring(p, {0.0f, headY}, headR + 4.0f, 4.0f), headY - p.y),
                         Union(Box(p, {-headR - 3.0f, headY}, {7.0f, 12.0f}, 5.0f), Box(p, {headR + 3.0f, headY}, {7.0f, 12.0f}, 5.0f)));
        switch (kind) {
            case 0:  // a cap with its brim to the side
                // The cap's dome is the part of a circle above top - 12, and the brim is centred
                // on that cut, which hides the flat edge on its side.
                return Union(Intersect(Circle(p, {0.0f, top - 10.0f}, 22.0f), top - 12.0f - p.y), Box(p, {16.0f, top - 12.0f}, {20.0f, 3.5f}, 3.0f));
            case 1:  // spiky hair
                return Polygon(p, {{-24.0f, top - 16.0f}, {-20.0f, top + 6.0f}, {-9.0f, top - 6.0f}, {0.0f, top + 10.0f},
                                   {9.0f, top - 6.0f}, {20.0f, top + 6.0f}, {24.0f, top - 16.0f}});
            case 2:  // a bow
                return Union(Polygon(p, {{0.0f, top - 2.0f}, {-16.0f, top + 8.0f}, {-16.0f, top - 12.0f}}),
                             Union(Polygon(p, {{0.0f, top - 2.0f}, {16.0f, top + 8.0f}, {16.0f, top - 12.0f}}), Circle(p, {0.0f, top - 2.0f}, 5.0f)));
            case 3:  // a top hat
                return Union(Box(p, {0.0f, top + 3.0f}, {14.0f, 11.0f}, 2.0f), Box(p, {0.0f, top - 7.0f}, {24.0f, 3.5f}, 3.0f));
            case 4:  // a beanie with a bobble
                return Union(Intersect(Circle(p, {0.0f, top - 12.0f}, 23.0f), top - 14.0f - p.y), Circle(p, {0.0f, top + 12.0f}, 6.0f));
            case 5:  // an antenna
                return Union(Segment(p, {0.0f, top - 2.0f}, {6.0f, top + 14.0f}, 2.5f), Circle(p, {6.0f, top + 16.0f}, 6.0f));
            default:  // a crown
                return Polygon(p, {{-16.0f, top - 6.0f}, {16.0f, top - 6.0f}, {18.0f, top + 12.0f}, {8.0f, top + 2.0f},
                                   {0.0f, top + 14.0f}, {-8.0f, top + 2.0f}, {-18.0f, top + 12.0f}});
        }
    };
    // Painted last, over the head, so that the hat's outline also shows where it crosses the face
    // or hair line.
    pic.Paint(at([&](Vec p) { return wear(p) - 2.5f; }), Shade(hat, 0.55f));
    pic.Paint(at(wear), hat);
    return pic;
}

// Paints one entry from back to front: base, glyph outline, glyph. The edge colour and width serve
// the base when there is one and the glyph when there is none, so they are never used for both.
Picture Draw(const Entry& e) {
    Picture pic(e.width, e.height);
    PaintBase(pic, e);
    // The saucer takes its hull colour from glyphColour and its lit lamp from frame; it fills the
    // picture's height, so glyphScale has no effect on it.
    if (e.glyph == Glyph::Saucer)
        PaintSaucer(pic, FromHex(e.glyphColour), e.frame);
    else if (e.glyph != Glyph::None) {
        // A glyph without a base takes the entry's edge as its own outline.
        if (e.base == Base::None && e.edgeWidth > 0.0f) PaintGlyph(pic, e.glyph, e.glyphScale, FromHex(e.edge), e.edgeWidth);
        // Painted after the wider outline, so only the margin of edgeWidth pixels around the glyph
        // keeps the edge colour.
        PaintGlyph(pic, e.glyph, e.glyphScale, FromHex(e.glyphColour));
    }
    return pic;
}

// Builds a temporary Entry from the name's colour and glyph and draws it like any other sprite. A
// ribbon icon is a capsule of half the usual height, the others are discs.
Picture DrawIcon(std::string_view name) {
    const bool ribbon = InterfaceSprites::IconRibbon(name);
    const int height = ribbon ? InterfaceSprites::IconSize / 2 : InterfaceSprites::IconSize;
    // The values are given by position, so they must follow the order of Entry's members. The
    // glyph scale is relative to the smaller side: 0.7 of a ribbon's half height is 0.35 of
    // IconSize, against 0.58 on a disc.
    Entry e{"", InterfaceSprites::IconSize, height, ribbon ? Base::Capsule : Base::Circle, InterfaceSprites::IconColour(name),
            0xFFFFFFFF, ribbon ? 3.0f : 4.0f, 0.0f, InterfaceSprites::IconGlyph(name), 0xFFFFFFFF, ribbon ? 0.7f : 0.58f, 0, 0};
    return Draw(e);
}

}  // namespace sprites
