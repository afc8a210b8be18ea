/*
 * Asks the store about one product and passes the country on to the script side as a message. One
 * requester object serves all requests and remembers the country between them, so an answer
 * depends on earlier ones too.
 */
#include "services/native/get_country_code.h"

#include "engine/log/log.h"
#include "engine/script/native_message.h"
#include "platform/ios/store_country.h"

#include <memory>

namespace {

constexpr const char* kReceiver = "~GetCountryCodeBridge";

// Holds the text behind the pointer that _getPreferredLanguage returns; a local string would be
// gone by the time the caller read it.
std::string g_preferredLanguage;

// The plug-in's one native object: it keeps the store country of the first answer that had
// one for the life of the process.
struct CountryCodeRequester {
    std::string storeCountry;

    void RequestProductData() {
        // The callback captures a bare this, so the requester must live until the answer comes.
        platform::StoreCountry::RequestProducts({StoreCountryPlugin::ProbeProductId},
                                                [this](std::optional<std::string> country) { DidReceiveResponse(country); });
    }

    void DidReceiveResponse(const std::optional<std::string>& productCountry) {
        if (productCountry) {
            storeCountry = *productCountry;
            engine::Debug::Log("Store Country = " + storeCountry);
        }
        // The test is on the kept country, not on this answer. If the first answer has none and
        // the region is FR, GetDeivceLocale carries FR; a second empty answer then sends FR as
        // CountryCodeReceived.
        if (!storeCountry.empty()) {
            engine::SendNativeMessage(kReceiver, "CountryCodeReceived", storeCountry);
        } else {
            storeCountry = platform::StoreCountry::DeviceRegion();
            engine::SendNativeMessage(kReceiver, "GetDeivceLocale", storeCountry);
        }
    }
};

std::unique_ptr<CountryCodeRequester> g_requester;

}  // namespace

extern "C" void _requestStoreCountry() {
    if (!g_requester) g_requester = std::make_unique<CountryCodeRequester>();
    g_requester->RequestProductData();
}

extern "C" const char* _getPreferredLanguage() {
    g_preferredLanguage = platform::StoreCountry::PreferredLanguage();
    return g_preferredLanguage.c_str();
}

void StoreCountryPlugin::Reset() { g_requester.reset(); }
