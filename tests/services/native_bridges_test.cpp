#include "services/native/app_controller.h"
#include "services/native/get_country_code.h"
#include "services/native/get_country_code_bridge.h"
#include "services/native/sk_store_product_view_controller_bridge.h"
#include "services/native/store_product_page.h"
#include "services/native/tb_app_controller.h"

#include "engine/core/application.h"
#include "engine/testing/world.h"
#include "foundation/game_config.h"

#include <gtest/gtest.h>

namespace {

using engine::LogType;
using engine::Ref;

class NativeBridgesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PersistentSingleton<GetCountryCodeBridge>::ResetForTesting();
        PersistentSingleton<SKStoreProductViewControllerBridge>::ResetForTesting();
        PersistentSingleton<TBAppController>::ResetForTesting();
        StoreCountryPlugin::Reset();
        StoreProductPagePlugin::Reset();
        GameConfig::set_Busy(false);
    }
    void TearDown() override {
        SetUp();
        engine::Application::ResetForTesting();
    }

    // No message went astray (an unknown receiver or method is logged as a warning).
    bool AllDelivered() const { return !world.Logged(LogType::Warning, "native message"); }

    engine::testing::World world;
};

// ---- Store country ----

TEST_F(NativeBridgesTest, TheStoreCountryArrivesOnTheNextFrame) {
    Ref<GetCountryCodeBridge> bridge = GetCountryCodeBridge::get_Instance();
    EXPECT_EQ(bridge->gameObject()->name(), "~GetCountryCodeBridge");
    EXPECT_FALSE(bridge->received);
    EXPECT_EQ(bridge->countryCode, GetCountryCodeBridge::DefaultCountryCode);

    StoreCountryPlugin::SetStoreCountry("FR");
    GetCountryCodeBridge::RequestStoreCountry();
    EXPECT_FALSE(bridge->received);  // answers come as messages
    world.Step();
    EXPECT_TRUE(bridge->received);
    EXPECT_EQ(bridge->countryCode, "FR");
    EXPECT_EQ(GameConfig::GetCatalogLink(),
              std::string(GameConfig::CatalogLinkPrefix) + "FR" + GameConfig::CatalogLinkSuffix);

    // The first store country stays for the process, also when the store has no product now.
    StoreCountryPlugin::SetStoreCountry(std::nullopt);
    StoreCountryPlugin::SetDeviceLocale("de_DE.UTF-8");
    bridge->countryCode = "--";
    GetCountryCodeBridge::RequestStoreCountry();
    world.Step();
    EXPECT_EQ(bridge->countryCode, "FR");
    EXPECT_TRUE(world.Logged(LogType::Log, "Store Country = FR"));
    EXPECT_TRUE(AllDelivered());
}

TEST_F(NativeBridgesTest, WithoutAStoreCountryTheDeviceRegionIsUsed) {
    Ref<GetCountryCodeBridge> bridge = GetCountryCodeBridge::get_Instance();
    StoreCountryPlugin::SetStoreCountry(std::nullopt);
    StoreCountryPlugin::SetDeviceLocale("pt_BR.UTF-8");
    GetCountryCodeBridge::RequestStoreCountry();
    world.Step();
    EXPECT_TRUE(bridge->received);
    EXPECT_EQ(bridge->countryCode, "BR");
    EXPECT_TRUE(AllDelivered());
}

TEST_F(NativeBridgesTest, OfflineNothingIsAsked) {
    Ref<GetCountryCodeBridge> bridge = GetCountryCodeBridge::get_Instance();
    StoreCountryPlugin::SetStoreCountry("FR");
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    GetCountryCodeBridge::RequestStoreCountry();
    world.Steps(3);
    EXPECT_FALSE(bridge->received);
    EXPECT_EQ(bridge->countryCode, GetCountryCodeBridge::DefaultCountryCode);
}

TEST_F(NativeBridgesTest, LocalesGiveRegionsAndLanguages) {
    struct Case {
        const char* locale;
        const char* region;
        const char* language;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "DE", "de-DE"}, {"fr_CA", "CA", "fr-CA"},    {"sv_SE.UTF-8@euro", "SE", "sv-SE"},
        {"ja", "US", "ja"},             {"C", "US", "en"},           {"POSIX", "US", "en"},
        {"", "US", "en"},               {"zh-TW", "TW", "zh-Hant-TW"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoreCountryPlugin::RegionOf(c.locale), c.region) << c.locale;
        EXPECT_EQ(StoreCountryPlugin::LanguageOf(c.locale), c.language) << c.locale;
    }
    StoreCountryPlugin::SetDeviceLocale("it_IT.UTF-8");
    EXPECT_STREQ(_getPreferredLanguage(), "it-IT");
}

// ---- Store product page ----

TEST_F(NativeBridgesTest, WithoutAStoreSheetThePageFailsAtOnce) {
    Ref<SKStoreProductViewControllerBridge> bridge = SKStoreProductViewControllerBridge::get_Instance();
    EXPECT_EQ(bridge->gameObject()->name(), "~SKStoreProductViewControllerBridge");
    bridge->_openStoreProductPage("12345", "", "", "");
    EXPECT_TRUE(world.Logged(LogType::Log, "not supported"));
    world.Step();
    EXPECT_TRUE(AllDelivered());
    EXPECT_TRUE(StoreProductPagePlugin::get_Requests().empty());
}

TEST_F(NativeBridgesTest, EmptyTokensAreLeftOutAndTheNativeObjectIsMadeOnce) {
    Ref<SKStoreProductViewControllerBridge> bridge = SKStoreProductViewControllerBridge::get_Instance();
    StoreProductPagePlugin::SetSheetAvailable(true);
    bridge->_openStoreProductPage("12345", "", "", "");
    StoreProductPagePlugin::ClosePage();
    bridge->_openStoreProductPage("777", "aff", "camp", "");
    StoreProductPagePlugin::ClosePage();
    world.Step();

    const auto& requests = StoreProductPagePlugin::get_Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (StoreProductPagePlugin::Parameters{{"itemIdentifier", "12345"}}));
    EXPECT_EQ(requests[1], (StoreProductPagePlugin::Parameters{
                               {"itemIdentifier", "777"}, {"affiliateToken", "aff"}, {"campaignToken", "camp"}}));
    EXPECT_EQ(StoreProductPagePlugin::get_NativeObjectsMade(), 1);
    EXPECT_TRUE(AllDelivered());
}

TEST_F(NativeBridgesTest, ALoadFailureKeepsThePageUntilThePlayerClosesIt) {
    SKStoreProductViewControllerBridge::get_Instance()->_openStoreProductPage("999", "", "", "");  // no sheet
    StoreProductPagePlugin::SetSheetAvailable(true);
    StoreProductPagePlugin::SetLoadError("Not sold here");
    SKStoreProductViewControllerBridge::get_Instance()->_openStoreProductPage("999", "", "", "");
    EXPECT_TRUE(StoreProductPagePlugin::get_PageShown());
    StoreProductPagePlugin::ClosePage();
    EXPECT_FALSE(StoreProductPagePlugin::get_PageShown());
    StoreProductPagePlugin::ClosePage();  // nothing shown: no second dismissal
    world.Step();
    EXPECT_TRUE(AllDelivered());
}

// ---- Application controller ----

TEST_F(NativeBridgesTest, AMemoryWarningRaisesTheFlagAndTellsTheSubscribers) {
    Ref<TBAppController> controller = TBAppController::get_Instance();
    EXPECT_EQ(controller->gameObject()->name(), "~TBAppController");
    std::vector<std::string> warnings;
    TBAppController::MemoryWarningHandler handler = [&](const std::string& text) { warnings.push_back(text); };
    controller->MemoryWarningCallback.Add(handler);

    TBAppController_applicationDidReceiveMemoryWarning();
    EXPECT_FALSE(GameConfig::get_Busy());  // delivered on the next frame
    world.Step();
    EXPECT_TRUE(GameConfig::get_Busy());
    TBAppController_applicationDidReceiveMemoryWarning();
    world.Step();
    EXPECT_EQ(warnings, (std::vector<std::string>{"memory warning", "memory warning"}));

    controller->MemoryWarningCallback.Remove(handler);
    GameConfig::set_Busy(false);
    TBAppController_applicationDidReceiveMemoryWarning();
    world.Step();
    EXPECT_TRUE(GameConfig::get_Busy());  // without subscribers only the flag
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(AllDelivered());
}

TEST_F(NativeBridgesTest, AWarningBeforeTheReceiverExistsIsNotDelivered) {
    TBAppController_applicationDidReceiveMemoryWarning();
    world.Step();
    EXPECT_FALSE(GameConfig::get_Busy());
    EXPECT_TRUE(world.Logged(LogType::Warning, "~TBAppController"));
}

}  // namespace
