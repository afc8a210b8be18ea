#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/log/log.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other) : MonoBehaviour(other), playOnAwake_(other.playOnAwake_) {
    playback_.set_clip(other.clip());
    playback_.set_volume(other.volume());
    playback_.set_pitch(other.pitch());
    playback_.set_mute(other.mute());
    playback_.set_loop(other.loop());
    playback_.set_ignoreListenerPause(other.ignoreListenerPause());
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Debug::LogWarning(std::string("AudioSource: ") + what + " on the disabled or inactive source of \"" + name() + "\"");
    return false;
}

void AudioSource::Play() {
    if (CanPlay("Play")) playback_.Play();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (CanPlay("PlayOneShot")) playback_.PlayOneShot(std::move(clip), volumeScale);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && playback_.clip()) playback_.Play();
}

void AudioSource::OnDisable() { playback_.Stop(); }

}  // namespace engine
