#include "music/native/tb_audio_stream_player.h"

#include "engine/script/native_message.h"

// The media player arrives with the music folder; until then every stream fails at once.
extern "C" {
void _playAudio(const char*) {
    BwSendNativeMessage(TBAudioStreamPlayer::ReceiverName, TBAudioStreamPlayer::FailureMessage,
                        TBAudioStreamPlayer::UnknownFailureText);
}
void _getAlbumArtByURL(const char*, const char*) {}
bool _getIsPodcast(const char*) { return false; }
void _pauseCurrentAudio() {}
void _resumeCurrentAudio() {}
void _stopCurrentAudio() {}
double _getCurrentTime() { return 0.0; }
double _getTotalTime() { return 0.0; }
bool _isPlaying() { return false; }
}

namespace TBAudioStreamPlayer {
bool IsPreparing() { return false; }
void ResetForTesting() {}
}  // namespace TBAudioStreamPlayer
