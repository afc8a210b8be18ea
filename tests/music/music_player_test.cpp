/*
 * Drives the player through its built-in songs: the first list, starting and stopping, the end of
 * a song and the wrap to the first, pausing, the music switch, a memory warning and a second
 * instance. Time moves by stepping the fixture's world, so minutes of playback need no real wait.
 * The event counts are never set back within a test, so later expectations are totals since
 * CountEvents. The fixture is offline and its library folder gives no songs, which leaves the list
 * at indices 0 to 7.
 */
#include "music/music_player.h"

#include "engine/graphics/texture2d.h"
#include "gameplay/stage_controller.h"
#include "music/built_in_songs.h"
#include "music/song_data_protocol.h"
#include "music/music_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Ref;

class MusicPlayerTest : public bwtest::MusicTest {};

TEST_F(MusicPlayerTest, TheListStartsWithTheEightBuiltInSongsOfTheTable) {
    auto player = MakePlayer();
    ASSERT_EQ(player->get_Songs().size(), 8u);
    // MakePlayer has already run one frame; with no library song to append, that frame is enough
    // to finish the scan.
    EXPECT_TRUE(player->get_IsLibraryLoaded());
    // Written out by index instead of read from the table, so a row that moves or changes category
    // there fails here.
    const char* categories[] = {BuiltInSongs::CategoryA, BuiltInSongs::CategoryB, BuiltInSongs::CategoryC,
                                BuiltInSongs::CategoryB, BuiltInSongs::CategoryC, BuiltInSongs::CategoryD,
                                BuiltInSongs::CategoryA, BuiltInSongs::CategoryA};
    for (std::size_t i = 0; i < 8; ++i) {
        const SongRecord& song = *player->get_Songs()[i];
        const BuiltInSongs::Song& row = BuiltInSongs::All[i];
        // The built-in songs share one marker as their URL, so the index tells them apart, not the
        // URL.
        EXPECT_EQ(song.get_Url(), SongData::BuiltInMarker);
        EXPECT_EQ(song.get_Title(), row.title);
        EXPECT_EQ(song.get_Duration(), static_cast<float>(BuiltInSongs::DurationMs(row)));
        EXPECT_EQ(song.category, categories[i]) << i;
        EXPECT_FALSE(song.segments.has_value());
        EXPECT_EQ(song.get_Album(), i < 3 ? BuiltInSongs::FirstAlbum : BuiltInSongs::SecondAlbum);
    }
    // No song plays by itself on a first launch (the tutorial is active).
    EXPECT_EQ(player->get_CurrentIndex(), -1);
}

TEST_F(MusicPlayerTest, ABuiltInSongStartsAtOnceAndChoosingItAgainStopsIt) {
    auto player = MakePlayer();
    auto stage = engine::GameObject::Create<StageController>("Stage")->GetComponent<StageController>();
    CountEvents();

    // The indices just outside 0 to 7 are ignored: nothing is chosen and neither event is raised.
    player->PlaySong(-1);
    player->PlaySong(8);
    EXPECT_EQ(player->get_CurrentIndex(), -1);
    EXPECT_EQ(counts.started + counts.segments, 0);

    player->PlaySong(2);
    EXPECT_EQ(counts.started, 1);
    EXPECT_EQ(counts.segments, 1);  // offline, no file: ready at once, with no segments
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(player->IsBuiltInSong());
    EXPECT_EQ(player->get_CurrentSong(), player->get_Songs()[2]);
    // Thirty default frames are about half a second; the tolerance of 20 ms is little more than
    // one frame.
    world.Steps(30);
    EXPECT_NEAR(player->GetTimeMs(), 500.0f, 20.0f);
    EXPECT_FLOAT_EQ(player->GetLengthMs(), 180000.0f);

    player->PlaySong(2);
    EXPECT_EQ(counts.stopped, 1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->get_CurrentIndex(), -1);
    // Choosing the playing song again also sends the stage back to its neutral key, which is why a
    // stage is created above.
    EXPECT_TRUE(stage->get_TransitionRunning());
    EXPECT_EQ(stage->get_TargetKey(), StageController::NeutralKey);

    player->PlaySong(2);  // again: starts anew
    EXPECT_EQ(counts.started, 2);
    EXPECT_TRUE(player->IsPlaying());
    // Built-in songs report no listening time.
    for (const std::string& line : AnalyticsLines()) EXPECT_EQ(line.find(SongData::ListeningTimeEvent), std::string::npos);
}

TEST_F(MusicPlayerTest, ASongEndsAfterItsLengthAndTheNextOnePlaysWrappingToTheFirst) {
    auto player = MakePlayer(180.0f);
    CountEvents();
    player->PlaySong(6);
    // Stops one step of 0.1 s short of the end; the two steps after it cross 180 s. Starting at
    // index 6 reaches both cases: 6 to 7, then 7 to 0.
    world.RunFor(179.9f, 0.1f);
    EXPECT_EQ(counts.ended, 0);
    world.RunFor(0.2f, 0.1f);
    EXPECT_EQ(counts.ended, 1);
    EXPECT_EQ(player->get_CurrentIndex(), 7);
    EXPECT_TRUE(player->IsPlaying());
    world.RunFor(180.1f, 0.1f);
    EXPECT_EQ(counts.ended, 2);
    EXPECT_EQ(player->get_CurrentIndex(), 0);
    EXPECT_EQ(counts.started, 3);
}

TEST_F(MusicPlayerTest, PausingAndResumingWaitsForTheTimeLeft) {
    auto player = MakePlayer(180.0f);
    CountEvents();
    player->PlaySong(0);
    world.RunFor(60.0f, 0.25f);
    player->Pause();
    EXPECT_FALSE(player->IsPlaying());
    // Longer than the whole song, so an end wait that kept counting during the pause would show.
    world.RunFor(500.0f, 1.0f);  // paused: the song never ends
    EXPECT_EQ(counts.ended, 0);
    player->Resume();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->GetTimeMs(), 60000.0f, 300.0f);
    // 60 + 119.5 = 179.5 s played, still short of 180; one more second passes the end.
    world.RunFor(119.5f, 0.25f);
    EXPECT_EQ(counts.ended, 0);
    world.RunFor(1.0f, 0.25f);
    EXPECT_EQ(counts.ended, 1);
    EXPECT_EQ(player->get_CurrentIndex(), 1);
}

TEST_F(MusicPlayerTest, TheMusicSwitchStopsThePlayerAndNeverStartsASongByItself) {
    auto player = MakePlayer();
    CountEvents();
    GameConfig::set_MusicOn(1);
    EXPECT_EQ(player->get_CurrentIndex(), -1);
    player->PlaySong(1);
    GameConfig::set_MusicOn(0);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(counts.stopped, 1);
    EXPECT_EQ(GameConfig::get_MusicOn(), 0);
}

TEST_F(MusicPlayerTest, AMemoryWarningDropsOnlyLibraryArtworkAndOnlyWhenMemoryIsLow) {
    auto player = MakePlayer();
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    player->songs.push_back(std::make_shared<SongRecord>("music-library://item?id=1", "A", "B", "C", "1000", "",
                                                         texture, std::nullopt));
    // Song 0 gets the same artwork, so the warning must tell the two records apart by their kind
    // and not by what they hold.
    player->get_Songs()[0]->artwork = player->get_Songs()[8]->artwork;
    ASSERT_TRUE(player->get_Songs()[8]->artwork);

    TBAppController::get_Instance()->applicationDidReceiveMemoryWarning("memory warning");
    // The warning itself sets the low-memory flag first.
    EXPECT_TRUE(GameConfig::get_Busy());
    EXPECT_FALSE(player->get_Songs()[8]->artwork);
    EXPECT_TRUE(player->get_Songs()[0]->artwork);
}

TEST_F(MusicPlayerTest, ASecondPlayerIsRemovedAndTheFirstStays) {
    auto player = MakePlayer();
    auto second = engine::GameObject::Create<MusicPlayer>("Another");
    EXPECT_EQ(MusicPlayer::instance, player);
    // The object stays and only its player component is gone, with no frame needed in between.
    EXPECT_FALSE(second->GetComponent<MusicPlayer>());
}

}  // namespace
