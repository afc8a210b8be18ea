// One timed, labelled section of a song, as the song-data service delivers it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class SongSegment {
public:
    SongSegment(std::uint8_t flag, std::string label, float start, float end)
        : label_(std::move(label)), flag_(flag), start_(start), end_(end) {}

    const std::string& get_Label() const { return label_; }
    std::uint8_t get_Flag() const { return flag_; }
    // Seconds from the start of the song.
    float get_Start() const { return start_; }
    float get_End() const { return end_; }

    bool operator==(const SongSegment&) const = default;

private:
    std::string label_;
    std::uint8_t flag_;
    float start_;
    float end_;
};
