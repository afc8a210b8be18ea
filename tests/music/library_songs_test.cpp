// Songs of the music folder in the player: the scan into the song list, streaming through the
// native player and its bridge, listening time, artwork and failures.
#include "music/music_player.h"

#include "engine/runtime/base64.h"
#include "support/music_files.h"
#include "music/music_fixture.h"
#include "platform/ios/media_player.h"

#include <gtest/gtest.h>

namespace {

using engine::Ref;

// Receives the artwork answer by name, as a song row does.
class ArtworkReceiver : public engine::MonoBehaviour {
    BW_OBJECT(ArtworkReceiver, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<ArtworkReceiver>& t) { t.Add("GetAlbumArtwork", &ArtworkReceiver::GetAlbumArtwork); }
    void GetAlbumArtwork(const std::string& message) { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Steps of 1/8 s keep the mixer's time and the songs' sample counts exact.
constexpr float kStep = 0.125f;

class LibrarySongsTest : public bwtest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        music = dir.path() / "Music";
        bwtest::WriteTaggedFlac(music / "a_song.flac", 10.0f, "Café del Mar", "Ré Artist", "Álbum", "", 300);
        bwtest::WriteText(music / "notes.mp3", "not a sound at all");
        bwtest::WriteTaggedFlac(music / "podcast.flac", 3.0f, "Episode 1", "Talk", "Show", "Podcast");
        bwtest::WriteWav(music / "sub" / "untagged.wav", 6.0f);
        platform::MusicLibrary::set_folder(music.string());
    }

    Ref<MusicPlayer> StartPlayer() {
        auto player = MakePlayer();
        CountEvents();
        auto bridge = TBAudioStreamPlayerBridge::get_Instance();
        bridge->onPlaySucceeded.Add([this](const std::string& text) { successes.push_back(text); });
        bridge->onPlayFailed.Add([this](const std::string& text) { failures.push_back(text); });
        world.Steps(3, kStep);  // the library songs, one per frame
        return player;
    }
    void StepUntil(const std::function<bool()>& done, int frames = 200) {
        for (int i = 0; i < frames && !done(); ++i) world.Step(kStep);
    }

    std::filesystem::path music;
    std::vector<std::string> successes;
    std::vector<std::string> failures;
};

TEST_F(LibrarySongsTest, TheFolderListsItsPlayableSongsAfterTheBuiltInOnesInPathOrderOnePerFrame) {
    auto player = MakePlayer();
    ASSERT_EQ(player->get_Songs().size(), 9u);  // the first one in the player's first frame
    EXPECT_FALSE(player->get_IsLibraryLoaded());
    world.Step();
    ASSERT_EQ(player->get_Songs().size(), 10u);
    world.Step();
    EXPECT_TRUE(player->get_IsLibraryLoaded());
    ASSERT_EQ(player->get_Songs().size(), 10u);

    const SongRecord& tagged = *player->get_Songs()[8];
    EXPECT_EQ(tagged.get_Title(), "Café del Mar");
    EXPECT_EQ(tagged.get_Artist(), "Ré Artist");
    EXPECT_EQ(tagged.get_Album(), "Álbum");
    EXPECT_FLOAT_EQ(tagged.get_Duration(), 10000.0f);
    const SongRecord& untagged = *player->get_Songs()[9];
    EXPECT_EQ(untagged.get_Title(), "untagged");
    EXPECT_FLOAT_EQ(untagged.get_Duration(), 6000.0f);

    // The same ids in a later scan; the podcast is one.
    std::vector<platform::LibraryItem> items;
    std::string error;
    ASSERT_TRUE(platform::MusicLibrary::QueryItems(items, error));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].assetUrl, tagged.get_Url());
    EXPECT_EQ(items[3].assetUrl, untagged.get_Url());
    auto bridge = TBAudioStreamPlayerBridge::get_Instance();
    EXPECT_TRUE(bridge->_getIsPodcast(items[2].assetUrl));
    EXPECT_FALSE(bridge->_getIsPodcast(items[0].assetUrl));
    EXPECT_FALSE(items[1].exportable);  // the text named .mp3
}

TEST_F(LibrarySongsTest, ALibrarySongStartsOnlyWhenFullyLoadedAndAnnouncesItOnceAcrossAnApplicationPause) {
    auto player = StartPlayer();
    platform::MediaItem::HoldLoadingAt(9.85);  // 0.15 s short of the song: not loaded yet
    player->PlaySong(8);
    EXPECT_FLOAT_EQ(player->GetLengthMs(), 10000.0f);  // known at once
    world.Steps(10, kStep);
    EXPECT_TRUE(successes.empty());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(counts.started, 0);

    world.Pause();
    world.Resume();
    platform::MediaItem::HoldLoadingAt(9.95);  // within 0.1 s: counts as loaded
    world.Steps(2, kStep);
    ASSERT_EQ(successes, std::vector<std::string>{"Success"});
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(counts.started, 1);

    world.Pause();
    EXPECT_FALSE(player->IsPlaying());
    world.Resume();
    world.Steps(3, kStep);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(successes.size(), 1u);  // a resume is no new start

    // Music the game paused stays paused when the application comes back.
    player->Pause();
    world.Pause();
    world.Resume();
    world.Steps(3, kStep);
    EXPECT_FALSE(player->IsPlaying());
    player->Resume();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(counts.started, 1);
}

TEST_F(LibrarySongsTest, LeavingALibrarySongReportsItsWholeSecondsRoundedHalfToEven) {
    auto player = StartPlayer();
    struct Case {
        int steps;  // of 1/8 s after the start
        const char* reported;
    } cases[] = {{20, "Café del Mar|2"}, {28, "Café del Mar|4"}};
    for (const Case& c : cases) {
        player->PlaySong(8);
        StepUntil([&] { return player->IsPlaying(); });
        ASSERT_TRUE(player->IsPlaying());
        world.Steps(c.steps, kStep);
        EXPECT_FLOAT_EQ(player->GetTimeMs(), c.steps * 125.0f);
        player->PlaySong(0);  // leaves the library song
        const std::string last = AnalyticsLines().empty() ? "" : AnalyticsLines()[AnalyticsLines().size() - 2];
        EXPECT_NE(last.find(c.reported), std::string::npos) << last;
    }
    // Leaving a built-in song reports nothing.
    const std::size_t before = AnalyticsLines().size();
    player->PlaySong(1);
    ASSERT_EQ(AnalyticsLines().size(), before + 1);  // the new song's start only
    EXPECT_EQ(AnalyticsLines().back().find(SongData::ListeningTimeEvent), std::string::npos);
}

TEST_F(LibrarySongsTest, AResumedLibrarySongStillEndsAndTheNextSongPlays) {
    auto player = StartPlayer();
    player->PlaySong(9);  // six seconds
    StepUntil([&] { return player->IsPlaying(); });
    world.Steps(16, kStep);
    player->Pause();
    world.Steps(80, kStep);
    EXPECT_EQ(counts.ended, 0);
    player->Resume();
    world.Steps(31, kStep);
    EXPECT_EQ(counts.ended, 0);
    world.Steps(2, kStep);
    EXPECT_EQ(counts.ended, 1);
    EXPECT_EQ(player->get_CurrentIndex(), 0);  // after the last song, the first
}

TEST_F(LibrarySongsTest, AnUnknownIdFailsStopsThePlayerAndNothingStartsLater) {
    auto player = StartPlayer();
    player->songs.push_back(std::make_shared<SongRecord>("music-library://item?id=999", "Gone", "Nobody", "", "5000", "",
                                                         nullptr, std::nullopt));
    player->PlaySong(10);
    world.Steps(2, kStep);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("999"), std::string::npos);
    EXPECT_TRUE(successes.empty());
    EXPECT_EQ(counts.stopped, 1);
    EXPECT_EQ(player->get_CurrentIndex(), -1);
    world.Steps(80, kStep);  // past the song's length: no end wait jumps to a song
    EXPECT_EQ(player->get_CurrentIndex(), -1);
    EXPECT_EQ(counts.ended, 0);
}

TEST_F(LibrarySongsTest, ArtworkComesAtTheCoversSizeAsABase64Jpeg) {
    auto player = StartPlayer();
    auto receiver = engine::GameObject::Create<ArtworkReceiver>("Row 8")->GetComponent<ArtworkReceiver>();
    auto bridge = TBAudioStreamPlayerBridge::get_Instance();
    bridge->_getAlbumArtByURL(player->get_Songs()[8]->get_Url(), "Row 8");
    bridge->_getAlbumArtByURL(player->get_Songs()[9]->get_Url(), "Row 8");  // no cover: no answer
    bridge->_getAlbumArtByURL("music-library://item", "Row 8");             // no id: no answer
    world.Step();
    ASSERT_EQ(receiver->messages.size(), 1u);
    const std::string& message = receiver->messages[0];
    ASSERT_EQ(message.rfind("300|||300|||", 0), 0u);
    auto jpeg = engine::Base64Decode(message.substr(12));
    ASSERT_GE(jpeg.size(), 2u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    engine::Texture2D decoded(2, 2);
    ASSERT_TRUE(decoded.LoadImage(jpeg));
    EXPECT_EQ(decoded.width(), 300);
    EXPECT_EQ(decoded.height(), 300);
}

}  // namespace
