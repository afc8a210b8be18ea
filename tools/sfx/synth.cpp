/*
 * Turns one listed effect into samples by arithmetic alone, then packs samples into a WAV file.
 * Synthesise sizes a zeroed buffer from the effect's seconds, lets the voice picked by the effect
 * fill it, and has Normalise set the level, so the voices may add up freely without minding their
 * peak. The effect's pitch is a frequency in Hz, but pitchTo changes meaning with the voice: an
 * end frequency, a note length in seconds, a count of syllables or a switch. EncodeWav is separate
 * and takes any samples and rate.
 */
#include "tools/sfx/synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace sfx {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kSampleRate);

// Deterministic noise, seeded from the effect's name, so every build writes the same files.
class Noise {
public:
    explicit Noise(const char* seedText) {
        // Mixes the name in byte by byte. The cast keeps bytes above 127 from being sign-extended
        // where char is signed, which would change the seed between platforms.
        for (const char* p = seedText; *p; ++p) state_ = (state_ ^ static_cast<unsigned char>(*p)) * 16777619u;
        // Zero stays zero under the shifts and XORs of Next, so the noise would be a constant -1.
        if (state_ == 0) state_ = 1;
    }
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing by 2^31 maps the 32-bit state onto 0 to 2, and subtracting 1 centres it: a
        // state of 2^31 gives 0.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    // Draws from the same sequence as Next, so adding or reordering calls changes the sounds that
    // follow.
    std::uint32_t Raw() {
        Next();
        return state_;
    }

private:
    std::uint32_t state_ = 2166136261u;
};

// A two-pole band-pass filter whose centre can move from sample to sample.
class BandPass {
public:
    explicit BandPass(float damping) : damping_(damping) {}
    float Process(float in, float centreHz) {
        // The coefficient grows with the centre frequency. The cap at a sixth of the sample rate,
        // 7350 Hz, holds it to 2 * sin(30 degrees) = 1, because this kind of recursion becomes
        // unstable when it grows too large.
        float f = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(centreHz, kRate / 6.0f) / kRate);
        // The order matters: low takes the old band, high uses the new low, and band then uses
        // that high. Less damping gives a narrower band that rings longer.
        low_ += f * band_;
        float high = in - low_ - damping_ * band_;
        band_ += f * high;
        return band_;
    }

private:
    float damping_;
    float low_ = 0.0f;
    float band_ = 0.0f;
};

// Anything under 0.01 s, zero and negative values included, counts as 0.01 s, so the result is
// about 441 samples at least and a clip is not empty.
std::size_t Samples(float seconds) { return static_cast<std::size_t>(std::max(seconds, 0.01f) * kRate); }
float TimeOf(std::size_t i) { return static_cast<float>(i) / kRate; }

// Rises linearly over `attack`, then decays exponentially with time constant `decay`.
float Envelope(float t, float attack, float decay) {
    // Times before the start are silent. An attack of 0 skips the division below, as no t from 0
    // up is less than it.
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A plucked note added into out from `start` seconds; `wrap` folds its tail onto the start.
void AddPluck(std::vector<float>& out, float start, float hz, float decay, float level, bool wrap) {
    const std::size_t n = out.size();
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    // After seven time constants the envelope is down to e^-7, about 0.001, so the note can be cut
    // there unheard.
    const std::size_t length = Samples(decay * 7.0f);
    for (std::size_t k = 0; k < length; ++k) {
        std::size_t i = first + k;
        if (i >= n) {
            if (!wrap) break;
            // A remainder, not one subtraction, since a long tail on a short clip can go round
            // more than once.
            i %= n;
        }
        // Time runs from the pluck and not from the buffer's start, so a folded tail carries on
        // its phase and decay. The overtones below fade faster than the base note, which dulls the
        // note as it rings.
        float t = TimeOf(k);
        float env = Envelope(t, 0.003f, decay);
        float phase = kTwoPi * hz * t;
        out[i] += level * env *
                  (std::sin(phase) + 0.3f * std::sin(2.0f * phase) * std::exp(-t / (decay * 0.5f)) +
                   0.12f * std::sin(3.0f * phase) * std::exp(-t / (decay * 0.3f)));
    }
}

void Click(std::vector<float>& out, const SoundEffects::Effect& e, Noise& noise) {
    const float starts[] = {0.0f, 0.045f};
    // pitchTo acts as a switch here: 1 or more adds a second tick 45 ms later, at 1.26 times the
    // pitch.
    const int ticks = e.pitchTo >= 1.0f ? 2 : 1;
    for (int k = 0; k < ticks; ++k) {
        float last = 0.0f;
        float hz = e.pitch * (k == 0 ? 1.0f : 1.26f);
        for (std::size_t i = 0; i < out.size(); ++i) {
            float t = TimeOf(i) - starts[k];
            if (t < 0.0f) continue;
            float n = noise.Next();
            float burst = (n - last) * 0.5f * std::exp(-t / 0.0015f);  // high-passed noise
            last = n;
            float tone = std::sin(kTwoPi * hz * t) * Envelope(t, 0.0005f, 0.012f);
            out[i] += 0.6f * burst + 0.7f * tone;
        }
    }
}

void Pop(std::vector<float>& out, const SoundEffects::Effect& e) {
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = TimeOf(i);
        // Glides from 1.6 * pitch down to pitchTo. With 500 and 300 it starts at 800 Hz and is
        // near 484 Hz after 20 ms.
        float hz = e.pitchTo + (e.pitch * 1.6f - e.pitchTo) * std::exp(-t / 0.02f);
        // The phase is summed sample by sample because the frequency moves. Multiplying the
        // current frequency by t would bend the glide.
        phase += kTwoPi * hz / kRate;
        float env = Envelope(t, 0.002f, e.seconds / 4.0f);
        out[i] = env * (std::sin(phase) + 0.2f * std::sin(2.0f * phase));
    }
}

void Chime(std::vector<float>& out, const SoundEffects::Effect& e) {
    struct Partial {
        float ratio, level, decay;
    };
    // The upper ratios are not whole multiples, which gives a bell its metallic ring. Decays are
    // fractions of the clip's length, so in a 2 s clip the base partial has a time constant of 0.9
    // s and the top one 0.16 s.
    const Partial partials[] = {{1.0f, 1.0f, 0.45f}, {2.0f, 0.5f, 0.30f}, {2.76f, 0.35f, 0.22f},
                                {5.40f, 0.2f, 0.12f}, {8.93f, 0.1f, 0.08f}};
    // Two strikes: the note, and a fifth above it a moment later.
    const struct {
        float start, ratio, level;
    } strikes[] = {{0.0f, 1.0f, 1.0f}, {0.09f, 1.5f, 0.6f}};
    for (auto strike : strikes) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            float t = TimeOf(i) - strike.start;
            if (t < 0.0f) continue;
            float sum = 0.0f;
            for (const Partial& p : partials)
                sum += p.level * std::sin(kTwoPi * e.pitch * strike.ratio * p.ratio * t) *
                       Envelope(t, 0.002f, p.decay * e.seconds);
            out[i] += strike.level * sum;
        }
    }
}

void Arpeggio(std::vector<float>& out, const SoundEffects::Effect& e) {
    const float semitones[] = {0.0f, 4.0f, 7.0f, 12.0f};
    // pitchTo is the time between notes here, in seconds.
    const float step = e.pitchTo;
    for (int k = 0; k < 4; ++k) {
        float hz = e.pitch * std::pow(2.0f, semitones[k] / 12.0f);
        // The last note rings out over what is left of the clip. For 1 s and steps of 0.1 s its
        // decay is 0.7 / 4 = 0.175 s, so it has fallen to about e^-4 at the end.
        float decay = k == 3 ? std::max(0.1f, (e.seconds - 3.0f * step) / 4.0f) : 0.12f;
        AddPluck(out, static_cast<float>(k) * step, hz, decay, k == 3 ? 1.0f : 0.8f, false);
    }
}

void Whoosh(std::vector<float>& out, const SoundEffects::Effect& e, Noise& noise) {
    BandPass filter(0.5f);
    BandPass second(0.7f);
    const float length = e.seconds;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = TimeOf(i);
        // Held at 1, because a larger x would make the base of the power below negative and its
        // result not a number.
        float x = std::min(t / length, 1.0f);
        // Sweeps by equal ratios, as pitch is heard: from 400 to 1600 Hz the middle is 800. Both
        // frequencies must be above zero.
        float centre = e.pitch * std::pow(e.pitchTo / e.pitch, x);
        // Zero at both ends and loudest a quarter of the way in.
        float env = std::sqrt(x) * std::pow(1.0f - x, 1.5f);
        float n = noise.Next();
        out[i] = env * (filter.Process(n, centre) + 0.5f * second.Process(n, centre * 1.5f));
    }
}

void Buzz(std::vector<float>& out, const SoundEffects::Effect& e) {
    // Two falling notes ("uh-oh") of detuned saw tones through a soft low-pass.
    const float split = e.seconds * 0.45f;
    float phaseA = 0.0f, phaseB = 0.0f, low = 0.0f;
    // The share of the gap to its input that a one-pole low-pass at 1400 Hz closes per sample,
    // about 0.18.
    const float smoothing = 1.0f - std::exp(-kTwoPi * 1400.0f / kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = TimeOf(i);
        bool second = t >= split;
        // Negative for the first 20 ms after the split, which keeps the envelope at 0. The first
        // note also stops 20 ms before the split, so the two are clearly apart.
        float local = second ? t - split - 0.02f : t;
        float noteLength = second ? e.seconds - split - 0.02f : split - 0.02f;
        float hz = second ? e.pitchTo : e.pitch;
        phaseA = std::fmod(phaseA + hz / kRate, 1.0f);
        // 1.2 % sharper than the first saw, so the two beat: at 200 Hz, 2.4 times a second.
        phaseB = std::fmod(phaseB + hz * 1.012f / kRate, 1.0f);
        float saw = (2.0f * phaseA - 1.0f) + (2.0f * phaseB - 1.0f);
        low += smoothing * (saw - low);
        float env = 0.0f;
        if (local >= 0.0f && local < noteLength)
            env = std::min(local / 0.005f, 1.0f) * std::min((noteLength - local) / 0.03f, 1.0f);
        float tremolo = 0.75f + 0.25f * std::sin(kTwoPi * 14.0f * t);
        out[i] = env * tremolo * low;
    }
}

void Babble(std::vector<float>& out, const SoundEffects::Effect& e, Noise& noise) {
    struct Vowel {
        float f1, f2;
    };
    const Vowel vowels[] = {{800.0f, 1200.0f}, {400.0f, 2000.0f}, {450.0f, 800.0f}, {300.0f, 2300.0f}, {600.0f, 1700.0f}};
    // pitchTo is the number of syllables here, cut to a whole number and at least 1 so the
    // division below holds.
    const int syllables = std::max(1, static_cast<int>(e.pitchTo));
    const float length = e.seconds / static_cast<float>(syllables);
    for (int s = 0; s < syllables; ++s) {
        const Vowel v = vowels[noise.Raw() % 5];
        // The remainder is made signed before 2 is taken off, otherwise 0 - 2 would wrap. The
        // results -2 to 2 give 0.84 to 1.16 times the pitch.
        const float pitch = e.pitch * (1.0f + 0.08f * static_cast<float>(static_cast<int>(noise.Raw() % 5) - 2));
        BandPass formant1(0.25f), formant2(0.3f);
        float phase = 0.0f;
        const std::size_t first = static_cast<std::size_t>(static_cast<float>(s) * length * kRate);
        // A syllable sounds for 85 % of its slot and the rest is a gap: 0.17 s of a 0.2 s slot.
        const std::size_t count = Samples(length * 0.85f);
        for (std::size_t k = 0; k < count && first + k < out.size(); ++k) {
            float t = TimeOf(k);
            float glide = 1.0f + 0.12f * t / length;
            float vibrato = 1.0f + 0.02f * std::sin(kTwoPi * 6.0f * t);
            phase = std::fmod(phase + pitch * glide * vibrato / kRate, 1.0f);
            float pulse = 2.0f * phase - 1.0f;
            float voiced = formant1.Process(pulse, v.f1) + 0.6f * formant2.Process(pulse, v.f2);
            float env = std::min(t / 0.015f, 1.0f) * std::min((length * 0.85f - t) / 0.04f, 1.0f);
            // For very short syllables the minimum length of Samples runs past the envelope's end,
            // where it turns negative. The floor at 0 mutes that part.
            out[first + k] += std::max(env, 0.0f) * voiced;
        }
    }
}

void MusicBox(std::vector<float>& out, const SoundEffects::Effect& e) {
    const float pattern[] = {0.0f, 4.0f, 7.0f, 12.0f, 9.0f, 7.0f, 4.0f, 2.0f};
    const float noteLength = e.pitchTo;
    // Rounds to the nearest whole count, so a quotient of 15.999 still gives 16 notes. The clip
    // should hold a whole number of notes for the loop to keep time.
    const int notes = static_cast<int>(e.seconds / noteLength + 0.5f);
    for (int k = 0; k < notes; ++k) {
        float hz = e.pitch * std::pow(2.0f, pattern[k % 8] / 12.0f);
        // Each fourth note is accented. The tails fold onto the start, so a repeat sounds as if
        // the last notes were still ringing.
        AddPluck(out, static_cast<float>(k) * noteLength, hz, 0.22f, k % 4 == 0 ? 1.0f : 0.75f, true);
    }
}

// Fades the edges over 2 ms (unless asked not to), then scales the peak to 0.8.
void Normalise(std::vector<float>& samples, bool fadeEdges) {
    const std::size_t n = samples.size();
    const std::size_t fade = fadeEdges ? std::min<std::size_t>(n / 4, Samples(0.002f)) : 0;
    for (std::size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(fade);
        samples[i] *= g;
        samples[n - 1 - i] *= g;
    }
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // A silent clip stays as it is, since there is no peak to divide by.
    if (peak <= 0.0f) return;
    for (float& s : samples) s *= 0.8f / peak;
}

// Writes `value` little-endian into `bytes` bytes at out[at].
void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
    // 44100 is 0xAC44, so two bytes come out as 44 AC. Higher bits that do not fit are dropped,
    // and the caller must have sized the buffer.
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The array type admits just four-letter literals. Their closing zero byte is not written.
void PutTag(std::vector<std::uint8_t>& out, std::size_t at, const char (&tag)[5]) {
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(tag[i]);
}

}  // namespace

std::vector<float> Synthesise(const SoundEffects::Effect& effect) {
    using SoundEffects::Voice;
    // Filled with zeros because several voices add to what is there.
    std::vector<float> out(Samples(effect.seconds), 0.0f);
    Noise noise(effect.name);
    switch (effect.voice) {
        case Voice::Click: Click(out, effect, noise); break;
        case Voice::Pop: Pop(out, effect); break;
        case Voice::Chime: Chime(out, effect); break;
        case Voice::Arpeggio: Arpeggio(out, effect); break;
        case Voice::Whoosh: Whoosh(out, effect, noise); break;
        case Voice::Buzz: Buzz(out, effect); break;
        case Voice::Babble: Babble(out, effect, noise); break;
        case Voice::MusicBox: MusicBox(out, effect); break;
    }
    // A loop must not dip at its seam; everything else fades in and out over 2 ms.
    Normalise(out, effect.voice != Voice::MusicBox);
    return out;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::vector<std::uint8_t> out(44 + dataBytes);
    PutTag(out, 0, "RIFF");
    // This size leaves out the 8 bytes of tag and size before it: 44 - 8 = 36, plus the data.
    PutLe(out, 4, 36 + dataBytes, 4);
    PutTag(out, 8, "WAVE");
    PutTag(out, 12, "fmt ");
    PutLe(out, 16, 16, 4);        // format block size
    PutLe(out, 20, 1, 2);         // PCM
    PutLe(out, 22, 1, 2);         // mono
    PutLe(out, 24, rate, 4);
    PutLe(out, 28, rate * 2, 4);  // bytes per second
    PutLe(out, 32, 2, 2);         // bytes per frame
    PutLe(out, 34, 16, 2);        // bits per sample
    PutTag(out, 36, "data");
    PutLe(out, 40, dataBytes, 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamping first keeps the product within 16 bits: 1 becomes 32767 and -1 becomes -32767,
        // where a larger sample would wrap round.
        float clamped = std::clamp(samples[i], -1.0f, 1.0f);
        auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        PutLe(out, 44 + 2 * i, static_cast<std::uint16_t>(value), 2);
    }
    return out;
}

}  // namespace sfx
