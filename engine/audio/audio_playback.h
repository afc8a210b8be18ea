// The playing state of one audio source, independent of the scene: its clip and position,
// pause and stop, one-shots on top, volume, pitch, mute and loop. AudioSource (a component)
// owns one; the mixer advances and renders every live one.
//
// Positions advance in exact integer steps: a clip of frequency F played at pitch p moves
// F * p clip frames for every output second, with no drift however long it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioClip;

class AudioPlayback {
public:
    AudioPlayback();
    ~AudioPlayback();
    AudioPlayback(const AudioPlayback&) = delete;
    AudioPlayback& operator=(const AudioPlayback&) = delete;

    const std::shared_ptr<AudioClip>& clip() const { return main_.clip; }
    // Stops the clip that plays (one-shots go on) and rewinds to the start.
    void set_clip(std::shared_ptr<AudioClip> clip);

    // Plays the clip: continues from where Pause left it; otherwise from the current
    // position (the start after Stop, a new clip or the end; wherever set_time put it).
    // Called while already playing, it restarts from the start.
    void Play();
    // Holds the clip and the one-shots where they are.
    void Pause();
    void UnPause();
    // Ends the clip (rewound to the start) and every one-shot.
    void Stop();
    // Plays `clip` once over whatever plays, without touching clip() or time().
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // True while the clip plays: false while paused, after Stop and after a non-looping end.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    std::size_t oneShotCount() const { return oneShots_.size(); }

    // Position of the clip in seconds and in sample frames.
    float time() const;
    void set_time(float seconds);
    int timeSamples() const;
    void set_timeSamples(int samples);

    float volume() const { return volume_; }
    void set_volume(float v);
    float pitch() const { return pitch_; }
    void set_pitch(float p);
    bool mute() const { return mute_; }
    void set_mute(bool m) { mute_ = m; }
    bool loop() const { return loop_; }
    void set_loop(bool l) { loop_ = l; }
    // When set, the source goes on while the listener is paused.
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void set_ignoreListenerPause(bool v) { ignoreListenerPause_ = v; }

    // Used by the mixer. `outputRate` frames make one second of output. Render adds this
    // source's sound to interleaved stereo `out` and advances it; Advance only advances.
    void Advance(std::int64_t frames, int outputRate);
    void Render(float* out, int frames, int outputRate, float gain);

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        std::int64_t pos = 0;     // clip frame
        std::uint64_t frac = 0;   // fraction of a frame, in units of 1 / (outputRate * kSteps)
        float volumeScale = 1.0f;
    };
    static constexpr std::uint64_t kSteps = 1024;

    std::uint64_t Step(const Voice& v) const;
    // Moves a voice on by `frames` output frames; returns false when it ran off its end.
    bool Move(Voice& v, std::int64_t frames, int outputRate, bool looping) const;
    // Renders one voice; returns false when it ended.
    bool RenderVoice(Voice& v, float* out, int frames, int outputRate, float gain, bool looping);
    void EndMain();

    Voice main_;
    std::vector<Voice> oneShots_;
    bool playing_ = false;
    bool paused_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    bool loop_ = false;
    bool ignoreListenerPause_ = false;
    std::vector<float> scratch_;
};

}  // namespace engine
