// The sound generator's voices: each turns one listed effect into mono samples in [-1, 1].
#pragma once

#include "music/sound_effect_names.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

inline constexpr int kSampleRate = 44100;

// The clip of one effect: kSampleRate samples per second, peak at about -2 dB full scale.
std::vector<float> Synthesise(const SoundEffects::Effect& effect);

// A 16-bit PCM mono WAV file of the samples.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate);

}  // namespace sfx
