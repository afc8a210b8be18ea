// The store's in-app product page, as a local stand-in: whether the system has the page, its
// loading of an item, and the player closing it.
//
//   if (ProductPage::IsAvailable()) ProductPage::Present(parameters, onLoaded, onClosed);
//
// Nothing is shown. "store_page.sheet" = available (the default) | none: none is a system
// without the page. "store_page.load" = ok (the default) | fail: a failure answers onLoaded
// with the store's error text on the next frame ("The item is not sold in this store"); the
// page stays. "store_page.close_frames" = N (default 120): the player closes the page N frames
// after it was presented, which calls onClosed; a page presented while one shows replaces it,
// and the earlier one's close is not reported. Each presentation is recorded (KitLog, kit
// "product_page") with its parameters.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

class ProductPage {
public:
    static constexpr const char* Kit = "product_page";
    static constexpr const char* SheetSetting = "store_page.sheet";
    static constexpr const char* LoadSetting = "store_page.load";
    static constexpr const char* CloseFramesSetting = "store_page.close_frames";
    static constexpr int DefaultCloseFrames = 120;
    static constexpr const char* LoadErrorText = "The item is not sold in this store";

    using Parameters = std::map<std::string, std::string>;
    // Nothing: the item loaded; otherwise the error's description.
    using Loaded = std::function<void(std::optional<std::string>)>;

    static bool IsAvailable();
    static void Present(const Parameters& parameters, Loaded onLoaded, std::function<void()> onClosed);
    static bool get_Shown();
    // The player closes the page now (tests); nothing when none shows.
    static void CloseNow();
    static void Reset();
};

}  // namespace platform
