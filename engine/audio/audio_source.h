// AudioSource: the component that plays clips on a game object. A thin scene wrapper around
// AudioPlayback (engine/audio/audio_playback.h), which holds the playing state; the mixer
// advances it in audio time, not in scaled game time.
//
//     auto source = go->AddComponent<engine::AudioSource>();
//     source->set_clip(engine::Resources::Load<engine::AudioClip>("songs/intro"));
//     source->Play();
//     ... source->isPlaying(), source->time(), source->timeSamples() ...
//
// playOnAwake (on by default) plays the clip whenever the component becomes enabled and
// active; disabling it, deactivating its object or destroying it stops the sound.
#pragma once

#include "engine/audio/audio_playback.h"
#include "engine/script/mono_behaviour.h"

#include <memory>

namespace engine {

class AudioClip;

class AudioSource : public MonoBehaviour {
    BW_OBJECT(AudioSource, MonoBehaviour)
public:
    AudioSource() = default;
    // A copy takes the settings and the clip, not the playing state.
    AudioSource(const AudioSource& other);

    const std::shared_ptr<AudioClip>& clip() const { return playback_.clip(); }
    // Stops the clip (one-shots go on) and rewinds to the start.
    void set_clip(std::shared_ptr<AudioClip> clip) { playback_.set_clip(std::move(clip)); }

    // From where Pause left it; otherwise from the current position (the start after Stop,
    // a new clip or the end). Called while playing, it restarts. Refused with a warning on a
    // disabled source or an inactive game object.
    void Play();
    void Pause() { playback_.Pause(); }
    void UnPause() { playback_.UnPause(); }
    // Ends the clip (rewound) and every one-shot.
    void Stop() { playback_.Stop(); }
    // Plays `clip` once over whatever plays, without touching clip() or time().
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // The clip plays: false while paused, after Stop and after a non-looping end.
    bool isPlaying() const { return playback_.isPlaying(); }
    float time() const { return playback_.time(); }
    void set_time(float seconds) { playback_.set_time(seconds); }
    int timeSamples() const { return playback_.timeSamples(); }
    void set_timeSamples(int samples) { playback_.set_timeSamples(samples); }
    float volume() const { return playback_.volume(); }
    void set_volume(float v) { playback_.set_volume(v); }
    float pitch() const { return playback_.pitch(); }
    void set_pitch(float p) { playback_.set_pitch(p); }
    bool mute() const { return playback_.mute(); }
    void set_mute(bool m) { playback_.set_mute(m); }
    bool loop() const { return playback_.loop(); }
    void set_loop(bool l) { playback_.set_loop(l); }
    bool playOnAwake() const { return playOnAwake_; }
    void set_playOnAwake(bool v) { playOnAwake_ = v; }
    bool ignoreListenerPause() const { return playback_.ignoreListenerPause(); }
    void set_ignoreListenerPause(bool v) { playback_.set_ignoreListenerPause(v); }

    AudioPlayback& playback() { return playback_; }
    const AudioPlayback& playback() const { return playback_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const char* what) const;

    AudioPlayback playback_;
    bool playOnAwake_ = true;
};

}  // namespace engine
