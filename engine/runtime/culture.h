// Number-formatting cultures. Data (tables, stored number texts, file formats, JSON typed
// views) always goes through Culture::Invariant(); text shown to the player may use
// Culture::Current(), which is invariant unless the app or a test sets another.
#pragma once

#include <string>

namespace engine {

struct Culture {
    std::string name;  // empty for the invariant culture, else e.g. "de-DE"
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    int groupSize = 3;
    std::string positiveSign = "+";
    std::string negativeSign = "-";
    std::string currencySymbol = "\xC2\xA4";  // U+00A4, the generic currency sign
    std::string nanSymbol = "NaN";
    std::string positiveInfinitySymbol = "Infinity";
    std::string negativeInfinitySymbol = "-Infinity";

    // The culture that never changes: point for decimals, comma for groups.
    static const Culture& Invariant();
    // The process's culture for display text; invariant by default. The reference stays valid
    // for the life of the process even after SetCurrent.
    static const Culture& Current();
    static void SetCurrent(const Culture& culture);
    static void ResetCurrent() { SetCurrent(Invariant()); }

    // A named culture with the given separators, other symbols as the invariant's.
    static Culture Make(std::string name, std::string decimalSeparator, std::string groupSeparator,
                        std::string currencySymbol = "\xC2\xA4");
    // A few well-known cultures for tests and the locale setting: "en-US", "de-DE" (comma
    // decimals, point groups), "fr-FR" (comma decimals, no-break space groups). Unknown names
    // give the invariant culture with that name.
    static Culture ByName(const std::string& name);

    bool operator==(const Culture&) const = default;
};

// Sets the current culture for a scope and restores the previous one after (for tests).
class ScopedCulture {
public:
    explicit ScopedCulture(const Culture& culture);
    ~ScopedCulture();
    ScopedCulture(const ScopedCulture&) = delete;
    ScopedCulture& operator=(const ScopedCulture&) = delete;

private:
    Culture previous_;
};

}  // namespace engine
