/*
 * Plays one song at a time through the audio source, either a built-in clip or a library record
 * that must first be exported to a file. PlayOrToggle pauses, resumes or restarts the current
 * index and hands a different one to the load routine. Once a clip is in the source, ClipReady
 * leads through PlayCurrent back into PlayOrToggle, where the index now matches and playback
 * starts. The export answers only through exportStatus, which the kit's handlers write and the
 * load routine polls, so OnEnable must have subscribed before. A static coroutine looks up song
 * segments.
 */
#include "music/song_library_controller.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/text.h"
#include "engine/web/www.h"
#include "foundation/file_store.h"
#include "foundation/json_node.h"
#include "gameplay/stage_controller.h"
#include "music/music_player.h"
#include "music/song_data_protocol.h"
#include "platform/kits/media_library_kit.h"
#include "screens/song_list_dialog.h"
#include "ui/popup_manager.h"

#include <algorithm>
#include <exception>

namespace {

constexpr const char* kStatePrefix = "SongLibraryController state: ";
constexpr const char* kReplayPrefix = "SongLibraryController: playing again from the start: ";
constexpr const char* kExportedPrefix = "SongLibraryController: exported ";
constexpr const char* kExportFailedPrefix = "SongLibraryController: the export failed: ";
constexpr const char* kExportSuffix = " (library export)";
constexpr const char* kExportTargetPrefix = "SongLibraryController: loading the export ";
constexpr const char* kClipFailedPrefix = "SongLibraryController: the clip did not load: ";
constexpr const char* kLookupPrefix = "Segment lookup: ";

void HideLoading(bool keepCallback) {
    if (PopupManager::instance) PopupManager::instance->HideLoadingPopup(keepCallback);
}

}  // namespace

void SongLibraryController::ResetEventsForTesting() {
    Restarted.Clear();
    Playing.Clear();
    Paused.Clear();
    Stopped.Clear();
    Advancing.Clear();
    ListClearing.Clear();
    ListReloaded.Clear();
    ExportStarted.Clear();
    ClipReady.Clear();
    LoadFailed.Clear();
}

const char* SongLibraryController::StateName(PlayState value) {
    switch (value) {
        case PlayState::Stopped: return "Stopped";
        case PlayState::Loading: return "Loading";
        case PlayState::Playing: return "Playing";
        case PlayState::Paused: return "Paused";
    }
    return "?";
}

// ---- lifecycle --------------------------------------------------------------------------------

void SongLibraryController::Awake() {
    engine::Application::set_targetFrameRate(TargetFrameRate);
    if (instance && instance != this) {
        engine::Debug::LogError(std::string("A second ") + ClassName() + " on " + gameObject()->name() +
                                " is removed; the first one stays");
        // The return must follow at once: going on would make the destroyed duplicate the
        // published instance.
        engine::Object::DestroyImmediate(engine::Ref<engine::Object>(this));
        return;
    }
    songs.clear();
    instance = this;
}

void SongLibraryController::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource) {
        engine::Debug::LogError(std::string(ClassName()) + " on " + gameObject()->name() +
                                " needs an audio source; it is removed");
        instance = nullptr;
        engine::Object::DestroyImmediate(engine::Ref<engine::Object>(this));
        return;
    }
    StartCoroutine(ListRoutine());
}

void SongLibraryController::OnEnable() {
    // These events do not belong to this object, so OnDisable has to remove the handlers added
    // here, with the same object and methods.
    platform::MediaLibraryKit::FileExported().Add({this, &SongLibraryController::OnExportedFile});
    platform::MediaLibraryKit::ExportFailed().Add({this, &SongLibraryController::OnExportFailed});
    add_ClipReady({this, &SongLibraryController::PlayCurrent});
    // On the first enable Start has not run yet, so the component is fetched here. The state
    // becomes Playing or Stopped: a song that was Paused counts as Stopped.
    auto source = GetComponent<engine::AudioSource>();
    state = source && source->isPlaying() ? PlayState::Playing : PlayState::Stopped;
}

void SongLibraryController::OnDisable() {
    platform::MediaLibraryKit::FileExported().Remove({this, &SongLibraryController::OnExportedFile});
    platform::MediaLibraryKit::ExportFailed().Remove({this, &SongLibraryController::OnExportFailed});
    remove_ClipReady({this, &SongLibraryController::PlayCurrent});
}

engine::Coroutine SongLibraryController::ListRoutine() {
    // Handlers of ListClearing still see the old records; ListReloaded follows one frame after the
    // list was emptied.
    ListClearing.Raise();
    songs.clear();
    co_yield nullptr;
    ListReloaded.Raise();
}

void SongLibraryController::RestartListRoutine() {
    StopCoroutine(listRoutine);
    listRoutine = StartCoroutine(ListRoutine());
}

void SongLibraryController::SetState(PlayState value) {
    state = value;
    engine::Debug::LogWarning(std::string(kStatePrefix) + StateName(value));
}

// ---- playing ----------------------------------------------------------------------------------

void SongLibraryController::PlayOrToggle(int index) {
    if (index == currentIndex) {
        if (state == PlayState::Paused) {
            SetState(PlayState::Playing);
            audioSource->Play();
            Playing.Raise();
        } else if (state == PlayState::Playing) {
            SetState(PlayState::Paused);
            audioSource->Pause();
            Paused.Raise();
        } else {
            // Stopped and Loading both come here, so this is also where a freshly loaded clip
            // starts. Restarted is raised while the old state still stands, Playing after the new
            // one is set. The volume returns to full because a fade-out may have left it at 0.
            engine::Debug::Log(kReplayPrefix + std::to_string(index));
            Restarted.Raise();
            audioSource->set_volume(1.0f);
            audioSource->Stop();
            audioSource->Play();
            SetState(PlayState::Playing);
            Playing.Raise();
        }
        return;
    }
    const int count = static_cast<int>(builtInClips.size() + songs.size());
    // The index is checked before anything changes, so a refused one leaves the current song and
    // its state as they were. With 3 clips and 2 songs, 0 to 4 pass and 5 is refused.
    if (index < 0 || index >= count) {
        engine::Debug::LogWarning("SongLibraryController: no song " + std::to_string(index) + " among its " +
                                  std::to_string(count));
        return;
    }
    SetState(PlayState::Loading);
    if (audioSource->clip()) audioSource->set_clip(nullptr);
    LoadAndPlay(index);
}

void SongLibraryController::PlayCurrent() { PlayOrToggle(currentIndex); }

void SongLibraryController::PlayNext() {
    // Stopped is set first for the case where the next index equals the current one. With a single
    // song, index 0 leads to 1, which wraps to 0; in the state Playing that would pause the song
    // instead of starting it again.
    SetState(PlayState::Stopped);
    Advancing.Raise();
    const int next = currentIndex + 1;
    PlayOrToggle(next < static_cast<int>(builtInClips.size() + songs.size()) ? next : 0);
}

void SongLibraryController::StopPlayback() {
    audioSource->Stop();
    SetState(PlayState::Stopped);
    Stopped.Raise();
}

void SongLibraryController::LoadAndPlay(int index) {
    // The index moves before the clip is there, so it names the chosen song even while loading,
    // and PlayNext counts on from it if the load fails.
    currentIndex = index;
    // exportStatus is shared by all loads: an earlier routine left waiting would take the answer
    // to the new export for its own.
    StopCoroutine(loadRoutine);
    loadRoutine = StartCoroutine(LoadAndPlayRoutine(index));
}

engine::Coroutine SongLibraryController::LoadAndPlayRoutine(int index) {
    if (SongListDialog::Instance && SongListDialog::Instance->gameObject()->activeSelf() && PopupManager::instance)
        PopupManager::instance->ShowLoadingPopup(false, {this, &SongLibraryController::OnLoadingPopupClosed}, false);

    const std::size_t clips = builtInClips.size();
    if (static_cast<std::size_t>(index) < clips) {
        audioSource->set_clip(builtInClips[static_cast<std::size_t>(index)]);
        ClipReady.Raise();
    } else if (static_cast<std::size_t>(index) - clips >= songs.size()) {
        // The list was cleared since the index was chosen.
        engine::Debug::LogWarning("SongLibraryController: song " + std::to_string(index) + " is gone");
        exportStatus = LoadFailedStatus;
        LoadFailed.Raise();
    } else {
        // Library indexes start after the clips: with 3 clips, index 4 is songs[1].
        const std::shared_ptr<SongRecord> song = songs[static_cast<std::size_t>(index) - clips];
        // Exporting is set before the kit is called, so an answer given during the call is not
        // overwritten and the wait below ends.
        exportStatus = Exporting;
        ExportStarted.Raise();
        const std::string target = FileStore::GetFolderPath() + ExportName;
        std::string error;
        if (!FileStore::EnsureFolder(error)) {
            // Calling the handler directly sets the failed status, so the wait loop is skipped and
            // LoadFailed is raised below.
            OnExportFailed("the file store's folder cannot hold the export: " + error);
        } else {
            platform::MediaLibraryKit::Export(song->get_Url(), target);
            engine::Debug::Log(kExportTargetPrefix + target);
        }
        // The file is loaded only once the kit has written it.
        while (exportStatus == Exporting) co_yield nullptr;
        if (exportStatus == Exported) {
            StartCoroutine(platform::MediaLibraryKit::LoadAudioClip(target, {this, &SongLibraryController::OnClipLoaded}));
        } else {
            // OnExportFailed only records the status, so the event for a failed export is raised
            // here.
            LoadFailed.Raise();
        }
    }
    co_yield nullptr;
    HideLoading(false);
}

void SongLibraryController::OnLoadingPopupClosed() {
    StopPlayback();
    HideLoading(false);
    // Stopping the load routine ends the wait for the export, so a late answer no longer starts a
    // clip load.
    StopCoroutine(loadRoutine);
}

void SongLibraryController::OnExportedFile(const std::string& path) {
    engine::Debug::Log(kExportedPrefix + path + kExportSuffix);
    exportStatus = Exported;
}

void SongLibraryController::OnExportFailed(const std::string& reason) {
    engine::Debug::Log(kExportFailedPrefix + reason + kExportSuffix);
    exportStatus = LoadFailedStatus;
}

void SongLibraryController::OnClipLoaded(bool ok, const std::string& error, std::shared_ptr<engine::AudioClip> clip) {
    if (!ok) {
        engine::Debug::Log(kClipFailedPrefix + error);
        exportStatus = LoadFailedStatus;
        LoadFailed.Raise();
        return;
    }
    // The clip and the status are in place before ClipReady, since its handler PlayCurrent starts
    // the source.
    audioSource->set_clip(std::move(clip));
    exportStatus = ClipLoaded;
    ClipReady.Raise();
}

// ---- fades ------------------------------------------------------------------------------------

void SongLibraryController::StartFadeIn() {
    StopCoroutine(fadeInRoutine);
    fadeInRoutine = StartCoroutine(FadeIn());
}

void SongLibraryController::StartFadeOut() {
    StopCoroutine(fadeOutRoutine);
    fadeOutRoutine = StartCoroutine(FadeOut());
}

engine::Coroutine SongLibraryController::FadeIn() {
    float volume = 0.0f;
    audioSource->set_volume(volume);
    while (volume < 1.0f) {
        co_yield nullptr;
        // The cap makes the last step land on exactly 1.0 even when rounded steps overshoot, which
        // also ends the loop.
        volume = std::min(volume + FadeStep, 1.0f);
        audioSource->set_volume(volume);
    }
}

engine::Coroutine SongLibraryController::FadeOut() {
    float volume = 1.0f;
    audioSource->set_volume(volume);
    while (volume > 0.0f) {
        co_yield nullptr;
        // The floor of 0 ends the loop; the source is only made silent, not stopped, and the state
        // stays as it was.
        volume = std::max(volume - FadeStep, 0.0f);
        audioSource->set_volume(volume);
    }
}

// ---- segments ---------------------------------------------------------------------------------

bool SongLibraryController::ParseSegmentText(const std::string& text, std::vector<SongSegment>& segments,
                                             std::string& why) {
    const std::string fields = engine::Replace(engine::Replace(text, SongData::RemovalLiteral, ""),
                                               SongData::LineSeparator, SongData::FieldSeparator);
    // With nine tokens the groups at 0 and 4 are read, as 4 + 4 is below 9; with eight tokens only
    // the first is.
    const std::vector<std::string> tokens = engine::Split(fields, SongData::FieldSeparator);
    // A group is read only while four more tokens follow it: a last line without its
    // separator is left out.
    for (std::size_t p = 0; p + 4 < tokens.size(); p += 4) {
        // Marker groups are skipped before their numbers are parsed, so unreadable numbers in them
        // do not fail the text.
        if (tokens[p + 1] == SongData::MarkerLabel) continue;
        std::int32_t flag = 0;
        float start = 0.0f, end = 0.0f;
        // The flag ends up in one byte: without the range check, 256 would be stored as 0.
        if (!engine::TryParseInt32(tokens[p], flag) || flag < 0 || flag > 255 ||
            !engine::TryParseFloat(tokens[p + 2], start) || !engine::TryParseFloat(tokens[p + 3], end)) {
            why = "segment " + std::to_string(p / 4 + 1) + " has a field that is not a number";
            return false;
        }
        segments.emplace_back(static_cast<std::uint8_t>(flag), tokens[p + 1], start, end);
    }
    return true;
}

// The shared pointer is taken by value, so the record stays alive during the download even if the
// list is cleared.
engine::Coroutine SongLibraryController::LookUpSongSegments(std::shared_ptr<SongRecord> song) {
    engine::Debug::Log(std::string(kLookupPrefix) + "looking up " + song->get_Title());
    const std::string url = MusicPlayer::SegmentRequestUrl(*song);
    engine::Debug::Log(kLookupPrefix + url);
    std::shared_ptr<engine::WWW> request;
    try {
        request = std::make_shared<engine::WWW>(url);
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string(kLookupPrefix) + "the request did not start" +
                           std::string(SongData::TitleArtistSeparator) + e.what());
        co_return;
    }
    co_yield request;
    // The segments are tested after the wait because another lookup may have filled them in the
    // meantime.
    if (song->segments || !request->error().empty()) {
        engine::Debug::Log(std::string(kLookupPrefix) + "nothing to take for " + song->get_Title() +
                           (request->error().empty() ? "" : ": " + request->error()));
    } else if (JsonNodePtr reply = JsonNode::Parse(request->text()); reply.IsNull()) {
        engine::Debug::LogError(kLookupPrefix + url + ": the reply holds no JSON object");
    } else {
        // Parsing fills a local list, because ParseSegmentText keeps the groups read before a
        // failure; the song is touched only on success.
        std::vector<SongSegment> segments;
        std::string why;
        const std::string text = reply->get_ItemByKey(SongData::SegmentsMember)->get_Value().value_or("");
        if (!ParseSegmentText(text, segments, why)) {
            engine::Debug::LogError(kLookupPrefix + url + ": " + why);
        } else {
            song->segments = std::move(segments);
            song->category = engine::Replace(
                reply->get_ItemByKey(SongData::CategoryMember)->get_Value().value_or(""), SongData::RemovalLiteral, "");
            if (StageController::Instance) StageController::Instance->ShowSongInfo(*song);
        }
    }
    request->Dispose();
}
