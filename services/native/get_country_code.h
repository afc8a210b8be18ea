// The store-country plug-in: finds the country of the player's store account and the
// device's preferred language. Its answers go to the game object "~GetCountryCodeBridge" as
// the messages "CountryCodeReceived" (the store's country) and "GetDeivceLocale" (no store
// country: the device region instead).
//
// On this platform the store is a local stand-in: it sells the probe product in the country
// given by the BEATWHEEL_STORE_COUNTRY environment variable or by SetStoreCountry, and in no
// country otherwise. The device region and language come from the locale environment
// (LC_ALL, LC_MESSAGES, LANG; LANGUAGE first for the language).
#pragma once

#include <optional>
#include <string>

extern "C" {
// Asks the store for the probe product; the answer arrives as a message on a later frame.
void _requestStoreCountry();
// The device's first preferred language ("de-DE"), valid until the next call.
const char* _getPreferredLanguage();
}

class StoreCountryPlugin {
public:
    // The product whose price locale tells the store's country.
    static constexpr const char* ProbeProductId = "package01";

    // The stand-in store's country for the probe product; nothing: the store returns no product.
    static void SetStoreCountry(std::optional<std::string> country);
    // Replaces the locale read from the environment ("de_DE.UTF-8"); nothing: back to it.
    static void SetDeviceLocale(std::optional<std::string> locale);
    // Forgets the native object and the country it keeps (tests).
    static void Reset();

    // The region ("DE") and the language ("de-DE") of a locale text such as "de_DE.UTF-8".
    static std::string RegionOf(const std::string& locale);
    static std::string LanguageOf(const std::string& locale);
};
