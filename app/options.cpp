/*
 * Turns the command line into an AppOptions and supplies the usage text. One pass walks the
 * arguments from left to right, each option taking its value from the argument after it, and the
 * first bad one ends the parse with a message in the caller's error string and no options. Values
 * are checked here for form only; whether a scene exists or a file can be written is left to the
 * caller. Rules between options are checked after the pass, so the order of the options does not
 * matter.
 */
#include "app/options.h"

#include "engine/render/app_display.h"

#include <charconv>

namespace {

// Succeeds only when the whole text is one number that fits T: "12" passes, while "12x", " 12" and
// "+12" fail. For an unsigned T a minus sign fails too.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops without an error at the first character it can't use, so the end must be
    // compared as well: "12x" stops at the x.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* AppUsage() {
    return "usage: beatwheel [--headless] [--frames N] [--data DIR] [--seed N] [--size WxH]\n"
           "                 [--screenshot FILE] [--record FILE] [--replay FILE] [--scene NAME]\n"
           "                 [--music DIR] [--song-data URL] [--setting NAME=VALUE]...\n"
           "  --headless         run without a window, in steps of 1/60 s\n"
           "  --frames N         stop after N frames (N >= 0)\n"
           "  --data DIR         keep preferences, files and the log in DIR\n"
           "  --seed N           seed the random generator with N (0 to 4294967295)\n"
           "  --size WxH         the screen size in pixels (default 640x1136)\n"
           "  --screenshot FILE  write the last frame as a PNG (headless: 60 frames unless --frames)\n"
           "  --record FILE      write the window's input (touches, keys, frame times) to FILE\n"
           "  --replay FILE      play recorded input back, headless, and stop at its end\n"
           "  --scene NAME       open the scene NAME instead of the game (Analysis: the audio analysis)\n"
           "  --music DIR        the music folder (default $XDG_MUSIC_DIR, else ~/Music)\n"
           "  --song-data URL    the song-data service, http:// or https:// (default a local one)\n"
           "  --setting N=V      set the stand-ins' setting N to V for this run (over stand_ins.cfg)\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--data --headless" names a folder
        // "--headless". Moving i here keeps the loop from reading the value as an option.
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
            // A negative count is refused because -1 in AppOptions already means running until
            // quit.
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
            // Stored as an optional, so that a given seed of 0 differs from no seed, for which
            // main takes one from the clock.
            o.seed = seed;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!engine::render::ParseScreenSize(v, o.width, o.height)) {
                error = "--size takes WxH with both from 1 to 16384, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot" || a == "--record" || a == "--replay" || a == "--scene") {
            if (!value(v)) return std::nullopt;
            // An empty string in these fields means the option was not given, so an empty value
            // would be silently ignored if let through.
            if (v.empty()) {
                error = a + (a == "--scene" ? " takes a scene name" : " takes a file");
                return std::nullopt;
            }
            (a == "--screenshot" ? o.screenshotFile
             : a == "--record"   ? o.recordFile
             : a == "--replay"   ? o.replayFile
                                 : o.scene) = v;
        } else if (a == "--music") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = "--music takes a folder";
                return std::nullopt;
            }
            o.musicDir = v;
        } else if (a == "--song-data") {
            if (!value(v)) return std::nullopt;
            // rfind with position 0 can match only at the start, which makes it a prefix test. An
            // empty value fails it, so back() below is not reached on an empty string.
            const bool web = v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
            if (!web || v.size() <= 8 || v.back() == '/') {
                error = "--song-data takes an http:// or https:// address without a trailing /, not '" + v + "'";
                return std::nullopt;
            }
            o.songDataUrl = v;
        } else if (a == "--setting") {
            if (!value(v)) return std::nullopt;
            // The first equals sign splits the pair: "a=b=c" gives the name "a" and the value
            // "b=c". "a=" gives an empty value, and "=b" is refused.
            const std::size_t equals = v.find('=');
            if (equals == std::string::npos || equals == 0) {
                error = "--setting takes NAME=VALUE";
                return std::nullopt;
            }
            // Settings add up in the order given, repeated names included, while for the other
            // options the last one given wins.
            o.settings.emplace_back(v.substr(0, equals), v.substr(equals + 1));
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (!o.recordFile.empty() && (o.headless || !o.replayFile.empty())) {
        error = "--record records a window's input: it goes without --headless and --replay";
        return std::nullopt;
    }
    return o;
}
