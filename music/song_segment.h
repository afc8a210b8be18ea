// SongSegment: one timed, labelled section of a song, as the song-data service delivers it
// (music/song_data_protocol.h) and as a song's segment file keeps it (FileStore::SaveObjectTo).
//
//     SongSegment s(2, "verse:drive", 12.5f, 40.0f);
//     s.get_Label();   // "verse:drive": two parts joined by a colon
//     s.get_End();     // 40 s from the song's start; the stage moves on once the song passes it
//
// The flag and the start are kept and stored but read by no game code. Segments compare equal
// when all four fields are equal.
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
