// The script side of the store-country plug-in: the receiver "~GetCountryCodeBridge" of its
// answers, holding the store country code that online song lists, store links and the
// catalogue link use.
#pragma once

#include "foundation/persistent_singleton.h"

#include <string>

class GetCountryCodeBridge : public PersistentSingleton<GetCountryCodeBridge> {
    BW_OBJECT(GetCountryCodeBridge, PersistentSingleton<GetCountryCodeBridge>)
public:
    static constexpr const char* DefaultCountryCode = "US";

    static void Methods(engine::MethodTable<GetCountryCodeBridge>& t) {
        t.Add("CountryCodeReceived", &GetCountryCodeBridge::CountryCodeReceived);
        t.Add("GetDeivceLocale", &GetCountryCodeBridge::GetDeivceLocale);
    }

    // A country code has arrived in this run.
    bool received = false;
    // The last code received; the default until then.
    std::string countryCode = DefaultCountryCode;

    // Online, asks the plug-in for the store country; offline, closes the loading popup
    // (keeping its close callback) and shows the no-connection popup.
    static void RequestStoreCountry();

    // The plug-in's answers: the store's country, or the device region when the store had none.
    // Both store the code, set the flag and go on by the song list's tab: 2 loads the
    // catalogue, 1 the online default list, any other nothing more.
    void CountryCodeReceived(const std::string& code);
    void GetDeivceLocale(const std::string& code);

private:
    void Store(const std::string& code);
};
