// The video ad manager with the video network stand-in: zones by key, what a play shows, the
// reward total, the music around a video and the app id kept out of logs and records.
#include "services/ad_colony_ad_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/application.h"
#include "engine/testing/world.h"
#include "platform/kits/kit_log.h"
#include "support/kit_stand_ins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::Ref;
using platform::KitLog;
using platform::StandInSettings;
using platform::VideoAds;

// Runs the video ad manager against a kit that records its calls, then checks those records, the
// log, the reward total and the music. Settings are written in SetUp, ahead of the first
// get_Instance, which makes the manager with its zone registered from them. A play starts at one
// frame and finishes at a later one, so the tests step the world between a play and its checks
// unless the play is refused at once. The id here is distinctive text that the first test searches
// the log and the record file for.
constexpr const char* SecretAppId = "app-5f1c0ffee";

// Resets the shared kit state on both sides of a test, so recorded calls and settings do not carry
// over.
class AdColonyAdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bwtest::ResetKitStandIns();
        VideoAds::Reset();
        StandInSettings::Set(AdColonyAdManager::AppIdSetting, SecretAppId);
        StandInSettings::Set(AdColonyAdManager::ZoneIdSetting, "vz-reward");
    }
    void TearDown() override {
        VideoAds::Reset();
        bwtest::ResetKitStandIns();
    }
    // The scene's music object with its source playing (or not).
    Ref<engine::AudioSource> Music(bool playing) {
        // The manager is not handed this source, so the object's name is what ties them together.
        auto go = engine::GameObject::Create<engine::AudioSource>(AdColonyAdManager::MusicObjectName);
        Ref<engine::AudioSource> source = go->GetComponent<engine::AudioSource>();
        // 44100 * 60 samples at 44100 a second last 60 seconds, so the song cannot end by itself
        // within a few frames.
        source->set_clip(engine::AudioClip::Create("song", 44100 * 60, 1, 44100));
        if (playing) source->Play();
        return source;
    }
    // Renders the show and offer calls as name, popup flag and result, for instance "show_rewarded
    // yes shown"; a missing popup flag becomes "-" and a missing result leaves the end empty.
    std::vector<std::string> Shows() const {
        std::vector<std::string> out;
        for (const platform::KitCall& c : KitLog::CallsOf(VideoAds::Kit))
            if (c.call.find("show") != std::string::npos || c.call.find("offer") != std::string::npos)
                out.push_back(c.call + " " + c.Field("post_popup").value_or("-") + " " + c.Field("result").value_or(""));
        return out;
    }
    engine::testing::World world;
};

TEST_F(AdColonyAdManagerTest, TheFirstUseMakesAConfiguredManagerWithItsRewardedZone) {
    Ref<AdColonyAdManager> manager = AdColonyAdManager::get_Instance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->gameObject()->name(), AdColonyAdManager::NewObjectName);
    EXPECT_EQ(AdColonyAdManager::get_Instance(), manager);
    // The one zone key is found in three spellings here and below, so the lookup ignores case.
    EXPECT_TRUE(AdColonyAdManager::HasZone("REWARD"));
    EXPECT_EQ(AdColonyAdManager::GetZoneId("Reward"), "vz-reward");
    EXPECT_EQ(AdColonyAdManager::GetZoneInfo("reward")->Kind, AdColonyAdManager::RewardedZone);
    EXPECT_TRUE(AdColonyAdManager::IsZoneReady("reward"));
    EXPECT_FALSE(AdColonyAdManager::IsZoneReady("unknown"));
    EXPECT_EQ(AdColonyAdManager::GetZoneId("unknown"), "");

    AdColonyAdManager::AddZone("REWARD", "other", AdColonyAdManager::PlainZone);  // the first stays
    EXPECT_EQ(AdColonyAdManager::GetZoneId("reward"), "vz-reward");
    EXPECT_TRUE(world.Logged(engine::LogType::Warning, "registered already"));
    AdColonyAdManager::AddZone("Odd", "vz-odd", 3);
    EXPECT_FALSE(AdColonyAdManager::IsZoneReady("odd"));
    EXPECT_EQ(AdColonyAdManager::GetZoneIds(), (std::vector<std::string>{"vz-reward", "vz-odd"}));
    EXPECT_TRUE(AdColonyAdManager::RemoveZone("ODD"));
    EXPECT_FALSE(AdColonyAdManager::RemoveZone("odd"));

    // Without the setting the zone is the game's own, named in the registration's line.
    AdColonyAdManager::ClearZones();
    // The zones were cleared first because a key that exists keeps its first zone, as the repeated
    // REWARD above shows.
    StandInSettings::Set(AdColonyAdManager::ZoneIdSetting, std::nullopt);
    manager->RegisterZones();
    EXPECT_EQ(AdColonyAdManager::GetZoneId("reward"), AdColonyAdManager::DefaultZoneId);
    EXPECT_TRUE(world.Logged(engine::LogType::Warning,
                             std::string("zone key reward registered for zone ") + AdColonyAdManager::DefaultZoneId));

    // The app id: "set" in the records, nowhere in the log or the data folder's record file.
    EXPECT_EQ(KitLog::CallsOf(VideoAds::Kit).front().Field("app_id"), "set");
    for (const engine::LogType type : {engine::LogType::Log, engine::LogType::Warning, engine::LogType::Error})
        EXPECT_FALSE(world.Logged(type, SecretAppId));
    std::ifstream in(std::filesystem::path(engine::Application::persistentDataPath()) / "video_ads.jsonl");
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(SecretAppId), std::string::npos);
}

TEST_F(AdColonyAdManagerTest, RewardedZonesShowOrOfferAndTheRewardIsCounted) {
    AdColonyAdManager::get_Instance();
    AdColonyAdManager::PlayVideoForZone("Reward", false, true);
    world.Steps(3);
    // The second argument turns the show into an offer, and the third is the popup flag recorded
    // as yes or no.
    AdColonyAdManager::PlayVideoForZone("reward", true, false);
    world.Steps(3);
    EXPECT_EQ(Shows(), (std::vector<std::string>{"show_rewarded yes shown", "offer_rewarded no shown"}));
    EXPECT_EQ(AdColonyAdManager::get_RewardTotal(), 2 * VideoAds::DefaultAmount);

    // A skipped video is still recorded as shown, which makes three entries by the end, but it
    // adds no reward.
    StandInSettings::Set(VideoAds::ResultSetting, "skip");
    AdColonyAdManager::PlayVideoForZone("reward", false, false);
    world.Steps(3);
    EXPECT_EQ(AdColonyAdManager::get_RewardTotal(), 2 * VideoAds::DefaultAmount);
    EXPECT_TRUE(world.Logged(engine::LogType::Warning, "not watched to the end"));

    StandInSettings::Set(VideoAds::AvailableSetting, "no");
    // Refused before the kit is asked to show, so no frame is needed and the list stays at three.
    AdColonyAdManager::PlayVideoForZone("reward", false, false);
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "is not ready"));
    EXPECT_EQ(Shows().size(), 3u);
}

TEST_F(AdColonyAdManagerTest, OnlyMusicThePauseFoundPlayingResumesAndOncePerVideo) {
    Ref<engine::AudioSource> music = Music(true);
    AdColonyAdManager::get_Instance();
    AdColonyAdManager::PlayVideoForZone("reward", false, false);
    world.Step();  // started
    EXPECT_FALSE(music->isPlaying());
    world.Step();  // both finishes
    EXPECT_TRUE(music->isPlaying());

    // Music the player stopped stays stopped, both finish callbacks notwithstanding.
    music->Stop();
    // The pause finds nothing playing this time, so neither finish may start the source.
    AdColonyAdManager::PlayVideoForZone("reward", false, false);
    world.Steps(3);
    EXPECT_FALSE(music->isPlaying());
}

}  // namespace
