/*
 * Turns a request for a store page into a call of the platform's product page and sends the
 * outcome to the script receiver by object and method name. The C entry point builds the
 * parameters and makes the presenter on first use; the presenter then checks availability, records
 * the request and shows the page. The recorded requests and the presenter count last until Reset.
 */
#include "services/native/store_product_page.h"

#include "engine/log/log.h"
#include "engine/script/native_message.h"
#include "platform/ios/product_page.h"

#include <memory>

namespace {

constexpr const char* kReceiver = "~SKStoreProductViewControllerBridge";
constexpr const char* kDidFail = "OpenSKStoreProductViewControllerDidFail";
constexpr const char* kDidDismiss = "OpenSKStoreProductViewControllerDidDismiss";

std::vector<StoreProductPagePlugin::Parameters> g_requests;
int g_objectsMade = 0;

// The plug-in's native object: presents the page and acts as its delegate.
struct ProductPagePresenter {
    void Open(const StoreProductPagePlugin::Parameters& parameters) {
        // Without a system page the failure goes out at once and the request is not recorded.
        if (!platform::ProductPage::IsAvailable()) {
            engine::Debug::Log("SKStoreProductViewController not supported in this iOS version!");
            engine::SendNativeMessage(kReceiver, kDidFail, "");
            return;
        }
        g_requests.push_back(parameters);
        // The page shows at once with its own loading state; a failed load is reported while
        // it stays open.
        platform::ProductPage::Present(
            parameters,
            [](std::optional<std::string> error) {
                // An empty optional means no error, so nothing is sent for it.
                if (error)
                    engine::SendNativeMessage(kReceiver, kDidFail,
                                              "error: " + *error + " (maybe item not available in this country?)");
            },
            [] { engine::SendNativeMessage(kReceiver, kDidDismiss, "Dismiss"); });
    }
};

std::unique_ptr<ProductPagePresenter> g_presenter;

}  // namespace

extern "C" void _openStoreProductPage(const char* itemId, const char* affiliateToken, const char* campaignToken,
                                      const char* providerToken) {
    if (!g_presenter) {
        g_presenter = std::make_unique<ProductPagePresenter>();
        ++g_objectsMade;
    }
    StoreProductPagePlugin::Parameters parameters;
    // Null is tested before the first character is read. An item id "42" with three empty tokens
    // gives a map with one entry.
    auto put = [&](const char* name, const char* value) {
        if (value && *value) parameters[name] = value;
    };
    put("itemIdentifier", itemId);
    put("affiliateToken", affiliateToken);
    put("campaignToken", campaignToken);
    put("providerToken", providerToken);
    g_presenter->Open(parameters);
}

const std::vector<StoreProductPagePlugin::Parameters>& StoreProductPagePlugin::get_Requests() { return g_requests; }
int StoreProductPagePlugin::get_NativeObjectsMade() { return g_objectsMade; }
void StoreProductPagePlugin::Reset() {
    // Dropping the presenter along with the count makes the next open build one and count it as 1
    // again.
    g_presenter.reset();
    g_requests.clear();
    g_objectsMade = 0;
    platform::ProductPage::Reset();
}
