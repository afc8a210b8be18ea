/*
 * Keeps the song list and moves playback from one song to the next. LoadBuiltInSongs fills the
 * list from the table and starts a scan that appends library songs; the scan's end raises
 * LibraryLoaded, which assigns categories and may start the first song. PlaySong sets
 * currentIndex, settles the segments and calls StartPlayback, whose timed wait later calls
 * PlaySong for the next index. currentIndex decides which output is asked: the audio source for a
 * built-in song, otherwise the native stream bridge, even when no song is current. It must
 * therefore be set before any call that plays, stops or reads times.
 */
#include "music/music_player.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture2d.h"
#include "engine/resources/resources.h"
#include "engine/log/log.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/rounding.h"
#include "engine/runtime/text.h"
#include "engine/web/www.h"
#include "foundation/file_store.h"
#include "foundation/game_config.h"
#include "foundation/scene_util.h"
#include "gameplay/item_wheel.h"
#include "gameplay/stage_controller.h"
#include "music/built_in_songs.h"
#include "music/online/online_song_list_manager.h"
#include "music/tb_audio_stream_player_bridge.h"
#include "platform/ios/music_library.h"
#include "screens/song_list_dialog.h"
#include "services/native/tb_app_controller.h"
#include "services/sdk_manager.h"

#include <algorithm>
#include <exception>

namespace {

constexpr const char* kStreamFailurePrefix = "Stream did not play: ";
constexpr const char* kLibraryItemPrefix = "Library song: ";

std::string SongName(const SongRecord& song) {
    return song.get_Title() + std::string(SongData::TitleArtistSeparator) + song.get_Artist();
}

// Without an SdkManager the event is dropped, so playback works in scenes that have no analytics.
void LogAnalytics(std::string_view event, std::string_view key, const std::string& value) {
    if (SdkManager::Instance) SdkManager::Instance->LogEvent(std::string(event), {{std::string(key), value}});
}

}  // namespace

MusicPlayer::MusicPlayer() {
    // Each player holds its own copy of the category texts, and LoadBuiltInSongs reads that copy
    // rather than the table.
    auto categories = BuiltInSongs::Categories();
    for (std::size_t i = 0; i < categories.size(); ++i) builtInCategories[i] = categories[i];
}

// Copies only the set-up fields. The song list, currentIndex, libraryLoaded, the coroutine handles
// and the two references taken in OnEnable start at their defaults, so a copy never stops the
// original's coroutines or removes its handlers.
MusicPlayer::MusicPlayer(const MusicPlayer& other)
    : MonoBehaviour(other),
      builtInClips(other.builtInClips),
      autoPlayPending(other.autoPlayPending),
      builtInArtwork(other.builtInArtwork),
      builtInRetriesLeft(other.builtInRetriesLeft),
      builtInCategories(other.builtInCategories) {}

// The events are static and outlive any one player, so handlers of an earlier engine would
// otherwise still be called.
void MusicPlayer::ResetEventsForTesting() {
    SongStarted.Clear();
    Stopped.Clear();
    SongEnded.Clear();
    SegmentsReady.Clear();
    SongListReset.Clear();
    LibraryLoaded.Clear();
    LibraryLoadFailed.Clear();
}

std::vector<std::shared_ptr<engine::AudioClip>> MusicPlayer::LoadShippedClips() {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (const BuiltInSongs::Song& s : BuiltInSongs::All) {
        auto file = engine::Resources::FindFile(std::string(BuiltInSongs::SongFolder) + "/" + s.file, {".flac"});
        if (!file) engine::Debug::LogError(std::string("MusicPlayer: the built-in song ") + s.file + " is missing");
        // A missing clip still takes its place as null. PlaySong picks clips by song index, so
        // leaving one out would shift the clips of the songs after it.
        clips.push_back(file ? engine::AudioClip::OpenFile(*file) : nullptr);
    }
    return clips;
}

std::vector<std::shared_ptr<engine::Sprite>> MusicPlayer::LoadShippedArtwork() {
    std::vector<std::shared_ptr<engine::Sprite>> artwork;
    for (const BuiltInSongs::Song& s : BuiltInSongs::All) {
        auto texture = engine::Texture2D::LoadResource(std::string(BuiltInSongs::CoverFolder) + "/" + s.file);
        if (!texture) engine::Debug::LogError(std::string("MusicPlayer: the cover of ") + s.file + " is missing");
        // The sprite covers the whole texture with its pivot in the centre. As with the clips, a
        // null keeps the later covers at their song's index.
        artwork.push_back(texture ? engine::Sprite::Create(texture,
                                                           engine::Rect(0.0f, 0.0f, static_cast<float>(texture->width()),
                                                                        static_cast<float>(texture->height())),
                                                           engine::Vector2(0.5f, 0.5f))
                                  : nullptr);
    }
    return artwork;
}

// ---- lifecycle --------------------------------------------------------------------------------

void MusicPlayer::Awake() {
    // The first player keeps the instance. The return must follow the destruction directly: going
    // on would touch a destroyed object and put it in the place of the working one.
    if (instance && instance != this) {
        SceneUtil::Log("MusicPlayer: a second player on " + gameObject()->name() + " is removed");
        engine::Object::DestroyImmediate(engine::Ref<engine::Object>(this));
        return;
    }
    instance = this;
    songs.clear();
}

void MusicPlayer::Start() {
    if (ItemWheel::Instance) ItemWheel::Instance->Init();
    LoadBuiltInSongs();
}

void MusicPlayer::OnEnable() {
    // The bridge and the app controller are remembered so that OnDisable removes the handlers from
    // these same objects. LibraryLoaded is static, so its handler must also go before this player
    // does.
    bridge_ = TBAudioStreamPlayerBridge::get_Instance();
    if (bridge_) {
        bridge_->onPlaySucceeded.Add({this, &MusicPlayer::OnStreamPlaySucceeded});
        bridge_->onPlayFailed.Add({this, &MusicPlayer::OnStreamPlayFailed});
    }
    LibraryLoaded.Add({this, &MusicPlayer::OnLibraryLoaded});
    appController_ = TBAppController::get_Instance();
    if (appController_) appController_->MemoryWarningCallback.Add({this, &MusicPlayer::ReleaseLibraryArtwork});
}

// Removes the handlers from the objects they were added to (which may be gone at quit).
void MusicPlayer::OnDisable() {
    if (bridge_) {
        bridge_->onPlaySucceeded.Remove({this, &MusicPlayer::OnStreamPlaySucceeded});
        bridge_->onPlayFailed.Remove({this, &MusicPlayer::OnStreamPlayFailed});
    }
    LibraryLoaded.Remove({this, &MusicPlayer::OnLibraryLoaded});
    if (appController_) appController_->MemoryWarningCallback.Remove({this, &MusicPlayer::ReleaseLibraryArtwork});
}

// ---- the song list ----------------------------------------------------------------------------

void MusicPlayer::LoadBuiltInSongs() {
    // Raised before the list is cleared, so handlers still see the old songs.
    SongListReset.Raise();
    songs.clear();
    for (std::size_t i = 0; i < BuiltInSongs::All.size(); ++i) {
        const BuiltInSongs::Song& s = BuiltInSongs::All[i];
        // The marker stands in the URL's place, and IsBuiltInSong recognises the song by it. The
        // length is stored as text in milliseconds. Morning Drift has 68 bars, 272 beats at 84
        // bpm, from 0.5 s: 194785.7 ms, rounded up to 194790, plus the 2000 ms tail gives
        // "196790".
        auto song = std::make_shared<SongRecord>(std::string(SongData::BuiltInMarker), s.title, s.artist, s.album,
                                                 engine::FormatInt32(BuiltInSongs::DurationMs(s)), "", nullptr,
                                                 std::nullopt);
        song->category = builtInCategories[i];
        // The scene may supply fewer covers than there are songs; the remaining songs keep no
        // artwork.
        if (i < builtInArtwork.size()) song->artwork = builtInArtwork[i];
        songs.push_back(std::move(song));
    }
    // An earlier scan that is still running must stop first, or both would append the library
    // songs to the new list.
    StopCoroutine(libraryScan);
    libraryScan = StartCoroutine(LoadLibrarySongs());
}

void MusicPlayer::RetryLoadBuiltInSongs() {
    // The counter is tested before it is lowered: with 3 at the start, calls one to three load and
    // the fourth finds 0 and only logs.
    if (builtInRetriesLeft-- > 0)
        LoadBuiltInSongs();
    else
        SceneUtil::Log("MusicPlayer: no retries left");
}

engine::Coroutine MusicPlayer::LoadLibrarySongs() {
    std::vector<platform::LibraryItem> items;
    std::string error;
    // A failed query raises LibraryLoadFailed and then goes on with no items, so LibraryLoaded
    // still follows. The first song's start depends on that event.
    if (!platform::MusicLibrary::QueryItems(items, error)) {
        engine::Debug::LogError("MusicPlayer: the music library cannot be read" +
                                std::string(SongData::TitleArtistSeparator) + error);
        LibraryLoadFailed.Raise();
        items.clear();
    }
    for (const platform::LibraryItem& item : items) {
        if (!item.exportable) continue;
        auto bridge = TBAudioStreamPlayerBridge::get_Instance();
        // Podcasts are left out of the list. Without a bridge the question cannot be asked, and
        // the item is kept.
        if (bridge && bridge->_getIsPodcast(item.assetUrl)) continue;
        engine::Debug::Log(kLibraryItemPrefix + item.assetUrl);
        // The duration is turned into milliseconds to match the built-in songs: 215.5 becomes
        // 215500.
        songs.push_back(std::make_shared<SongRecord>(item.assetUrl, item.title, item.artist, item.album,
                                                     engine::FormatFloat(item.duration * 1000.0f), "", nullptr,
                                                     std::nullopt));
        // Hands control back after each added song, so a large library does not hold up the game
        // in one go. Skipped items do not yield. The list is therefore incomplete until
        // LibraryLoaded.
        co_yield nullptr;
    }
    LibraryLoaded.Raise();
}

void MusicPlayer::OnLibraryLoaded() {
    // Must be set before PlayHeldBackSong, which returns while it is false.
    libraryLoaded = true;
    SceneUtil::Log("MusicPlayer: " + std::to_string(songs.size()) + " songs");
    PlayHeldBackSong();
    // Library songs take their saved categories; online, the missing ones are looked up in
    // batches of ten and one shorter last batch.
    std::vector<std::shared_ptr<SongRecord>> missing;
    for (std::size_t i = BuiltInSongs::All.size(); i < songs.size(); ++i) {
        SongRecord& song = *songs[i];
        const std::string name = CategoryFileName(song);
        std::optional<std::string> text;
        // Both the check and the read must succeed; a file that cannot be read puts the song among
        // the missing ones.
        if (FileStore::Exists(name) && FileStore::LoadText(name, text)) {
            categoryText = *text;
            song.category = categoryText;
        } else {
            missing.push_back(songs[i]);
        }
    }
    // Offline, the songs without a file are left as they are. With none missing there are no
    // batches and no lookup starts.
    if (GameConfig::get_IsOnline()) {
        for (auto [from, to] : CategoryBatches(missing.size()))
            StartCoroutine(OnlineSongListManager::FetchCategories(
                std::vector<std::shared_ptr<SongRecord>>(missing.begin() + static_cast<std::ptrdiff_t>(from),
                                                         missing.begin() + static_cast<std::ptrdiff_t>(to)),
                true));
    }
    if (SongListDialog::Instance) SongListDialog::Instance->RefreshList();
}

// Cuts the count into half-open ranges, the last one capped at count. 20 songs give (0, 10) and
// (10, 20) with no empty range after them, 7 songs give (0, 7), and 0 gives none.
std::vector<std::pair<std::size_t, std::size_t>> MusicPlayer::CategoryBatches(std::size_t count) {
    std::vector<std::pair<std::size_t, std::size_t>> batches;
    for (std::size_t offset = 0; offset < count; offset += CategoryBatchSize)
        batches.emplace_back(offset, std::min(count, offset + CategoryBatchSize));
    return batches;
}

void MusicPlayer::ReleaseLibraryArtwork(const std::string&) {
    if (!GameConfig::get_Busy()) return;
    // Built-in songs are passed over: their covers are also held by builtInArtwork, so clearing
    // them here would free nothing.
    for (std::size_t i = builtInClips.size(); i < songs.size(); ++i) songs[i]->artwork = nullptr;
}

// ---- playing ----------------------------------------------------------------------------------

engine::Ref<engine::AudioSource> MusicPlayer::Source() const { return GetComponent<engine::AudioSource>(); }

// Null means that no song is current. Besides -1 this covers an index past the end of a list that
// has just been cleared and is being filled again.
std::shared_ptr<SongRecord> MusicPlayer::get_CurrentSong() const {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(songs.size())) return nullptr;
    return songs[static_cast<std::size_t>(currentIndex)];
}

bool MusicPlayer::IsBuiltInSong() const {
    auto song = get_CurrentSong();
    return song && song->get_Url() == SongData::BuiltInMarker;
}

// When no song is current the stream player answers, so a preview stream counts as playing too.
bool MusicPlayer::IsPlaying() {
    if (IsBuiltInSong()) {
        auto source = Source();
        return source && source->isPlaying();
    }
    return TBAudioStreamPlayerBridge::get_Instance()->_isPlaying();
}

// The audio source counts in seconds and is scaled here; the bridge's value is passed on unscaled.
float MusicPlayer::GetTimeMs() {
    if (IsBuiltInSong()) {
        auto source = Source();
        return source ? source->time() * 1000.0f : 0.0f;
    }
    return static_cast<float>(TBAudioStreamPlayerBridge::get_Instance()->_getCurrentTime());
}

float MusicPlayer::GetLengthMs() {
    if (IsBuiltInSong()) {
        auto source = Source();
        return source && source->clip() ? source->clip()->length() * 1000.0f : 0.0f;
    }
    return static_cast<float>(TBAudioStreamPlayerBridge::get_Instance()->_getTotalTime());
}

void MusicPlayer::PlayHeldBackSong() {
    // An unmet condition leaves the flag set, so a later call can still start the song. Once all
    // are met the flag is cleared before playing, so this happens only once.
    if (!autoPlayPending || !libraryLoaded || GameConfig::get_TutorialActive() || GameConfig::get_MusicOn() != 1) return;
    autoPlayPending = false;
    // Choosing the playing song would stop it.
    if (!IsPlaying()) PlaySong(0);
}

void MusicPlayer::PlaySong(int index) {
    SceneUtil::Log("MusicPlayer.PlaySong " + std::to_string(index));
    if (index < 0 || index >= static_cast<int>(songs.size())) return;

    // Must run before currentIndex changes, because GetTimeMs reads the song being left. Choosing
    // the same library song again also reports. Halves round to the even second: 2500 ms gives 2
    // and 3500 ms gives 4.
    if (auto current = get_CurrentSong(); current && !IsBuiltInSong()) {
        double seconds = engine::RoundHalfEven(static_cast<double>(GetTimeMs()) / 1000.0);
        LogAnalytics(SongData::ListeningTimeEvent, SongData::ListeningTimeKey,
                     current->get_Title() + std::string(SongData::FieldSeparator) +
                         engine::FormatInt64(engine::ClampToInt64(seconds)));
    }
    // Only a song that is really playing is stopped. A current song that is not playing falls
    // through and is started anew.
    if (index == currentIndex && IsPlaying()) {
        Stop();
        if (StageController::Instance) StageController::Instance->OnSongPlay();
        return;
    }

    // Set before anything is started, since IsBuiltInSong, PlayCurrent and the time queries all
    // work from it.
    currentIndex = index;
    std::shared_ptr<SongRecord> song = songs[static_cast<std::size_t>(index)];
    engine::Debug::Log("Music: song " + std::to_string(index) + " (" + SongName(*song) + ")");
    if (song->get_Url() == SongData::BuiltInMarker) {
        auto source = Source();
        if (source && static_cast<std::size_t>(index) < builtInClips.size())
            source->set_clip(builtInClips[static_cast<std::size_t>(index)]);
    }

    // Unset segments mean that no lookup has been made for this record; a list that is set, even
    // an empty one, is used as it is.
    if (!song->segments) {
        const std::string name = SegmentFileName(*song);
        std::optional<std::vector<SongSegment>> stored;
        // A file that does not read back counts as missing: the song is looked up again.
        if (FileStore::Exists(name) && FileStore::LoadSongDataList(name, stored)) {
            song->segments = std::move(stored);
        } else if (GameConfig::get_IsOnline()) {
            // A download for the previously chosen song must not finish later and raise
            // SegmentsReady during this one.
            StopCoroutine(segmentDownload);
            segmentDownload = StartCoroutine(DownloadSongSegments(song));
            // Playback does not wait for the reply. The early return keeps SegmentsReady from
            // being raised here as well, since the download raises it at its end.
            StartPlayback();
            return;
        }
    }
    // Also reached offline without a stored file, so handlers must expect a song whose segments
    // are still unset.
    SegmentsReady.Raise();
    StartPlayback();
}

void MusicPlayer::StartPlayback() {
    // Playing comes first because the wait is worked out from the new song's length and position.
    // For a library song SongStarted is left to OnStreamPlaySucceeded.
    PlayCurrent();
    StartSongEndWait();
    if (IsBuiltInSong()) SongStarted.Raise();
}

void MusicPlayer::StartSongEndWait() {
    // At most one wait may be pending, or an old one would cut the new song short. A song of
    // 196790 ms at position 60000 waits 136.79 s.
    StopCoroutine(songEndWait);
    songEndWait = StartCoroutine(WaitForSongEnd((GetLengthMs() - GetTimeMs()) / 1000.0f));
}

void MusicPlayer::PlayCurrent() {
    auto song = get_CurrentSong();
    if (song) LogAnalytics(SongData::SongPlayEvent, SongData::SongTitleKey, song->get_Title());
    // Silences both outputs before either starts, as the previous song may have used the other
    // one. Without a current song this is all that happens to the sound.
    StopAudio();
    if (IsBuiltInSong()) {
        if (auto source = Source()) source->Play();
    } else if (song) {
        TBAudioStreamPlayerBridge::get_Instance()->_playAudio(song->get_Url());
    }
}

void MusicPlayer::StopAudio() {
    TBAudioStreamPlayerBridge::get_Instance()->_stopCurrentAudio();
    if (auto source = Source()) source->Stop();
}

// The index is cleared and the wait stopped before the event is raised, so handlers find no
// current song, and a song started by a handler keeps its own wait.
void MusicPlayer::Stop() {
    StopAudio();
    currentIndex = -1;
    StopCoroutine(songEndWait);
    Stopped.Raise();
}

void MusicPlayer::Pause() {
    TBAudioStreamPlayerBridge::get_Instance()->_pauseCurrentAudio();
    if (auto source = Source()) source->Pause();
    // currentIndex stays, which is how Resume knows what to continue; only the wait is dropped,
    // because its time would run on during the pause.
    StopCoroutine(songEndWait);
}

void MusicPlayer::Resume() {
    if (!get_CurrentSong()) {
        // A stream of no song of the list (a preview) goes on; it has no end to wait for.
        TBAudioStreamPlayerBridge::get_Instance()->_resumeCurrentAudio();
        return;
    }
    if (IsBuiltInSong()) {
        if (auto source = Source()) source->Play();
    } else {
        TBAudioStreamPlayerBridge::get_Instance()->_resumeCurrentAudio();
    }
    // Library songs too: a resumed song still ends and hands on to the next one.
    StartSongEndWait();
}

engine::Coroutine MusicPlayer::WaitForSongEnd(float seconds) {
    SceneUtil::Log("MusicPlayer: the song ends in " + engine::FormatFloat(seconds) + " s");
    co_yield engine::WaitForSeconds(seconds);
    SceneUtil::Log("MusicPlayer: the song ended");
    // currentIndex still names the ended song while the handlers run.
    SongEnded.Raise();
    if (auto source = Source()) source->Stop();
    int next = currentIndex + 1;
    // Stays the last statement: PlaySong starts a new wait and in doing so stops songEndWait, the
    // handle of this very coroutine.
    PlaySong(next < static_cast<int>(songs.size()) ? next : 0);
}

void MusicPlayer::OnStreamPlaySucceeded(const std::string&) {
    // The stream begins only once loaded: its end is counted from now.
    if (get_CurrentSong() && !IsBuiltInSong()) StartSongEndWait();
    // Raised for a stream outside the list too, in which case get_CurrentSong is null for the
    // handlers.
    SongStarted.Raise();
}

void MusicPlayer::OnStreamPlayFailed(const std::string& message) {
    engine::Debug::Log(kStreamFailurePrefix + message);
    currentIndex = -1;
    // Nothing plays any more: no end wait may later start a song, and listeners learn of it.
    StopCoroutine(songEndWait);
    Stopped.Raise();
}

// ---- segments ---------------------------------------------------------------------------------

std::string MusicPlayer::SegmentRequestUrl(const SongRecord& song) {
    // Only the album is lowered before comparing, so the marker itself must be lower case. An
    // album marked as missing is sent as an empty parameter. The texts are escaped so that a title
    // such as "A & B" cannot split the query.
    std::string album = engine::ToLower(song.get_Album()) == SongData::MissingValueMarker
                            ? std::string()
                            : engine::WWW::EscapeURL(song.get_Album());
    return std::string(SongData::SegmentPrefix) + songDataBaseUrl + std::string(SongData::SegmentPath) +
           std::string(SongData::TitleParameter) + engine::WWW::EscapeURL(song.get_Title()) +
           std::string(SongData::ArtistParameter) + engine::WWW::EscapeURL(song.get_Artist()) +
           std::string(SongData::AlbumParameter) + album;
}

bool MusicPlayer::ParseSegmentReply(const std::string& reply, std::vector<SongSegment>& segments,
                                    std::string& error) {
    const int start = engine::IndexOf(reply, SongData::SegmentStartMarker);
    const int end = engine::IndexOf(reply, SongData::SegmentEndMarker);
    // The offset counts from the first character of the start marker, not from its end.
    const int blockStart = start + static_cast<int>(SongData::SegmentBlockOffset);
    // Guards the substr below: an end before the block would turn into a huge unsigned length, and
    // a start past the text would throw.
    if (start < 0 || end < 0 || end < blockStart || blockStart > static_cast<int>(reply.size())) {
        error = "the reply holds no segment block";
        return false;
    }
    std::vector<std::string> lines =
        engine::Split(std::string_view(reply).substr(static_cast<std::size_t>(blockStart),
                                                     static_cast<std::size_t>(end - blockStart)),
                      SongData::LineSeparator);
    // The text after the last separator is never a line.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::vector<std::string> fields = engine::Split(lines[i], SongData::FieldSeparator);
        // Marker lines are skipped before the field count is checked, so they may have fewer than
        // four fields.
        if (fields.size() >= 2 && fields[1] == SongData::MarkerLabel) continue;
        std::int32_t flag = 0;
        float from = 0.0f;
        float to = 0.0f;
        // Group commas are accepted in both times, so "1,200.5" reads as 1200.5.
        const auto numberStyles = engine::NumberStyles::Float | engine::NumberStyles::AllowThousands;
        if (fields.size() < 4) {
            error = "line " + std::to_string(i + 1) + " has " + std::to_string(fields.size()) + " fields";
            return false;
        }
        const std::string& last = fields[3];
        // The fields are flag, label, start and end. The end carries a suffix of fixed length that
        // is cut off before parsing; the length test has to come first, or the unsigned
        // subtraction would wrap around on a short field.
        if (!engine::TryParseInt32(fields[0], flag) || !engine::TryParseFloat(fields[2], from, numberStyles) ||
            last.size() < SongData::EndFieldSuffixLength ||
            !engine::TryParseFloat(std::string_view(last).substr(0, last.size() - SongData::EndFieldSuffixLength),
                                   to, numberStyles)) {
            error = "line " + std::to_string(i + 1) + " has a field that is not a number";
            return false;
        }
        // The flag keeps its low eight bits: 3 stays 3, 259 also becomes 3, and -1 becomes 255.
        segments.emplace_back(static_cast<std::uint8_t>(flag & 0xFF), fields[1], from, to);
    }
    return true;
}

// The record is held by shared pointer for the whole download, so it stays valid even if the song
// list is cleared meanwhile.
engine::Coroutine MusicPlayer::DownloadSongSegments(std::shared_ptr<SongRecord> song) {
    const std::string url = SegmentRequestUrl(*song);
    // Sets an empty list before the request, so the insert below has a list to append to.
    song->segments.emplace();
    std::shared_ptr<engine::WWW> request;
    try {
        // If the constructor throws, request stays null and control goes straight to the raise at
        // the end.
        request = std::make_shared<engine::WWW>(url);
    } catch (const std::exception& e) {
        engine::Debug::Log("Segment request for " + SongName(*song) + " did not start" +
                           std::string(SongData::TitleArtistSeparator) + e.what());
    }
    if (request) {
        co_yield request;
        if (request->error().empty()) {
            std::vector<SongSegment> parsed;
            std::string why;
            // A malformed reply still gives this record the lines read before the fault, but only
            // a complete reply with segments is saved. A partial file would be taken as the song's
            // segments on later plays.
            const bool whole = ParseSegmentReply(request->text(), parsed, why);
            song->segments->insert(song->segments->end(), parsed.begin(), parsed.end());
            if (!whole)
                engine::Debug::LogWarning("Segment reply for " + SongName(*song) + " is malformed: " + why);
            else if (!song->segments->empty())
                FileStore::SaveObjectTo(SegmentFileName(*song), *song->segments);
        } else {
            engine::Debug::Log("Segment request for " + SongName(*song) + " failed: " + request->error());
        }
        request->Dispose();
        request.reset();
    }
    SegmentsReady.Raise();
}
