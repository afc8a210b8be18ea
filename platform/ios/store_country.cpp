/*
 * Answers a product request with a country taken from a setting, and works out the device's region
 * and language. A locale set through SetDeviceLocale takes precedence over what Locale reports.
 * Empty results are replaced by the defaults, so callers need not handle a missing region or
 * language tag.
 */
#include "platform/ios/store_country.h"

#include "engine/runtime/text.h"
#include "platform/ios/locale.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/stand_in_settings.h"

namespace platform {
namespace {

// While unset, DeviceRegion and PreferredLanguage ask Locale instead.
std::optional<std::string> g_deviceLocale;

// "de_DE.UTF-8@euro" -> region "DE"; "C" and "POSIX" have none.
std::string RegionPart(const std::string& locale) {
    // The encoding and modifier go first, so "C.UTF-8" is also recognised as having no region.
    std::string base = locale.substr(0, locale.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return {};
    const std::size_t sep = base.find_first_of("_-");
    return sep == std::string::npos ? std::string() : engine::ToUpper(base.substr(sep + 1));
}

}  // namespace

void StoreCountry::RequestProducts(const std::vector<std::string>& productIds, Answer answer) {
    const std::string setting = StandInSettings::Get(CountrySetting, "none");
    std::optional<std::string> country;
    // "none" and an empty setting both leave the country unset; "de" is answered as "DE".
    if (setting != "none" && !setting.empty()) country = engine::ToUpper(setting);
    std::string ids;
    // The ids are joined for the record only and do not affect the answer.
    for (const std::string& id : productIds) ids += (ids.empty() ? "" : ",") + id;
    KitLog::Record({Kit, "request_products", {{"products", ids}, {"result", country ? "1 product" : "no product"}}, {}});
    // Captures by value, because the callback runs after this call's locals are gone.
    KitLog::AnswerNextFrame([answer = std::move(answer), country] {
        if (answer) answer(country);
    });
}

std::string StoreCountry::DeviceRegion() {
    if (g_deviceLocale) return RegionOf(*g_deviceLocale);
    std::string region = Locale::RegionCode();
    return region.empty() ? DefaultRegion : region;
}

std::string StoreCountry::PreferredLanguage() {
    const std::string tag = g_deviceLocale ? Locale::ToLanguageTag(*g_deviceLocale) : Locale::PreferredLanguage();
    return tag.empty() ? DefaultLanguage : tag;
}

// Passing nullopt returns to the locale that Locale reports.
void StoreCountry::SetDeviceLocale(std::optional<std::string> locale) { g_deviceLocale = std::move(locale); }

std::string StoreCountry::RegionOf(const std::string& locale) {
    const std::string region = RegionPart(locale);
    return region.empty() ? DefaultRegion : region;
}

std::string StoreCountry::LanguageOf(const std::string& locale) {
    const std::string tag = Locale::ToLanguageTag(locale);
    return tag.empty() ? DefaultLanguage : tag;
}

}  // namespace platform
