#include "services/native/get_country_code_bridge.h"

#include "foundation/game_config.h"
#include "services/native/get_country_code.h"

void GetCountryCodeBridge::RequestStoreCountry() {
    if (GameConfig::get_IsOnline()) _requestStoreCountry();
}

void GetCountryCodeBridge::CountryCodeReceived(const std::string& code) { Store(code); }

void GetCountryCodeBridge::GetDeivceLocale(const std::string& code) { Store(code); }

void GetCountryCodeBridge::Store(const std::string& code) {
    countryCode = code;
    received = true;
}
