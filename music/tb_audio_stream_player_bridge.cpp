/*
 * Forwards each operation to the native function of the same name and raises the native answers as
 * callbacks. Two flags carry the playing state from an application pause to the return.
 */
#include "music/tb_audio_stream_player_bridge.h"

#include "music/native/tb_audio_stream_player.h"

// The leading :: selects the native function; without it the method would call itself without end.
void TBAudioStreamPlayerBridge::_playAudio(const std::string& url) { ::_playAudio(url.c_str()); }
void TBAudioStreamPlayerBridge::_pauseCurrentAudio() { ::_pauseCurrentAudio(); }
void TBAudioStreamPlayerBridge::_resumeCurrentAudio() { ::_resumeCurrentAudio(); }
void TBAudioStreamPlayerBridge::_stopCurrentAudio() { ::_stopCurrentAudio(); }
// The native side counts in seconds: 12.5 becomes 12500.
double TBAudioStreamPlayerBridge::_getCurrentTime() { return ::_getCurrentTime() * 1000.0; }
double TBAudioStreamPlayerBridge::_getTotalTime() { return ::_getTotalTime() * 1000.0; }
bool TBAudioStreamPlayerBridge::_isPlaying() { return ::_isPlaying(); }

void TBAudioStreamPlayerBridge::_getAlbumArtByURL(const std::string& url, const std::string& gameObjectName) {
    ::_getAlbumArtByURL(url.c_str(), gameObjectName.c_str());
}

bool TBAudioStreamPlayerBridge::_getIsPodcast(const std::string& url) { return ::_getIsPodcast(url.c_str()); }

void TBAudioStreamPlayerBridge::PlayAudioDidSuccess(const std::string& message) { onPlaySucceeded.Raise(message); }
void TBAudioStreamPlayerBridge::PlayAudioDidFail(const std::string& message) { onPlayFailed.Raise(message); }

void TBAudioStreamPlayerBridge::OnApplicationPause(bool paused) {
    if (paused) {
        // A repeated pause would find the stream already paused and overwrite the remembered state
        // with false.
        if (pausedByApplication_) return;
        pausedByApplication_ = true;
        // Read before the pause call below, which changes what it reports.
        resumeOnReturn_ = ::_isPlaying() || TBAudioStreamPlayer::IsPreparing();
        ::_pauseCurrentAudio();
        return;
    }
    pausedByApplication_ = false;
    // Cleared once used, so a second return without a pause between resumes nothing.
    if (resumeOnReturn_) {
        resumeOnReturn_ = false;
        ::_resumeCurrentAudio();
    }
}
