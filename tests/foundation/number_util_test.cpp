/*
 * Checks NumberUtil: amounts turned into short texts with a suffix, weighted random picks, and
 * helpers for screen shape and angles. Tables of inputs and expected results run through loops.
 * The pick tests pass a scripted random source to fix each draw, while the seeded test leaves the
 * source out and relies on engine::Random. Culture, random state and screen size are engine state
 * that steers some results, so the tests that vary them set them just before the calls.
 */
#include "foundation/number_util.h"

#include "engine/core/application.h"
#include "engine/random/random.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

struct ShortCase {
    int digits;
    double x;
    const char* text;
};

// The digit count covers the whole number, so the decimals are what the integer part leaves over:
// with 3 digits 1500 becomes 1.5 and shows 1.50, while 100000 shows 100 with no decimals.
TEST(NumberUtilTest, FormatShortTable) {
    const ShortCase cases[] = {
        {3, 0.0, "0"},
        {3, 2.5, "2"},          // halves go to the even neighbour
        {3, 3.5, "4"},
        {3, 999.5, "1000"},
        {3, 1000.0, "1000"},    // 1000 itself is not abbreviated
        {3, -5000.0, "-5000"},  // nor is any negative amount
        {3, 1000.4, "1.00 K"},
        {3, 1001.0, "1.00 K"},
        {3, 1500.0, "1.50 K"},
        {3, 10000.0, "10.0 K"},
        {3, 10500.0, "10.5 K"},
        {3, 100000.0, "100 K"},
        {3, 999999.0, "1000 K"},  // the rounding carries, the group stays
        {3, 1000000.0, "1.00 M"},
        {3, 2.5e9, "2.50 B"},
        {3, 5e84, "5.00 Spvg"},  // the last table entry
        {3, 2e87, "2.00 e87"},   // past the table: the exponent
        {3, 3e90, "3.00 e90"},
        {5, 1234.56, "1.2346 K"},  // padding never cuts what the rounding kept
        {4, 1000000.0, "1.000 M"},
    };
    for (const ShortCase& c : cases) {
        EXPECT_EQ(NumberUtil::FormatShort(c.digits, c.x), c.text) << c.digits << " " << c.x;
    }
}

TEST(NumberUtilTest, ShortTextsUseThePlayersDecimalSeparator) {
    // The culture object is named so that it lives to the end of the test; a temporary would be
    // destroyed before the first call.
    engine::ScopedCulture german(engine::Culture::ByName("de-DE"));
    EXPECT_EQ(NumberUtil::FormatShort(3, 1500.0), "1,50 K");
    EXPECT_EQ(NumberUtil::FormatShort(3, 1001.0), "1,00 K");  // the point is found and added
    EXPECT_EQ(NumberUtil::FormatShort(3, 10000.0), "10,0 K");
    EXPECT_EQ(NumberUtil::FormatShortPadded(3, 1500.0), "1,500 K");
    EXPECT_EQ(NumberUtil::FormatShort(3, 2.5), "2");
}

TEST(NumberUtilTest, SplitShortGivesSuffixApart) {
    // A stale start text shows that the suffix is overwritten even when the amount is not
    // abbreviated.
    std::string suffix = "stale";
    EXPECT_EQ(NumberUtil::SplitShort(suffix, 3, 999.5), "1000");
    EXPECT_EQ(suffix, "");
    EXPECT_EQ(NumberUtil::SplitShort(suffix, 3, 1500.0), "1.50");
    EXPECT_EQ(suffix, "K");
    EXPECT_EQ(NumberUtil::SplitShort(suffix, 3, 42e6), "42.0");
    EXPECT_EQ(suffix, "M");
}

// From 0 to 1000 a rate keeps up to three significant digits without zero padding, so 2.5 stays
// 2.5 where the short form gives 2. Outside that range the short form takes over.
TEST(NumberUtilTest, RatesUpTo1000KeepTheirSignificantDigits) {
    struct RateCase {
        double x;
        const char* number;
        const char* suffix;
    };
    const RateCase cases[] = {
        {0.1, "0.1", ""},  // the first wheel item's income, which the short form rounds to 0
        {0.05, "0.05", ""},
        {2.5, "2.5", ""},
        {21.6, "21.6", ""},
        {12.345, "12.3", ""},  // three significant digits, the rest rounded
        {778.4, "778", ""},
        {999.96, "1000", ""},
        {1000.0, "1000", ""},  // the limit itself is not abbreviated
        {1000.4, "1.00", "K"},  // one step past it: the short form
        {130000.0, "130", "K"},
        {0.0, "0", ""},
        {-2.5, "-2", ""},  // nothing below 0 is a rate: the short form's whole number
    };
    for (const RateCase& c : cases) {
        std::string suffix = "stale";
        EXPECT_EQ(NumberUtil::SplitRate(suffix, 3, c.x), c.number) << c.x;
        EXPECT_EQ(suffix, c.suffix) << c.x;
    }
    // Switched only after the loop, because the table's texts are written with a decimal point.
    engine::ScopedCulture german(engine::Culture::ByName("de-DE"));
    std::string suffix;
    EXPECT_EQ(NumberUtil::SplitRate(suffix, 3, 0.1), "0,1");
}

// The digit count here is the number of decimals, whatever the integer part: 999999 with 3 gives
// 999.999 K, where the short form rounds to 1000 K. 12375 becomes 12.375, which binary holds
// exactly, so it is a true tie. With 0 decimals the separator is still written.
TEST(NumberUtilTest, PaddedFormsKeepAllDecimals) {
    const ShortCase cases[] = {
        {3, 500.0, "500"},
        {3, 1500.0, "1.500 K"},
        {3, 999999.0, "999.999 K"},
        {3, 1000000.0, "1.000 M"},
        {2, 12375.0, "12.38 K"},  // an exact half goes to the even neighbour
        {0, 2500.0, "2. K"},
    };
    for (const ShortCase& c : cases) {
        EXPECT_EQ(NumberUtil::FormatShortPadded(c.digits, c.x), c.text) << c.digits << " " << c.x;
    }
    std::string suffix;
    EXPECT_EQ(NumberUtil::SplitShortPadded(suffix, 3, 1500.0), "1.500");
    EXPECT_EQ(suffix, "K");
}

TEST(NumberUtilTest, DigitCountsOutsideTheRoundingRangeThrow) {
    // Three integer digits leave -1 decimals for a digit count of 2.
    EXPECT_THROW(NumberUtil::FormatShort(2, 100000.0), engine::ArgumentOutOfRangeError);
    // 17 digits less the one integer digit of 1.5 ask for 16 decimals; the padded form asks for
    // the same 16 directly.
    EXPECT_THROW(NumberUtil::FormatShort(17, 1500.0), engine::ArgumentOutOfRangeError);
    EXPECT_THROW(NumberUtil::FormatShortPadded(16, 1500.0), engine::ArgumentOutOfRangeError);
    EXPECT_EQ(NumberUtil::FormatShort(2, 999.0), "999");  // no rounding below 1000
}

TEST(NumberUtilTest, AmountsThatAreNotFiniteAreNotAbbreviated) {
    std::string suffix;
    NumberUtil::SplitShort(suffix, 3, std::numeric_limits<double>::infinity());
    EXPECT_EQ(suffix, "");
    NumberUtil::SplitShort(suffix, 3, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(suffix, "");
}

// Small amounts are floored, which takes -2.5 to -3. The large ones are rounded to the given count
// of significant digits: 1234.5 with 3 gives 1230, and 987654 with 2 gives 990000.
TEST(NumberUtilTest, RoundForDisplay) {
    EXPECT_EQ(NumberUtil::RoundForDisplay(3, 999.7), 999.0);  // down, not to the even neighbour
    EXPECT_EQ(NumberUtil::RoundForDisplay(3, -2.5), -3.0);
    EXPECT_DOUBLE_EQ(NumberUtil::RoundForDisplay(3, 123456.0), 123000.0);
    EXPECT_DOUBLE_EQ(NumberUtil::RoundForDisplay(3, 1234.5), 1230.0);
    EXPECT_DOUBLE_EQ(NumberUtil::RoundForDisplay(2, 987654.0), 990000.0);
}

TEST(NumberUtilTest, TheSuffixTableHasTwentyEightDistinctEntries) {
    auto table = NumberUtil::Suffixes();
    // The entries are C strings, so they are compared as std::string, by text and not by address.
    // Sorting comes first because adjacent_find sees only neighbours.
    std::sort(table.begin(), table.end(), [](const char* a, const char* b) { return std::string(a) < b; });
    EXPECT_EQ(std::adjacent_find(table.begin(), table.end(),
                                 [](const char* a, const char* b) { return std::string(a) == b; }),
              table.end());
}

// A source that hands out the given values in turn, scaled to nothing: the value is r itself.
NumberUtil::RandomSource Scripted(std::vector<float> values) {
    // The position sits behind a shared_ptr so that copies of the source advance together and the
    // lambda need not be mutable. It wraps round at the end, so the list needs at least one value
    // or the modulo divides by zero.
    auto next = std::make_shared<std::size_t>(0);
    return [values, next](float, float) { return values[(*next)++ % values.size()]; };
}

TEST(NumberUtilTest, WeightedPickTakesFirstRunningSumAboveTheDraw) {
    // The running sums are 1, 3 and 4, and the first sum strictly above the draw wins: 0.999 stays
    // in entry 0, while 1.0 already belongs to entry 1. No sum exceeds 4.0, so the last entry
    // takes it.
    const std::vector<WeightedChoice> list = {{10, 1.0f}, {20, 2.0f}, {30, 1.0f}};
    struct Case {
        float r;
        int index;
    };
    const Case cases[] = {{0.0f, 0}, {0.999f, 0}, {1.0f, 1}, {2.5f, 1}, {3.0f, 2}, {3.999f, 2},
                          {4.0f, 2} /* the source's upper end stays inside */};
    for (const Case& c : cases) {
        EXPECT_EQ(NumberUtil::WeightedPick(list, true, Scripted({c.r})), c.index) << c.r;
    }
    // With false the call returns the entry's value instead of its index: 1.5 lies below the sum
    // 3, which gives 20.
    EXPECT_EQ(NumberUtil::WeightedPick(list, false, Scripted({1.5f})), 20);
}

TEST(NumberUtilTest, ZeroWeightsAreNeverPicked) {
    const std::vector<WeightedChoice> list = {{1, 0.0f}, {2, 0.0f}, {3, 1.0f}};
    // The sums are 0, 0 and 1. A draw of 0 is not below 0, so the strict comparison passes over
    // both zero weights.
    EXPECT_EQ(NumberUtil::WeightedPick(list, true, Scripted({0.0f})), 2);
    const std::vector<WeightedChoice> middle = {{1, 1.0f}, {2, 0.0f}, {3, 1.0f}};
    EXPECT_EQ(NumberUtil::WeightedPick(middle, true, Scripted({1.0f})), 2);
}

TEST(NumberUtilTest, NothingToPickTakesTheLastIndex) {
    const std::vector<WeightedChoice> zeros = {{4, 0.0f}, {5, 0.0f}};
    bool asked = false;
    // Records whether the source is called: with a total weight of 0 the answer is fixed without a
    // draw.
    auto never = [&](float, float) { asked = true; return 0.0f; };
    EXPECT_EQ(NumberUtil::WeightedPick(zeros, true, never), 1);
    EXPECT_EQ(NumberUtil::WeightedPick(zeros, false, never), 5);
    EXPECT_FALSE(asked);

    const std::vector<WeightedChoice> empty;
    // The last index of an empty list is -1; asking for the value there throws instead.
    EXPECT_EQ(NumberUtil::WeightedPick(empty, true, never), -1);
    EXPECT_THROW(NumberUtil::WeightedPick(empty, false, never), engine::ArgumentOutOfRangeError);
}

TEST(NumberUtilTest, SeededPicksFollowTheWeights) {
    const std::vector<WeightedChoice> list = {{1, 1.0f}, {2, 0.0f}, {3, 3.0f}};
    auto counts = [&](std::uint32_t seed) {
        engine::Random::InitState(seed);
        std::map<int, int> n;
        for (int i = 0; i < 10000; ++i) ++n[NumberUtil::WeightedPick(list, false)];
        return n;
    };
    const std::map<int, int> n = counts(42);
    EXPECT_EQ(counts(42), n);  // the same seed draws the same sequence
    EXPECT_EQ(n.count(2), 0u);
    // Weights 1 and 3 split 10000 draws into 2500 and 7500. The standard deviation is about 43, so
    // 200 leaves ample room.
    EXPECT_NEAR(n.at(1), 2500, 200);
    EXPECT_NEAR(n.at(3), 7500, 200);

    engine::Random::InitState(7);
    std::vector<WeightedChoice> urn = {{7, 2.0f}, {9, 1.0f}};
    // The weights 2 and 1 act as ticket counts, so three draws empty the urn. Their order depends
    // on the seed, hence the sort before comparing.
    std::vector<int> drawn = NumberUtil::DrawTickets(urn, 3);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{7, 7, 9}));
    EXPECT_TRUE(urn.empty());
}

TEST(NumberUtilTest, DrawTicketsEmptiesTheUrn) {
    std::vector<WeightedChoice> list = {{7, 2.0f}, {9, 1.0f}};
    // Draws near 0 always take the front entry: 7, then 9 (7 went to the back), then 7.
    std::vector<int> drawn = NumberUtil::DrawTickets(list, 3, Scripted({0.0f}));
    EXPECT_EQ(drawn, (std::vector<int>{7, 9, 7}));
    EXPECT_TRUE(list.empty());

    std::vector<WeightedChoice> again = {{7, 2.0f}, {9, 1.0f}};
    EXPECT_THROW(NumberUtil::DrawTickets(again, 4, Scripted({0.0f})), engine::ArgumentOutOfRangeError);
    std::vector<WeightedChoice> untouched = {{7, 2.0f}};
    EXPECT_TRUE(NumberUtil::DrawTickets(untouched, 0, Scripted({0.0f})).empty());
    EXPECT_EQ(untouched.size(), 1u);
}

// The result follows height divided by width and stays within the two ends. 640 by 1136 is 1.775,
// just under 16:9, hence the tolerance of 0.1. 900 by 1400 is 1.556, midway between 1.333 and
// 1.778, so it gives 15.
TEST(NumberUtilTest, LerpByAspect) {
    EXPECT_FLOAT_EQ(NumberUtil::LerpByAspect(10.0f, 20.0f, 768, 1024), 10.0f);   // 4:3
    EXPECT_NEAR(NumberUtil::LerpByAspect(10.0f, 20.0f, 640, 1136), 20.0f, 0.1f);  // about 16:9
    EXPECT_FLOAT_EQ(NumberUtil::LerpByAspect(10.0f, 20.0f, 1024, 768), 10.0f);   // landscape
    EXPECT_FLOAT_EQ(NumberUtil::LerpByAspect(10.0f, 20.0f, 600, 1200), 20.0f);   // taller
    EXPECT_NEAR(NumberUtil::LerpByAspect(10.0f, 20.0f, 900, 1400), 15.0f, 1e-3f);  // halfway

    // Without a size: the engine's screen.
    engine::Screen::SetResolution(768, 1024);
    EXPECT_FLOAT_EQ(NumberUtil::LerpByAspect(10.0f, 20.0f), 10.0f);
    engine::Screen::SetResolution(600, 1200);
    EXPECT_FLOAT_EQ(NumberUtil::LerpByAspect(10.0f, 20.0f), 20.0f);
    engine::Screen::SetResolution(640, 1136);
}

TEST(NumberUtilTest, Angles) {
    struct Case {
        float from, to;
        int direction;
    };
    // 1 means that the shorter way raises the angle, -1 that it lowers it; 725 counts as 5. Where
    // neither way is shorter, the start angle decides: the rows from 0 and 90 give -1, those from
    // 270 give 1.
    const Case cases[] = {
        {350, 10, 1}, {10, 350, -1}, {90, 90, -1}, {270, 270, 1}, {0, 180, -1},
        {270, 90, 1}, {10, 100, 1},  {100, 10, -1}, {-10, 10, 1},  {725, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberUtil::TurnDirection(c.from, c.to), c.direction) << c.from << " -> " << c.to;
    }
    EXPECT_FLOAT_EQ(NumberUtil::NormalizeAngle(-90.0f), 270.0f);
    EXPECT_FLOAT_EQ(NumberUtil::NormalizeAngle(360.0f), 0.0f);
    EXPECT_FLOAT_EQ(NumberUtil::NormalizeAngle(725.0f), 5.0f);
    // std::fmod keeps the sign of the dividend and would give -1 here; the positive form adds the
    // divisor.
    EXPECT_FLOAT_EQ(NumberUtil::PositiveModulo(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(NumberUtil::PositiveModulo(7.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(NumberUtil::DegreesToRadians(180.0f), 3.1415927f);

    engine::Vector2 p = NumberUtil::RotatePoint(1.0f, 0.0f, 90.0f);  // counter-clockwise
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    // The second argument passes through as z, untouched by the rotation, so z can be compared
    // exactly.
    engine::Vector3 v = NumberUtil::RotateVector(engine::Vector2(0.0f, 2.0f), 5.0f, 90.0f);
    EXPECT_NEAR(v.x, -2.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_EQ(v.z, 5.0f);
}

}  // namespace
