// Offline, the store-country request asks nothing of the plug-in: the loading popup closes
// and the no-connection popup shows.
#include "services/economy_fixture.h"

#include "platform/ios/store_country.h"
#include "services/native/get_country_code.h"
#include "services/native/get_country_code_bridge.h"

namespace {

using bwtest::EconomyTest;

// The loading popup is put up first so that its closing can be observed, then the network is cut
// before the request is made.
TEST_F(EconomyTest, OfflineTheStoreCountryRequestShowsBothPopupsAndAsksNothing) {
    StartEconomy();
    StoreCountryPlugin::Reset();
    PersistentSingleton<GetCountryCodeBridge>::ResetForTesting();
    platform::StandInSettings::Set(platform::StoreCountry::CountrySetting, "FR");
    popups->ShowLoadingPopup(true, {}, false);
    world.Step();
    ASSERT_TRUE(LoadingShows());
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);

    GetCountryCodeBridge::RequestStoreCountry();
    world.Steps(3);
    EXPECT_FALSE(LoadingShows());
    EXPECT_TRUE(Showing(popups->noConnectionOptions));
    EXPECT_TRUE(platform::KitLog::CallsOf(platform::StoreCountry::Kit).empty());
    EXPECT_FALSE(GetCountryCodeBridge::get_Instance()->received);
    // The bridge outlives a test, so it is reset here as well as at the start.
    PersistentSingleton<GetCountryCodeBridge>::ResetForTesting();
}

}  // namespace
