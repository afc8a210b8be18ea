// Mixes every playing audio source and keeps audio time. Two outputs:
//  - Device: SDL2 audio, fed from the main thread each frame (no callback thread), so that
//    sources advance as the sound card consumes what was mixed;
//  - Null: no sound; sources advance by the player loop's unscaled frame time, exactly.
// The player loop advances the mixer once per frame, at the start of the frame with that
// frame's unscaled time (a BeforeUpdate frame hook that the first audio source installs).
// Until Open is called the mixer uses the null output.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class AudioPlayback;

enum class AudioOutputMode { Null, Device };

class AudioMixer {
public:
    static constexpr int kDefaultRate = 48000;

    // Device: opens the default SDL2 output (stereo floats at `rate`); when there is no
    // device, logs why and uses the null output. Returns true when a device plays.
    static bool Open(AudioOutputMode mode, int rate = kDefaultRate);
    static void Close();
    static bool usingDevice();
    static int outputRate();

    // One frame of the player loop: the null output advances by `unscaledDeltaSeconds`;
    // the device output tops up its queue. The frame hook calls it with the frame's
    // unscaled delta time.
    static void Update(double unscaledDeltaSeconds);
    // Advances every source by `frames` output frames without rendering.
    static void AdvanceFrames(std::int64_t frames);
    // Renders `frames` interleaved stereo frames of every source into `out` and advances them.
    static void Render(float* out, int frames);
    // Output frames produced or skipped since the mixer opened.
    static std::int64_t framesElapsed();

    // The listener: a gain over everything, and a pause of every source that does not ignore it.
    static float listenerVolume();
    static void set_listenerVolume(float volume);
    static bool listenerPause();
    static void set_listenerPause(bool paused);

    // Where the frame hook reads the unscaled frame time (default: Time::unscaledDeltaTime).
    static void set_frameTimeSource(std::function<double()> source);

    // Used by AudioPlayback.
    static void Register(AudioPlayback* playback);
    static void Unregister(AudioPlayback* playback);
};

}  // namespace engine
