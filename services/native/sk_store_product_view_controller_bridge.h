// The script side of the store product-page plug-in, on the game object
// "~SKStoreProductViewControllerBridge". Callers pause the music before they open a page; the
// bridge resumes it when the page has failed or closed.
#pragma once

#include "foundation/persistent_singleton.h"

#include <string>

class SKStoreProductViewControllerBridge : public PersistentSingleton<SKStoreProductViewControllerBridge> {
    BW_OBJECT(SKStoreProductViewControllerBridge, PersistentSingleton<SKStoreProductViewControllerBridge>)
public:
    static void Methods(engine::MethodTable<SKStoreProductViewControllerBridge>& t) {
        t.Add("OpenSKStoreProductViewControllerDidFail",
              &SKStoreProductViewControllerBridge::OpenSKStoreProductViewControllerDidFail);
        t.Add("OpenSKStoreProductViewControllerDidDismiss",
              &SKStoreProductViewControllerBridge::OpenSKStoreProductViewControllerDidDismiss);
    }

    // Opens the store page of an item; an empty token is left out. Call it on the instance, so
    // that the receiver of the answers exists first.
    void _openStoreProductPage(const std::string& itemId, const std::string& affiliateToken,
                               const std::string& campaignToken, const std::string& providerToken);

    void OpenSKStoreProductViewControllerDidFail(const std::string& message);
    void OpenSKStoreProductViewControllerDidDismiss(const std::string& message);
};
