// The eight songs that ship with the game, in one table: what the music player shows (title,
// artist, album, the clip's length in milliseconds, the category), the beat grid (tempo and
// first beat) that the rhythm and analysis code may rely on, the sections that become the
// song's segment data, and how the build's song generator (tools/songs) makes each clip and
// cover. The generator writes <generated resources>/songs/<file>.flac (mono, 44.1 kHz),
// covers/<file>.png and songs/song_data.json (the song-data server's file).
//
// Every beat from firstBeat to the end of the clip carries a kick drum; the sections follow
// one another from firstBeat, each a whole number of bars of four beats, and the last one
// runs to the end of the clip.
//
//     for (const BuiltInSongs::Song& s : BuiltInSongs::All) ... s.title, s.bpm, s.firstBeat ...
//     BuiltInSongs::SectionStart(song, 2)   // seconds
//
// This header is plain data so that the generator and the server use it without the engine.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace BuiltInSongs {

inline constexpr int SampleRate = 44100;
inline constexpr int BeatsPerBar = 4;
// After the last bar the clip rings out this long.
inline constexpr int TailMs = 2000;
// Resource folders of the clips and the covers, and the server's file in the songs folder.
inline constexpr const char* SongFolder = "songs";
inline constexpr const char* CoverFolder = "covers";
inline constexpr const char* SongDataFile = "song_data.json";
inline constexpr int CoverSize = 256;

// The four category texts of the built-in songs.
inline constexpr const char* CategoryA = "Electronic";
inline constexpr const char* CategoryB = "Ambient";
inline constexpr const char* CategoryC = "Funk";
inline constexpr const char* CategoryD = "Dance";

// What carries the melody.
enum class Lead : std::uint8_t { Pluck, Square, Bell, Saw, Organ };

// One section: its label ("part:part") and length in bars; its level says which parts play
// (0 kick and pad, 1 adds bass and hats, 2 adds the snare, 3 adds the lead). The level is
// also the segment's flag.
struct Section {
    const char* label;
    int bars;
    std::uint8_t level;
};

struct Song {
    const char* file;  // resource name of the clip and the cover
    const char* title;
    const char* artist;
    const char* album;
    const char* category;
    float bpm;
    float firstBeat;  // seconds from the start of the clip
    // The generator's voice: the key's root (MIDI note), minor or major, a four-chord
    // progression in scale degrees, 16-step masks of the bass, hats and snare, the lead and
    // the seed of its melody.
    int rootNote;
    bool minor;
    std::array<int, 4> progression;
    std::uint16_t bassSteps;
    std::uint16_t hatSteps;
    std::uint16_t snareSteps;
    Lead lead;
    std::uint32_t seed;
    // Up to eight sections; the unused ones have zero bars.
    std::array<Section, 8> sections;
};

// ---- the table ------------------------------------------------------------------------------
// Songs 0 to 2 share one artist and one album; songs 3 to 7 share another album.
inline constexpr const char* FirstAlbum = "Tidal Lights";
inline constexpr const char* SecondAlbum = "Night Circuits";

inline constexpr std::array<Song, 8> All = {{
    {"morning_drift", "Morning Drift", "Nova Harbor", FirstAlbum, CategoryA, 84.0f, 0.5f,
     45, true, {0, 5, 3, 4}, 0x8888, 0x2222, 0x0000, Lead::Bell, 11,
     {{{"intro:calm", 8, 0}, {"verse:drift", 16, 1}, {"chorus:glow", 16, 3}, {"bridge:calm", 8, 1},
       {"chorus:glow", 12, 3}, {"outro:fade", 8, 0}}}},
    {"harbor_lights", "Harbor Lights", "Nova Harbor", FirstAlbum, CategoryB, 92.0f, 0.4f,
     50, false, {0, 4, 5, 3}, 0x8A8A, 0x5555, 0x0808, Lead::Pluck, 23,
     {{{"intro:calm", 8, 0}, {"verse:drive", 16, 2}, {"chorus:glow", 16, 3}, {"verse:drive", 8, 2},
       {"chorus:glow", 16, 3}, {"outro:fade", 8, 0}}}},
    {"paper_satellites", "Paper Satellites", "Nova Harbor", FirstAlbum, CategoryC, 100.0f, 0.6f,
     52, true, {0, 3, 4, 4}, 0x8C8C, 0xAAAA, 0x0808, Lead::Square, 37,
     {{{"intro:calm", 8, 1}, {"verse:drive", 16, 2}, {"chorus:peak", 16, 3}, {"bridge:break", 8, 1},
       {"chorus:peak", 16, 3}, {"verse:drive", 8, 2}, {"outro:fade", 8, 0}}}},
    {"neon_ferns", "Neon Ferns", "Mira Vale", SecondAlbum, CategoryB, 108.0f, 0.3f,
     48, false, {0, 5, 1, 4}, 0x8080, 0x1111, 0x0000, Lead::Organ, 41,
     {{{"intro:calm", 16, 0}, {"verse:drift", 16, 1}, {"chorus:glow", 16, 3}, {"bridge:calm", 16, 1},
       {"chorus:glow", 16, 3}, {"outro:fade", 8, 0}}}},
    {"copper_rain", "Copper Rain", "The Lanterns", SecondAlbum, CategoryC, 116.0f, 0.5f,
     43, true, {0, 6, 3, 4}, 0x9A9A, 0x7777, 0x0808, Lead::Saw, 53,
     {{{"intro:drive", 8, 1}, {"verse:groove", 16, 2}, {"chorus:peak", 16, 3}, {"verse:groove", 16, 2},
       {"bridge:break", 8, 1}, {"chorus:peak", 16, 3}, {"outro:fade", 8, 1}}}},
    {"glass_engines", "Glass Engines", "Kite Theory", SecondAlbum, CategoryD, 124.0f, 0.25f,
     47, true, {0, 0, 5, 6}, 0x8888, 0xFFFF, 0x0808, Lead::Square, 67,
     {{{"intro:drive", 16, 1}, {"verse:groove", 16, 2}, {"chorus:peak", 16, 3}, {"bridge:break", 16, 1},
       {"chorus:peak", 16, 3}, {"verse:groove", 16, 2}, {"outro:fade", 8, 1}}}},
    {"velvet_static", "Velvet Static", "Mira Vale", SecondAlbum, CategoryA, 136.0f, 0.4f,
     53, false, {0, 3, 0, 4}, 0xA8A8, 0x5555, 0x0808, Lead::Pluck, 71,
     {{{"intro:calm", 16, 0}, {"verse:drive", 16, 2}, {"chorus:glow", 16, 3}, {"verse:drive", 16, 2},
       {"bridge:calm", 16, 1}, {"chorus:glow", 16, 3}, {"outro:fade", 16, 0}}}},
    {"runaway_orbit", "Runaway Orbit", "Kite Theory", SecondAlbum, CategoryA, 150.0f, 0.2f,
     50, true, {0, 5, 6, 4}, 0x8B8B, 0xEEEE, 0x0808, Lead::Saw, 89,
     {{{"intro:drive", 16, 1}, {"verse:groove", 32, 2}, {"chorus:peak", 16, 3}, {"bridge:break", 16, 1},
       {"chorus:peak", 32, 3}, {"outro:fade", 16, 1}}}},
}};

// The category of each built-in song, by index (A, B, C, B, C, D, A, A): no two songs of one
// artist share a category's first letter, so each song has its own key in the stage's table.
constexpr std::array<const char*, 8> Categories() {
    std::array<const char*, 8> out{};
    for (std::size_t i = 0; i < All.size(); ++i) out[i] = All[i].category;
    return out;
}

// ---- derived numbers --------------------------------------------------------------------------
constexpr int SectionCount(const Song& s) {
    int n = 0;
    while (n < static_cast<int>(s.sections.size()) && s.sections[static_cast<std::size_t>(n)].bars > 0) ++n;
    return n;
}
constexpr double BeatSeconds(const Song& s) { return 60.0 / static_cast<double>(s.bpm); }
// Seconds from the clip's start to the start of section i (i = SectionCount: the last bar's end).
constexpr double SectionStart(const Song& s, int i) {
    int bars = 0;
    for (int k = 0; k < i; ++k) bars += s.sections[static_cast<std::size_t>(k)].bars;
    return static_cast<double>(s.firstBeat) + bars * BeatsPerBar * BeatSeconds(s);
}
// The clip's length: the bars rounded up to 10 ms (a whole number of samples), then the tail.
constexpr int DurationMs(const Song& s) {
    double ms = SectionStart(s, SectionCount(s)) * 1000.0;
    int whole = static_cast<int>(ms);
    if (whole < ms) ++whole;
    whole = (whole + 9) / 10 * 10;
    return whole + TailMs;
}
constexpr std::int64_t DurationSamples(const Song& s) {
    return static_cast<std::int64_t>(DurationMs(s)) * SampleRate / 1000;
}

constexpr bool TableHolds() {
    for (std::size_t i = 0; i < All.size(); ++i) {
        const Song& s = All[i];
        if (s.bpm < 84.0f || s.bpm > 150.0f) return false;
        if (DurationMs(s) < 120000 || DurationMs(s) > 210000) return false;
        if (SectionCount(s) < 2) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (All[j].bpm == s.bpm) return false;
        bool sameAlbum = std::string_view(s.album) == (i < 3 ? FirstAlbum : SecondAlbum);
        if (!sameAlbum || (i < 3 && std::string_view(s.artist) != All[0].artist)) return false;
    }
    return true;
}
static_assert(TableHolds(), "eight tempos from 84 to 150 bpm, 2 to 3.5 minutes, the albums as listed");

}  // namespace BuiltInSongs
