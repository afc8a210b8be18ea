/*
 * Rounds to a number of decimals by scaling with a power of ten from a table, rounding the scaled
 * value and dividing by the same power.
 */
#include "engine/runtime/rounding.h"

#include "engine/runtime/errors.h"

#include <string>

namespace engine {

double RoundHalfEven(double value, int digits) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits < 0 || digits > 15) {
        throw ArgumentOutOfRangeError("Rounding digits must be between 0 and 15, inclusive (got " +
                                      std::to_string(digits) + ").");
    }
    // NaN and the infinities fail this test too and come back as they are.
    if (std::fabs(value) < 1e16) {
        double power = kPowers[digits];
        value = std::nearbyint(value * power) / power;
    }
    return value;
}

}  // namespace engine
