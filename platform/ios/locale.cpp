/*
 * Turns the locale variables of the environment into a language tag and a region code. Split does
 * the parsing, cutting a name into language, script and region; the public functions choose which
 * name to hand it and how to join the parts. A name Split rejects comes back with its parts empty,
 * which ends as an empty tag or region. Nothing is cached, so each call reads the environment
 * again.
 */
#include "platform/ios/locale.h"

#include "engine/runtime/text.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The locale name that decides the language: the first entry of LANGUAGE, else the first of
// LC_ALL, LC_MESSAGES and LANG that is set.
std::string LocaleName() {
    std::string list = Env("LANGUAGE");
    std::size_t start = 0;
    // Empty entries are skipped: ":fr:de" gives "fr".
    while (start <= list.size()) {
        std::size_t colon = list.find(':', start);
        std::string entry = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!entry.empty()) return entry;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = Env(name);
        if (!value.empty()) return value;
    }
    return {};
}

bool AllLetters(std::string_view s) {
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

struct Parts {
    std::string language, script, region;
};

Parts Split(std::string_view name) {
    Parts parts;
    std::string_view modifier;
    // The modifier is cut off before the encoding: in "sr_RS.UTF-8@latin" cutting at the dot first
    // would lose "latin".
    if (std::size_t at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at + 1);
        name = name.substr(0, at);
    }
    if (std::size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    if (name == "C" || name == "POSIX" || name.empty()) return {};

    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t sep = name.find_first_of("_-", start);
        pieces.push_back(name.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    if (!AllLetters(pieces[0]) || pieces[0].size() < 2 || pieces[0].size() > 3) return {};
    parts.language = engine::ToLower(pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        std::string_view p = pieces[i];
        // Pieces are told apart by shape, not position: "zh-hant-tw" gives Hant and TW, "es-419"
        // the region 419. A piece of another shape is skipped.
        if (p.size() == 4 && AllLetters(p) && parts.script.empty()) {
            parts.script = engine::ToUpper(p.substr(0, 1)) + engine::ToLower(p.substr(1));
        } else if ((p.size() == 2 && AllLetters(p)) || (p.size() == 3 && std::isdigit(static_cast<unsigned char>(p[0])))) {
            if (parts.region.empty()) parts.region = engine::ToUpper(p);
        }
    }
    // A script written in the name wins over a modifier, and a modifier over the region rule for
    // zh. Plain "zh" stays without a script.
    if (parts.script.empty()) {
        if (modifier == "latin") parts.script = "Latn";
        else if (modifier == "cyrillic") parts.script = "Cyrl";
        else if (parts.language == "zh" && !parts.region.empty())
            parts.script = (parts.region == "TW" || parts.region == "HK" || parts.region == "MO") ? "Hant" : "Hans";
    }
    return parts;
}

}  // namespace

std::string Locale::ToLanguageTag(std::string_view localeName) {
    Parts parts = Split(localeName);
    if (parts.language.empty()) return {};
    std::string tag = parts.language;
    if (!parts.script.empty()) tag += "-" + parts.script;
    if (!parts.region.empty()) tag += "-" + parts.region;
    return tag;
}

std::string Locale::PreferredLanguage() { return ToLanguageTag(LocaleName()); }

// LANGUAGE counts here only when the three variables are unset or empty: LANGUAGE=fr with
// LANG=en_GB.UTF-8 gives the tag "fr" but the region "GB". The first variable set decides, even if
// it names no region.
std::string Locale::RegionCode() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = Env(name);
        if (!value.empty()) return Split(value).region;
    }
    return Split(LocaleName()).region;
}

}  // namespace platform
