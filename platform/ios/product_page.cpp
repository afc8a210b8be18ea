/*
 * Plays out a page presentation as callbacks queued through KitLog::AnswerNextFrame: one reports
 * the load, and a chain of others counts down to the close. Present numbers each presentation, and
 * a queued callback that finds another number in the shared state does nothing. The stored
 * onClosed doubles as the mark that a page is open.
 */
#include "platform/ios/product_page.h"

#include "platform/kits/kit_log.h"
#include "platform/kits/stand_in_settings.h"

namespace platform {
namespace {

constexpr const char* Who = "Store page";

struct State {
    int presentation = 0;  // which presentation shows; 0 none
    std::function<void()> onClosed;
};

State& S() {
    static State state;
    return state;
}

// Closes presentation `which` after `frames` more frames, unless another replaced it.
void CloseAfter(int frames, int which) {
    KitLog::AnswerNextFrame([frames, which] {
        if (S().presentation != which) return;
        // Queues itself again with one frame less: 3 goes to 2, then 1, and the third callback
        // closes the page.
        if (frames > 1) {
            CloseAfter(frames - 1, which);
            return;
        }
        ProductPage::CloseNow();
    });
}

}  // namespace

bool ProductPage::IsAvailable() { return StandInSettings::Choice(SheetSetting, {"available", "none"}, Who) == "available"; }

void ProductPage::Present(const Parameters& parameters, Loaded onLoaded, std::function<void()> onClosed) {
    const bool loads = StandInSettings::Choice(LoadSetting, {"ok", "fail"}, Who) == "ok";
    const int frames = static_cast<int>(StandInSettings::Number(CloseFramesSetting, DefaultCloseFrames, Who));
    KitFields fields(parameters.begin(), parameters.end());
    fields.emplace_back("load", loads ? "ok" : "fail");
    KitLog::Record({Kit, "present", std::move(fields), {}});
    State& s = S();
    const int which = ++s.presentation;
    s.onClosed = std::move(onClosed);
    // Queued ahead of the countdown, which may be as short as one frame.
    KitLog::AnswerNextFrame([onLoaded = std::move(onLoaded), loads, which] {
        if (S().presentation == which && onLoaded) onLoaded(loads ? std::nullopt : std::optional<std::string>(LoadErrorText));
    });
    // A setting of zero or less still waits one frame, so onClosed is not called from inside
    // Present.
    CloseAfter(std::max(1, frames), which);
}

bool ProductPage::get_Shown() { return S().presentation != 0 && S().onClosed != nullptr; }

void ProductPage::CloseNow() {
    State& s = S();
    if (!s.onClosed) return;
    // Emptied before the call, so a second CloseNow does nothing and onClosed may itself present a
    // new page without its callback being wiped afterwards.
    std::function<void()> closed = std::exchange(s.onClosed, nullptr);
    KitLog::Record({Kit, "closed", {}, {}});
    closed();
}

void ProductPage::Reset() { S() = {}; }

}  // namespace platform
