#include "services/native/app_controller.h"
#include "services/native/get_country_code.h"
#include "services/native/get_country_code_bridge.h"
#include "services/native/sk_store_product_view_controller_bridge.h"
#include "services/native/store_product_page.h"
#include "services/native/tb_app_controller.h"

#include "engine/core/application.h"
#include "engine/testing/world.h"
#include "foundation/game_config.h"
#include "platform/ios/memory.h"
#include "platform/ios/notifications.h"
#include "platform/ios/product_page.h"
#include "platform/ios/remote_notifications.h"
#include "platform/ios/store_country.h"
#include "platform/kits/stand_in_settings.h"

#include "engine/time/time.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::LogType;
using engine::Ref;
using platform::ProductPage;
using platform::StandInSettings;
using platform::StoreCountry;

// Uses the engine's world directly, without the economy scene, so a test creates just the
// receivers it needs by asking for their instances.
class NativeBridgesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PersistentSingleton<GetCountryCodeBridge>::ResetForTesting();
        PersistentSingleton<SKStoreProductViewControllerBridge>::ResetForTesting();
        PersistentSingleton<TBAppController>::ResetForTesting();
        StoreCountryPlugin::Reset();
        StoreProductPagePlugin::Reset();
        // No value means that no test locale is set, so a locale chosen by one test doesn't decide
        // the region in the next.
        StoreCountry::SetDeviceLocale(std::nullopt);
        StandInSettings::ResetOverrides();
        GameConfig::set_Busy(false);
    }
    void TearDown() override {
        // The same resets serve as clean-up, so something added to SetUp is also undone after the
        // last test. The application's state is reset after them.
        SetUp();
        engine::Application::ResetForTesting();
    }

    // No message went astray (an unknown receiver or method is logged as a warning).
    bool AllDelivered() const { return !world.Logged(LogType::Warning, "native message"); }

    // As a member it exists before SetUp and outlives TearDown, so the resets run with a live
    // world.
    engine::testing::World world;
};

// ---- Store country ----

TEST_F(NativeBridgesTest, TheStoreCountryArrivesAndStaysForTheProcess) {
    // The receiver is created before the request, because an answer is delivered to an object by
    // name and is dropped when there is none.
    Ref<GetCountryCodeBridge> bridge = GetCountryCodeBridge::get_Instance();
    EXPECT_EQ(bridge->gameObject()->name(), "~GetCountryCodeBridge");
    EXPECT_FALSE(bridge->received);
    EXPECT_EQ(bridge->countryCode, GetCountryCodeBridge::DefaultCountryCode);

    // Given in lower case on purpose: the code arrives as "FR", so it is put into upper case on
    // the way.
    StandInSettings::Set(StoreCountry::CountrySetting, "fr");
    GetCountryCodeBridge::RequestStoreCountry();
    world.Step();
    EXPECT_FALSE(bridge->received);  // the store answers, then the message comes
    world.Step();
    EXPECT_TRUE(bridge->received);
    EXPECT_EQ(bridge->countryCode, "FR");
    EXPECT_EQ(GameConfig::GetCatalogLink(),
              std::string(GameConfig::CatalogLinkPrefix) + "FR" + GameConfig::CatalogLinkSuffix);

    // The first store country stays for the process, also when the store has no product now.
    StandInSettings::Set(StoreCountry::CountrySetting, "none");
    // A region that differs from the kept country: if the fallback were used here, the result
    // would be "DE".
    StoreCountry::SetDeviceLocale("de_DE.UTF-8");
    // Overwrites the code with a marker, so finding "FR" again proves that the second request was
    // answered and not that the old value was left alone.
    bridge->countryCode = "--";
    GetCountryCodeBridge::RequestStoreCountry();
    world.Steps(2);
    EXPECT_EQ(bridge->countryCode, "FR");
    EXPECT_TRUE(world.Logged(LogType::Log, "Store Country = FR"));
    EXPECT_TRUE(AllDelivered());
}

TEST_F(NativeBridgesTest, WithoutAStoreCountryTheDeviceRegionIsUsed) {
    Ref<GetCountryCodeBridge> bridge = GetCountryCodeBridge::get_Instance();
    // The region is taken from the locale: "pt_BR.UTF-8" gives "BR". The first frame brings the
    // store's answer and the second the message.
    StoreCountry::SetDeviceLocale("pt_BR.UTF-8");
    GetCountryCodeBridge::RequestStoreCountry();  // "store.country" unset: no product
    world.Steps(2);
    EXPECT_TRUE(bridge->received);
    EXPECT_EQ(bridge->countryCode, "BR");
    EXPECT_TRUE(AllDelivered());
}

TEST_F(NativeBridgesTest, LocalesGiveRegionsAndLanguages) {
    struct Case {
        const char* locale;
        const char* region;
        const char* language;
    };
    // The encoding and the modifier are cut off, so "sv_SE.UTF-8@euro" gives "SE" and "sv-SE". A
    // locale without a region falls back to "US", and "C", "POSIX" and the empty text also to the
    // language "en". Either separator is accepted. "zh-TW" gets its script added and becomes
    // "zh-Hant-TW".
    const Case cases[] = {
        {"de_DE.UTF-8", "DE", "de-DE"}, {"fr_CA", "CA", "fr-CA"},    {"sv_SE.UTF-8@euro", "SE", "sv-SE"},
        {"ja", "US", "ja"},             {"C", "US", "en"},           {"POSIX", "US", "en"},
        {"", "US", "en"},               {"zh-TW", "TW", "zh-Hant-TW"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoreCountry::RegionOf(c.locale), c.region) << c.locale;
        EXPECT_EQ(StoreCountry::LanguageOf(c.locale), c.language) << c.locale;
    }
    StoreCountry::SetDeviceLocale("it_IT.UTF-8");
    // Goes through the plug-in function, which shows that it uses the device locale set one line
    // above and not a fixed one.
    EXPECT_STREQ(_getPreferredLanguage(), "it-IT");
}

// ---- Store product page ----

// Counts the page's answers beside the bridge on its receiving object.
class PageAnswers : public engine::MonoBehaviour {
    BW_OBJECT(PageAnswers, engine::MonoBehaviour)
public:
    // The strings are the message names that the native side sends. They have to match exactly, or
    // this component hears nothing and the answers stay empty.
    static void Methods(engine::MethodTable<PageAnswers>& t) {
        t.Add("OpenSKStoreProductViewControllerDidFail", &PageAnswers::DidFail);
        t.Add("OpenSKStoreProductViewControllerDidDismiss", &PageAnswers::DidDismiss);
    }
    // Both kinds go into one list in order of arrival, with a prefix to tell them apart, so a test
    // can check the sequence and not just the counts.
    std::vector<std::string> answers;
    void DidFail(const std::string& text) { answers.push_back("fail:" + text); }
    void DidDismiss(const std::string& text) { answers.push_back("dismiss:" + text); }
};

// Call this before opening a page; an answer that comes earlier isn't recorded.
Ref<PageAnswers> ListenToThePage() {
    return SKStoreProductViewControllerBridge::get_Instance()->gameObject()->AddComponent<PageAnswers>();
}

TEST_F(NativeBridgesTest, WithoutAStoreSheetThePageFailsAtOnce) {
    Ref<PageAnswers> answers = ListenToThePage();
    StandInSettings::Set(ProductPage::SheetSetting, "none");
    SKStoreProductViewControllerBridge::get_Instance()->_openStoreProductPage("12345", "", "", "");
    // The log line is there as soon as the call returns, while the failure message still needs the
    // step below.
    EXPECT_TRUE(world.Logged(LogType::Log, "not supported"));
    world.Step();
    EXPECT_EQ(answers->answers, (std::vector<std::string>{"fail:"}));
    // The request is turned down before it is recorded, so nothing was asked of the store.
    EXPECT_TRUE(StoreProductPagePlugin::get_Requests().empty());
}

TEST_F(NativeBridgesTest, EmptyTokensAreLeftOutAndTheNativeObjectIsMadeOnce) {
    Ref<SKStoreProductViewControllerBridge> bridge = SKStoreProductViewControllerBridge::get_Instance();
    bridge->_openStoreProductPage("12345", "", "", "");
    // The second call gives two tokens and leaves the last one empty, so a filled and an empty
    // token are checked in the same request.
    bridge->_openStoreProductPage("777", "aff", "camp", "");
    world.Step();

    const auto& requests = StoreProductPagePlugin::get_Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (StoreProductPagePlugin::Parameters{{"itemIdentifier", "12345"}}));
    EXPECT_EQ(requests[1], (StoreProductPagePlugin::Parameters{
                               {"itemIdentifier", "777"}, {"affiliateToken", "aff"}, {"campaignToken", "camp"}}));
    // Two openings share one native object; it isn't made anew for each page.
    EXPECT_EQ(StoreProductPagePlugin::get_NativeObjectsMade(), 1);
    EXPECT_TRUE(AllDelivered());
}

TEST_F(NativeBridgesTest, APageThatFailsToLoadAndClosesBySettingsAnswersTwice) {
    Ref<PageAnswers> answers = ListenToThePage();
    StandInSettings::Set(ProductPage::LoadSetting, "fail");
    // The page closes by itself after this many frames. Two steps are enough for the failure but
    // not for the closing, and the five that follow take the run past it.
    StandInSettings::Set(ProductPage::CloseFramesSetting, "5");
    SKStoreProductViewControllerBridge::get_Instance()->_openStoreProductPage("999", "", "", "");
    world.Steps(2);
    EXPECT_TRUE(ProductPage::get_Shown());  // the page stays after the failure
    EXPECT_EQ(answers->answers.size(), 1u);
    world.Steps(5);
    EXPECT_FALSE(ProductPage::get_Shown());
    // The bridge receives the load error with a prefix and a hint around it. The order matters
    // too: the failure first, then the dismissal.
    EXPECT_EQ(answers->answers,
              (std::vector<std::string>{std::string("fail:error: ") + ProductPage::LoadErrorText +
                                            " (maybe item not available in this country?)",
                                        "dismiss:Dismiss"}));
    EXPECT_TRUE(AllDelivered());
}

// ---- Application controller ----

TEST_F(NativeBridgesTest, AMemoryWarningRaisesTheFlagAndTellsTheSubscribers) {
    Ref<TBAppController> controller = TBAppController::get_Instance();
    EXPECT_EQ(controller->gameObject()->name(), "~TBAppController");
    std::vector<std::string> warnings;
    // Kept in a variable because the same handler has to be passed to Remove later. It writes to a
    // local vector, so it mustn't be called once the test has ended.
    TBAppController::MemoryWarningHandler handler = [&](const std::string& text) { warnings.push_back(text); };
    controller->MemoryWarningCallback.Add(handler);

    TBAppController_applicationDidReceiveMemoryWarning();
    EXPECT_FALSE(GameConfig::get_Busy());  // delivered on the next frame
    world.Step();
    EXPECT_TRUE(GameConfig::get_Busy());
    // Sent while the flag is already up: the subscribers are told again, which makes two entries.
    TBAppController_applicationDidReceiveMemoryWarning();
    world.Step();
    EXPECT_EQ(warnings, (std::vector<std::string>{"memory warning", "memory warning"}));

    controller->MemoryWarningCallback.Remove(handler);
    // Lowered by hand, so the next check sees the flag being raised and not its old value.
    GameConfig::set_Busy(false);
    TBAppController_applicationDidReceiveMemoryWarning();
    world.Step();
    EXPECT_TRUE(GameConfig::get_Busy());  // without subscribers only the flag
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(AllDelivered());
}

TEST_F(NativeBridgesTest, PressurePastTheSettingOrTheSetFrameLandsAWarningAtMostOnceAMinute) {
    Ref<TBAppController> controller = TBAppController::get_Instance();
    bwtest::ScratchDir dir;
    const std::string pressure = dir / "memory";
    // Writes the file in the layout of Linux's memory pressure report. Each call replaces the
    // whole content, and only the 10-second average of the "some" line differs.
    auto write = [&](const char* avg10) {
        std::ofstream(pressure) << "some avg10=" << avg10 << " avg60=0.00 avg300=0.00 total=1\n"
                                << "full avg10=0.00 avg60=0.00 avg300=0.00 total=0\n";
    };
    platform::MemoryPressure::set_PressureFile(pressure);
    platform::MemoryPressure::Start(&TBAppController_applicationDidReceiveMemoryWarning);
    // The limit itself doesn't count as pressure: 10.00 gives no warning and 10.01 gives one. The
    // steps last a second each, so the watcher's times pass quickly.
    write("10.00");  // at the setting: no warning
    world.Steps(3, 1.0f);
    EXPECT_EQ(platform::MemoryPressure::get_Warnings(), 0);
    write("10.01");
    world.Steps(2, 1.0f);
    EXPECT_EQ(platform::MemoryPressure::get_Warnings(), 1);
    EXPECT_TRUE(GameConfig::get_Busy());
    world.Steps(30, 1.0f);  // still high, but within the minute
    EXPECT_EQ(platform::MemoryPressure::get_Warnings(), 1);
    // Raised while the minute is still running. The 30 steps before and the 40 after make 70
    // seconds, so at the end the minute is over and only the new limit of 50 holds back a second
    // warning.
    StandInSettings::Set(platform::MemoryPressure::ThresholdSetting, "50");
    world.Steps(40, 1.0f);
    EXPECT_EQ(platform::MemoryPressure::get_Warnings(), 1);

    // Without the file only the frame setting lands one.
    platform::MemoryPressure::set_PressureFile(dir / "missing");
    // Set relative to the current frame, since the count so far depends on the steps above; ten
    // steps run well past the three.
    StandInSettings::Set(platform::MemoryPressure::WarningFrameSetting, std::to_string(engine::Time::frameCount() + 3));
    world.Steps(10);
    EXPECT_EQ(platform::MemoryPressure::get_Warnings(), 2);
    // The watcher and its file path are static and the fixture doesn't reset them, so the test
    // stops the one and restores the other itself.
    platform::MemoryPressure::Stop();
    platform::MemoryPressure::set_PressureFile(platform::MemoryPressure::DefaultPressureFile);
    // Text without a "some" line gives -1, which can't be mistaken for a real average, as those
    // start at 0.
    EXPECT_EQ(platform::MemoryPressure::ParseSomeAverage("full avg10=3.00\n"), -1.0);
    EXPECT_TRUE(controller);
}

TEST_F(NativeBridgesTest, TheLaunchRegistersTheNotificationSettingsFromSystemEightOn) {
    for (const char* version : {"7.1.2", "8.0", "9.0"}) {
        SCOPED_TRACE(version);
        // Each version starts with no registration, so a value left by the one before can't pass
        // for its own.
        platform::RemoteNotifications::Reset();
        StandInSettings::Set(platform::Notifications::SystemVersionSetting, version);
        TBAppController_didFinishLaunching();
        EXPECT_EQ(platform::RemoteNotifications::get_SettingsTypes(),
                  std::string(version) == "7.1.2" ? std::nullopt : std::optional<int>(7));
    }
}

TEST_F(NativeBridgesTest, AWarningBeforeTheReceiverExistsIsNotDelivered) {
    // No instance was asked for, so no object bears the name. The message then ends as the kind of
    // warning that AllDelivered looks for.
    TBAppController_applicationDidReceiveMemoryWarning();
    world.Step();
    EXPECT_FALSE(GameConfig::get_Busy());
    EXPECT_TRUE(world.Logged(LogType::Warning, "~TBAppController"));
}

}  // namespace
