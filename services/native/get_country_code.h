// The store-country plug-in: finds the country of the player's store account and the
// device's preferred language. Its answers go to the game object "~GetCountryCodeBridge" as
// the messages "CountryCodeReceived" (the store's country) and "GetDeivceLocale" (no store
// country: the device region instead).
//
// The plug-in asks the store for its probe product (platform/ios/store_country.h, scripted by
// "store.country"); the country of the product's price locale is the store country. Once
// known it stays for the life of the process: a later answer without products still sends
// "CountryCodeReceived" with it. Without one the device region is sent, and kept as the
// plug-in's country from then on, as the device does.
#pragma once

extern "C" {
// Asks the store for the probe product; the answer arrives as a message two frames later.
void _requestStoreCountry();
// The device's first preferred language ("de-DE"), valid until the next call.
const char* _getPreferredLanguage();
}

class StoreCountryPlugin {
public:
    // The product whose price locale tells the store's country.
    static constexpr const char* ProbeProductId = "package01";
    // Forgets the native object and the country it keeps (tests).
    static void Reset();
};
