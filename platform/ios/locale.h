// The device's language and region, as the phone's settings give them. On the desktop they come
// from the environment: LANGUAGE (its first entry), else LC_ALL, LC_MESSAGES, LANG, in that
// order. A POSIX locale name becomes a language tag as the phone writes it:
//   fr_CA.UTF-8 -> fr-CA      sr_RS@latin -> sr-Latn-RS      zh_TW -> zh-Hant-TW
//   zh_CN -> zh-Hans-CN      de -> de      C, POSIX or nothing set -> "" (no preference)
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Locale {
public:
    // The first preferred language as a language tag ("en-GB"); empty when none is known.
    static std::string PreferredLanguage();
    // The two-letter region of the current locale ("GB"); empty when it has none.
    static std::string RegionCode();

    // The language tag for a POSIX locale name or a tag ("pt_BR.UTF-8" -> "pt-BR").
    static std::string ToLanguageTag(std::string_view localeName);
};

}  // namespace platform
