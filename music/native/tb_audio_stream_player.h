// The native stream player: one process-wide media player (platform/ios/media_player.h) that
// plays one URL at a time - a music-folder song (library URL with `?id=<pid>`), a file:// or
// an http(s) address - and reports back to the script side with native messages to
// "~TBAudioStreamPlayerBridge": "PlayAudioDidSuccess" with "Success" once playback has begun,
// "PlayAudioDidFail" with the item's error text when the item fails. The nine C entry points
// below are the whole interface; strings are UTF-8 (a null pointer counts as empty), times are
// seconds.
//
//     _playAudio("music-library://item?id=123");   // prepares; plays once fully loaded
//     ... "PlayAudioDidSuccess" arrives a frame or more later ...
//     _pauseCurrentAudio(); _resumeCurrentAudio(); _stopCurrentAudio();
//
// A play request starts playback only when the loaded range reaches within 0.1 s of the item's
// duration, and sends the success message once per request: a resume continues without a new
// message. Pausing while the item still loads holds the request; resuming lets it start.
// Artwork requests (_getAlbumArtByURL) answer "GetAlbumArtwork" to the named object with
// "width|||height|||<Base64 JPEG>" at the cover's own size, unless the JPEG passes 500000
// bytes; a URL without a library id, or an item without a cover, answers nothing.
#pragma once

extern "C" {
void _playAudio(const char* url);
void _getAlbumArtByURL(const char* url, const char* gameObjectName);
bool _getIsPodcast(const char* url);
void _pauseCurrentAudio();
void _resumeCurrentAudio();
void _stopCurrentAudio();
double _getCurrentTime();
double _getTotalTime();
bool _isPlaying();
}

namespace TBAudioStreamPlayer {

// The receiving object and the messages.
inline constexpr const char* ReceiverName = "~TBAudioStreamPlayerBridge";
inline constexpr const char* SuccessMessage = "PlayAudioDidSuccess";
inline constexpr const char* SuccessText = "Success";
inline constexpr const char* FailureMessage = "PlayAudioDidFail";
inline constexpr const char* ArtworkMessage = "GetAlbumArtwork";
// Splits the artwork message into width, height and picture.
inline constexpr const char* ArtworkFieldSeparator = "|||";
// Loaded within this many seconds of the duration counts as fully loaded.
inline constexpr double FullyLoadedTolerance = 0.1;
inline constexpr int ArtworkJpegQuality = 10;
inline constexpr int MaxArtworkBytes = 500000;
// The text sent when the player failed without an error of its item.
inline constexpr const char* UnknownFailureText = "The media player failed";

// A play request is waiting for its item to load (not paused, not failed).
bool IsPreparing();
// Drops the player and its state (tests that start a fresh engine).
void ResetForTesting();

}  // namespace TBAudioStreamPlayer
