// The store's product request and the device's region and language, as a local stand-in: what
// the store-country plug-in asks the device (services/native/get_country_code.h).
//
//   StoreCountry::RequestProducts({"package01"}, [](std::optional<std::string> country) { ... });
//   StoreCountry::DeviceRegion();        // "DE"
//   StoreCountry::PreferredLanguage();   // "de-DE"
//
// "store.country" = a two-letter code (the country of the products' price locale) | none (the
// default: the store returns no product). The answer comes on the next frame and the request
// is recorded (KitLog, kit "store_country"). The region and the language come from the locale
// environment (platform/ios/locale.h) unless a test sets a locale; without a region the
// region is "US", without a language the language "en".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class StoreCountry {
public:
    static constexpr const char* Kit = "store_country";
    static constexpr const char* CountrySetting = "store.country";
    static constexpr const char* DefaultRegion = "US";
    static constexpr const char* DefaultLanguage = "en";

    // The country of the first product's price locale, or nothing when the store has none.
    using Answer = std::function<void(std::optional<std::string>)>;
    static void RequestProducts(const std::vector<std::string>& productIds, Answer answer);

    static std::string DeviceRegion();
    static std::string PreferredLanguage();
    // Replaces the locale read from the environment ("de_DE.UTF-8"); nothing: back to it.
    static void SetDeviceLocale(std::optional<std::string> locale);

    // The region ("DE") and the language ("de-DE") of a locale text such as "de_DE.UTF-8".
    static std::string RegionOf(const std::string& locale);
    static std::string LanguageOf(const std::string& locale);
};

}  // namespace platform
