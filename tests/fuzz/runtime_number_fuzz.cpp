// Feeds arbitrary text to the number parsers (every style, two cultures), the composite
// formatter and the UTF-8 helpers. Parsers may only succeed or fail; numbers that parse must
// format and parse back to the same value.
#include "engine/runtime/culture.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/format.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/rounding.h"
#include "engine/runtime/text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Runs one input through a chain of independent checks: number parsing under two cultures, hex,
// composite and single-value formatting, then the UTF-8 helpers. A broken expectation aborts the
// process, which libFuzzer records as a crash together with its input. Only the formatting calls
// tolerate an exception, and only FormatError, so one that escapes from a parse-back ends the run
// as surely as a failed check.
void Check(bool condition) {
    if (!condition) std::abort();
}

void ParseAll(std::string_view text, const engine::Culture& culture) {
    using engine::NumberStyles;
    for (NumberStyles style : {NumberStyles::Integer, NumberStyles::Float, NumberStyles::Number, NumberStyles::Any}) {
        std::int32_t i32 = 0;
        if (engine::TryParseInt32(text, i32, style, culture)) {
            // The first parse may accept loose text through its style, but the parse back passes
            // none, so the formatted value has to be readable under the default one.
            Check(engine::ParseInt32(engine::FormatInt32(i32, culture), culture) == i32);
        }
        std::int64_t i64 = 0;
        if (engine::TryParseInt64(text, i64, style, culture)) {
            Check(engine::ParseInt64(engine::FormatInt64(i64, culture), culture) == i64);
        }
        double d = 0;
        // NaN is unequal even to itself and would fail the comparison below, so only finite values
        // go round.
        if (engine::TryParseDouble(text, d, style, culture) && std::isfinite(d)) {
            double back = engine::ParseDouble(engine::FormatValue(d, "R", culture), culture);
            Check(back == d);
            (void)engine::FormatFixed(d, static_cast<int>(text.size() % 20), culture);
            (void)engine::FormatNumber(d, 2, culture);
            (void)engine::ClampToInt32(d);
            (void)engine::RoundHalfEven(d, static_cast<int>(text.size() % 16));
        }
        float f = 0;
        if (engine::TryParseFloat(text, f, style, culture) && std::isfinite(f)) {
            Check(engine::ParseFloat(engine::FormatValue(f, "R", culture), culture) == f);
            (void)engine::FormatFloat(f, culture);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Static, so the culture is looked up once per process and not for each input.
    static const engine::Culture german = engine::Culture::ByName("de-DE");
    ParseAll(text, engine::Culture::Invariant());
    ParseAll(text, german);
    std::uint32_t hex = 0;
    if (engine::TryParseHex(text, hex)) Check(engine::ParseHex(engine::FormatHex(hex)) == hex);

    // The text as a composite format with arguments of each kind.
    try {
        std::string out = engine::Format(text, 12, -3.5, "arg", 0.25f, true);
        (void)out;
    } catch (const engine::FormatError&) {
    }
    // The text as a format of one number.
    try {
        (void)engine::FormatValue(1234.5678, text);
        (void)engine::FormatValue(-42, text);
    } catch (const engine::FormatError&) {
    }

    std::string clean = engine::SanitizeUtf8(text);
    Check(engine::IsValidUtf8(clean));
    // Text that is already valid has to come through unchanged.
    Check(engine::SanitizeUtf8(clean) == clean);
    int units = engine::Utf16Length(clean);
    if (units > 0) {
        // Both numbers stay inside the text: 7 units give 2 and 3. The cut may fall within a
        // surrogate pair, and the result must still be valid.
        std::string half = engine::Utf16Substring(clean, units / 3, units / 2);
        Check(engine::IsValidUtf8(half));
    }
    // This takes the raw text, not the sanitized one, so even broken bytes must come out as valid
    // UTF-8.
    Check(engine::IsValidUtf8(engine::ToUpper(text)));
    (void)engine::Trim(text);
    (void)engine::Split(text, ',');
    return 0;
}
