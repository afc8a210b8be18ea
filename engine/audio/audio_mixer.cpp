#include "engine/audio/audio_mixer.h"

#include "engine/audio/audio_playback.h"
#include "engine/audio/sound_library_quiet.h"
#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

struct MixerState {
    std::vector<AudioPlayback*> sources;
    int rate = AudioMixer::kDefaultRate;
    SDL_AudioDeviceID device = 0;
    bool sdlAudioInit = false;
    std::int64_t frames = 0;
    // Null output: seconds of frame time received, and the frames they made.
    double clock = 0;
    std::int64_t clockFrames = 0;
    float listenerVolume = 1.0f;
    bool listenerPause = false;
    std::function<double()> frameTime = [] { return static_cast<double>(Time::unscaledDeltaTime()); };
    bool hooked = false;
    std::vector<float> buffer;
};

MixerState& M() {
    static MixerState state;
    return state;
}

bool Audible(const AudioPlayback* p) { return !M().listenerPause || p->ignoreListenerPause(); }

void CloseDevice() {
    MixerState& m = M();
    if (m.device) {
        SDL_CloseAudioDevice(m.device);
        m.device = 0;
    }
    if (m.sdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.sdlAudioInit = false;
    }
}

void TopUpDevice() {
    MixerState& m = M();
    // Keep about 60 ms mixed ahead of the sound card; sources advance as it drains.
    const std::int64_t target = std::max<std::int64_t>(2048, m.rate * 3 / 50);
    std::int64_t queued = static_cast<std::int64_t>(SDL_GetQueuedAudioSize(m.device) / (2 * sizeof(float)));
    std::int64_t need = target - queued;
    if (need <= 0) return;
    m.buffer.resize(static_cast<std::size_t>(need) * 2);
    AudioMixer::Render(m.buffer.data(), static_cast<int>(need));
    for (float& v : m.buffer) v = std::clamp(v, -1.0f, 1.0f);
    if (SDL_QueueAudio(m.device, m.buffer.data(), static_cast<Uint32>(m.buffer.size() * sizeof(float))) != 0)
        Debug::LogWarning(std::string("Audio: the sound device refused data: ") + SDL_GetError());
}

}  // namespace

bool AudioMixer::Open(AudioOutputMode mode, int rate) {
    MixerState& m = M();
    CloseDevice();
    m.rate = std::max(8000, rate);
    m.clock = 0;
    m.clockFrames = 0;
    if (mode == AudioOutputMode::Null) return false;

    QuietSoundLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::Log(std::string("Audio: no sound output (") + SDL_GetError() + "); playing silently");
        return false;
    }
    m.sdlAudioInit = true;
    SDL_AudioSpec want{};
    want.freq = m.rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // fed with SDL_QueueAudio from the main thread
    SDL_AudioSpec have{};
    m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m.device) {
        Debug::Log(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
        CloseDevice();
        return false;
    }
    SDL_PauseAudioDevice(m.device, 0);
    Debug::Log(std::string("Audio: playing through ") + SDL_GetCurrentAudioDriver() + " at " +
               std::to_string(m.rate) + " Hz");
    return true;
}

void AudioMixer::Close() {
    CloseDevice();
    M().clock = 0;
    M().clockFrames = 0;
}

bool AudioMixer::usingDevice() { return M().device != 0; }
int AudioMixer::outputRate() { return M().rate; }
std::int64_t AudioMixer::framesElapsed() { return M().frames; }

void AudioMixer::Update(double unscaledDeltaSeconds) {
    MixerState& m = M();
    if (m.device) {
        TopUpDevice();
        return;
    }
    if (!(unscaledDeltaSeconds > 0)) return;
    m.clock += unscaledDeltaSeconds;
    // The frames that the whole elapsed time makes, so rounding never accumulates. The
    // allowance of a thousandth of a frame absorbs the error of summing many frame times.
    std::int64_t target = static_cast<std::int64_t>(std::floor(m.clock * m.rate + 1e-3));
    std::int64_t n = target - m.clockFrames;
    m.clockFrames = target;
    if (n > 0) AdvanceFrames(n);
}

void AudioMixer::AdvanceFrames(std::int64_t frames) {
    MixerState& m = M();
    if (frames <= 0) return;
    m.frames += frames;
    // Sources run no outside code while they advance, so the list cannot change meanwhile.
    for (AudioPlayback* p : m.sources)
        if (Audible(p)) p->Advance(frames, m.rate);
}

void AudioMixer::Render(float* out, int frames) {
    MixerState& m = M();
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
    m.frames += frames;
    for (AudioPlayback* p : m.sources)
        if (Audible(p)) p->Render(out, frames, m.rate, m.listenerVolume);
}

float AudioMixer::listenerVolume() { return M().listenerVolume; }
void AudioMixer::set_listenerVolume(float volume) {
    M().listenerVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}
bool AudioMixer::listenerPause() { return M().listenerPause; }
void AudioMixer::set_listenerPause(bool paused) { M().listenerPause = paused; }

void AudioMixer::set_frameTimeSource(std::function<double()> source) { M().frameTime = std::move(source); }

void AudioMixer::Register(AudioPlayback* playback) {
    MixerState& m = M();
    m.sources.push_back(playback);
    if (!m.hooked) {
        m.hooked = true;
        // Before Update, with this frame's time: a source read during Update has then played
        // exactly the game time since it started, as timed waits count it.
        AddFrameHook(FramePhase::BeforeUpdate, [] {
            MixerState& s = M();
            AudioMixer::Update(s.frameTime ? s.frameTime() : 0.0);
        });
    }
}

void AudioMixer::Unregister(AudioPlayback* playback) { std::erase(M().sources, playback); }

}  // namespace engine
