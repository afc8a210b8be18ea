/*
 * Turns large amounts into short texts, makes weighted random picks and does small screen and
 * angle calculations. The formatters first ask whether an amount stays whole; if not, they split
 * it into a power-of-1000 group and a mantissa, build the mantissa text and return the suffix
 * apart from it, and the joined forms are built on those split forms. Picks compare one random
 * number with a running sum of weights, and ticket draws repeat such picks on a list that shrinks.
 * Nothing is remembered between calls, apart from the constant suffix table and whatever state the
 * random source has.
 */
#include "foundation/number_util.h"

#include "engine/core/application.h"
#include "engine/random/random.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/rounding.h"
#include "foundation/scene_util.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kNothingPickedText = "weighted pick: nothing to pick from";
// The most decimal places the runtime's rounding takes.
constexpr int kMaxRoundingDecimals = 15;

double RoundDecimals(double value, int decimals) { return engine::RoundHalfEven(value, decimals); }

// Texts shown to the player: numbers in the current culture.
std::string DecimalSeparator() { return engine::Culture::Current().decimalSeparator; }
std::string NumberText(double value) { return engine::FormatDouble(value, engine::Culture::Current()); }
std::string IntText(int value) { return engine::FormatInt32(value, engine::Culture::Current()); }

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Adds zeros at the end up to the length and never shortens the text. Zeros keep the value
// unchanged only after a decimal separator, so callers see to the separator first.
void PadRight(std::string& text, std::size_t length) {
    if (text.size() < length) text.append(length - text.size(), '0');
}

// The magnitude split of an amount above 1000: e the integer part of its decimal logarithm,
// g = e / 3 the group, L = e % 3 + 1 the integer digits of the mantissa.
struct Magnitude {
    int exponent;
    int group;
    int integerDigits;
    std::string suffix;
};

// Needs a finite x above 1000: a smaller one gives group 0 and would read the table at index -1.
// Callers test StaysWhole before coming here. For 1234567 the exponent is 6, the group 2, the
// integer digits 1 and the suffix "M".
Magnitude SplitMagnitude(double x) {
    Magnitude m;
    m.exponent = static_cast<int>(std::log10(x));
    m.group = m.exponent / 3;
    m.integerDigits = m.exponent % 3 + 1;
    // Group 28 (exponents 84 to 86) takes the last table entry; group 29 is the first written as
    // an exponent, "e87".
    if (m.group <= NumberUtil::SuffixCount) {
        m.suffix = NumberUtil::Suffixes()[m.group - 1];
    } else {
        m.suffix = NumberUtil::ExponentPrefix;
        m.suffix += IntText(3 * m.group);
    }
    return m;
}

// Amounts the short forms leave whole: everything up to 1000, and values that are not
// finite numbers (which have no magnitude to abbreviate).
bool StaysWhole(double x) { return !(x > 1000.0) || std::isinf(x); }

std::string WholeText(double x) { return NumberText(engine::RoundHalfEven(x)); }

std::string ShortMantissa(const Magnitude& m, int digits, double x) {
    // The integer digits use up part of `digits`: 12345 at 3 digits has two of them, which leaves
    // one decimal, 12.3. With digits below 3, an amount such as 150000 would ask for a negative
    // number of decimals, which the rounding rejects.
    double mantissa = RoundDecimals(x / std::pow(10.0, 3 * m.group), digits - m.integerDigits);
    std::string s = NumberText(mantissa);
    const std::string point = DecimalSeparator();
    // Number text drops trailing zeros, so 2000 at 3 digits arrives as "2". The separator makes it
    // "2." and the padding "2.00"; without it the zeros would turn it into "200".
    if (m.integerDigits <= 2 && s.size() == static_cast<std::size_t>(m.integerDigits)) s += point;
    // Capped by the digits the amount itself has: 1500 at 6 digits is padded to "1.500", not to
    // "1.50000".
    std::size_t length = static_cast<std::size_t>(std::min(m.exponent + 1, digits));
    if (Contains(s, point)) length += point.size();
    PadRight(s, length);
    return s;
}

// Here `digits` counts decimals, not significant digits: 1500 at 3 becomes "1.500" and 150000
// becomes "150.000".
std::string PaddedMantissa(const Magnitude& m, int digits, double x) {
    double mantissa = RoundDecimals(x / std::pow(10.0, 3 * m.group), digits);
    std::string s = NumberText(mantissa);
    const std::string point = DecimalSeparator();
    if (!Contains(s, point)) s += point;
    PadRight(s, static_cast<std::size_t>(m.integerDigits + digits) + point.size());
    return s;
}

float DefaultRandom(float min, float max) { return engine::Random::Range(min, max); }

}  // namespace

const std::array<const char*, NumberUtil::SuffixCount>& NumberUtil::Suffixes() {
    // Built once, on the first call, and valid until the program ends. The position is the
    // meaning, so insert nothing in the middle. An initialiser shorter than SuffixCount still
    // compiles and leaves null pointers at the end.
    static const std::array<const char*, SuffixCount> table = {
        "K",   "M",   "B",   "T",   "Qa",   "Qi",   "Sx",   "Sp",   "Oc",   "No",
        "Dc",  "Ud",  "Dd",  "Td",  "Qad",  "Qid",  "Sxd",  "Spd",  "Ocd",  "Nod",
        "Vg",  "Uvg", "Dvg", "Tvg", "Qavg", "Qivg", "Sxvg", "Spvg",
    };
    return table;
}

std::string NumberUtil::FormatShort(int digits, double x) {
    std::string suffix;
    std::string mantissa = SplitShort(suffix, digits, x);
    if (suffix.empty()) return mantissa;
    return mantissa + SuffixSeparator + suffix;
}

std::string NumberUtil::ShortJoined(int digits, double x) {
    std::string suffix;
    std::string number = SplitShort(suffix, digits, x);
    return number + suffix;
}

std::string NumberUtil::SplitShort(std::string& suffix, int digits, double x) {
    // Clears what a reused string may still hold, because the whole-number path returns without
    // setting a suffix.
    suffix.clear();
    // Negative amounts and NaN pass this test as well, so -5000 is written whole, with an empty
    // suffix.
    if (StaysWhole(x)) return WholeText(x);
    Magnitude m = SplitMagnitude(x);
    std::string s = ShortMantissa(m, digits, x);
    suffix = m.suffix;
    return s;
}

std::string NumberUtil::SplitRate(std::string& suffix, int digits, double x) {
    // Sends zero, negative values and NaN to SplitShort, so the logarithm below gets positive
    // values only.
    if (!(x > 0.0) || !StaysWhole(x)) return SplitShort(suffix, digits, x);
    suffix.clear();
    // Decimals that leave `digits` significant digits: 2 for 3.6 at 3 digits, 0 from 100 on.
    const int leading = static_cast<int>(std::floor(std::log10(x)));
    // Rounding the logarithm down matters below 1: 0.05 gives -2 and so 4 decimals at 3 digits.
    // The lower bound serves 1000, which would otherwise ask for -1 decimals.
    const int decimals = std::clamp(digits - 1 - leading, 0, kMaxRoundingDecimals);
    return NumberText(RoundDecimals(x, decimals));
}

std::string NumberUtil::FormatShortPadded(int digits, double x) {
    std::string suffix;
    std::string mantissa = SplitShortPadded(suffix, digits, x);
    if (suffix.empty()) return mantissa;
    return mantissa + SuffixSeparator + suffix;
}

std::string NumberUtil::SplitShortPadded(std::string& suffix, int digits, double x) {
    suffix.clear();
    if (StaysWhole(x)) return WholeText(x);
    Magnitude m = SplitMagnitude(x);
    std::string s = PaddedMantissa(m, digits, x);
    suffix = m.suffix;
    return s;
}

double NumberUtil::RoundForDisplay(int digits, double x) {
    if (StaysWhole(x)) return std::floor(x);
    // p is the power of ten just above x, so x / p lies below 1 and its decimals are the
    // significant digits: 1234 at 2 digits gives 0.1234, then 0.12, then 1200.
    double p = std::pow(10.0, static_cast<int>(std::log10(x)) + 1);
    return p * RoundDecimals(x / p, digits);
}

int NumberUtil::WeightedPick(const std::vector<WeightedChoice>& list, bool returnIndex) {
    return WeightedPick(list, returnIndex, DefaultRandom);
}

int NumberUtil::WeightedPick(const std::vector<WeightedChoice>& list, bool returnIndex,
                             const RandomSource& random) {
    float total = 0.0f;
    for (const WeightedChoice& choice : list) total += choice.get_Weight();

    int picked = -1;
    if (total > 0.0f && std::isfinite(total)) {
        float r = random(0.0f, total);
        // The source may return its upper end; keep r below the total so the last entry
        // with weight always covers it.
        if (!(r < total)) r = std::nextafter(total, 0.0f);
        // Written as a negated test so that NaN from the source ends up as 0 too.
        if (!(r >= 0.0f)) r = 0.0f;
        float running = 0.0f;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Adds the weights in the same order as the total above, so the last sum reaches that
            // total and exceeds r. With weights 2, 0, 3 and r = 2, the sums 2 and 2 do not exceed
            // r, but 5 does: index 2.
            running += list[i].get_Weight();
            if (running > r) {
                picked = static_cast<int>(i);
                break;
            }
        }
    }
    if (picked < 0) {
        SceneUtil::Log(kNothingPickedText);
        picked = static_cast<int>(list.size()) - 1;
    }
    if (returnIndex) return picked;
    if (picked < 0) throw engine::ArgumentOutOfRangeError("Index was out of range: the list is empty");
    return list[static_cast<std::size_t>(picked)].get_Id();
}

std::vector<int> NumberUtil::DrawTickets(std::vector<WeightedChoice>& list, int count) {
    return DrawTickets(list, count, DefaultRandom);
}

std::vector<int> NumberUtil::DrawTickets(std::vector<WeightedChoice>& list, int count,
                                         const RandomSource& random) {
    std::vector<int> drawn;
    for (int n = 0; n < count; ++n) {
        // Asks for the index, not the id, because that very entry is removed and ids may repeat in
        // the list.
        int i = WeightedPick(list, true, random);
        // By now the earlier picks have already changed the list, and the exception discards their
        // ids.
        if (i < 0) throw engine::ArgumentOutOfRangeError("Index was out of range: no tickets left");
        // A copy, since erase would invalidate a reference before the id and weight are used
        // again.
        WeightedChoice c = list[static_cast<std::size_t>(i)];
        drawn.push_back(c.get_Id());
        list.erase(list.begin() + i);
        // A fraction counts as one more ticket: weight 2.5 goes back as 1.5, then as 0.5, and is
        // gone after the third draw.
        if (c.get_Weight() - 1.0f > 0.0f) list.emplace_back(c.get_Id(), c.get_Weight() - 1.0f);
    }
    return drawn;
}

float NumberUtil::LerpByAspect(float a, float b) {
    return LerpByAspect(a, b, engine::Screen::width(), engine::Screen::height());
}

float NumberUtil::LerpByAspect(float a, float b, int screenWidth, int screenHeight) {
    // Maps height / width from 4:3 to 16:9 onto 0 to 1. A 1000 by 1500 screen has ratio 1.5 and t
    // = 0.375, so 10 and 20 blend to 13.75.
    float t = (static_cast<float>(screenHeight) / static_cast<float>(screenWidth) - 1.3333334f) /
              0.44444442f;
    if (!(t > 0.0f)) t = 0.0f;  // also a screen without size
    if (t > 1.0f) t = 1.0f;
    return a + (b - a) * t;
}

float NumberUtil::DegreesToRadians(float degrees) { return degrees * 3.1415927f / 180.0f; }

engine::Vector2 NumberUtil::RotatePoint(float x, float y, float degrees) {
    float t = DegreesToRadians(degrees);
    float c = std::cos(t);
    float s = std::sin(t);
    return {x * c - y * s, y * c + x * s};
}

engine::Vector3 NumberUtil::RotateVector(engine::Vector2 v, float z, float degrees) {
    engine::Vector2 r = RotatePoint(v.x, v.y, degrees);
    return {r.x, r.y, z};
}

float NumberUtil::NormalizeAngle(float degrees) {
    // fmod keeps the sign of its first argument, so -90 stays -90 here and becomes 270 below.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    return r;
}

// Expects a positive b: -1 by 3 leaves -1, then 2. With b = 0 the result is NaN.
float NumberUtil::PositiveModulo(float a, float b) {
    float r = std::fmod(a, b);
    if (r < 0.0f) r += b;
    return r;
}

int NumberUtil::TurnDirection(float from, float to) {
    float a = NormalizeAngle(from);
    float b = NormalizeAngle(to);
    // Above 180 the half turn towards larger angles passes through 0, so a small b also lies
    // ahead: from 350 to 10 gives +1, from 350 to 200 gives -1.
    if (a > 180.0f) {
        if (b > a - 180.0f) return b < a ? -1 : 1;
        return 1;
    }
    if (b > a) return b < a + 180.0f ? 1 : -1;
    return -1;
}
