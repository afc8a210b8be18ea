// Number helpers shared by everything that shows or picks numbers: short texts for large
// amounts ("1.50 K"), weighted random picks over (id, weight) pairs, a blend by the screen's
// aspect ratio and a few angle helpers for things that turn.
#pragma once

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class WeightedChoice {
public:
    WeightedChoice(std::int32_t id, float weight) : id_(id), weight_(weight) {}

    std::int32_t get_Id() const { return id_; }
    float get_Weight() const { return weight_; }

    bool operator==(const WeightedChoice&) const = default;

private:
    std::int32_t id_;
    float weight_;
};

class NumberUtil {
public:
    // A float drawn between min and max, both ends included (the engine's generator by default).
    using RandomSource = std::function<float(float min, float max)>;

    static constexpr int SuffixCount = 28;
    // Entry k names 10 to the power 3(k + 1).
    static const std::array<const char*, SuffixCount>& Suffixes();
    static constexpr const char* SuffixSeparator = " ";
    // Put before the exponent of amounts past the table ("e87").
    static constexpr const char* ExponentPrefix = "e";

    // x <= 1000: x rounded half to even, as text. Above: a mantissa of `digits` significant
    // digits (a digit more when the rounding carries), the separator and the magnitude suffix.
    // Throws ArgumentOutOfRangeError when digits leaves the rounding outside 0 to 15 decimals.
    static std::string FormatShort(int digits, double x);
    // As FormatShort, with the suffix given through `suffix` (empty for x <= 1000) and no separator.
    static std::string SplitShort(std::string& suffix, int digits, double x);
    // SplitShort's number followed directly by its suffix ("1.50K").
    static std::string ShortJoined(int digits, double x);
    // As SplitShort, for an income or rate: a positive x up to 1000 keeps `digits` significant
    // digits instead of being rounded whole, so 0.1 coins a second reads "0.1", not "0"
    // (21.6 reads "21.6", 778.4 "778"). Above 1000, and for x <= 0, exactly SplitShort.
    static std::string SplitRate(std::string& suffix, int digits, double x);
    // As FormatShort, with always `digits` decimals ("1.500 K").
    static std::string FormatShortPadded(int digits, double x);
    static std::string SplitShortPadded(std::string& suffix, int digits, double x);
    // x <= 1000: x rounded down; otherwise x kept to `digits` significant digits.
    static double RoundForDisplay(int digits, double x);

    // Draws r in [0, total) and picks the first entry whose running sum of weights exceeds r,
    // so an entry of weight 0 is never drawn. An empty list, or one whose weights add up to 0,
    // picks the last index (-1 for an empty list). Returns the index when returnIndex is true,
    // otherwise the entry's id (an empty list then throws ArgumentOutOfRangeError).
    static int WeightedPick(const std::vector<WeightedChoice>& list, bool returnIndex);
    static int WeightedPick(const std::vector<WeightedChoice>& list, bool returnIndex,
                            const RandomSource& random);
    // `count` picks from an urn that holds `weight` tickets of each id: every pick removes its
    // entry and puts it back at the end with one ticket less while tickets remain. Changes
    // `list` in place; throws ArgumentOutOfRangeError when it runs empty first.
    static std::vector<int> DrawTickets(std::vector<WeightedChoice>& list, int count);
    static std::vector<int> DrawTickets(std::vector<WeightedChoice>& list, int count,
                                        const RandomSource& random);

    // a on a 4:3 portrait screen (height to width) and wider, b on 16:9 and taller, a linear
    // blend between; by the engine's screen, or by the given size.
    static float LerpByAspect(float a, float b);
    static float LerpByAspect(float a, float b, int screenWidth, int screenHeight);

    static float DegreesToRadians(float degrees);
    // (x, y) turned counter-clockwise about the origin.
    static engine::Vector2 RotatePoint(float x, float y, float degrees);
    // v turned as RotatePoint does, with z as the third component.
    static engine::Vector3 RotateVector(engine::Vector2 v, float z, float degrees);
    // The angle brought into [0, 360).
    static float NormalizeAngle(float degrees);
    // The remainder of a by b, made positive by adding b.
    static float PositiveModulo(float a, float b);
    // +1 when the shorter way from `from` to `to` goes towards larger angles, -1 otherwise;
    // equal or opposite angles give -1 up to 180 degrees and +1 above.
    static int TurnDirection(float from, float to);
};
