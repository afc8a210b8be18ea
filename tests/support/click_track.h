// Click tracks made in code: a short kick (a sine falling from 160 Hz to 50 Hz over 80 ms) on
// every beat, so that the true beat times are known to the sample.
#pragma once

#include "engine/audio/audio_clip.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace bwtest {

struct ClickTrack {
    float bpm = 120.0f;
    float seconds = 60.0f;
    float firstBeat = 0.5f;  // seconds
    int frequency = 44100;

    double BeatTime(int k) const { return firstBeat + k * 60.0 / bpm; }
    std::vector<double> BeatTimes() const {
        std::vector<double> times;
        for (int k = 0; BeatTime(k) < seconds; ++k) times.push_back(BeatTime(k));
        return times;
    }

    std::vector<float> Samples() const {
        std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(frequency)), 0.0f);
        const int kick = frequency * 80 / 1000;
        for (double t : BeatTimes()) {
            const auto start = static_cast<std::size_t>(std::lround(t * frequency));
            double phase = 0.0;
            for (int i = 0; i < kick && start + std::size_t(i) < out.size(); ++i) {
                const double s = static_cast<double>(i) / frequency;
                const double hz = 50.0 + 110.0 * std::exp(-s / 0.02);
                phase += 2.0 * std::numbers::pi * hz / frequency;
                out[start + std::size_t(i)] += static_cast<float>(0.8 * std::exp(-s / 0.03) * std::sin(phase));
            }
        }
        return out;
    }

    std::shared_ptr<engine::AudioClip> Clip(const std::string& name) const {
        std::vector<float> data = Samples();
        auto clip = engine::AudioClip::Create(name, static_cast<int>(data.size()), 1, frequency);
        clip->SetData(data, 0);
        return clip;
    }
};

}  // namespace bwtest
