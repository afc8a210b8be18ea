#include "app/options.h"

#include <charconv>

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* AppUsage() {
    return "usage: beatwheel [--headless] [--frames N] [--data DIR] [--seed N]\n"
           "  --headless   run without a window\n"
           "  --frames N   stop after N frames (N >= 0)\n"
           "  --data DIR   keep preferences, files and the log in DIR\n"
           "  --seed N     seed the random generator with N (0 to 4294967295)\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames takes a whole number >= 0, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--data") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--data takes a folder";
                return std::nullopt;
            }
            o.dataDir = v;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            std::uint32_t seed = 0;
            if (!ParseNumber(v, seed)) {
                error = "--seed takes a whole number from 0 to 4294967295, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = seed;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}
