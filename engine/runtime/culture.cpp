/*
 * Keeps one process-wide current culture and hands out references to it. Setting a culture stores
 * a copy in a shared history and points at that entry; reading follows the pointer, or falls back
 * to the invariant culture while none is set. One mutex guards both.
 */
#include "engine/runtime/culture.h"

#include <deque>
#include <mutex>

namespace engine {

namespace {

struct CurrentState {
    std::mutex mutex;
    // Every culture ever made current stays here, so references handed out never dangle.
    std::deque<Culture> history;
    const Culture* current = nullptr;
};

CurrentState& State() {
    static CurrentState state;
    return state;
}

}  // namespace

const Culture& Culture::Invariant() {
    static const Culture invariant;
    return invariant;
}

const Culture& Culture::Current() {
    CurrentState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.current ? *s.current : Invariant();
}

void Culture::SetCurrent(const Culture& culture) {
    CurrentState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An equal culture is reused, so switching back and forth does not grow the history. The
    // pointer goes to the stored entry, not to the argument, which may be a temporary.
    for (const Culture& known : s.history) {
        if (known == culture) {
            s.current = &known;
            return;
        }
    }
    s.history.push_back(culture);
    s.current = &s.history.back();
}

Culture Culture::Make(std::string name, std::string decimalSeparator, std::string groupSeparator,
                      std::string currencySymbol) {
    Culture c;
    c.name = std::move(name);
    c.decimalSeparator = std::move(decimalSeparator);
    c.groupSeparator = std::move(groupSeparator);
    c.currencySymbol = std::move(currencySymbol);
    return c;
}

Culture Culture::ByName(const std::string& name) {
    if (name == "en-US") return Make(name, ".", ",", "$");
    if (name == "en-GB") return Make(name, ".", ",", "\xC2\xA3");
    if (name == "de-DE") return Make(name, ",", ".", "\xE2\x82\xAC");
    if (name == "fr-FR") return Make(name, ",", "\xC2\xA0", "\xE2\x82\xAC");
    Culture c;
    c.name = name;
    return c;
}

// The previous culture is copied before the switch, so nested scopes must end in reverse order.
ScopedCulture::ScopedCulture(const Culture& culture) : previous_(Culture::Current()) { Culture::SetCurrent(culture); }
ScopedCulture::~ScopedCulture() { Culture::SetCurrent(previous_); }

}  // namespace engine
