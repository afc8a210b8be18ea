#include "services/native/get_country_code.h"

#include "engine/log/log.h"
#include "engine/runtime/text.h"
#include "engine/script/native_message.h"
#include "platform/ios/locale.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kReceiver = "~GetCountryCodeBridge";
constexpr const char* kDefaultRegion = "US";
constexpr const char* kDefaultLanguage = "en";

std::optional<std::string> g_storeCountry;  // what the stand-in store answers
bool g_storeCountryFromEnvironment = true;
std::optional<std::string> g_deviceLocale;  // replaces the environment when set
std::string g_preferredLanguage;

// The device's region: from the locale set in a test, else the device's own.
std::string DeviceRegion() {
    if (g_deviceLocale) return StoreCountryPlugin::RegionOf(*g_deviceLocale);
    std::string region = platform::Locale::RegionCode();
    return region.empty() ? kDefaultRegion : region;
}

// The plug-in's one native object: it keeps the store country of the first answer that had
// one for the life of the process.
struct CountryCodeRequester {
    std::string storeCountry;

    void RequestProductData() {
        // The stand-in answers at once; the message reaches the game on the next frame.
        std::optional<std::string> productCountry = StoreAnswer();
        DidReceiveResponse(productCountry);
    }

    void DidReceiveResponse(const std::optional<std::string>& productCountry) {
        if (productCountry) {
            storeCountry = *productCountry;
            engine::Debug::Log("Store Country = " + storeCountry);
        }
        if (!storeCountry.empty()) {
            engine::SendNativeMessage(kReceiver, "CountryCodeReceived", storeCountry);
        } else {
            std::string region = DeviceRegion();
            engine::SendNativeMessage(kReceiver, "GetDeivceLocale", region);
        }
    }

    static std::optional<std::string> StoreAnswer() {
        if (g_storeCountryFromEnvironment) {
            const char* env = std::getenv("BEATWHEEL_STORE_COUNTRY");
            if (env && *env) return std::string(env);
            return std::nullopt;
        }
        return g_storeCountry;
    }
};

std::unique_ptr<CountryCodeRequester> g_requester;

}  // namespace

extern "C" void _requestStoreCountry() {
    if (!g_requester) g_requester = std::make_unique<CountryCodeRequester>();
    g_requester->RequestProductData();
}

extern "C" const char* _getPreferredLanguage() {
    std::string tag = g_deviceLocale ? platform::Locale::ToLanguageTag(*g_deviceLocale)
                                     : platform::Locale::PreferredLanguage();
    g_preferredLanguage = tag.empty() ? kDefaultLanguage : tag;
    return g_preferredLanguage.c_str();
}

void StoreCountryPlugin::SetStoreCountry(std::optional<std::string> country) {
    g_storeCountryFromEnvironment = false;
    g_storeCountry = std::move(country);
}

void StoreCountryPlugin::SetDeviceLocale(std::optional<std::string> locale) { g_deviceLocale = std::move(locale); }

void StoreCountryPlugin::Reset() {
    g_requester.reset();
    g_storeCountry.reset();
    g_storeCountryFromEnvironment = true;
    g_deviceLocale.reset();
}

namespace {

// "de_DE.UTF-8@euro" -> language "de", region "DE"; "C" and "POSIX" have neither.
void SplitLocale(const std::string& locale, std::string& language, std::string& region) {
    std::string base = locale.substr(0, locale.find_first_of(".@"));
    language.clear();
    region.clear();
    if (base.empty() || base == "C" || base == "POSIX") return;
    std::size_t sep = base.find_first_of("_-");
    language = engine::ToLower(base.substr(0, sep));
    if (sep != std::string::npos) region = engine::ToUpper(base.substr(sep + 1));
}

}  // namespace

std::string StoreCountryPlugin::RegionOf(const std::string& locale) {
    std::string language, region;
    SplitLocale(locale, language, region);
    return region.empty() ? kDefaultRegion : region;
}

std::string StoreCountryPlugin::LanguageOf(const std::string& locale) {
    std::string tag = platform::Locale::ToLanguageTag(locale);
    return tag.empty() ? kDefaultLanguage : tag;
}
