#include "engine/audio/audio_playback.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioPlayback::AudioPlayback() { AudioMixer::Register(this); }
AudioPlayback::~AudioPlayback() { AudioMixer::Unregister(this); }

void AudioPlayback::set_clip(std::shared_ptr<AudioClip> clip) {
    main_.clip = std::move(clip);
    main_.pos = 0;
    main_.frac = 0;
    playing_ = false;
}

void AudioPlayback::Play() {
    if (paused_) {
        paused_ = false;
        if (!playing_ && main_.clip) playing_ = true;
        return;
    }
    if (!main_.clip) return;
    if (playing_) {
        main_.pos = 0;
        main_.frac = 0;
    }
    if (main_.pos >= main_.clip->samples()) main_.pos = 0;
    playing_ = true;
}

void AudioPlayback::Pause() {
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioPlayback::UnPause() { paused_ = false; }

void AudioPlayback::Stop() {
    playing_ = false;
    paused_ = false;
    main_.pos = 0;
    main_.frac = 0;
    oneShots_.clear();
}

void AudioPlayback::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Debug::LogWarning("AudioSource: PlayOneShot was given no clip");
        return;
    }
    Voice v;
    v.clip = std::move(clip);
    v.volumeScale = volumeScale;
    oneShots_.push_back(std::move(v));
}

float AudioPlayback::time() const {
    if (!main_.clip || main_.clip->frequency() <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(main_.pos) / main_.clip->frequency());
}

void AudioPlayback::set_time(float seconds) {
    if (!main_.clip) return;
    double frames = std::floor(static_cast<double>(seconds) * main_.clip->frequency());
    set_timeSamples(frames > 2e9 ? 2000000000 : static_cast<int>(std::max(0.0, frames)));
}

int AudioPlayback::timeSamples() const { return static_cast<int>(main_.pos); }

void AudioPlayback::set_timeSamples(int samples) {
    if (!main_.clip) return;
    int last = std::max(0, main_.clip->samples() - 1);
    main_.pos = std::clamp(samples, 0, last);
    main_.frac = 0;
}

void AudioPlayback::set_volume(float v) { volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
void AudioPlayback::set_pitch(float p) { pitch_ = std::isnan(p) ? 1.0f : std::clamp(p, 0.0f, 3.0f); }

std::uint64_t AudioPlayback::Step(const Voice& v) const {
    long long step = std::llround(static_cast<double>(v.clip->frequency()) * pitch_ * static_cast<double>(kSteps));
    return static_cast<std::uint64_t>(std::max(0LL, step));
}

bool AudioPlayback::Move(Voice& v, std::int64_t frames, int outputRate, bool looping) const {
    const std::int64_t length = v.clip ? v.clip->samples() : 0;
    if (length <= 0) return false;
    const std::uint64_t denom = static_cast<std::uint64_t>(outputRate) * kSteps;
    std::uint64_t total = v.frac + Step(v) * static_cast<std::uint64_t>(frames);
    v.pos += static_cast<std::int64_t>(total / denom);
    v.frac = total % denom;
    if (v.pos >= length) {
        if (!looping) return false;
        v.pos %= length;
    }
    return true;
}

void AudioPlayback::EndMain() {
    playing_ = false;
    main_.pos = 0;
    main_.frac = 0;
}

void AudioPlayback::Advance(std::int64_t frames, int outputRate) {
    if (paused_ || frames <= 0) return;
    if (playing_ && !Move(main_, frames, outputRate, loop_)) EndMain();
    std::erase_if(oneShots_, [&](Voice& v) { return !Move(v, frames, outputRate, false); });
}

bool AudioPlayback::RenderVoice(Voice& v, float* out, int frames, int outputRate, float gain, bool looping) {
    const AudioClip& clip = *v.clip;
    const std::int64_t length = clip.samples();
    if (length <= 0) return false;
    const int ch = clip.channels();
    const std::uint64_t denom = static_cast<std::uint64_t>(outputRate) * kSteps;
    const std::uint64_t step = Step(v);
    constexpr int kBlock = 256;

    for (int done = 0; done < frames;) {
        int block = std::min(kBlock, frames - done);
        // Clip frames this block touches, one more for the interpolation.
        std::int64_t need = static_cast<std::int64_t>((v.frac + step * static_cast<std::uint64_t>(block)) / denom) + 2;
        scratch_.resize(static_cast<std::size_t>(need) * static_cast<std::size_t>(ch));
        if (!looping) {
            clip.ReadFrames(v.pos, static_cast<int>(need), scratch_.data());
        } else {
            std::int64_t at = v.pos % length;
            for (std::int64_t got = 0; got < need;) {
                std::int64_t n = std::min(need - got, length - at);
                clip.ReadFrames(at, static_cast<int>(n), scratch_.data() + got * ch);
                got += n;
                at = 0;
            }
        }
        float* dst = out + static_cast<std::size_t>(done) * 2;
        const float* src = scratch_.data();
        for (int i = 0; i < block; ++i) {
            std::uint64_t acc = v.frac + step * static_cast<std::uint64_t>(i);
            std::size_t k = static_cast<std::size_t>(acc / denom) * static_cast<std::size_t>(ch);
            std::uint64_t rem = acc % denom;
            float left, right;
            if (rem == 0) {
                left = src[k];
                right = ch > 1 ? src[k + 1] : left;
            } else {
                float t = static_cast<float>(static_cast<double>(rem) / static_cast<double>(denom));
                std::size_t n = k + static_cast<std::size_t>(ch);
                left = src[k] + (src[n] - src[k]) * t;
                right = ch > 1 ? src[k + 1] + (src[n + 1] - src[k + 1]) * t : left;
            }
            dst[2 * i] += left * gain;
            dst[2 * i + 1] += right * gain;
        }
        done += block;
        if (!Move(v, block, outputRate, looping)) return false;
    }
    return true;
}

void AudioPlayback::Render(float* out, int frames, int outputRate, float gain) {
    if (paused_ || frames <= 0) return;
    float g = mute_ ? 0.0f : gain * volume_;
    if (playing_ && main_.clip && !RenderVoice(main_, out, frames, outputRate, g, loop_)) EndMain();
    std::erase_if(oneShots_, [&](Voice& v) { return !RenderVoice(v, out, frames, outputRate, g * v.volumeScale, false); });
}

}  // namespace engine
