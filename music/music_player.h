// MusicPlayer: the game's one music player, a scene component that owns the song list and
// plays one song at a time. The list holds the eight built-in songs (music/built_in_songs.h,
// played as clips through the audio source of the player's own game object), then the songs
// of the music folder (played by URL through the native stream player).
//
//     MusicPlayer::add_SongStarted({this, &Stage::OnSongStarted});
//     MusicPlayer::instance->PlaySong(2);         // a built-in song: SongStarted at once
//     MusicPlayer::instance->IsPlaying();         // true
//     MusicPlayer::instance->GetTimeMs();         // position in ms
//     MusicPlayer::instance->PlaySong(2);         // the playing song again: stops (Stopped)
//
// What callers rely on:
// - PlaySong(index) with an index outside the list does nothing. Choosing the playing song
//   stops it (Stopped) and tells the stage. Otherwise the song becomes current, its segments
//   come from memory, from its segment file, or (online) from the song-data service; then
//   SegmentsReady is raised exactly once for that play (after the download when there is one,
//   whatever its outcome), and the song starts. A built-in song raises SongStarted at once, a
//   library song when the stream player reports that playback began.
// - Leaving a library song (choosing another) reports its title and whole seconds played to
//   analytics; built-in songs report nothing.
// - When a song's time runs out, SongEnded is raised and the next index plays, after the last
//   one index 0. Pause stops that wait; Resume starts it again for the time left, for built-in
//   and library songs alike.
// - A stream that fails to play logs its text, ends the current song and raises Stopped.
// - When the music folder's scan ends, library songs take their saved categories; online, the
//   others are looked up in batches of ten (25 songs: 10, 10 and 5) and their files written.
// - The start's song: once the music folder's scan ends, the first song plays when the music
//   is on, unless the tutorial runs; then it is held back until PlayHeldBackSong, which the
//   tutorial's end calls. A song already playing then (one chosen during the tutorial) plays
//   on, and the start's song is forgotten.
// - Events without subscribers are not raised; handlers may add and remove during a raise.
// - Times are milliseconds (floats); the song-end wait is in seconds of game time.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"
#include "music/song_data_protocol.h"
#include "music/song_record.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Sprite;
}  // namespace engine

class TBAppController;
class TBAudioStreamPlayerBridge;

class MusicPlayer : public engine::MonoBehaviour {
    BW_OBJECT(MusicPlayer, engine::MonoBehaviour)
public:
    using PlayerEvent = engine::Delegate<void()>;
    using SongListEvent = engine::Delegate<void()>;

    // Library songs without a category file are looked up this many at a time.
    static constexpr std::size_t CategoryBatchSize = 10;

    static inline engine::Ref<MusicPlayer> instance;
    // The song-data service's base address; every song-data address and the category lookup
    // address follow it (the app's --song-data sets it).
    static inline std::string songDataBaseUrl{SongData::DefaultBaseUrl};

    static void add_SongStarted(PlayerEvent h) { SongStarted.Add(std::move(h)); }
    static void remove_SongStarted(const PlayerEvent& h) { SongStarted.Remove(h); }
    static void add_Stopped(PlayerEvent h) { Stopped.Add(std::move(h)); }
    static void remove_Stopped(const PlayerEvent& h) { Stopped.Remove(h); }
    static void add_SongEnded(PlayerEvent h) { SongEnded.Add(std::move(h)); }
    static void remove_SongEnded(const PlayerEvent& h) { SongEnded.Remove(h); }
    static void add_SegmentsReady(PlayerEvent h) { SegmentsReady.Add(std::move(h)); }
    static void remove_SegmentsReady(const PlayerEvent& h) { SegmentsReady.Remove(h); }
    static void add_SongListReset(SongListEvent h) { SongListReset.Add(std::move(h)); }
    static void remove_SongListReset(const SongListEvent& h) { SongListReset.Remove(h); }
    static void add_LibraryLoaded(SongListEvent h) { LibraryLoaded.Add(std::move(h)); }
    static void remove_LibraryLoaded(const SongListEvent& h) { LibraryLoaded.Remove(h); }
    static void add_LibraryLoadFailed(SongListEvent h) { LibraryLoadFailed.Add(std::move(h)); }
    static void remove_LibraryLoadFailed(const SongListEvent& h) { LibraryLoadFailed.Remove(h); }

    static void Methods(engine::MethodTable<MusicPlayer>& t) {
        t.Add("PlaySong", &MusicPlayer::PlaySong);
        t.Add("Stop", &MusicPlayer::Stop);
        t.Add("Pause", &MusicPlayer::Pause);
        t.Add("Resume", &MusicPlayer::Resume);
        t.Add("LoadBuiltInSongs", &MusicPlayer::LoadBuiltInSongs);
        t.Add("RetryLoadBuiltInSongs", &MusicPlayer::RetryLoadBuiltInSongs);
    }

    // Set by the scene: the clips and artwork of the built-in songs, by song index. The number
    // of clips is also how many leading songs count as built-in.
    std::vector<std::shared_ptr<engine::AudioClip>> builtInClips;
    bool autoPlayPending = true;
    std::vector<std::shared_ptr<engine::Sprite>> builtInArtwork;
    std::vector<std::shared_ptr<SongRecord>> songs;
    int currentIndex = -1;
    engine::CoroutineHandle libraryScan;
    engine::CoroutineHandle songEndWait;
    engine::CoroutineHandle segmentDownload;
    bool libraryLoaded = false;
    int builtInRetriesLeft = 3;
    std::string categoryText;
    std::array<std::string, 8> builtInCategories;

    MusicPlayer();
    MusicPlayer(const MusicPlayer& other);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void PlaySong(int index);
    // The start's song, when it is still held back: see above.
    void PlayHeldBackSong();
    void Stop();
    void Pause();
    void Resume();
    bool IsPlaying();
    bool IsBuiltInSong() const;
    float GetTimeMs();
    float GetLengthMs();
    std::shared_ptr<SongRecord> get_CurrentSong() const;
    const std::vector<std::shared_ptr<SongRecord>>& get_Songs() const { return songs; }
    int get_CurrentIndex() const { return currentIndex; }
    bool get_IsLibraryLoaded() const { return libraryLoaded; }
    // Clears the list, adds the built-in songs and starts a new scan of the music folder.
    void LoadBuiltInSongs();
    // At most three times: LoadBuiltInSongs.
    void RetryLoadBuiltInSongs();
    // Fetches the song's segments from the song-data service into song->segments, saves them
    // when there are any, and raises SegmentsReady at the end whatever happened.
    static engine::Coroutine DownloadSongSegments(std::shared_ptr<SongRecord> song);

    // The memory warning: with the low-memory flag set, library songs lose their artwork.
    void ReleaseLibraryArtwork(const std::string& message);

    // Internal steps, public for the tests.
    void StartPlayback();
    void PlayCurrent();
    void StopAudio();
    engine::Coroutine WaitForSongEnd(float seconds);
    engine::Coroutine LoadLibrarySongs();
    void OnLibraryLoaded();
    void OnStreamPlaySucceeded(const std::string& message);
    void OnStreamPlayFailed(const std::string& message);

    // The [from, to) ranges of `count` songs looked up together.
    static std::vector<std::pair<std::size_t, std::size_t>> CategoryBatches(std::size_t count);
    // The address of a song's segment request.
    static std::string SegmentRequestUrl(const SongRecord& song);
    // Appends the segments of a reply text to `segments`: the block between the markers, one
    // segment a line. Returns false with `error` set when the reply is malformed (no block, a
    // short line, a field that is not a number); what parsed before that stays appended.
    static bool ParseSegmentReply(const std::string& reply, std::vector<SongSegment>& segments, std::string& error);

    // The built-in songs' clips (opened, decoded on first play) and covers from the
    // resources, in the table's order; a missing one is logged and left null.
    static std::vector<std::shared_ptr<engine::AudioClip>> LoadShippedClips();
    static std::vector<std::shared_ptr<engine::Sprite>> LoadShippedArtwork();

    // Drops every handler of the static events (tests that start a fresh engine).
    static void ResetEventsForTesting();
    // Handlers of Stopped now (a component that goes away must have removed its own).
    static int CountStoppedHandlers() { return Stopped.count(); }

private:
    engine::Ref<engine::AudioSource> Source() const;
    engine::Ref<TBAudioStreamPlayerBridge> bridge_;
    engine::Ref<TBAppController> appController_;
    void StartSongEndWait();

    static inline EventOf<PlayerEvent> SongStarted;
    static inline EventOf<PlayerEvent> Stopped;
    static inline EventOf<PlayerEvent> SongEnded;
    static inline EventOf<PlayerEvent> SegmentsReady;
    static inline EventOf<SongListEvent> SongListReset;
    static inline EventOf<SongListEvent> LibraryLoaded;
    static inline EventOf<SongListEvent> LibraryLoadFailed;
};
