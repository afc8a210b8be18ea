// TBAudioStreamPlayerBridge: the script side of the native stream player
// (music/native/tb_audio_stream_player.h). Its game object, "~TBAudioStreamPlayerBridge", made
// on first use and kept across level loads, receives the player's messages and passes them on
// to its two callbacks; its operations call the native entry points, times in milliseconds.
//
//     auto bridge = TBAudioStreamPlayerBridge::get_Instance();
//     bridge->onPlaySucceeded.Add({this, &Listener::OnStarted});
//     bridge->_playAudio(song.get_Url());
//     bridge->_getCurrentTime();      // ms
//
// A message without subscribers is dropped. When the application is paused, the stream is
// paused; when it returns, only a stream that was playing (or waiting to start) at the pause
// goes on, so music the game had paused itself stays paused.
#pragma once

#include "foundation/callbacks.h"
#include "foundation/persistent_singleton.h"

#include <string>

class TBAudioStreamPlayerBridge : public PersistentSingleton<TBAudioStreamPlayerBridge> {
    BW_OBJECT(TBAudioStreamPlayerBridge, PersistentSingleton<TBAudioStreamPlayerBridge>)
public:
    // The message text.
    using AudioCallback = engine::Delegate<void(const std::string&)>;

    static void Methods(engine::MethodTable<TBAudioStreamPlayerBridge>& t) {
        t.Add("PlayAudioDidSuccess", &TBAudioStreamPlayerBridge::PlayAudioDidSuccess);
        t.Add("PlayAudioDidFail", &TBAudioStreamPlayerBridge::PlayAudioDidFail);
    }

    // Subscribers add and remove their handlers directly.
    EventOf<AudioCallback> onPlaySucceeded;
    EventOf<AudioCallback> onPlayFailed;

    void _playAudio(const std::string& url);
    void _pauseCurrentAudio();
    void _resumeCurrentAudio();
    void _stopCurrentAudio();
    double _getCurrentTime();
    double _getTotalTime();
    bool _isPlaying();
    // The answer comes later as "GetAlbumArtwork" to the named object.
    void _getAlbumArtByURL(const std::string& url, const std::string& gameObjectName);
    bool _getIsPodcast(const std::string& url);

    void PlayAudioDidSuccess(const std::string& message);
    void PlayAudioDidFail(const std::string& message);
    void OnApplicationPause(bool paused) override;

private:
    bool resumeOnReturn_ = false;
    bool pausedByApplication_ = false;
};
