// SongLibraryController: a self-contained player of its own built-in clips and of songs of the
// music folder, played through the audio source of its game object. A library song is played
// by having the media-library kit export it to a file of the file store's folder and loading
// that file as a clip. It keeps a play state, announces every change through static events and
// fades its volume in and out. It also looks up a song's segments from the song-data service's
// JSON reply and hands the song to the stage.
//
//     controller->PlayOrToggle(2);   // a built-in clip: Loading, ClipReady, Restarted, Playing
//     controller->PlayOrToggle(2);   // Paused
//     controller->PlayOrToggle(2);   // Playing again, from where it paused
//     controller->PlayNext();        // Advancing, then the next index (after the last: 0)
//     StartCoroutine(SongLibraryController::LookUpSongSegments(song));
//
// Indexes: 0 to builtInClips - 1 are the clips, the next ones the records of `songs` (which
// the scene fills; the controller itself only clears it, in the list routine that Start runs).
// An index past both lists is refused (logged). Choosing the index being played pauses or
// resumes it; choosing it while stopped or loading restarts it at full volume. Another index
// goes Loading: a clip is put into the audio source at once and ClipReady plays it; a library
// song is exported (ExportStarted, exportStatus 1), and only once the kit reports the export
// done (exportStatus 3) is the file loaded as a clip: ClipReady (exportStatus 0) then plays it,
// a file that does not load raises LoadFailed (exportStatus 2). A failed export raises
// LoadFailed without a load. While the song list dialog is open a loading popup stands
// during the load; closing it stops playback.
//
// The segment lookup GETs the segment request address of the music player; from the JSON
// reply's segments text (removal literal deleted, line separators read as field separators)
// it takes groups of four tokens - flag, label, start, end - while four more tokens follow,
// leaving out marker lines, and the category. A song that has segments already, a failed
// request, a reply that is no JSON container or a token that is not a number changes nothing
// (logged); otherwise the song gets its segments and category and goes to the stage.
//
// Events are raised only when they have subscribers; every state change is logged.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"
#include "music/song_record.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class SongLibraryController : public engine::MonoBehaviour {
    BW_OBJECT(SongLibraryController, engine::MonoBehaviour)
public:
    enum class PlayState { Stopped = 0, Loading = 1, Playing = 2, Paused = 3 };
    using LibraryEvent = engine::Delegate<void()>;
    using ListEvent = engine::Delegate<void()>;
    using LoadEvent = engine::Delegate<void()>;

    static constexpr int TargetFrameRate = 60;
    // The fades move the volume this much a frame: 20 frames from silence to full.
    static constexpr float FadeStep = 0.05f;
    // The file a library song is exported to, in the file store's folder.
    static constexpr const char* ExportName = "library_song.export";
    // exportStatus values.
    static constexpr int ClipLoaded = 0;
    static constexpr int Exporting = 1;
    static constexpr int LoadFailedStatus = 2;
    static constexpr int Exported = 3;

    static void Methods(engine::MethodTable<SongLibraryController>& t) {
        t.Add("PlayOrToggle", &SongLibraryController::PlayOrToggle);
        t.Add("PlayNext", &SongLibraryController::PlayNext);
        t.Add("StopPlayback", &SongLibraryController::StopPlayback);
        t.Add("StartFadeIn", &SongLibraryController::StartFadeIn);
        t.Add("StartFadeOut", &SongLibraryController::StartFadeOut);
        t.Add("RestartListRoutine", &SongLibraryController::RestartListRoutine);
    }

    static inline engine::Ref<SongLibraryController> instance;

    static void add_Restarted(LibraryEvent h) { Restarted.Add(std::move(h)); }
    static void remove_Restarted(const LibraryEvent& h) { Restarted.Remove(h); }
    static void add_Playing(LibraryEvent h) { Playing.Add(std::move(h)); }
    static void remove_Playing(const LibraryEvent& h) { Playing.Remove(h); }
    static void add_Paused(LibraryEvent h) { Paused.Add(std::move(h)); }
    static void remove_Paused(const LibraryEvent& h) { Paused.Remove(h); }
    static void add_Stopped(LibraryEvent h) { Stopped.Add(std::move(h)); }
    static void remove_Stopped(const LibraryEvent& h) { Stopped.Remove(h); }
    static void add_Advancing(LibraryEvent h) { Advancing.Add(std::move(h)); }
    static void remove_Advancing(const LibraryEvent& h) { Advancing.Remove(h); }
    static void add_ListClearing(ListEvent h) { ListClearing.Add(std::move(h)); }
    static void remove_ListClearing(const ListEvent& h) { ListClearing.Remove(h); }
    static void add_ListReloaded(ListEvent h) { ListReloaded.Add(std::move(h)); }
    static void remove_ListReloaded(const ListEvent& h) { ListReloaded.Remove(h); }
    static void add_ExportStarted(LoadEvent h) { ExportStarted.Add(std::move(h)); }
    static void remove_ExportStarted(const LoadEvent& h) { ExportStarted.Remove(h); }
    static void add_ClipReady(LoadEvent h) { ClipReady.Add(std::move(h)); }
    static void remove_ClipReady(const LoadEvent& h) { ClipReady.Remove(h); }
    static void add_LoadFailed(LoadEvent h) { LoadFailed.Add(std::move(h)); }
    static void remove_LoadFailed(const LoadEvent& h) { LoadFailed.Remove(h); }

    // Set by the scene.
    std::vector<std::shared_ptr<engine::AudioClip>> builtInClips;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::shared_ptr<SongRecord>> songs;
    PlayState state = PlayState::Stopped;
    engine::CoroutineHandle loadRoutine;
    engine::CoroutineHandle listRoutine;
    engine::CoroutineHandle fadeInRoutine;
    engine::CoroutineHandle fadeOutRoutine;
    int exportStatus = ClipLoaded;
    int currentIndex = -1;

    SongLibraryController() = default;
    // A copy takes the clips, not the running state.
    SongLibraryController(const SongLibraryController& other) : MonoBehaviour(other), builtInClips(other.builtInClips) {}

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void PlayOrToggle(int index);
    void PlayCurrent();
    void PlayNext();
    void StopPlayback();
    void LoadAndPlay(int index);
    void StartFadeIn();
    void StartFadeOut();
    void RestartListRoutine();
    void SetState(PlayState value);

    PlayState get_State() const { return state; }
    bool get_IsPlaying() const { return state == PlayState::Playing; }
    int get_ExportStatus() const { return exportStatus; }
    int get_CurrentIndex() const { return currentIndex; }
    const engine::Ref<engine::AudioSource>& get_AudioSource() const { return audioSource; }
    const std::vector<std::shared_ptr<SongRecord>>& get_Songs() const { return songs; }

    static engine::Coroutine LookUpSongSegments(std::shared_ptr<SongRecord> song);
    // The segments of a JSON segment reply's text; false (with `why`) when a token is no number.
    static bool ParseSegmentText(const std::string& text, std::vector<SongSegment>& segments, std::string& why);

    void OnExportedFile(const std::string& path);
    void OnExportFailed(const std::string& reason);
    void OnLoadingPopupClosed();
    void OnClipLoaded(bool ok, const std::string& error, std::shared_ptr<engine::AudioClip> clip);

    engine::Coroutine LoadAndPlayRoutine(int index);
    engine::Coroutine ListRoutine();
    engine::Coroutine FadeIn();
    engine::Coroutine FadeOut();

    static const char* StateName(PlayState value);
    // Drops every handler of the static events (tests that start a fresh engine).
    static void ResetEventsForTesting();

private:
    static inline EventOf<LibraryEvent> Restarted;
    static inline EventOf<LibraryEvent> Playing;
    static inline EventOf<LibraryEvent> Paused;
    static inline EventOf<LibraryEvent> Stopped;
    static inline EventOf<LibraryEvent> Advancing;
    static inline EventOf<ListEvent> ListClearing;
    static inline EventOf<ListEvent> ListReloaded;
    static inline EventOf<LoadEvent> ExportStarted;
    static inline EventOf<LoadEvent> ClipReady;
    static inline EventOf<LoadEvent> LoadFailed;
};
