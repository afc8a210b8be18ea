// Indexers and debug texts of the maths value types.
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/runtime/errors.h"

#include <charconv>
#include <string>

namespace engine {

namespace {

// Fixed-point text with the given decimals, independent of the process locale.
std::string Fixed(float value, int decimals) {
    // The longest finite float has 39 integer digits, so with a sign, a point and the three
    // decimals at most used here it takes 44 characters, which fits in 64.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "NaN";
    return std::string(buffer, result.ptr);
}

// The separator goes in front of each value but the first, so {1, 2.5} with one decimal gives
// "(1.0, 2.5)" and an empty list gives "()".
std::string Join(std::initializer_list<float> values, int decimals) {
    std::string out = "(";
    bool first = true;
    for (float v : values) {
        if (!first) out += ", ";
        out += Fixed(v, decimals);
        first = false;
    }
    return out + ")";
}

// Being noreturn lets the indexers below end in a default case without returning a reference.
[[noreturn]] void BadIndex(const char* type, int index) {
    throw IndexOutOfRangeError(std::string("Invalid ") + type + " index " + std::to_string(index));
}

}  // namespace

// The cast selects the non-const overload, so the switch exists once; without it this operator
// would call itself forever. The element is only read and is returned by value.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }
float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: BadIndex("Vector2", index);
    }
}

float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }
float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: BadIndex("Vector3", index);
    }
}

float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }
float& Vector4::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: BadIndex("Vector4", index);
    }
}

float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }
float& Color::operator[](int index) {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: BadIndex("Color", index);
    }
}

std::string Vector2::ToString() const { return Join({x, y}, 1); }
std::string Vector3::ToString() const { return Join({x, y, z}, 1); }
std::string Vector4::ToString() const { return Join({x, y, z, w}, 1); }
std::string Quaternion::ToString() const { return Join({x, y, z, w}, 1); }
// Three decimals keep small channel steps apart: 1/255 prints as 0.004, where one decimal would
// show 0.0.
std::string Color::ToString() const { return "RGBA" + Join({r, g, b, a}, 3); }
std::string Color32::ToString() const {
    return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
           std::to_string(a) + ")";
}
std::string Rect::ToString() const {
    return "(x:" + Fixed(x, 2) + ", y:" + Fixed(y, 2) + ", width:" + Fixed(width, 2) + ", height:" +
           Fixed(height, 2) + ")";
}

// Value is the largest channel, saturation is the spread relative to it, and hue is a fraction of
// a full turn. Alpha plays no part.
void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    float max = Mathf::Max(rgb.r, Mathf::Max(rgb.g, rgb.b));
    float min = Mathf::Min(rgb.r, Mathf::Min(rgb.g, rgb.b));
    float delta = max - min;
    v = max;
    // Black has max 0, so the test avoids dividing zero by zero.
    s = max > 0.0f ? delta / max : 0.0f;
    // A grey has no hue; returning 0 here also keeps delta from being a zero divisor below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hue;
    // The largest channel picks the base 0, 2 or 4 on a six-part wheel, and the other two shift it
    // by at most 1. Pure blue gives 4, which becomes 0.667 after the division by 6.
    if (max == rgb.r) hue = (rgb.g - rgb.b) / delta;
    else if (max == rgb.g) hue = 2.0f + (rgb.b - rgb.r) / delta;
    else hue = 4.0f + (rgb.r - rgb.g) / delta;
    hue /= 6.0f;
    // A red with more blue than green lands below zero: (1, 0, 0.5) gives -0.083, which wraps to
    // 0.917.
    if (hue < 0.0f) hue += 1.0f;
    h = hue;
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    // Wrapping makes hue 1.25 mean the same as 0.25 before the turn is split into six sectors.
    float hh = Mathf::Repeat(h, 1.0f) * 6.0f;
    int sector = static_cast<int>(hh);
    // Repeat can return its upper bound, which would make sector 6. Holding it at 5 gives f = 1
    // and q = p, the same red as hue 0.
    if (sector > 5) sector = 5;
    float f = hh - static_cast<float>(sector);
    // p is the lowest channel, q falls across the sector and t rises. For h 0.25 with s and v 1,
    // hh is 1.5, so sector 1 with f 0.5 returns (0.5, 1, 0).
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0: return {v, t, p, 1.0f};
        case 1: return {q, v, p, 1.0f};
        case 2: return {p, v, t, 1.0f};
        case 3: return {p, q, v, 1.0f};
        case 4: return {t, p, v, 1.0f};
        default: return {v, p, q, 1.0f};
    }
}

}  // namespace engine
