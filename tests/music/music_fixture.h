// A scene with the music player for the music tests: a player object with its audio source
// and short built-in clips of known length, a preference store and a data folder of the
// test's own, offline unless a test goes online, and every process-wide music state reset.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "foundation/game_config.h"
#include "music/music_player.h"
#include "music/native/tb_audio_stream_player.h"
#include "music/tb_audio_stream_player_bridge.h"
#include "platform/ios/music_library.h"
#include "services/native/tb_app_controller.h"
#include "services/sdk_manager.h"
#include "support/prefs_store.h"

#include <fstream>
#include <string>
#include <vector>

namespace bwtest {

class MusicTest : public PrefsStoreTest {
protected:
    // Built-in clips sampled at this rate keep long songs small.
    static constexpr int kClipRate = 1000;

    void SetUp() override {
        PrefsStoreTest::SetUp();
        engine::Application::set_logToFile(false);
        engine::Application::set_persistentDataPath((dir.path() / "data").string());
        engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
        ResetMusicState();
        platform::MusicLibrary::set_folder((dir.path() / "no-music").string());
    }
    void TearDown() override {
        ResetMusicState();
        engine::Application::ResetForTesting();
        PrefsStoreTest::TearDown();
    }
    static void ResetMusicState() {
        MusicPlayer::ResetEventsForTesting();
        MusicPlayer::instance = nullptr;
        MusicPlayer::songDataBaseUrl = std::string(SongData::DefaultBaseUrl);
        PersistentSingleton<TBAudioStreamPlayerBridge>::ResetForTesting();
        PersistentSingleton<TBAppController>::ResetForTesting();
        TBAudioStreamPlayer::ResetForTesting();
        platform::MusicLibrary::Reset();
        GameConfig::set_Busy(false);
    }

    void GoOnline() {
        engine::Application::set_internetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    // The player with eight built-in clips of `seconds` each (silent), started by one frame.
    engine::Ref<MusicPlayer> MakePlayer(float seconds = 180.0f) {
        engine::GameObject::Create<SdkManager>("SdkManager");
        auto go = engine::GameObject::Create("MusicPlayer");
        go->AddComponent<engine::AudioSource>()->set_playOnAwake(false);
        auto player = go->AddComponent<MusicPlayer>();
        for (int i = 0; i < 8; ++i)
            player->builtInClips.push_back(engine::AudioClip::Create(
                "song" + std::to_string(i), static_cast<int>(seconds * kClipRate), 1, kClipRate));
        world.Step();
        return player;
    }

    // Counts the raises of each of the player's events.
    struct EventCounts {
        int started = 0, stopped = 0, ended = 0, segments = 0;
    };
    void CountEvents() {
        MusicPlayer::add_SongStarted([this] { ++counts.started; });
        MusicPlayer::add_Stopped([this] { ++counts.stopped; });
        MusicPlayer::add_SongEnded([this] { ++counts.ended; });
        MusicPlayer::add_SegmentsReady([this] { ++counts.segments; });
    }

    // The analytics events written so far, one JSON object a line.
    std::vector<std::string> AnalyticsLines() const {
        std::ifstream in(engine::Application::persistentDataPath() + "/" + SdkManager::AnalyticsFileName);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    engine::testing::World world;
    EventCounts counts;
};

}  // namespace bwtest
