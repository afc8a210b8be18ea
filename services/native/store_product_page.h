// The store product-page plug-in: shows a store item's page over the game and tells the
// receiver "~SKStoreProductViewControllerBridge" how it went: "OpenSKStoreProductViewControllerDidFail"
// (no page available, or the item would not load) and "OpenSKStoreProductViewControllerDidDismiss"
// with "Dismiss" when the player closed the page.
//
// This platform has no in-game store sheet by default, so every request fails at once with
// an empty text and the callers fall back to the item's web address. Tests (and a later
// store stand-in) make a sheet available, choose whether its item loads, and close it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

extern "C" {
// Empty or null texts are left out of the request.
void _openStoreProductPage(const char* itemId, const char* affiliateToken, const char* campaignToken,
                           const char* providerToken);
}

class StoreProductPagePlugin {
public:
    // The parameters of one request, by name: "itemIdentifier", "affiliateToken",
    // "campaignToken", "providerToken".
    using Parameters = std::map<std::string, std::string>;

    static void SetSheetAvailable(bool available);
    // The error a sheet reports when it loads its item; nothing: the item loads.
    static void SetLoadError(std::optional<std::string> error);
    // Closes the page the player sees, if one is shown.
    static void ClosePage();
    static bool get_PageShown();
    static const std::vector<Parameters>& get_Requests();
    // How often the plug-in made its native object (once per process).
    static int get_NativeObjectsMade();
    static void Reset();
};
