// AudioListener: the ear of the scene. Its volume scales everything the mixer plays, and its
// pause holds every source that does not ignore it (their positions stay where they are).
// Both are global, as there is one listener; the component marks where it sits in a scene.
#pragma once

#include "engine/script/mono_behaviour.h"

namespace engine {

class AudioListener : public MonoBehaviour {
    BW_OBJECT(AudioListener, MonoBehaviour)
public:
    AudioListener() = default;
    AudioListener(const AudioListener& other) : MonoBehaviour(other) {}

    // 0 to 1 (default 1).
    static float volume();
    static void set_volume(float volume);
    static bool pause();
    static void set_pause(bool paused);
};

}  // namespace engine
