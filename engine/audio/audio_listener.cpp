/*
 * Forwards the listener's volume and pause to AudioMixer's static functions, so this class stores
 * neither and no listener object is needed.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_mixer.h"

namespace engine {

float AudioListener::volume() { return AudioMixer::listenerVolume(); }
void AudioListener::set_volume(float volume) { AudioMixer::set_listenerVolume(volume); }
bool AudioListener::pause() { return AudioMixer::listenerPause(); }
void AudioListener::set_pause(bool paused) { AudioMixer::set_listenerPause(paused); }

}  // namespace engine
