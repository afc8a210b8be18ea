// The services hub: its start-up calls in order per platform, with keys that never leave the
// settings; analytics, payments, links, the rewarded-video routine and the one hub per run.
#include "services/economy_manager.h"
#include "services/sdk_manager.h"

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "music/music_fixture.h"
#include "platform/kits/analytics.h"
#include "platform/kits/deep_links.h"
#include "platform/kits/store_kit.h"
#include "support/kit_stand_ins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using engine::GameObject;
using engine::Ref;
using engine::RuntimePlatform;
using platform::StandInSettings;

// Builds on the music fixture because the rewarded-video routine pauses a real player. The kits'
// call log is what most tests read to see what the hub asked for.
class SdkManagerTest : public bwtest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        bwtest::ResetKitStandIns();
        // Links are then only remembered as the last opened address and no browser starts during
        // the tests.
        engine::Application::set_urlOpenerEnabled(false);
        engine::Scenes::Register("SdkManagerTest.Empty", [] {});
        // Loading this scene creates a second hub, the way a reloaded main scene would.
        engine::Scenes::Register("SdkManagerTest.WithHub", [] { GameObject::Create<SdkManager>("SdkManager"); });
    }
    void TearDown() override {
        bwtest::ResetKitStandIns();
        MusicTest::TearDown();
    }

    Ref<SdkManager> StartHub() {
        Ref<SdkManager> hub = GameObject::Create("Services")->AddComponent<SdkManager>();
        // The services are called from Start, which runs on the next frame; without the step the
        // call log would still lack them.
        world.Step();  // Start
        return hub;
    }

    // Every record file and log line of the run, as one text.
    std::string EverythingWritten() const {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(engine::Application::persistentDataPath())) {
            // Only the record files are read. The settings file has to hold the keys, so including
            // it would make the search for leaked keys fail.
            if (entry.path().extension() != ".jsonl") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            all += text.str();
        }
        // Log lines are added to the records, so a key printed to the console counts as a leak as
        // well.
        for (const engine::LogEntry& e : world.log()) all += e.message + "\n";
        return all;
    }
};

TEST_F(SdkManagerTest, TheStartUpCallsTheServicesInOrderAndTheOfferWallOnlyOnTheTwoPhonePlatforms) {
    std::filesystem::create_directories(engine::Application::persistentDataPath());
    // Each key has its own value, so a failure names the one that got out. The last line isn't a
    // secret: it names an option for Android.
    std::ofstream(engine::Application::persistentDataPath() + "/" + StandInSettings::FileName)
        << "analytics.api_key = AK-111\nads.publisher_id = PUB-222\n"
           "offerwall.iphone.app_id = IA-333\nofferwall.iphone.secret_key = IS-444\n"
           "offerwall.android.app_id = AA-555\nofferwall.android.secret_key = AS-666\n"
           "attribution.advertiser_id = ADV-777\nattribution.conversion_key = CK-888\n"
           "offerwall.android.option_key = android_opt\n";

    // The calls are split in two because the offer wall, where there is one, connects between
    // them. A phone platform makes 5 + 1 + 2 = 8 calls and the desktop 7.
    const std::vector<std::string> before = {"analytics.start_session", "ads.start", "ads.fetch_rewarded",
                                             "ads.fetch_interstitial", "deep_links.init_session"};
    const std::vector<std::string> after = {"attribution.init", "attribution.measure_session"};
    struct Row {
        RuntimePlatform platform;
        bool offerWall;
        platform::KitFields options;
    };
    // The iPhone's two options are fixed, while Android's name comes from the settings:
    // "android_opt" is passed on as "option.android_opt". On Linux there is no connect call, so
    // its options aren't compared.
    const Row rows[] = {
        {RuntimePlatform::IPhonePlayer, true, {{"option.auto_connect", "true"}, {"option.store", "app_store"}}},
        {RuntimePlatform::Android, true, {{"option.android_opt", "true"}}},
        {RuntimePlatform::LinuxPlayer, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.platform));
        // Empties the call log, so each row is compared with its own start-up and not with the sum
        // of all.
        bwtest::ResetKitStandIns();
        engine::Application::set_platform(row.platform);
        Ref<SdkManager> hub = StartHub();

        std::vector<std::string> expected = before;
        if (row.offerWall) expected.push_back("offer_wall.connect");
        expected.insert(expected.end(), after.begin(), after.end());
        EXPECT_EQ(bwtest::KitCallNames(), expected);
        for (const platform::KitCall& c : platform::KitLog::Calls()) {
            if (c.call == "fetch_rewarded") EXPECT_EQ(c.Field("tag"), SdkManager::DefaultRewardedTag);
            if (c.call == "fetch_interstitial") EXPECT_EQ(c.Field("location"), SdkManager::DefaultInterstitialLocation);
            if (c.call == "start") EXPECT_EQ(c.Field("flags"), "0");
            if (c.call != "connect") continue;
            // The log says only that an id was given, not which one, so the record stays useful
            // without holding the key.
            EXPECT_EQ(c.Field("app_id"), "set");
            // Skips the first two fields and compares the rest as a whole, so a missing, extra or
            // reordered option fails.
            EXPECT_EQ(platform::KitFields(c.fields.begin() + 2, c.fields.end()), row.options);
        }
        // The old hub has to be gone before the next row, because only one can run at a time and a
        // second wouldn't start the services.
        engine::Object::DestroyImmediate(hub->gameObject());
    }
    const std::string written = EverythingWritten();
    for (const char* secret : {"AK-111", "PUB-222", "IA-333", "IS-444", "AA-555", "AS-666", "ADV-777", "CK-888"})
        EXPECT_EQ(written.find(secret), std::string::npos) << secret;
}

TEST_F(SdkManagerTest, AnalyticsEventsReachTheServiceBareOrWithParameters) {
    Ref<SdkManager> hub = StartHub();
    // Drops the start-up calls, which include the session start of the same kit, so exactly the
    // two events remain.
    platform::KitLog::Reset();
    // The quotes inside the title have to come through unchanged, as they are the characters that
    // careless escaping would damage.
    hub->LogEvent("song_play", {{"title", "Blue \"Moon\""}});
    hub->LogEvent("restart");
    const std::vector<platform::KitCall> calls = platform::KitLog::CallsOf(platform::Analytics::Kit);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].parameters, (platform::KitFields{{"title", "Blue \"Moon\""}}));
    EXPECT_EQ(calls[1].Field("event"), "restart");
    EXPECT_FALSE(calls[1].parameters);  // no parameters at all
}

TEST_F(SdkManagerTest, PaymentsNeedThePhonePlayerAndTheKitsConsent) {
    struct Row {
        RuntimePlatform platform;
        const char* payments;
        bool allowed;
    };
    for (const Row& row : {Row{RuntimePlatform::IPhonePlayer, "on", true}, Row{RuntimePlatform::IPhonePlayer, "off", false},
                           Row{RuntimePlatform::Android, "on", false}, Row{RuntimePlatform::LinuxPlayer, "on", false}}) {
        engine::Application::set_platform(row.platform);
        // Set on every row, so the Android and Linux rows are refused because of their platform
        // although the kit agrees. This needs no hub, as the question is static.
        StandInSettings::Set(platform::StoreKit::PaymentsSetting, row.payments);
        EXPECT_EQ(SdkManager::CanMakePayments(), row.allowed) << static_cast<int>(row.platform) << " " << row.payments;
    }
}

TEST_F(SdkManagerTest, TheThreeLinksOpenTheirSettingsOrTheDefaults) {
    Ref<SdkManager> hub = StartHub();
    // Changed after the hub has started, which shows that the setting is read when the link is
    // opened. The links A and C have none and use their defaults.
    StandInSettings::Set(SdkManager::LinkBSetting, "https://example.org/b");
    hub->OpenLinkA();
    EXPECT_EQ(engine::Application::lastOpenedURL(), SdkManager::DefaultLinkA);
    hub->OpenLinkB();
    EXPECT_EQ(engine::Application::lastOpenedURL(), "https://example.org/b");
    hub->OpenLinkC();
    EXPECT_EQ(engine::Application::lastOpenedURL(), SdkManager::DefaultLinkC);
}

TEST_F(SdkManagerTest, TheRewardedVideoRoutinePausesTheMusicAndShowsOnlyWhenItHasStopped) {
    Ref<MusicPlayer> player = MakePlayer();  // with its hub
    Ref<SdkManager> hub = SdkManager::Instance;
    player->PlaySong(0);
    ASSERT_TRUE(player->IsPlaying());

    // Offline: nothing is ready; the music plays on, the routine ends a frame later.
    hub->ShowRewardedVideo();
    // The call returns with the routine still in its first state; the step below lets it finish.
    EXPECT_EQ(hub->get_VideoRoutineState(), SdkManager::VideoRoutineState::Start);
    world.Step();
    EXPECT_EQ(hub->get_VideoRoutineState(), SdkManager::VideoRoutineState::Finished);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(platform::KitLog::CallsOf(platform::Ads::Kit).back().call != "show_rewarded");

    GoOnline();
    std::vector<bool> results;
    // The check inside the callback covers the moment of the result: the music must still be
    // paused then. The callback writes to a local vector, so it is only good for the length of
    // this test.
    platform::Ads::SetRewardedVideoResult(platform::Ads::RewardedResult(hub.get(), [&](bool watched) {
        results.push_back(watched);
        EXPECT_FALSE(player->IsPlaying());
    }));
    hub->ShowRewardedVideo();
    EXPECT_FALSE(player->IsPlaying());  // paused, not stopped: the song stays current
    EXPECT_EQ(player->get_CurrentIndex(), 0);
    // With a video ready, the pause and the show both happen within the call, before any frame has
    // passed. The result follows on the next one.
    EXPECT_EQ(platform::KitLog::CallsOf(platform::Ads::Kit).back().call, "show_rewarded");
    world.Step();
    EXPECT_EQ(hub->get_VideoRoutineState(), SdkManager::VideoRoutineState::Finished);
    // A single true: the result is reported once, not again when the routine ends.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(player->IsPlaying());  // the routine resumes nothing
}

TEST_F(SdkManagerTest, OneHubRunsPerProcessAndStartsTheServicesOnce) {
    Ref<SdkManager> hub = StartHub();
    const std::size_t calls = platform::KitLog::Calls().size();
    world.LoadScene("SdkManagerTest.WithHub");  // a reloaded scene brings a hub of its own
    // Gives the new hub time to reach its Start, where it would call the services a second time if
    // it hadn't been removed.
    world.Steps(2);
    // The first hub has to outlive the change of scene, and it stays the instance instead of being
    // replaced by the newcomer.
    EXPECT_TRUE(hub);
    EXPECT_EQ(SdkManager::Instance, hub);
    EXPECT_EQ(platform::KitLog::Calls().size(), calls);
    EXPECT_EQ(engine::Object::FindObjectsOfType<SdkManager>().size(), 1u);
}

TEST_F(SdkManagerTest, TheDeepLinkSessionWritesItsParametersOrItsError) {
    // Set before the hub starts, because the session is opened in Start.
    StandInSettings::Set(platform::DeepLinks::ParamsSetting, "campaign=spring");
    StartHub();
    // StartHub already ran the frame that opens the session; this one leaves time for the answer
    // to arrive.
    world.Step();
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "Deep link: campaign=spring"));
}

}  // namespace
