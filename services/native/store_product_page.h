// The store product-page plug-in: shows a store item's page over the game and tells the
// receiver "~SKStoreProductViewControllerBridge" how it went: "OpenSKStoreProductViewControllerDidFail"
// (with an empty text when the system has no page, or with "error: <description> (maybe item
// not available in this country?)" when the item would not load, the page staying open) and
// "OpenSKStoreProductViewControllerDidDismiss" with "Dismiss" when the player closed the page.
// The page is the device's (platform/ios/product_page.h, scripted by "store_page.*").
#pragma once

#include <map>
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

    static const std::vector<Parameters>& get_Requests();
    // How often the plug-in made its native object (once per process).
    static int get_NativeObjectsMade();
    static void Reset();
};
